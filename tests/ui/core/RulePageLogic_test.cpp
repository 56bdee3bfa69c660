/*
 * Tests the rule editor's page logic: input filters, MAC address parsing and pasting, and the
 * host, port, schedule and application pages. Each page follows one path: a Read function turns a
 * stored group into a field struct, a Check function returns the first failing field as a message
 * plus a focus id, and a Build function writes the fields back. RuleParts supplies the groups and
 * items these calls read and write, and ruletext::RowColumns renders a built group so a test can
 * compare the text a rule row shows. A field struct's showsAll is false when the page cannot
 * display everything that was stored.
 */
#include "RulePageLogic.h"
#include "RuleParts.h"
#include "RuleTexts.h"

#include <gtest/gtest.h>

using namespace rulepage;

namespace {

// Copies the CInlineString into a std::string so EXPECT_EQ compares contents rather than pointers.
std::string Text(const CInlineString& text)
{
    return text.GetText();
}

// "first-last" of each host of a range group.
std::vector<std::string> RangeTexts(const IHostGroup& group)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < group.GetCount(); ++i) {
        // Both ends start at 0, so a getter that writes nothing still leaves a defined value to
        // print.
        uint32_t first = 0;
        uint32_t last = 0;
        group.GetAt(i)->GetIpRangeStart(&first);
        group.GetAt(i)->GetIpRangeEnd(&last);
        texts.push_back(ruletext::DottedText(first) + "-" + ruletext::DottedText(last));
    }
    return texts;
}

}  // namespace

TEST(RulePageFilters, DropWhatTheFieldDoesNotTake)
{
    bool removed = false;
    // Only characters in the set survive and nothing is put back in their place, so the "; "
    // between the two addresses vanishes and they run together.
    EXPECT_EQ(KeepChars("10.0.0.1; 10.0.0.2", kIpListChars, &removed), "10.0.0.110.0.0.2");
    EXPECT_TRUE(removed);
    // The removed out-parameter is optional and may be left out.
    EXPECT_EQ(KeepChars("10, 25", kPortChars), "10,25");
    // removed was true from the call above, so seeing false here shows the call writes false when
    // nothing is dropped rather than leaving the old value.
    EXPECT_EQ(KeepChars("0-65535", kPortChars, &removed), "0-65535");
    EXPECT_FALSE(removed);
    EXPECT_EQ(KeepChars("AG", kMacByteChars), "A");
    // When every character is outside the set, the result is the empty string.
    EXPECT_EQ(KeepChars("http", kPortChars), "");
}

TEST(HostsPage, MacBytes)
{
    // A byte is written in lowercase hex with no leading zero: 10 gives "a", 0 gives "0".
    EXPECT_EQ(MacByteText(10), "a");
    EXPECT_EQ(MacByteText(0), "0");
    EXPECT_EQ(MacByteText(0xff), "ff");
    // Each byte may be one or two digits in either case, so "0A" and "A" both read as 10.
    const auto mac = ParseMacBytes({"0A", "A", "ff", "0", "10", "7"});
    ASSERT_TRUE(mac);
    EXPECT_EQ(*mac, (std::array<uint8_t, 6>{10, 10, 0xff, 0, 0x10, 7}));
    // One empty byte makes the whole address fail.
    EXPECT_FALSE(ParseMacBytes({"0A", "", "ff", "0", "10", "7"}));
}

