/*
 * Tests the text builders of the advanced rules: small formatters, the eight list columns with the
 * row check and tooltip, the refusal check, and the full rule summary. Each test builds elements
 * through a RuleParts, sets fields of a default RuleView, and compares the produced text with the
 * exact expected string. Refusals come from a thrown CWoxException pointer, which Thrown turns
 * into a message and source-file pair so that texts and origins can be compared.
 */
#include "RuleParts.h"
#include "RuleTexts.h"
#include "WoxException.h"

#include <gtest/gtest.h>

using namespace ruletext;

namespace {

// Passed as the interface text to RuleSummary, and it appears word for word in its "will be
// applied to" sentence.
const char* kAllNics = "all network interface cards";

// The summary after its fixed opening.
std::string Body(const std::string& summary)
{
    // EXPECT rather than ASSERT, so a wrong opening is recorded and the rest is still returned for
    // the main comparison.
    const std::string opening = "Rule Summary: \r\n";
    EXPECT_EQ(summary.substr(0, opening.size()), opening);
    return summary.substr(opening.size());
}

// The message of the CWoxException step throws, and its source name.
template <class Step>
std::pair<std::string, std::string> Thrown(Step&& step)
{
    // Only CWoxException pointers are caught, and any other exception leaves the test. The guard
    // holds the caught object while its texts are copied out.
    try {
        step();
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        return {e->GetMessage().GetText(), e->GetSourceFile().GetText()};
    }
    // The sentinel has an empty source, so two calls that both throw nothing compare equal; the
    // cross check below relies on this.
    return {"<nothing thrown>", ""};
}

}  // namespace

TEST(RuleTextHelpers, OrdinalsMonthsAndClock)
{
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 go back to
    // "st", "nd" and "rd".
    const std::pair<int, const char*> days[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},  {11, "11th"},
                                                {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
                                                {24, "24th"}, {30, "30th"}, {31, "31st"}};
    for (const auto& [day, text] : days)
        EXPECT_EQ(OrdinalDay(day), text);
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(7), "July");
    EXPECT_EQ(MonthName(12), "December");
    // A month outside 1 to 12 yields empty text, not an error.
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(HourText(9), "09AM");
    // Hours use a zero-padded 12-hour clock: 0 shows as 12AM, 12 as 12PM, and 23 as 11PM.
    EXPECT_EQ(HourText(0), "12AM");
    EXPECT_EQ(HourText(12), "12PM");
    EXPECT_EQ(HourText(23), "11PM");
    EXPECT_EQ(HourMinuteText(9, 30), "09:30AM");
    EXPECT_EQ(HourMinuteText(8, 0), "08:00AM");
    EXPECT_EQ(HourMinuteText(13, 5), "01:05PM");
    const uint8_t mac[6] = {0x00, 0x0a, 0xff, 0x1b, 0x2c, 0x3d};
    // Bytes appear as uppercase two-digit hex joined by hyphens, so 0x0a becomes "0A".
    EXPECT_EQ(MacText(mac), "00-0A-FF-1B-2C-3D");
    EXPECT_EQ(DottedText(RuleParts::Ip("192.168.0.76")), "192.168.0.76");
}

TEST(RuleColumns, NewRuleAndDefaults)
{
    RuleParts parts;
    RuleView rule;
    // The action group is required, so an empty one stands in for a new rule. The columns are
    // Description, Hosts, Ports and Protocols, Scheduling, Interface, Action, Screensaver and
    // Applications, in the order the tooltip test labels them.
    rule.actionGroup = parts.EmptyActions();
    const RowTexts c = RowColumns(rule);
    EXPECT_EQ(c[0], "N/A");
    EXPECT_EQ(c[1], "All hosts");
    // The trailing space is part of the expected default text.
    EXPECT_EQ(c[2], "All ports and protocols ");
    EXPECT_EQ(c[3], "The scheduling is disabled.");
    EXPECT_EQ(c[4], "All network interface cards");
    EXPECT_EQ(c[5], "");
    EXPECT_EQ(c[6], "Both on and off");
    EXPECT_EQ(c[7], "All applications");
    // A default view counts as checked, and only ruleEnabled 0 clears it.
    EXPECT_TRUE(RowChecked(rule));
    rule.ruleEnabled = 0;
    EXPECT_FALSE(RowChecked(rule));
}

