/*
 * Builds the texts of an advanced rule from its RuleView: the eight columns of the rule list with
 * their tooltip, and the rule editor's summary sentence. Each part of the rule (hosts, service,
 * time group, first action) is read once into a small value such as Schedule or ServiceParts, then
 * turned into phrases. The list and the summary share these readers but differ in capitals, in the
 * default duration of a schedule and in the source named by a thrown CWoxException, which
 * HostWords and the two source names select. RowColumns and RuleSummary throw before building any
 * text when the action group is absent, and HostPhrase throws for a MAC or subnet group of more
 * than one host. The small formatters (dotted address, MAC, ordinal day, month, 12-hour clock) are
 * public so that each phrase can be checked alone.
 */
#include "RuleTexts.h"

#include "ActionGroup.h"
#include "AddressText.h"
#include "AppFileInfo.h"
#include "ApplicationGroup.h"
#include "HostGroup.h"
#include "SrService.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "TimeGroup.h"
#include "WoxException.h"

#include <cstdio>

namespace ruletext {

namespace {

// The throw sites the two callers name.
constexpr const char* kListSource = "ConfigAdvanceRule";
constexpr const char* kSheetSource = "ConfigRuleSheet";
constexpr const char* kNoActionGroup = "ActionGroup can not be null in from class of CAdvHostGuiConfigRecord";

// Never returns; source names the throw site, so a caller's message tells whether the list or the
// editor refused the record.
[[noreturn]] void Throw(const char* message, const char* source)
{
    ThrowWoxException(CInlineString(message), 0, WoxSite{source, 0});
}

// Copies the view into a std::string so the result outlives the CInlineString it came from.
std::string Text(const CInlineString& text)
{
    return std::string(text.View());
}

// The host phrase: the list and the summary differ in their words and their messages.
struct HostWords
{
    const char* allHosts;
    const char* macTooMany;
    const char* subnetTooMany;
    const char* source;
};
// The list's phrase opens a column, so it is capitalised; the sheet's sits inside "This rule will
// ... ", so it is not.
constexpr HostWords kListHost{"All hosts", "Can not initial MAC address in the Advanced Rules page",
                              "Can not initial Subnet address in the Advanced Rules page", kListSource};
constexpr HostWords kSheetHost{"all hosts", "Can not initial MAC address in Advance Rule page",
                               "Can not initial Subnet address in Advance Rule page", kSheetSource};

// Only the first host's type is read: a MAC or subnet group may hold one host, and a second one
// throws, while IP ranges are joined in any number. A null or empty group means all hosts; any
// other type gives an empty phrase.
std::string HostPhrase(const IHostGroup* group, const HostWords& words)
{
    if (group == nullptr || group->GetCount() == 0)
        return words.allHosts;
    const IHost* first = group->GetAt(0);
    switch (first->GetType()) {
    case HOST_TYPE_MACADDRESS: {
        if (group->GetCount() > 1)
            Throw(words.macTooMany, words.source);
        // Zeroed so the text stays defined even when the getter writes nothing.
        uint8_t mac[6] = {};
        first->GetMacAddress(mac);
        return "MAC address " + MacText(mac);
    }
    case HOST_TYPE_SUBNET: {
        if (group->GetCount() > 1)
            Throw(words.subnetTooMany, words.source);
        uint32_t address = 0;
        uint32_t mask = 0;
        first->GetNetAddr(&address);
        first->GetNetMask(&mask);
        return "Subnet IP address " + DottedText(address) + " Mask " + DottedText(mask);
    }
    case HOST_TYPE_IPRANGE:
        return "IP address(es) " + RangeListText(*group);
    default:
        return "";
    }
}

// The ports words of TCP and UDP: "TCP remote port(s) ", "TCP local port(s) ", "All TCP traffic".
std::string PortsPhrase(const ServiceParts& parts, const std::string& protocol, const std::string& joiner,
                        const std::string& all)
{
    // With first "80" and second "1024" this gives "TCP remote port(s) 80 and TCP local port(s)
    // 1024"; with only first "80", "TCP remote port(s) 80"; with neither, the all text.
    const std::string remote = protocol + " remote port(s) " + parts.first;
    const std::string local = protocol + " local port(s) " + parts.second;
    if (!parts.first.empty() && !parts.second.empty())
        return remote + joiner + local;
    if (!parts.first.empty())
        return remote;
    if (!parts.second.empty())
        return local;
    return all;
}

// The column is the protocol phrase and the direction phrase joined by ";". A null service has no
// ";" at all, and a kind outside the four raw kinds gives ";" alone.
std::string PortsColumn(const ISrService* service)
{
    if (service == nullptr)
        return "All ports and protocols ";
    const ServiceParts parts = ReadServiceParts(*service);
    std::string protocol;
    switch (parts.kind) {
    case SR_SERVICE_RAW_IP:
        protocol = parts.first.empty() ? "All IP protocol types" : "IP protocol type " + parts.first;
        break;
    case SR_SERVICE_RAW_TCP: protocol = PortsPhrase(parts, "TCP", " and ", "All TCP traffic"); break;
    case SR_SERVICE_RAW_UDP: protocol = PortsPhrase(parts, "UDP", " and ", "All UDP traffic"); break;
    case SR_SERVICE_RAW_ICMP:
        protocol = parts.first.empty() ? "All ICMP type traffic" : "ICMP type " + parts.first;
        break;
    default:
        // Port scan, raw Ethernet and an empty service have neither phrase.
        return ";";
    }
    // An absent direction (its getter failed) reads as both ways; 1 is incoming and any other
    // value outgoing.
    std::string direction;
    if (!parts.direction)
        direction = " both incoming and outgoing traffic";
    else if (*parts.direction == 1)
        direction = " incoming traffic";
    else
        direction = " outgoing traffic";
    return protocol + ";" + direction;
}

// The schedule as the list and the summary read it: from the first time item of a present group.
struct Schedule
{
    // shown needs both a present group and enableTimeGroup equal to 1; the fields below are still
    // read from a present but disabled group.
    bool shown = false;  // a present group switched on
    std::optional<int32_t> include;
    int64_t duration = 0;
    int32_t month = TIME_ANY;
    int32_t day = TIME_ANY;
    int32_t hour = TIME_ANY;
    int32_t minute = TIME_ANY;
};

Schedule ReadSchedule(const RuleView& rule)
{
    Schedule s;
    s.shown = rule.timeGroup != nullptr && rule.enableTimeGroup == 1;
    // With no items, include stays absent, so IncludeWord gives an empty word and every time field
    // stays TIME_ANY.
    if (rule.timeGroup == nullptr || rule.timeGroup->GetCount() == 0)
        return s;
    const ITimeItem* item = rule.timeGroup->GetAt(0);
    s.include = item->GetInclude();
    s.duration = item->GetTimeLast();
    // Every field starts as TIME_ANY so that a field the getter leaves alone reads as any; the
    // size tells the getter how much it may write.
    TimeItemDateTime start{TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};
    item->GetStartDateTime(&start, sizeof start);
    s.month = start.month;
    s.day = start.day;
    s.hour = start.hour;
    s.minute = start.minute;
    return s;
}

std::string IncludeWord(const Schedule& s)
{
    if (!s.include)
        return "";  // an enabled group without items: the word is not defined
    return *s.include == 1 ? "will" : "will NOT";
}

// Day 21 with any month gives "beginning on the 21st of every month"; month 3 with any day gives
// "on everyday of March".
std::string DatePhrase(const Schedule& s)
{
    const bool anyMonth = s.month == TIME_ANY;
    const bool anyDay = s.day == TIME_ANY;
    if (anyMonth && anyDay)
        return "every day";
    if (anyMonth)
        return "beginning on the " + OrdinalDay(s.day) + " of every month";
    if (anyDay)
        return "on everyday of " + MonthName(s.month);
    return "beginning on the " + OrdinalDay(s.day) + " of " + MonthName(s.month);
}

// Hour 9 with any minute gives "09AM"; hour 13 and minute 5 give "01:05PM".
std::string TimePhrase(const Schedule& s)
{
    const bool anyHour = s.hour == TIME_ANY;
    const bool anyMinute = s.minute == TIME_ANY;
    if (anyHour && anyMinute)
        return "any time";
    if (anyHour)
        return " every hour and " + std::to_string(s.minute) + " minute ";
    if (anyMinute)
        return HourText(s.hour);
    return HourMinuteText(s.hour, s.minute);
}

struct DurationParts
{
    int64_t days;
    int64_t hours;
    int64_t minutes;
};

// Leftover seconds are dropped. 93784 s splits as 93784/86400 = 1 day, 93784/3600 % 24 = 2 hours
// and 93784/60 % 60 = 3 minutes.
DurationParts SplitDuration(int64_t seconds)
{
    return {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60};
}

std::string ListDurationPhrase(const Schedule& s)
{
    // In the list a zero duration counts as one day. Days are named only when the start day is
    // fixed, and hours and minutes always are. 90000 s with day and hour fixed splits into 1 day,
    // 1 hour, 0 minutes and gives "1 day(s), 1 hour(s) ".
    const DurationParts d = SplitDuration(s.duration == 0 ? 86400 : s.duration);
    std::string text;
    if (d.days > 0 && s.day != TIME_ANY) {
        const bool more = (d.hours > 0 && s.hour != TIME_ANY) || (d.minutes > 0 && s.minute != TIME_ANY);
        text += std::to_string(d.days) + (more ? " day(s), " : " day(s)");
    }
    if (d.hours > 0) {
        text += std::to_string(d.hours);
        text += d.minutes > 0 ? " hour(s) and " + std::to_string(d.minutes) + " minute(s)" : " hour(s) ";
    } else if (d.minutes > 0) {
        text += std::to_string(d.minutes) + " minute(s)";
    }
    return text;
}

std::string SchedulingColumn(const RuleView& rule)
{
    const Schedule s = ReadSchedule(rule);
    // A missing or switched-off group gives a fixed sentence rather than an empty column.
    if (!s.shown)
        return "The scheduling is disabled.";
    std::string text = "The rule " + IncludeWord(s) + " take effect " + DatePhrase(s) + " at " + TimePhrase(s);
    // The default day with any start day leaves this empty, and then the "and last for" clause is
    // left out.
    const std::string duration = ListDurationPhrase(s);
    if (!duration.empty())
        text += " and last for " + duration;
    return text + ".";
}

std::string Plural(int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + (count == 1 ? one : many);
}

int64_t SummaryDuration(const Schedule& s)
{
    // In the summary a zero duration counts as one hour, not the list's one day.
    return s.duration == 0 ? 3600 : s.duration;
}

// A rule with no month or day that lasts a whole day or more needs neither a time nor a duration
// in the summary.
bool EveryDayForADay(const Schedule& s)
{
    return s.month == TIME_ANY && s.day == TIME_ANY && SummaryDuration(s) >= 86400;
}

// After the days, ", " is used when both hours and minutes are shown and " and " when only one is.
// A zero duration becomes 3600 s and gives "1 hour ".
std::string SummaryDurationPhrase(const Schedule& s)
{
    if (EveryDayForADay(s))
        return "";
    const DurationParts d = SplitDuration(SummaryDuration(s));
    const bool hoursShown = d.hours > 0 && s.hour != TIME_ANY;
    const bool minutesShown = d.minutes > 0 && s.minute != TIME_ANY;
    std::string text;
    if (d.days > 0 && s.day != TIME_ANY) {
        text += Plural(d.days, " day", " days");
        if (hoursShown && minutesShown)
            text += ", ";
        else if (hoursShown || minutesShown)
            text += " and ";
    }
    if (d.hours > 0) {
        if (d.minutes > 0)
            text += Plural(d.hours, " hour and ", " hours and ") + Plural(d.minutes, " minute", " minutes");
        else
            text += Plural(d.hours, " hour ", " hours ");
    } else if (d.minutes > 0) {
        text += Plural(d.minutes, " minute", " minutes");
    }
    return text;
}

std::string ScheduleSentence(const RuleView& rule)
{
    const Schedule s = ReadSchedule(rule);
    if (!s.shown)
        return "";
    std::string text = "The rule " + IncludeWord(s) + " take effect " + DatePhrase(s);
    if (!EveryDayForADay(s))
        text += " at " + TimePhrase(s);
    const std::string duration = SummaryDurationPhrase(s);
    // An including item lasts for the duration and an excluding item is off for it; with no item
    // the duration follows the time without a joiner.
    if (!duration.empty()) {
        if (s.include)
            text += *s.include == 1 ? " and last for " : " for ";
        text += duration;
    }
    // Two spaces after the full stop match the other sentences RuleSummary joins.
    return text + ".  ";
}

// Only the first action of a group is ever read.
const IAction* FirstAction(const IActionGroup* group)
{
    return group != nullptr && group->GetCount() > 0 ? group->GetAt(0) : nullptr;
}

// Absent when there is no action or its getter fails. Callers show 0 as allow, 1 as block and
// anything else as nothing.
std::optional<int32_t> PacketProcess(const IActionGroup* group)
{
    const IAction* action = FirstAction(group);
    int32_t code = 0;
    if (action == nullptr || action->GetPacketProcess(&code) != 0)
        return std::nullopt;
    return code;
}

// The description starts as the executable text, and GetDescriptionAndVersion may replace it; its
// result code is not checked.
std::string AppName(const IApplicationItem& item)
{
    CInlineString executable;
    item.GetExecutable(&executable);
    woxfc::AppFileInfo::Record record;
    record.description = executable;
    woxfc::AppFileInfo::GetDescriptionAndVersion(executable.GetText(), record);
    return Text(record.description);
}

}  // namespace

std::string DottedText(uint32_t packed)
{
    return Text(IpToDottedText(CInlineString(""), packed));
}

std::string RangeListText(const IHostGroup& group)
{
    std::string text;
    for (uint32_t i = 0; i < group.GetCount(); ++i) {
        uint32_t start = 0;
        uint32_t end = 0;
        group.GetAt(i)->GetIpRangeStart(&start);
        group.GetAt(i)->GetIpRangeEnd(&end);
        if (i > 0)
            text += ",";
        text += DottedText(start);
        if (start != end)
            text += "-" + DottedText(end);
    }
    return text;
}

ServiceParts ReadServiceParts(const ISrService& service)
{
    ServiceParts parts;
    parts.kind = service.GetServiceType();
    int32_t direction = 0;
    // A getter that fails gives an empty string, and callers read that as "all".
    const auto text = [](auto get) {
        CInlineString value;
        return get(&value) == 0 ? Text(value) : std::string();
    };
    // Starts non-zero so that kinds outside the four raw ones leave direction absent.
    int32_t rc = -2;
    switch (parts.kind) {
    case SR_SERVICE_RAW_IP: {
        const ISrRawIp* ip = service.GetRawIp();
        parts.first = text([&](CInlineString* t) { return ip->GetProtocolNumber(t); });
        rc = ip->GetIncoming(&direction);
        break;
    }
    case SR_SERVICE_RAW_TCP: {
        const ISrRawTcp* tcp = service.GetRawTcp();
        parts.first = text([&](CInlineString* t) { return tcp->GetRemotePort(t); });
        parts.second = text([&](CInlineString* t) { return tcp->GetLocalPort(t); });
        rc = tcp->GetIncomingCall(&direction);
        break;
    }
    case SR_SERVICE_RAW_UDP: {
        const ISrRawUdp* udp = service.GetRawUdp();
        parts.first = text([&](CInlineString* t) { return udp->GetRemotePort(t); });
        parts.second = text([&](CInlineString* t) { return udp->GetLocalPort(t); });
        rc = udp->GetIncoming(&direction);
        break;
    }
    case SR_SERVICE_RAW_ICMP: {
        const ISrRawIcmp* icmp = service.GetRawIcmp();
        parts.first = text([&](CInlineString* t) { return icmp->GetIcmpType(t); });
        rc = icmp->GetIncoming(&direction);
        break;
    }
    default:
        break;
    }
    if (rc == 0)
        parts.direction = direction;
    return parts;
}

std::string MacText(const uint8_t mac[6])
{
    // 17 characters and the terminator fit exactly.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

std::string OrdinalDay(int32_t day)
{
    const char* suffix = "th";
    // 11, 12 and 13 are not listed, so they keep "th".
    if (day == 1 || day == 21 || day == 31)
        suffix = "st";
    else if (day == 2 || day == 22)
        suffix = "nd";
    else if (day == 3 || day == 23)
        suffix = "rd";
    return std::to_string(day) + suffix;
}

std::string MonthName(int32_t month)
{
    static constexpr const char* kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    // DatePhrase calls this only when the month is not TIME_ANY.
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

namespace {

// The 12-hour clock of an hour, any number folded into a day.
void Clock12(int32_t hour, int32_t& h12, const char*& half)
{
    // Double modulo folds negative hours as well: -1 becomes 23 (11 PM), 0 becomes 12 AM and 12
    // becomes 12 PM.
    const int32_t h = (hour % 24 + 24) % 24;
    h12 = h % 12 == 0 ? 12 : h % 12;
    half = h < 12 ? "AM" : "PM";
}

}  // namespace

std::string HourText(int32_t hour)
{
    int32_t h12 = 0;
    const char* half = "";
    Clock12(hour, h12, half);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%s", static_cast<int>(h12), half);
    return text;
}

std::string HourMinuteText(int32_t hour, int32_t minute)
{
    int32_t h12 = 0;
    const char* half = "";
    Clock12(hour, h12, half);
    char text[12];
    // The minute is folded the same way, so 75 prints as 15.
    std::snprintf(text, sizeof text, "%02d:%02d%s", static_cast<int>(h12), static_cast<int>((minute % 60 + 60) % 60),
                  half);
    return text;
}

std::string ApplicationNames(const IApplicationGroup* group)
{
    std::string text;
    if (group == nullptr)
        return text;
    for (uint32_t i = 0; i < group->GetCount(); ++i) {
        const IApplicationItem* item = group->GetAt(i);
        // A null item is skipped without leaving an empty slot between commas.
        if (item == nullptr)
            continue;
        if (!text.empty())
            text += ",";
        text += AppName(*item);
    }
    return text;
}

std::string DescriptionColumn(const RuleView& rule)
{
    // Only an absent description becomes "N/A"; a present empty one stays empty.
    return rule.description.value_or("N/A");
}

RowTexts RowColumns(const RuleView& rule)
{
    // Checked first, so this record throws the list's message before any other part is read.
    if (rule.actionGroup == nullptr)
        Throw(kNoActionGroup, kListSource);
    RowTexts c;
    c[0] = DescriptionColumn(rule);
    c[1] = HostPhrase(rule.hostGroup, kListHost);
    c[2] = PortsColumn(rule.services);
    c[3] = SchedulingColumn(rule);
    c[4] = rule.npNicName.value_or("All network interface cards");
    const std::optional<int32_t> process = PacketProcess(rule.actionGroup);
    // An absent process compares unequal to both 0 and 1 and leaves the column empty.
    c[5] = process == 0 ? "Allowed" : process == 1 ? "Blocked" : "";
    // An absent value means the rule holds in both modes; 1 is on and any other value is off.
    c[6] = !rule.screenSaver ? "Both on and off" : *rule.screenSaver == 1 ? "On" : "Off";
    // A present but empty group gives an empty column, not "All applications".
    c[7] = rule.applicationGroup == nullptr ? "All applications" : ApplicationNames(rule.applicationGroup);
    return c;
}

void CheckRowShowable(const IHostGroup* hostGroup, const IActionGroup* actionGroup)
{
    if (actionGroup == nullptr)
        Throw(kNoActionGroup, kListSource);
    // Runs the same checks as RowColumns in the same order, so a row found showable here does not
    // throw there for these reasons.
    if (hostGroup == nullptr || hostGroup->GetCount() <= 1)
        return;
    switch (hostGroup->GetAt(0)->GetType()) {
    case HOST_TYPE_MACADDRESS: Throw(kListHost.macTooMany, kListSource);
    case HOST_TYPE_SUBNET: Throw(kListHost.subnetTooMany, kListSource);
    default: return;
    }
}

bool RowChecked(const RuleView& rule)
{
    // Any non-zero value counts as checked.
    return rule.ruleEnabled.value_or(1) != 0;
}

std::string RowToolTip(const RowTexts& c)
{
    // The columns go one per line, joined by CRLF.
    return "Rule Summary: \r\n   Description: " + c[0] + " \r\n   Host(s): " + c[1] +
           " \r\n   Ports and Protocols: " + c[2] + " \r\n   Scheduling: " + c[3] +
           " \r\n   Network Interface: " + c[4] + " \r\n   Action: " + c[5] + " \r\n   Screensaver Mode: " + c[6] +
           " \r\n   Applications: " + c[7];
}

std::string RuleSummary(const RuleView& rule, const std::string& interfaceText)
{
    if (rule.actionGroup == nullptr)
        Throw(kNoActionGroup, kSheetSource);

    // The verb comes from the first action; an absent or unknown code leaves a blank between
    // "will" and the direction.
    const std::optional<int32_t> process = PacketProcess(rule.actionGroup);
    const std::string action = process == 0 ? "allow" : process == 1 ? "block" : "";
    std::string packetLog;
    int32_t logRaw = 0;
    // The packet-log sentence needs the getter to succeed and to report exactly 1.
    if (const IAction* first = FirstAction(rule.actionGroup); first != nullptr && first->GetLogRawTraffic(&logRaw) == 0 &&
                                                               logRaw == 1)
        packetLog = "This traffic will be recorded in the 'Packet Log'.  ";

    const std::string hosts = HostPhrase(rule.hostGroup, kSheetHost);

    std::string ports = "all ports and protocols";
    std::string direction = "both incoming and outgoing traffic from/to";
    if (rule.services != nullptr) {
        const ServiceParts parts = ReadServiceParts(*rule.services);
        // The direction becomes the word between remote and local ports: incoming TCP with remote
        // 80 and local 1024 gives "TCP remote port(s) 80 to TCP local port(s) 1024".
        const std::string joiner = !parts.direction ? " to/from " : *parts.direction == 1 ? " to " : " from ";
        switch (parts.kind) {
        case SR_SERVICE_RAW_IP:
            ports = parts.first.empty() ? "all IP protocol types" : "IP protocol type " + parts.first;
            break;
        case SR_SERVICE_RAW_TCP: ports = PortsPhrase(parts, "TCP", joiner, "all TCP traffic"); break;
        case SR_SERVICE_RAW_UDP: ports = PortsPhrase(parts, "UDP", joiner, "all UDP traffic"); break;
        case SR_SERVICE_RAW_ICMP:
            ports = parts.first.empty() ? "all ICMP type traffic" : "ICMP type " + parts.first;
            break;
        default:
            ports.clear();  // port scan, raw Ethernet, empty: neither phrase is defined
            break;
        }
        // Kinds numbered at or below SR_SERVICE_RAW_ICMP keep a direction phrase; any other kind
        // clears it, as it clears the ports.
        if (parts.kind <= SR_SERVICE_RAW_ICMP)
            direction = !parts.direction           ? "both incoming and outgoing traffic from/to"
                        : *parts.direction == 1 ? "incoming traffic from"
                                                  : "outgoing traffic to";
        else
            direction.clear();
    }

    std::string screenSaver;
    if (rule.screenSaver)
        screenSaver = *rule.screenSaver == 1 ? ", when the screen saver is on" : ", when the screen saver is off";

    // A rule with a null service, no screen saver value and no schedule reads "This rule will
    // block both incoming and outgoing traffic from/to all hosts on all ports and protocols.  This
    // rule will be applied to " followed by interfaceText and ".  ".
    std::string text = "Rule Summary: \r\nThis rule will " + action + " " + direction + " " + hosts + " on " + ports +
                       screenSaver + ".  This rule will be applied to " + interfaceText + ".  " +
                       ScheduleSentence(rule) + packetLog;
    const std::string applications = ApplicationNames(rule.applicationGroup);
    // A null group, or one whose items are all null, leaves out the applications sentence.
    if (!applications.empty())
        text += "The following applications will be affected in this rule: " + applications + ".";
    return text;
}

}  // namespace ruletext