// The forms of a MAC address a paste fills the bytes from: what typing the same text gives, the
// separators a byte edit takes, mixed or in runs.
TEST(HostsPage, TheFormsOfAPastedMacAddress)
{
    // The expected bytes are always two uppercase digits, so "0" and "1a" in the pasted text come
    // out as "00" and "1A".
    const std::array<std::string, 6> bytes = {"00", "1A", "2B", "3C", "4D", "5E"};
    for (const char* text : {"0:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", "0.1a.2b.3c.4d.5e", "0 1a 2b 3c 4d 5e",
                             " 0  1a\t2b 3c 4d 5e\n", "001a.2b3c.4d5e", "001a-2b3c-4d5e", "001a2b3c4d5e",
                             "0:1a 2b:3c:4d:5e", "0..1a.2b.3c.4d.5e", "00: 1a: 2b: 3c: 4d: 5e",
                             "0 . 1a . 2b . 3c . 4d . 5e", "0:1a:2b:3c:4d:5e:", ".001a.2b3c.4d5e.", "001a2b-3c4d5e"}) {
        // A lone digit between separators is one byte, while an unseparated run is read two digits
        // per byte; "001a2b3c4d5e" and "0:1a:…" therefore give the same six bytes. The streamed
        // text names the failing input.
        const auto split = SplitMacAddress(text);
        ASSERT_TRUE(split) << text;
        EXPECT_EQ(*split, bytes) << text;
    }
    // Five or seven bytes, a digit cut off a group, no hexadecimal digit.
    for (const char* text : {"0.1a.2b.3c.4d", "001a.2b3c.4d5", "001a.2b3c", "001a2b3c4d5", "0 1a 2b 3c 4d 5e 6f",
                             "001a.2b3c.4d5e6f", "012.34.56.78.9a", "0:1a:2b:3c:4d:5g", "0:1a:2b:3c:4d:+5e", "", " :- "})
        EXPECT_FALSE(SplitMacAddress(text)) << text;
}

// The refusal shows the pasted text on one line, and no more of it than a box can hold.
TEST(HostsPage, ARefusedPasteNamesWhatWasPasted)
{
    // Returns the text between the message's first quote and the next one, which works only while
    // the pasted sample holds no quote of its own.
    const auto shown = [](std::string_view pasted) {
        const std::string text = MacPasteRefused(pasted);
        const size_t open = text.find('"');
        return text.substr(open + 1, text.find('"', open + 1) - open - 1);
    };
    // The full wording, with the pasted text quoted and an example address, checked exactly.
    EXPECT_EQ(MacPasteRefused("aa:bb:cc:dd:ee"),
              "The pasted text \"aa:bb:cc:dd:ee\" is not a MAC address of six bytes, such as 00-1A-2B-3C-4D-5E. "
              "The MAC address fields are unchanged.");
    // Runs of whitespace, CR and LF included, collapse to one space and the ends are trimmed: "
    // 00:1a\r\n\t2b:3c \n" becomes "00:1a 2b:3c".
    EXPECT_EQ(shown("  00:1a\r\n\t2b:3c \n"), "00:1a 2b:3c");
    // Cut after 40 characters, between two and never inside one.
    for (const std::string character : {"a", "\xc3\xa9"}) {
        // The second character takes two bytes, so a cut at 40 characters must fall at byte 80;
        // cutting at byte 40 would give the wrong length, and an odd byte count would split a
        // character.
        std::string forty;
        std::string fifty;
        for (int i = 0; i < 50; ++i) {
            if (i < 40)
                forty += character;
            fifty += character;
        }
        // Fifty characters are shown as the first forty followed by "...".
        EXPECT_EQ(shown(fifty), forty + "...");
    }
}