TEST(RuleColumns, DescriptionActionScreensaverInterface)
{
    RuleParts parts;
    RuleView rule;
    rule.description = "Web";
    rule.screenSaver = 1;
    rule.npNicName = "eth0";
    // Packet process 0 shows Allowed, 1 shows Blocked, and any other value, such as 3, leaves the
    // Action column empty.
    rule.actionGroup = parts.Action(0);
    RowTexts c = RowColumns(rule);
    EXPECT_EQ(c[0], "Web");
    EXPECT_EQ(c[4], "eth0");  // the stored interface name, not "all"
    EXPECT_EQ(c[5], "Allowed");
    // screenSaver 1 shows On and 0 shows Off; a default view shows "Both on and off".
    EXPECT_EQ(c[6], "On");
    rule.screenSaver = 0;
    rule.actionGroup = parts.Action(1);
    c = RowColumns(rule);
    EXPECT_EQ(c[5], "Blocked");
    EXPECT_EQ(c[6], "Off");
    rule.actionGroup = parts.Action(3);
    EXPECT_EQ(RowColumns(rule)[5], "");
}

TEST(RuleColumns, Hosts)
{
    RuleParts parts;
    RuleView rule;
    rule.actionGroup = parts.Action(1);
    rule.hostGroup = parts.Ranges({{"10.0.0.1", "10.0.0.1"}, {"192.168.0.1", "192.168.0.76"}});
    // A range whose start equals its end shows as one address, and other ranges as start-end,
    // joined by commas without spaces.
    EXPECT_EQ(RowColumns(rule)[1], "IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76");
    rule.hostGroup = parts.Mac({{0x00, 0x0a, 0xff, 0x1b, 0x2c, 0x3d}});
    EXPECT_EQ(RowColumns(rule)[1], "MAC address 00-0A-FF-1B-2C-3D");
    rule.hostGroup = parts.Subnet("192.168.1.0", "255.255.255.0");
    EXPECT_EQ(RowColumns(rule)[1], "Subnet IP address 192.168.1.0 Mask 255.255.255.0");
    rule.hostGroup = parts.Dns("example.org");
    // A host named only by DNS gets empty text in this column.
    EXPECT_EQ(RowColumns(rule)[1], "");
    rule.hostGroup = parts.Ranges({});
    // An empty host group reads the same as no group at all.
    EXPECT_EQ(RowColumns(rule)[1], "All hosts");
}

TEST(RuleColumns, RecordsTheListCannotShowAreRefused)
{
    RuleParts parts;
    RuleView rule;
    // A missing action group is refused before anything else, and the pair also checks the source
    // name carried by the exception.
    EXPECT_EQ(Thrown([&] { RowColumns(rule); }),
              std::make_pair(std::string("ActionGroup can not be null in from class of CAdvHostGuiConfigRecord"),
                             std::string("ConfigAdvanceRule")));
    rule.actionGroup = parts.Action(1);
    rule.hostGroup = parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}});
    // Two MAC entries, or two subnet entries, are refused, because the list can show only one of
    // each.
    EXPECT_EQ(Thrown([&] { RowColumns(rule); }).first, "Can not initial MAC address in the Advanced Rules page");
    rule.hostGroup = parts.Subnet("10.0.0.0", "255.0.0.0", 2);
    EXPECT_EQ(Thrown([&] { RowColumns(rule); }).first, "Can not initial Subnet address in the Advanced Rules page");
}

TEST(RuleColumns, TheCheckWithoutTextsRefusesWhatTheColumnsRefuse)
{
    RuleParts parts;
    const IActionGroup* action = parts.Action(1);
    // A null group, one MAC, two MACs, two subnets and two ranges, each crossed with no action and
    // a blocking action, give ten cases.
    const IHostGroup* hostGroups[] = {nullptr,
                                      parts.Mac({{1, 2, 3, 4, 5, 6}}),
                                      parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}}),
                                      parts.Subnet("10.0.0.0", "255.0.0.0", 2),
                                      parts.Ranges({{"10.0.0.1", "10.0.0.1"}, {"10.0.0.2", "10.0.0.9"}})};
    for (const IActionGroup* actions : {static_cast<const IActionGroup*>(nullptr), action})
        for (const IHostGroup* hosts : hostGroups) {
            RuleView rule;
            rule.actionGroup = actions;
            rule.hostGroup = hosts;
            // The check must throw the same message and source as RowColumns, or, like it, throw
            // nothing. The sentinel from Thrown makes two non-throwing calls compare equal.
            EXPECT_EQ(Thrown([&] { CheckRowShowable(hosts, actions); }), Thrown([&] { RowColumns(rule); }));
        }
}