TEST(HostsPage, ReadsWhatItCanShow)
{
    RuleParts parts;
    // A null group and an empty range group both open on "all" with showsAll true, so saving them
    // unchanged stores nothing new.
    HostFields f = ReadHostGroup(nullptr);
    EXPECT_EQ(f.choice, kHostAll);
    EXPECT_TRUE(f.showsAll);
    f = ReadHostGroup(parts.Ranges({}));
    EXPECT_EQ(f.choice, kHostAll);
    EXPECT_TRUE(f.showsAll);

    // A range whose two ends are equal prints as a single address, and entries are joined by
    // commas without spaces.
    f = ReadHostGroup(parts.Ranges({{"10.0.0.1", "10.0.0.1"}, {"192.168.0.1", "192.168.0.76"}}));
    EXPECT_EQ(f.choice, kHostIp);
    EXPECT_EQ(f.ipList, "10.0.0.1,192.168.0.1-192.168.0.76");
    EXPECT_TRUE(f.showsAll);

    // Bytes read back in MacByteText form, lowercase with no leading zero.
    f = ReadHostGroup(parts.Mac({{0, 10, 0xab, 1, 2, 3}}));
    EXPECT_EQ(f.choice, kHostMac);
    EXPECT_EQ(f.macBytes, (std::array<std::string, 6>{"0", "a", "ab", "1", "2", "3"}));

    f = ReadHostGroup(parts.Subnet("10.1.0.0", "255.255.0.0"));
    EXPECT_EQ(f.choice, kHostSubnet);
    // Subnet fields hold numeric addresses, so they are compared with RuleParts::Ip values rather
    // than text.
    EXPECT_EQ(f.subnetAddress, RuleParts::Ip("10.1.0.0"));
    EXPECT_EQ(f.subnetMask, RuleParts::Ip("255.255.0.0"));

    // A DNS host opens on "all addresses" but is not one: the page must not save it as such unasked.
    f = ReadHostGroup(parts.Dns("example.org"));
    EXPECT_EQ(f.choice, kHostAll);
    EXPECT_FALSE(f.showsAll);

    // Two MAC hosts cannot be shown on one page, and reading them throws a CWoxException pointer;
    // the catch hands it to a guard, and the message is checked verbatim.
    try {
        ReadHostGroup(parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}}));
        ADD_FAILURE() << "nothing thrown";
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        EXPECT_STREQ(e->GetMessage().GetText(), "Can not initial MAC address in Advance Rule Editer");
    }
}

TEST(HostsPage, ChecksInTheirOrder)
{
    HostFields f;
    // The third byte is empty, so the MAC check fails and focuses 1383.
    f.choice = kHostMac;
    f.macBytes = {"0A", "1", "", "3", "4", "5"};
    EXPECT_EQ(CheckHosts(f), (CheckFailure{"Please enter a MAC address in the 'MAC Address:' field.", 1383}));
    EXPECT_FALSE(HostInputPasses(f));
    // After the choice switches to IP only ipList is checked, and the stale MAC bytes no longer
    // matter.
    f.choice = kHostIp;
    EXPECT_EQ(CheckHosts(f), (CheckFailure{"Please enter an IP address in the 'IP Address:' field.", 1352}));
    // 300 is beyond an octet, so the list fails with the "invalid" message and the same focus,
    // 1352.
    f.ipList = "10.0.0.300";
    EXPECT_EQ(CheckHosts(f), (CheckFailure{"The IP address(es) you have entered in the 'IP address' field is "
                                           "invalid. Please enter a valid IP Address(es).",
                                           1352}));
    EXPECT_FALSE(HostInputPasses(f));
    f.ipList = "10.0.0.1,192.168.0.1-192.168.0.76";
    EXPECT_EQ(CheckHosts(f), std::nullopt);
    EXPECT_TRUE(HostInputPasses(f));
    f.choice = kHostSubnet;
    // With a mask set but no address, the address is reported first (1387); after the address is
    // set and the mask reset, the mask is reported (1353).
    f.subnetMask = 0xffffff;
    EXPECT_EQ(CheckHosts(f), (CheckFailure{"Please enter a subnet address in the 'Net Address:' field.", 1387}));
    f.subnetAddress = 10;
    f.subnetMask.reset();
    EXPECT_EQ(CheckHosts(f), (CheckFailure{"Please enter a subnet Mask in the 'Net Mask:' field.", 1353}));
    // "All" needs no input and passes regardless of the leftover fields.
    f.choice = kHostAll;
    EXPECT_EQ(CheckHosts(f), std::nullopt);
}

TEST(HostsPage, BuildsTheGroup)
{
    RuleParts parts;
    IHostGroup* group = parts.Ranges({{"1.1.1.1", "1.1.1.1"}});
    // The scratch host comes from a separate group, so building into group never adds it there by
    // sharing.
    IHost& scratch = *parts.Ranges({{"2.2.2.2", "2.2.2.2"}})->GetAt(0);

    HostFields f;
    f.choice = kHostIp;
    f.ipList = "10.0.0.1,192.168.0.1-192.168.0.76,10.0.0.9-10.0.0.1";
    ASSERT_TRUE(BuildHostGroup(f, *group, scratch));
    // The group is named as shown, whatever name it had before.
    EXPECT_STREQ(group->GetName(), "Velmor");
    EXPECT_EQ(RangeTexts(*group), (std::vector<std::string>{"10.0.0.1-10.0.0.1", "192.168.0.1-192.168.0.76",
                                                            "10.0.0.1-10.0.0.9"}));
    // It reopens as the text it was given, the reversed range in order.
    EXPECT_EQ(ReadHostGroup(group).ipList, "10.0.0.1,192.168.0.1-192.168.0.76,10.0.0.1-10.0.0.9");

    f.choice = kHostMac;
    f.macBytes = {"0A", "A", "1", "2", "3", "FF"};
    // The same group is rebuilt, and its three IP hosts give way to a single MAC host.
    ASSERT_TRUE(BuildHostGroup(f, *group, scratch));
    ASSERT_EQ(group->GetCount(), 1u);
    ruletext::RuleView view;
    view.hostGroup = group;
    view.actionGroup = parts.Action(1);
    // The row shows the MAC as dash-separated pairs of uppercase digits, with single digits
    // padded.
    EXPECT_EQ(ruletext::RowColumns(view)[1], "MAC address 0A-0A-01-02-03-FF");

    f.choice = kHostSubnet;
    f.subnetAddress = RuleParts::Ip("10.0.0.0");
    f.subnetMask = RuleParts::Ip("255.0.0.0");
    ASSERT_TRUE(BuildHostGroup(f, *group, scratch));
    EXPECT_EQ(group->GetAt(0)->GetType(), HOST_TYPE_SUBNET);

    f.choice = kHostAll;
    // Choosing "all" builds no group, and the call returns false.
    EXPECT_FALSE(BuildHostGroup(f, *group, scratch));
}

TEST(PortsPage, IntegerSetChecks)
{
    // The bound is inclusive, a range end past it fails, an empty text passes and a lone dash
    // fails.
    const std::pair<const char*, bool> ports[] = {{"", true},          {"80", true},         {"65535", true},
                                                  {"65536", false},    {"1-65536", false},   {"80,1450,1024-1209", true},
                                                  {"-", false},        {"0x10", true}};
    for (const auto& [text, ok] : ports)
        EXPECT_EQ(IsIntegerSetWithin(text, 65535), ok) << text;
    // The same check with a lower limit: 255 and a range ending at 255 pass, while 256 fails.
    EXPECT_TRUE(IsIntegerSetWithin("255", 255));
    EXPECT_TRUE(IsIntegerSetWithin("200-255", 255));
    EXPECT_FALSE(IsIntegerSetWithin("256", 255));
}

TEST(PortsPage, IcmpRows)
{
    // Each listed type maps to its row: type 0 to row 0 and type 8 to row 4; "0-255" maps only to
    // row 0, and a type with no row (99) maps to nothing.
    EXPECT_EQ(IcmpRowsOf("0,8"), (std::vector<int>{0, 4}));
    EXPECT_EQ(IcmpRowsOf("0-255"), (std::vector<int>{0}));
    EXPECT_EQ(IcmpRowsOf("99"), (std::vector<int>{}));
    EXPECT_EQ(IcmpRowsOf(""), (std::vector<int>{}));
    std::vector<bool> checked(kIcmpRows.size(), false);
    checked[0] = checked[4] = checked[14] = true;
    // The reverse direction: rows 0, 4 and 14 give "0,8,18", in row order.
    EXPECT_EQ(IcmpTypeText(checked), "0,8,18");
    EXPECT_STREQ(kIcmpRows[8].shown, "Parameter Problem on Datagram -12");
}