TEST(RuleColumns, PortsAndProtocols)
{
    RuleParts parts;
    RuleView rule;
    rule.actionGroup = parts.Action(1);
    // Direction 1 reads as incoming, 0 as outgoing and unset as both. Two ports are joined by "
    // and ", and no ports give "All ... traffic".
    const std::pair<ISrService*, const char*> cases[] = {
        {parts.Tcp("80", nullptr, 1), "TCP remote port(s) 80; incoming traffic"},
        {parts.Tcp("80", nullptr, std::nullopt), "TCP remote port(s) 80; both incoming and outgoing traffic"},
        {parts.Tcp("80", "1024-1209", 0), "TCP remote port(s) 80 and TCP local port(s) 1024-1209; outgoing traffic"},
        {parts.Tcp(nullptr, "25", 1), "TCP local port(s) 25; incoming traffic"},
        {parts.Tcp(nullptr, nullptr, 1), "All TCP traffic; incoming traffic"},
        {parts.Udp("53", "1024", 1), "UDP remote port(s) 53 and UDP local port(s) 1024; incoming traffic"},
        {parts.Udp(nullptr, nullptr, std::nullopt), "All UDP traffic; both incoming and outgoing traffic"},
        {parts.Icmp("0,8", 1), "ICMP type 0,8; incoming traffic"},
        {parts.IpType("47", 0), "IP protocol type 47; outgoing traffic"},
        {parts.IpType(nullptr, std::nullopt), "All IP protocol types; both incoming and outgoing traffic"},
        {parts.PortScan(), ";"},
        {parts.NewService(), ";"},
    };
    for (const auto& [service, text] : cases) {
        rule.services = service;
        EXPECT_EQ(RowColumns(rule)[2], text);
    }
}

TEST(RuleColumns, Scheduling)
{
    RuleParts parts;
    RuleView rule;
    rule.actionGroup = parts.Action(1);
    // Schedule texts appear only while enableTimeGroup is 1; the last check shows the disabled
    // text when the group is still set.
    rule.enableTimeGroup = 1;
    const std::pair<ITimeGroup*, const char*> cases[] = {
        {parts.Schedule(TIME_ANY, TIME_ANY, 9, 30, 7200),
         "The rule will take effect every day at 09:30AM and last for 2 hour(s) ."},
        {parts.Schedule(TIME_ANY, 11, TIME_ANY, TIME_ANY, 0),
         "The rule will take effect beginning on the 11th of every month at any time and last for 1 day(s)."},
        {parts.Schedule(TIME_ANY, 21, TIME_ANY, TIME_ANY, 0),
         "The rule will take effect beginning on the 21st of every month at any time and last for 1 day(s)."},
        {parts.Schedule(TIME_ANY, 22, TIME_ANY, TIME_ANY, 0),
         "The rule will take effect beginning on the 22nd of every month at any time and last for 1 day(s)."},
        {parts.Schedule(TIME_ANY, 23, TIME_ANY, TIME_ANY, 0),
         "The rule will take effect beginning on the 23rd of every month at any time and last for 1 day(s)."},
        {parts.Schedule(7, TIME_ANY, 8, 0, 5400, 0),
         "The rule will NOT take effect on everyday of July at 08:00AM and last for 1 hour(s) and 30 minute(s)."},
        {parts.Schedule(3, 5, 14, TIME_ANY, 90000),
         "The rule will take effect beginning on the 5th of March at 02PM and last for 1 day(s), 1 hour(s) ."},
        {parts.Schedule(TIME_ANY, TIME_ANY, TIME_ANY, 15, 600),
         "The rule will take effect every day at  every hour and 15 minute  and last for 10 minute(s)."},
        // Days count only with a day set; the leftover seconds are not shown.
        {parts.Schedule(TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, 86400 * 2 + 59),
         "The rule will take effect every day at any time."},
        // An enabled group without items: the Include word is not defined.
        {parts.EmptySchedule(), "The rule  take effect every day at any time."},
    };
    for (const auto& [group, text] : cases) {
        rule.timeGroup = group;
        EXPECT_EQ(RowColumns(rule)[3], text);
    }
    // The same group that gave text above is now hidden by the switched-off flag alone.
    rule.timeGroup = parts.Schedule(TIME_ANY, 11, TIME_ANY, TIME_ANY, 0);
    rule.enableTimeGroup = 0;
    EXPECT_EQ(RowColumns(rule)[3], "The scheduling is disabled.");
}