TEST(PortsPage, ReadsTheService)
{
    RuleParts parts;
    // Null and a new, empty service both open on all protocols, in both directions, with showsAll
    // true.
    PortFields f = ReadService(nullptr);
    EXPECT_EQ(f.protocol, kAllProtocols);
    EXPECT_EQ(f.direction, kBoth);
    EXPECT_TRUE(f.showsAll);
    f = ReadService(parts.NewService());
    EXPECT_EQ(f.protocol, kAllProtocols);
    EXPECT_TRUE(f.showsAll);
    // A port-scan service also opens on all protocols but sets showsAll false, so the page cannot
    // save it as "all" without being asked.
    f = ReadService(parts.PortScan());
    EXPECT_EQ(f.protocol, kAllProtocols);
    EXPECT_FALSE(f.showsAll);

    // Here direction 1 reads as incoming and 0 as outgoing; a null port text reads as an empty
    // field.
    f = ReadService(parts.Tcp("20,21", nullptr, 1));
    EXPECT_EQ(f.protocol, kTcp);
    EXPECT_EQ(f.remote, "20,21");
    EXPECT_EQ(f.local, "");
    EXPECT_EQ(f.direction, kIncoming);
    f = ReadService(parts.Udp(nullptr, "53", 0));
    EXPECT_EQ(f.protocol, kUdp);
    EXPECT_EQ(f.local, "53");
    EXPECT_EQ(f.direction, kOutgoing);
    // An ICMP service with no stored direction reads as both directions.
    f = ReadService(parts.Icmp("0,8", std::nullopt));
    EXPECT_EQ(f.protocol, kIcmp);
    EXPECT_EQ(IcmpTypeText(f.icmpChecked), "0,8");
    EXPECT_EQ(f.direction, kBoth);
    EXPECT_TRUE(f.showsAll);
    // Types the rows cannot show: saving the checked rows would let the other types through.
    for (const char* types : {"0-255", "8,30"}) {
        EXPECT_FALSE(ReadService(parts.Icmp(types, std::nullopt)).showsAll) << types;
    }
    // Direction 5 is not in the list, so showsAll is false even though the protocol and type are
    // shown.
    f = ReadService(parts.IpType("47", 5));
    EXPECT_EQ(f.protocol, kIpTypeProtocol);
    EXPECT_EQ(f.ipType, "47");
    EXPECT_FALSE(f.showsAll);  // a direction the list cannot show
}

TEST(PortsPage, ChecksAndBuild)
{
    RuleParts parts;
    PortFields f;
    f.protocol = kIcmp;
    // ICMP with no row checked fails and focuses 1033.
    EXPECT_EQ(CheckPorts(f), (CheckFailure{"Please select at least one 'ICMP type'", 1033}));
    f.protocol = kIpTypeProtocol;
    // 256 is past the single-byte limit of an IP type, so it focuses 1477.
    f.ipType = "256";
    EXPECT_EQ(CheckPorts(f)->focus, 1477);
    f.protocol = kTcp;
    // Both ports are bad, but the remote port is reported first; the local port is reported only
    // once the remote one passes.
    f.remote = "65536";
    f.local = "x";
    EXPECT_EQ(CheckPorts(f), (CheckFailure{"Please enter a valid remote port in the 'Remote Port' field.", 1376}));
    f.remote = "80";
    EXPECT_EQ(CheckPorts(f), (CheckFailure{"Please enter a valid local port in the 'Local Port' field.", 1374}));
    f.local = "";
    EXPECT_EQ(CheckPorts(f), std::nullopt);

    ISrService* service = parts.NewService();
    // One raw item of each protocol, passed so the build has a TCP, UDP, IP-type and ICMP item to
    // work with.
    const ServiceScratch scratch{parts.Tcp(nullptr, nullptr, 1)->GetRawTcp(), parts.Udp(nullptr, nullptr, 1)->GetRawUdp(),
                                 parts.IpType("1", 1)->GetRawIp(), parts.Icmp("0", 1)->GetRawIcmp()};
    f.direction = kOutgoing;
    ASSERT_TRUE(BuildService(f, *service, scratch));
    ruletext::RuleView view;
    view.services = service;
    view.actionGroup = parts.Action(1);
    EXPECT_EQ(ruletext::RowColumns(view)[2], "TCP remote port(s) 80; outgoing traffic");
    CInlineString local;
    // An empty local port text leaves the port unset, and reading it back returns -2.
    EXPECT_EQ(service->GetRawTcp()->GetLocalPort(&local), -2);  // empty text: unset

    f.protocol = kIcmp;
    f.icmpChecked[0] = f.icmpChecked[4] = true;
    f.direction = kBoth;
    // Checked rows 0 and 4 are written as types "0,8".
    ASSERT_TRUE(BuildService(f, *service, scratch));
    EXPECT_EQ(ruletext::RowColumns(view)[2], "ICMP type 0,8; both incoming and outgoing traffic");

    f.protocol = kIpTypeProtocol;
    f.ipType = "";
    f.direction = kIncoming;
    ASSERT_TRUE(BuildService(f, *service, scratch));
    // An empty IP type is shown as all protocol types.
    EXPECT_EQ(ruletext::RowColumns(view)[2], "All IP protocol types; incoming traffic");

    f.protocol = kAllProtocols;
    // "All protocols" builds nothing, like "all" hosts.
    EXPECT_FALSE(BuildService(f, *service, scratch));
}

TEST(SchedulePage, ReadsTheSchedule)
{
    RuleParts parts;
    // A null schedule reads as all zero except hours 1, so a new item defaults to one hour.
    ScheduleFields f = ReadSchedule(nullptr, 0);
    EXPECT_EQ((std::array<int64_t, 9>{f.enable, f.choice, f.month, f.day, f.hour, f.minute, f.days, f.hours, f.minutes}),
              (std::array<int64_t, 9>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(f.showsAll);

    // A 3661-second duration reads as 0 days, 1 hour and 1 minute, and the leftover second is
    // dropped, so DurationSeconds gives 3600 + 60 = 3660.
    f = ReadSchedule(parts.Schedule(7, 23, 8, 30, 3661, 0), 1);
    EXPECT_EQ((std::array<int64_t, 9>{f.enable, f.choice, f.month, f.day, f.hour, f.minute, f.days, f.hours, f.minutes}),
              (std::array<int64_t, 9>{1, 1, 7, 23, 8, 30, 0, 1, 1}));
    EXPECT_EQ(DurationSeconds(f), 3660);
    EXPECT_TRUE(f.showsAll);

    // TIME_ANY month and day read as 0, and a zero duration opens as one hour.
    f = ReadSchedule(parts.Schedule(TIME_ANY, TIME_ANY, 9, 0, 0), 1);
    EXPECT_EQ(f.month, 0);
    EXPECT_EQ(f.day, 0);
    EXPECT_EQ(f.hours, 1);

    // Any hour or minute, a year, several items: rows the lists do not have.
    f = ReadSchedule(parts.Schedule(TIME_ANY, TIME_ANY, TIME_ANY, 0, 60), 1);
    EXPECT_EQ(f.hour, 0);
    EXPECT_FALSE(f.showsAll);
    EXPECT_FALSE(ReadSchedule(parts.Schedule(1, 1, 0, TIME_ANY, 60), 1).showsAll);
    EXPECT_FALSE(ReadSchedule(parts.Schedule(1, 1, 0, 0, 60, 1, 2024), 1).showsAll);
    // A second item in the group is enough to make it unshowable.
    ITimeGroup* two = parts.Schedule(1, 1, 0, 0, 60);
    two->Add(two->GetAt(0));
    EXPECT_FALSE(ReadSchedule(two, 1).showsAll);
}

TEST(SchedulePage, Checks)
{
    ScheduleFields f;
    f.enable = 1;
    f.hours = 0;
    // Enabled with a zero duration fails and focuses 1440.
    EXPECT_EQ(CheckSchedule(f, 2023), (CheckFailure{kDurationTooShort, 1440}));
    f.enable = 0;
    EXPECT_EQ(CheckSchedule(f, 2023), std::nullopt);  // the duration counts only when enabled

    // Each message ends in two spaces, and the texts are compared as they are.
    const std::string d28 = "Please select a day between 1 and 28 in the 'Day field'.  ";
    const std::string d29 = "Please select a day between 1 and 29 in the 'Day field'.  ";
    const std::string d30 = "Please select a day between 1 and 30 in the 'Day field'.  ";
    struct Case
    {
        int month;
        int day;
        int year;
        std::optional<std::string> message;
    };
    // The maximum day follows the month and whether the year is a leap year; month 0 skips the day
    // check.
    const Case cases[] = {{2, 29, 2023, d28}, {2, 29, 2024, std::nullopt}, {2, 28, 2023, std::nullopt},
                          {2, 30, 2024, d29}, {4, 31, 2023, d30},          {6, 31, 2023, d30},
                          {9, 31, 2023, d30}, {11, 31, 2023, d30},         {11, 30, 2023, std::nullopt},
                          {0, 31, 2023, std::nullopt}, {1, 31, 2023, std::nullopt}, {2, 29, 2100, std::nullopt}};
    for (const Case& c : cases) {
        f.month = c.month;
        f.day = c.day;
        const auto failure = CheckSchedule(f, c.year);
        EXPECT_EQ(failure ? std::optional<std::string>(failure->message) : std::nullopt, c.message)
            << c.month << "/" << c.day << "/" << c.year;
        if (failure) {
            // Every day failure focuses 1442.
            EXPECT_EQ(failure->focus, 1442);
        }
    }
}

TEST(SchedulePage, DurationsBeyond32BitsAreRefused)
{
    ScheduleFields f;
    f.days = 24855;
    f.hours = 3;
    f.minutes = 14;
    // 24855 × 86400 + 3 × 3600 + 14 × 60 = 2147483640, which is within the 32-bit signed limit of
    // 2147483647.
    EXPECT_EQ(DurationSeconds(f), 2147483640);
    EXPECT_EQ(CheckSchedule(f, 2023), std::nullopt);
    f.minutes = 15;
    // One more minute gives 2147483700, which is over the limit, so the check fails and focuses
    // 1438.
    EXPECT_EQ(CheckSchedule(f, 2023), (CheckFailure{kDurationTooLong, 1438}));
    f.days = 2147483647;
    // A day count near the limit must still be refused, and the product must not wrap into range.
    EXPECT_EQ(CheckSchedule(f, 2023), (CheckFailure{kDurationTooLong, 1438}));
}

TEST(SchedulePage, BuildsOneItem)
{
    RuleParts parts;
    ITimeGroup* group = parts.EmptySchedule();
    ITimeItem& item = *parts.Schedule(1, 1, 1, 1, 1)->GetAt(0);
    ScheduleFields f;  // a new rule as it opens
    // Built from default fields, the group gets its name and exactly one item, whose start fields
    // are the listed values, with enable 0, include 1 and 3600 seconds.
    BuildTimeGroup(f, *group, item);
    EXPECT_STREQ(group->GetName(), "Velmor");
    ASSERT_EQ(group->GetCount(), 1u);
    const ITimeItem* saved = group->GetAt(0);
    TimeItemDateTime start{};
    saved->GetStartDateTime(&start, sizeof start);
    EXPECT_EQ((std::array<int32_t, 6>{start.year, start.month, start.day, start.hour, start.minute, start.second}),
              (std::array<int32_t, 6>{9999, 9999, 9999, 0, 0, 9999}));
    EXPECT_EQ(saved->GetEnable(), 0);
    EXPECT_EQ(saved->GetInclude(), 1);
    EXPECT_EQ(saved->GetTimeLast(), 3600);

    // Choice 1 stores the chosen month and day with include 0, and the duration sums days and
    // hours: 2 × 86400 + 3600.
    f.choice = 1;
    f.month = 2;
    f.day = 3;
    f.days = 2;  // counts even while "Everyday" would disable its edit
    BuildTimeGroup(f, *group, item);
    saved = group->GetAt(0);
    saved->GetStartDateTime(&start, sizeof start);
    EXPECT_EQ(start.month, 2);
    EXPECT_EQ(start.day, 3);
    EXPECT_EQ(saved->GetInclude(), 0);
    EXPECT_EQ(saved->GetTimeLast(), 2 * 86400 + 3600);
}

TEST(ApplicationsPage, NamesAndPaths)
{
    // "*" is accepted; the extension must be ".exe" in all lowercase or all uppercase, so a mixed
    // case fails, as do an empty name, a name without ".exe" and "**".
    const std::pair<const char*, bool> names[] = {{"*", true},        {"app.exe", true},  {"APP.EXE", true},
                                                  {"app.Exe", false}, {"app.exe.bak", true}, {"", false},
                                                  {"notepad", false}, {"**", false}};
    for (const auto& [name, ok] : names)
        EXPECT_EQ(IsValidExecutableName(name), ok) << name;
    // A backslash is added only when the folder lacks one, and an empty folder leaves the name
    // alone.
    EXPECT_EQ(FullPath("a.exe", "C:\\Tools\\"), "C:\\Tools\\a.exe");
    EXPECT_EQ(FullPath("a.exe", "C:\\Tools"), "C:\\Tools\\a.exe");
    EXPECT_EQ(FullPath("*", ""), "*");
    EXPECT_EQ(FullPath("*", "C:\\Tools"), "C:\\Tools\\*");
    std::string name;
    std::string folder;
    // The split falls at the last backslash and the folder keeps no trailing one; a name with no
    // backslash gives an empty folder.
    SplitFullPath("C:\\Tools\\a.exe", name, folder);
    EXPECT_EQ(name, "a.exe");
    EXPECT_EQ(folder, "C:\\Tools");
    SplitFullPath("a.exe", name, folder);
    EXPECT_EQ(name, "a.exe");
    EXPECT_EQ(folder, "");
}

TEST(ApplicationsPage, TableOfEntries)
{
    RuleParts parts;
    bool showsAll = false;
    // Paths differing only in case are merged, keeping the first spelling, the later selected
    // value and any version the later entry offers; a merge sets showsAll false.
    std::vector<AppEntry> entries = ReadApplications(
        parts.Apps({{"C:\\A.exe", 1, "1.0", 1}, {"c:\\a.EXE", 0}, {"C:\\b.exe", 1}, {"C:\\b.exe", 1, "2.0"}}),
        &showsAll);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "C:\\A.exe");
    EXPECT_EQ(entries[0].selected, 0);  // the later duplicate decides
    EXPECT_EQ(entries[0].version, "1.0");
    EXPECT_EQ(entries[0].rememberChecksum, 1);
    EXPECT_EQ(entries[1].version, "2.0");
    EXPECT_FALSE(showsAll);

    // A single entry with nothing merged can be shown in full.
    entries = ReadApplications(parts.Apps({{"C:\\x.exe", 1, "3.1"}}), &showsAll);
    EXPECT_TRUE(showsAll);
    // A stored Version stays when the file has none to offer; the description is the path.
    DescribeEntry(entries[0], true);
    EXPECT_EQ(entries[0].description, "C:\\x.exe");
    EXPECT_EQ(entries[0].version, "3.1");
    DescribeEntry(entries[0], false);
    EXPECT_EQ(entries[0].version, "");
}

TEST(ApplicationsPage, BuildsTheGroup)
{
    RuleParts parts;
    IApplicationGroup* group = parts.Apps({});
    IApplicationItem& item = *parts.Apps({{"C:\\s.exe"}})->GetAt(0);
    std::vector<AppEntry> entries = {{"C:\\a.exe", "a", "1.2", 1, 1}, {"C:\\b.exe", "b", "", 0, 0},
                                     {"C:\\a.exe", "a", "", 1, 0}};
    // The third entry repeats the first entry's path and is not added, while the unselected second
    // entry is still written.
    ASSERT_TRUE(BuildApplicationGroup(entries, *group, item));
    EXPECT_STREQ(group->GetName(), "VelmorApplicationGroup");
    ASSERT_EQ(group->GetCount(), 2u);
    CInlineString text;
    group->GetAt(0)->GetVersion(&text);
    EXPECT_EQ(Text(text), "1.2");
    int32_t value = 0;
    group->GetAt(0)->GetLockdown(&value);
    EXPECT_EQ(value, 1);
    // An empty version is still written, and reading it back returns 0.
    EXPECT_EQ(group->GetAt(1)->GetVersion(&text), 0);  // an empty Version is written too
    EXPECT_EQ(Text(text), "");
    entries[0].selected = entries[2].selected = 0;
    // Once no entry is selected the build returns false.
    EXPECT_FALSE(BuildApplicationGroup(entries, *group, item));
}