TEST(RuleColumns, ApplicationsWithoutVersionInformationShowTheirExecutable)
{
    RuleParts parts;
    RuleView rule;
    rule.actionGroup = parts.Action(1);
    // Without version information, each entry shows its path, joined by commas.
    rule.applicationGroup = parts.Apps({{"C:\\Tools\\a.exe"}, {"C:\\Missing\\b.exe"}});
    EXPECT_EQ(RowColumns(rule)[7], "C:\\Tools\\a.exe,C:\\Missing\\b.exe");
    rule.applicationGroup = parts.Apps({});
    // An empty group gives empty text, while a null group, as in the defaults test, gives "All
    // applications".
    EXPECT_EQ(RowColumns(rule)[7], "");
}

TEST(RuleColumns, ToolTip)
{
    const RowTexts c = {"d", "h", "p", "s", "n", "a", "m", "x"};
    // Each label is followed by its column text and " \r\n", except the last. The opening is the
    // same one Body strips from summaries.
    EXPECT_EQ(RowToolTip(c), "Rule Summary: \r\n   Description: d \r\n   Host(s): h \r\n   Ports and Protocols: p \r\n"
                             "   Scheduling: s \r\n   Network Interface: n \r\n   Action: a \r\n"
                             "   Screensaver Mode: m \r\n   Applications: x");
}

TEST(RuleSummaryText, ExamplesOfTheRuleEditor)
{
    RuleParts parts;
    RuleView rule;
    // Action 0 is allow, and with no hosts and no services the phrases read "all hosts" and "all
    // ports and protocols". Every sentence ends with a period and two spaces.
    rule.actionGroup = parts.Action(0);
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will allow both incoming and outgoing traffic from/to all hosts on all ports and protocols.  "
              "This rule will be applied to all network interface cards.  ");

    // Incoming traffic uses "from" before the hosts.
    rule.services = parts.Tcp("80", nullptr, 1);
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will allow incoming traffic from all hosts on TCP remote port(s) 80.  "
              "This rule will be applied to all network interface cards.  ");

    rule.actionGroup = parts.Action(1);
    rule.services = parts.Tcp("80", "1024-1209", std::nullopt);
    // Both directions use "from/to" before the hosts and "to/from" between the remote and local
    // ports.
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will block both incoming and outgoing traffic from/to all hosts on TCP remote port(s) 80 "
              "to/from TCP local port(s) 1024-1209.  This rule will be applied to all network interface cards.  ");

    rule.services = parts.Udp("53", "1024", 0);
    rule.screenSaver = 1;
    // Outgoing traffic uses "to" before the hosts and "from" between the ports. With screenSaver
    // 1, the clause "when the screen saver is on" is added.
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will block outgoing traffic to all hosts on UDP remote port(s) 53 from UDP local port(s) "
              "1024, when the screen saver is on.  This rule will be applied to all network interface cards.  ");
    rule.screenSaver = 0;
    rule.services = parts.Tcp("80", "81", 1);
    rule.hostGroup = parts.Mac({{0xaa, 0xbb, 0xcc, 0, 1, 2}});
    // screenSaver set to 0 adds "off". The earlier cases had the default value and no screensaver
    // clause at all.
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will block incoming traffic from MAC address AA-BB-CC-00-01-02 on TCP remote port(s) 80 to "
              "TCP local port(s) 81, when the screen saver is off.  This rule will be applied to all network "
              "interface cards.  ");
}

TEST(RuleSummaryText, ProtocolsHostsAndUndefinedKinds)
{
    RuleParts parts;
    RuleView rule;
    // Action 2 has no verb, so the double space stays in the expected text.
    rule.actionGroup = parts.Action(2);  // neither allow nor block: no word
    rule.hostGroup = parts.Subnet("10.1.0.0", "255.255.0.0");
    rule.services = parts.Icmp("8", std::nullopt);
    // The interface text passes through as given: "x" yields "applied to x".
    EXPECT_EQ(Body(RuleSummary(rule, "x")),
              "This rule will  both incoming and outgoing traffic from/to Subnet IP address 10.1.0.0 Mask "
              "255.255.0.0 on ICMP type 8.  This rule will be applied to x.  ");
    rule.hostGroup = parts.Ranges({{"10.0.0.1", "10.0.0.1"}, {"192.168.0.1", "192.168.0.76"}});
    rule.services = parts.IpType(nullptr, 1);
    EXPECT_EQ(Body(RuleSummary(rule, "x")),
              "This rule will  incoming traffic from IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76 on all IP "
              "protocol types.  This rule will be applied to x.  ");
    rule.services = parts.PortScan();
    // A port-scan service gives neither a direction nor a "from" word, and leaves the "on" phrase
    // empty before the period.
    EXPECT_EQ(Body(RuleSummary(rule, "x")),
              "This rule will   IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76 on .  This rule will be applied "
              "to x.  ");
}

TEST(RuleSummaryText, Schedules)
{
    RuleParts parts;
    RuleView rule;
    // logRaw 1 appends the packet log sentence after the schedule, and that sentence also stays
    // once scheduling is switched off.
    rule.actionGroup = parts.Action(1, 1);
    rule.enableTimeGroup = 1;
    const std::string head = "This rule will block both incoming and outgoing traffic from/to all hosts on all ports "
                             "and protocols.  This rule will be applied to all network interface cards.  ";
    const std::string log = "This traffic will be recorded in the 'Packet Log'.  ";
    const std::pair<ITimeGroup*, const char*> cases[] = {
        {parts.Schedule(TIME_ANY, 3, TIME_ANY, TIME_ANY, 0),
         "The rule will take effect beginning on the 3rd of every month at any time and last for 1 hour .  "},
        {parts.Schedule(TIME_ANY, TIME_ANY, 9, 30, 25 * 3600), "The rule will take effect every day.  "},
        {parts.Schedule(7, TIME_ANY, 8, 0, 5400, 0),
         "The rule will NOT take effect on everyday of July at 08:00AM for 1 hour and 30 minutes.  "},
        {parts.Schedule(2, 23, 10, 15, 86400 + 7200 + 60),
         "The rule will take effect beginning on the 23rd of February at 10:15AM and last for 1 day, 2 hours and "
         "1 minute.  "},
        {parts.Schedule(TIME_ANY, 11, 10, TIME_ANY, 2 * 86400 + 7200),
         "The rule will take effect beginning on the 11th of every month at 10AM and last for 2 days and 2 hours .  "},
        {parts.Schedule(TIME_ANY, 1, TIME_ANY, TIME_ANY, 86400),
         "The rule will take effect beginning on the 1st of every month at any time and last for 1 day.  "},
        {parts.Schedule(TIME_ANY, TIME_ANY, TIME_ANY, 5, 120),
         "The rule will take effect every day at  every hour and 5 minute  and last for 2 minutes.  "},
        // An enabled group without items: neither the Include word nor its joiner is defined.
        {parts.EmptySchedule(), "The rule  take effect every day at any time1 hour .  "},
    };
    for (const auto& [group, sentence] : cases) {
        rule.timeGroup = group;
        EXPECT_EQ(Body(RuleSummary(rule, kAllNics)), head + sentence + log);
    }
    rule.timeGroup = parts.Schedule(TIME_ANY, 3, TIME_ANY, TIME_ANY, 0);
    rule.enableTimeGroup = 0;  // present but switched off
    // Only the schedule sentence drops out; the head and the log sentence remain.
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)), head + log);
}

TEST(RuleSummaryText, ApplicationsAndRefusals)
{
    RuleParts parts;
    RuleView rule;
    rule.actionGroup = parts.Action(1);
    rule.applicationGroup = parts.Apps({{"C:\\a.exe"}, {"C:\\b.exe"}});
    // The applications sentence comes last and ends with a single period and no trailing spaces.
    EXPECT_EQ(Body(RuleSummary(rule, kAllNics)),
              "This rule will block both incoming and outgoing traffic from/to all hosts on all ports and protocols.  "
              "This rule will be applied to all network interface cards.  The following applications will be "
              "affected in this rule: C:\\a.exe,C:\\b.exe.");
    rule.applicationGroup = nullptr;
    rule.hostGroup = parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}});
    // The summary refuses the same groups as the columns, but with its own message text and a
    // "ConfigRuleSheet" source.
    EXPECT_EQ(Thrown([&] { RuleSummary(rule, kAllNics); }),
              std::make_pair(std::string("Can not initial MAC address in Advance Rule page"),
                             std::string("ConfigRuleSheet")));
    rule.hostGroup = parts.Subnet("10.0.0.0", "255.0.0.0", 2);
    EXPECT_EQ(Thrown([&] { RuleSummary(rule, kAllNics); }).first, "Can not initial Subnet address in Advance Rule page");
    rule.actionGroup = nullptr;
    // The subnet group is still set here, so the action message shows that a null action group is
    // checked before the hosts.
    EXPECT_EQ(Thrown([&] { RuleSummary(rule, kAllNics); }).first,
              "ActionGroup can not be null in from class of CAdvHostGuiConfigRecord");
}
