/*
 * Turns the rule objects behind the rule editor's Hosts, Ports and Protocols, Scheduling and
 * Applications pages into plain field structs and back again. Each page follows the same path: a
 * Read function fills its fields from the stored group or service and clears showsAll when the
 * page cannot show everything that is stored. Check functions return the first failing message
 * together with the control to focus. Build functions then empty and refill the group or service
 * the caller passes, using caller-owned scratch objects. Parsing errors that the rule library
 * raises as CWoxException pointers are caught by Succeeds and reported as false.
 */
#include "RulePageLogic.h"

#include "AppFileInfo.h"
#include "ApplicationGroup.h"
#include "HostGroup.h"
#include "IntegerSet.h"
#include "IpRange.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "TimeGroup.h"
#include "RuleTexts.h"
#include "WoxException.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace rulepage {

namespace {

// Copies the view into an owned string, so the result outlives the CInlineString it came from.
std::string Text(const CInlineString& text)
{
    return std::string(text.View());
}

// Runs step; false when it threw a CWoxException (deleted here).
template <class Step>
bool Succeeds(Step&& step)
{
    // Only CWoxException pointers are caught; any other exception passes on to the caller.
    try {
        step();
        return true;
    } catch (CWoxException* e) {
        CWoxException::Delete(e);
        return false;
    }
}

}  // namespace

// Keeps characters in their order; for example, "12a,3" filtered by kPortChars gives "12,3" and
// sets removed to true.
std::string KeepChars(std::string_view text, std::string_view allowed, bool* removed)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (allowed.find(c) != std::string_view::npos)
            kept += c;
    if (removed != nullptr)
        *removed = kept.size() != text.size();
    return kept;
}

// ---- Hosts

std::string MacByteText(uint8_t byte)
{
    // Two hex digits, at most, plus the terminator fit in four bytes; there is no zero padding, so
    // 5 gives "5".
    char text[4];
    std::snprintf(text, sizeof text, "%x", byte);
    return text;
}

// An empty or null group leaves the defaults, choice kHostAll and showsAll true.
HostFields ReadHostGroup(const IHostGroup* group)
{
    HostFields fields;
    if (group == nullptr || group->GetCount() == 0)
        return fields;
    // The first host decides the page choice; only the IP range case goes on to look at the
    // others.
    const IHost* first = group->GetAt(0);
    switch (first->GetType()) {
    case HOST_TYPE_MACADDRESS: {
        // A MAC or subnet group with more than one host throws instead of showing only its first
        // host.
        if (group->GetCount() > 1)
            ThrowWoxException(CInlineString("Can not initial MAC address in Advance Rule Editer"));
        uint8_t mac[6] = {};
        first->GetMacAddress(mac);
        fields.choice = kHostMac;
        for (size_t i = 0; i < 6; ++i)
            fields.macBytes[i] = MacByteText(mac[i]);
        break;
    }
    case HOST_TYPE_SUBNET: {
        if (group->GetCount() > 1)
            ThrowWoxException(CInlineString("Can not initial Subnet address in Advance Rule Editer"));
        uint32_t address = 0;
        uint32_t mask = 0;
        first->GetNetAddr(&address);
        first->GetNetMask(&mask);
        fields.choice = kHostSubnet;
        fields.subnetAddress = address;
        fields.subnetMask = mask;
        break;
    }
    // Every host is written into the range list text, and showsAll is cleared when any of them is
    // not a range.
    case HOST_TYPE_IPRANGE:
        fields.choice = kHostIp;
        fields.ipList = ruletext::RangeListText(*group);
        for (uint32_t i = 0; i < group->GetCount(); ++i)
            if (group->GetAt(i)->GetType() != HOST_TYPE_IPRANGE)
                fields.showsAll = false;  // a range list cannot hold another kind of host
        break;
    default:
        // A single address, DNS host or domain: the page offers none of them.
        fields.showsAll = false;
        break;
    }
    return fields;
}

std::optional<std::array<std::string, 6>> SplitMacAddress(std::string_view text)
{
    // Separators are whitespace or any character in kMacSeparators, and a run of them is skipped
    // as one.
    const auto separator = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0 ||
               std::string_view(kMacSeparators).find(c) != std::string_view::npos;
    };
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::array<std::string, 6> bytes;
    size_t count = 0;
    size_t at = 0;
    for (;;) {
        while (at < text.size() && separator(text[at]))
            ++at;
        if (at == text.size())
            break;
        size_t end = at;
        while (end < text.size() && !separator(text[end]))
            ++end;
        const std::string_view group = text.substr(at, end - at);
        at = end;
        // One digit is a byte; more go two to a byte. An odd number of them is refused: typed, the
        // last would show as a byte of its own, but pasted it is most often a digit cut off.
        if (!std::all_of(group.begin(), group.end(), hex) || (group.size() > 1 && group.size() % 2 != 0))
            return std::nullopt;
        // Digits are taken two at a time; "0123.4567.89ab" gives 01, 23, 45, 67, 89, AB, and a
        // one-digit group "a" is padded to "0A".
        for (size_t i = 0; i < group.size(); i += 2) {
            // A seventh byte refuses the whole text rather than dropping the extra bytes.
            if (count == bytes.size())
                return std::nullopt;
            const std::string_view digits = group.substr(i, 2);
            std::string byte(2 - digits.size(), '0');
            for (const char c : digits)
                byte += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            bytes[count++] = byte;
        }
    }
    // Fewer than six bytes refuses the text as well, so only exactly six bytes pass.
    if (count != bytes.size())
        return std::nullopt;
    return bytes;
}

std::string MacPasteRefused(std::string_view pasted)
{
    // Enough to recognise the text by; a whole clipboard would make the box as large.
    constexpr size_t kShown = 40;
    std::string shown;
    size_t characters = 0;
    bool blank = false;
    // Control characters and blanks become one space, and only between shown characters, so "  ab
    // \n cd " is shown as "ab cd".
    for (const char ch : pasted) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            blank = !shown.empty();
            continue;
        }
        // Only lead bytes count toward kShown, so a multibyte UTF-8 character counts once and is
        // never cut in the middle.
        const bool continuation = (c & 0xC0) == 0x80;  // the rest of a UTF-8 character
        if (!continuation) {
            // A pending space counts too; once 40 characters would be passed, "..." is appended
            // and the rest is dropped.
            if (characters + (blank ? 1 : 0) >= kShown) {
                shown += "...";
                break;
            }
            if (blank) {
                shown += ' ';
                ++characters;
                blank = false;
            }
            ++characters;
        }
        shown += ch;
    }
    return "The pasted text \"" + shown +
           "\" is not a MAC address of six bytes, such as 00-1A-2B-3C-4D-5E. The MAC address fields are "
           "unchanged.";
}

std::optional<std::array<uint8_t, 6>> ParseMacBytes(const std::array<std::string, 6>& texts)
{
    std::array<uint8_t, 6> mac{};
    for (size_t i = 0; i < 6; ++i) {
        const std::string& text = texts[i];
        // Up to eight hex digits are accepted and only the low byte is kept, so "1FF" gives 0xFF.
        if (text.empty() || text.size() > 8)
            return std::nullopt;
        for (const char c : text)
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
                return std::nullopt;
        mac[i] = static_cast<uint8_t>(std::strtoul(text.c_str(), nullptr, 16) & 0xFF);
    }
    return mac;
}

namespace {

// The list is valid only when IpRange::Set accepts it without throwing; the parsed ranges are
// thrown away.
bool IpListParses(const std::string& list)
{
    IpRange ranges;
    return Succeeds([&] { ranges.Set(list.c_str()); });
}

}  // namespace

// MAC bytes are checked only for being empty, and focus goes to the first byte field whichever
// byte is missing.
std::optional<CheckFailure> CheckHosts(const HostFields& f)
{
    switch (f.choice) {
    case kHostMac:
        for (const std::string& byte : f.macBytes)
            if (byte.empty())
                return CheckFailure{kMacMissing, rulectl::kMacBytes[0]};
        break;
    case kHostIp:
        if (f.ipList.empty())
            return CheckFailure{"Please enter an IP address in the 'IP Address:' field.", rulectl::kIpList};
        if (!IpListParses(f.ipList))
            return CheckFailure{"The IP address(es) you have entered in the 'IP address' field is invalid. Please "
                                "enter a valid IP Address(es).",
                                rulectl::kIpList};
        break;
    case kHostSubnet:
        // An absent subnet address or mask fails, and the address is checked before the mask.
        if (!f.subnetAddress)
            return CheckFailure{"Please enter a subnet address in the 'Net Address:' field.", rulectl::kSubnetAddress};
        if (!f.subnetMask)
            return CheckFailure{"Please enter a subnet Mask in the 'Net Mask:' field.", rulectl::kSubnetMask};
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Stricter than CheckHosts for a MAC, because every byte must also parse as hexadecimal.
bool HostInputPasses(const HostFields& f)
{
    switch (f.choice) {
    case kHostMac: return ParseMacBytes(f.macBytes).has_value();
    case kHostIp: return !f.ipList.empty() && IpListParses(f.ipList);
    case kHostSubnet: return f.subnetAddress && f.subnetMask;
    default: return true;
    }
}

bool BuildHostGroup(const HostFields& f, IHostGroup& group, IHost& scratch)
{
    // kHostAll and kHostUnset leave the group untouched and produce no group at all.
    if (f.choice != kHostMac && f.choice != kHostIp && f.choice != kHostSubnet)
        return false;
    group.RemoveAll();
    group.Reset();
    group.SetName("Velmor");
    scratch.Reset();
    if (f.choice == kHostMac) {
        // Fields that do not parse fall back to an all-zero address, so callers check them with
        // HostInputPasses first.
        const std::array<uint8_t, 6> mac = ParseMacBytes(f.macBytes).value_or(std::array<uint8_t, 6>{});
        scratch.SetMacAddress(mac.data());
        group.Add(&scratch);
    } else if (f.choice == kHostIp) {
        // The list is parsed a second time here, and each range is added through the same scratch
        // host after it is refilled.
        IpRange ranges;
        ranges.Set(f.ipList.c_str());
        for (const IpRange::Range& range : ranges.GetRanges()) {
            scratch.SetIpRangeStart(range.first);
            scratch.SetIpRangeEnd(range.last);
            group.Add(&scratch);
        }
    } else {
        scratch.SetNetAddr(f.subnetAddress.value_or(0));
        scratch.SetNetMask(f.subnetMask.value_or(0));
        group.Add(&scratch);
    }
    return true;
}

// ---- Ports and Protocols

const std::array<ListRow, 10> kTcpServices = {{{"HTTP(80)", "80"},
                                               {"HTTPS(443)", "443"},
                                               {"FTP(20,21)", "20,21"},
                                               {"TELNET(23)", "23"},
                                               {"SMTP(25)", "25"},
                                               {"POP3(110)", "110"},
                                               {"IMAP(143)", "143"},
                                               {"SSH(22)", "22"},
                                               {"NNTP(119)", "119"},
                                               {"LDAP(389)", "389"}}};
const std::array<ListRow, 11> kUdpServices = {{{"DAYTIME(13)", "13"},
                                               {"TIME(37)", "37"},
                                               {"NICNAME(43)", "43"},
                                               {"TFTP(69)", "69"},
                                               {"KERBEROS(88)", "88"},
                                               {"LOC-SRV(135)", "135"},
                                               {"NETBIOS-NS(137)", "137"},
                                               {"NETBIOS-DGM(138)", "138"},
                                               {"SNMP(161)", "161"},
                                               {"SNMPTRAP(162)", "162"},
                                               {"MICROSOFT-DS(445)", "445"}}};
const std::array<ListRow, 11> kIpTypes = {{{"ICMP(1)", "1"},
                                           {"IGMP,RGMP(2)", "2"},
                                           {"GGP(3)", "3"},
                                           {"IP in IP encapsulation(4)", "4"},
                                           {"TCP(6)", "6"},
                                           {"IGRP(9)", "9"},
                                           {"UDP(17)", "17"},
                                           {"GRE(47)", "47"},
                                           {"ESP(50)", "50"},
                                           {"AH(51)", "51"},
                                           {"IP with Encryption(53)", "53"}}};
const std::array<IcmpRow, 15> kIcmpRows = {{{"Echo Reply - 0", 0},
                                            {"Destination Unreachable - 3", 3},
                                            {"Source Quench - 4", 4},
                                            {"Redirect - 5", 5},
                                            {"Echo Request - 8", 8},
                                            {"Router Advertisements - 9", 9},
                                            {"Router Solicitation - 10", 10},
                                            {"Time Exceeded for Datagram - 11", 11},
                                            {"Parameter Problem on Datagram -12", 12},
                                            {"Timestamp Request - 13", 13},
                                            {"Timestamp Reply - 14", 14},
                                            {"Information Request - 15", 15},
                                            {"Information Reply -16", 16},
                                            {"Address Mask Request - 17", 17},
                                            {"Address Mask Reply - 18", 18}}};

// False when CIntegerSet throws while parsing, or when any range's high end is above max, for
// example "80,70000" with max 65535.
bool IsIntegerSetWithin(const std::string& text, uint32_t max)
{
    bool within = true;
    const bool parsed = Succeeds([&] {
        const CIntegerSet set(text.c_str());
        for (const CIntegerSet::Range& range : set.GetRanges())
            if (range.high > max)
                within = false;
    });
    return parsed && within;
}

std::vector<int> IcmpRowsOf(const std::string& types)
{
    std::vector<int> rows;
    size_t begin = 0;
    // An empty text gives no rows. After the last piece, begin passes the size and the loop ends;
    // "3,8" gives rows 1 and 4.
    while (begin <= types.size() && !types.empty()) {
        const size_t end = std::min(types.find(',', begin), types.size());
        const std::string piece = types.substr(begin, end - begin);
        // The leading digits, as atoi reads them (blanks and a sign first).
        const long number = std::strtol(piece.c_str(), nullptr, 10);
        // A piece that matches no row, such as 1, adds nothing.
        for (size_t row = 0; row < kIcmpRows.size(); ++row)
            if (number >= 0 && static_cast<uint32_t>(number) == kIcmpRows[row].type)
                rows.push_back(static_cast<int>(row));
        begin = end + 1;
    }
    return rows;
}

std::string IcmpTypeText(const std::vector<bool>& checked)
{
    std::string text;
    // Only rows present in both checked and kIcmpRows are read; rows {1, 4} give "3,8".
    for (size_t row = 0; row < checked.size() && row < kIcmpRows.size(); ++row) {
        if (!checked[row])
            continue;
        if (!text.empty())
            text += ",";
        text += std::to_string(kIcmpRows[row].type);
    }
    return text;
}

namespace {

// Stored direction to the list row; a value the list cannot show widens to "Both".
int DirectionRow(const std::optional<int32_t>& value, bool& showsAll)
{
    // Stored 1 maps to incoming and 0 to outgoing; BuildService writes these same values back.
    if (!value)
        return kBoth;
    if (*value == 1)
        return kIncoming;
    if (*value == 0)
        return kOutgoing;
    showsAll = false;
    return kBoth;
}

template <class Raw>
bool HasOtherPorts(const Raw& raw)
{
    CInlineString text;
    // A zero return means the raw entry holds a source or destination port, which the remote and
    // local fields cannot show.
    return raw.GetSourcePort(&text) == 0 || raw.GetDestinationPort(&text) == 0;
}

}  // namespace

PortFields ReadService(const ISrService* service)
{
    PortFields f;
    if (service == nullptr)
        return f;
    // For TCP and UDP, first is the remote port text and second the local one; for IP it is the
    // protocol number, and for ICMP the type list.
    const ruletext::ServiceParts parts = ruletext::ReadServiceParts(*service);
    f.direction = DirectionRow(parts.direction, f.showsAll);
    CInlineString unused;
    switch (parts.kind) {
    case SR_SERVICE_RAW_IP:
        f.protocol = kIpTypeProtocol;
        f.ipType = parts.first;
        break;
    case SR_SERVICE_RAW_TCP:
        f.protocol = kTcp;
        f.remote = parts.first;
        f.local = parts.second;
        if (HasOtherPorts(*service->GetRawTcp()))
            f.showsAll = false;
        break;
    case SR_SERVICE_RAW_UDP:
        f.protocol = kUdp;
        f.remote = parts.first;
        f.local = parts.second;
        if (HasOtherPorts(*service->GetRawUdp()))
            f.showsAll = false;
        break;
    case SR_SERVICE_RAW_ICMP:
        f.protocol = kIcmp;
        for (const int row : IcmpRowsOf(parts.first))
            f.icmpChecked[static_cast<size_t>(row)] = true;
        // Every type, a range or a type without a row: the checked rows alone would be another rule.
        if (parts.first.empty() || IcmpTypeText(f.icmpChecked) != parts.first ||
            service->GetRawIcmp()->GetIcmpCode(&unused) == 0)
            f.showsAll = false;
        break;
    case SR_SERVICE_NONE:
        break;
    default:
        // Port scan and raw Ethernet: the page offers neither.
        f.showsAll = false;
        break;
    }
    return f;
}

std::optional<CheckFailure> CheckPorts(const PortFields& f)
{
    switch (f.protocol) {
    case kIcmp:
        if (IcmpTypeText(f.icmpChecked).empty())
            return CheckFailure{"Please select at least one 'ICMP type'", rulectl::kIcmpTypes};
        break;
    case kIpTypeProtocol:
        if (!IsIntegerSetWithin(f.ipType, 255))
            return CheckFailure{"The IP Type(s) you have entered in 'IP Type' field is invalid.  Please enter a valid "
                                "IP Type.",
                                rulectl::kIpType};
        break;
    case kTcp:
    case kUdp:
        if (!IsIntegerSetWithin(f.remote, 65535))
            return CheckFailure{"Please enter a valid remote port in the 'Remote Port' field.", rulectl::kRemotePorts};
        if (!IsIntegerSetWithin(f.local, 65535))
            return CheckFailure{"Please enter a valid local port in the 'Local Port' field.", rulectl::kLocalPorts};
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool BuildService(const PortFields& f, ISrService& service, const ServiceScratch& s)
{
    service.Reset();
    // kIncoming writes 1 and kOutgoing writes 0, while kBoth passes null so that no direction is
    // stored.
    const int32_t incoming = f.direction == kIncoming ? 1 : 0;
    const int32_t* direction = f.direction == kBoth ? nullptr : &incoming;
    // An empty text is passed as null, which leaves that port or number unset rather than empty.
    const auto orNone = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    switch (f.protocol) {
    case kTcp:
        s.tcp->Reset();
        s.tcp->SetRemotePort(orNone(f.remote));
        s.tcp->SetLocalPort(orNone(f.local));
        s.tcp->SetIncomingCall(direction);
        service.SetRawTcp(s.tcp);
        return true;
    case kUdp:
        s.udp->Reset();
        s.udp->SetRemotePort(orNone(f.remote));
        s.udp->SetLocalPort(orNone(f.local));
        s.udp->SetIncoming(direction);
        service.SetRawUdp(s.udp);
        return true;
    case kIcmp: {
        const std::string types = IcmpTypeText(f.icmpChecked);
        s.icmp->Reset();
        // The types are passed even when empty; CheckPorts refuses that case before a save.
        s.icmp->SetIcmpType(types.c_str());
        s.icmp->SetIncoming(direction);
        service.SetRawIcmp(s.icmp);
        return true;
    }
    case kIpTypeProtocol:
        s.ip->Reset();
        s.ip->SetProtocolNumber(orNone(f.ipType));
        s.ip->SetIncoming(direction);
        service.SetRawIp(s.ip);
        return true;
    // kAllProtocols leaves the service reset and produces no service.
    default:
        return false;
    }
}

// ---- Scheduling

ScheduleFields ReadSchedule(const ITimeGroup* group, int32_t enableTimeGroup)
{
    ScheduleFields f;
    int64_t seconds = 0;
    if (group != nullptr && group->GetCount() > 0) {
        const ITimeItem* item = group->GetAt(0);
        f.enable = enableTimeGroup != 0 ? 1 : 0;
        // A stored include of 1 maps to row 0, "during"; any other value maps to row 1,
        // "excluding".
        f.choice = item->GetInclude() == 1 ? 0 : 1;
        seconds = item->GetTimeLast();
        // Fields that GetStartDateTime does not fill stay TIME_ANY.
        TimeItemDateTime start{TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};
        item->GetStartDateTime(&start, sizeof start);
        // The row of a stored value; what no row shows opens as row 0 and is not saved unasked.
        const auto row = [&f](int32_t value, int32_t first, int32_t last, bool anyHasRow) {
            if (value >= first && value <= last)
                return static_cast<int>(value);
            if (!(anyHasRow && value == TIME_ANY))
                f.showsAll = false;
            return 0;
        };
        // Month and day rows equal their values, with row 0 meaning every month or day; hour and
        // minute have no row for TIME_ANY, so it clears showsAll.
        f.month = row(start.month, 1, 12, true);
        f.day = row(start.day, 1, 31, true);
        f.hour = row(start.hour, 0, 23, false);
        f.minute = row(start.minute, 0, 59, false);
        CInlineString weekdays;
        // A set year or second, extra items, a negative duration, an enable flag other than 0 or
        // 1, or stored weekdays cannot be shown.
        if (start.year != TIME_ANY || start.second != TIME_ANY || group->GetCount() > 1 || seconds < 0 ||
            enableTimeGroup != f.enable || item->GetStartDayOfWeek(&weekdays) == 0)
            f.showsAll = false;
    }
    // No group, or a zero duration, opens as one hour, which matches the struct defaults.
    if (seconds <= 0)
        seconds = 3600;
    // For example, 90061 seconds gives 1 day, 1 hour and 1 minute; leftover seconds are dropped.
    f.days = seconds / 86400;
    f.hours = seconds / 3600 % 24;
    f.minutes = seconds / 60 % 60;
    return f;
}

int64_t DurationSeconds(const ScheduleFields& f)
{
    // The fields are bounded where they are read; keep the sum from overflowing all the same.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 4;
    // Each part is capped at kMax, so the sum of three parts stays below the int64_t maximum.
    const auto part = [](int64_t value, int64_t unit) { return value > kMax / unit ? kMax : value * unit; };
    return part(f.days, 86400) + part(f.hours, 3600) + part(f.minutes, 60);
}

std::optional<CheckFailure> CheckSchedule(const ScheduleFields& f, int year)
{
    const int64_t seconds = DurationSeconds(f);
    // A zero duration fails only while scheduling is enabled, but the other checks below apply
    // either way.
    if (f.enable != 0 && seconds == 0)
        return CheckFailure{kDurationTooShort, rulectl::kMinutes};
    // TimeLast holds 32 bits: a longer duration would be written as another one.
    if (seconds > std::numeric_limits<int32_t>::max())
        return CheckFailure{kDurationTooLong, rulectl::kDays};
    // February allows day 29 only when year divides by 4; for other months only 30-day months are
    // checked.
    if (f.month == 2 && year % 4 != 0 && f.day > 28)
        return CheckFailure{"Please select a day between 1 and 28 in the 'Day field'.  ", rulectl::kDay};
    if (f.month == 2 && year % 4 == 0 && f.day > 29)
        return CheckFailure{"Please select a day between 1 and 29 in the 'Day field'.  ", rulectl::kDay};
    if ((f.month == 4 || f.month == 6 || f.month == 9 || f.month == 11) && f.day > 30)
        return CheckFailure{"Please select a day between 1 and 30 in the 'Day field'.  ", rulectl::kDay};
    return std::nullopt;
}

void BuildTimeGroup(const ScheduleFields& f, ITimeGroup& group, ITimeItem& item)
{
    // Row 0 of month or day is stored as TIME_ANY, while hour and minute are stored as their rows;
    // year and second are always TIME_ANY.
    const TimeItemDateTime start{TIME_ANY, f.month != 0 ? f.month : TIME_ANY, f.day != 0 ? f.day : TIME_ANY,
                                 f.hour,   f.minute,                         TIME_ANY};
    group.RemoveAll();
    group.Reset();
    group.SetName("Velmor");
    item.Reset();
    item.SetEnable(f.enable);
    item.SetInclude(f.choice == 0 ? 1 : 0);
    item.SetStartDateTime(&start);
    // CheckSchedule has already bounded the duration to int32_t, so this cast does not change the
    // value.
    item.SetTimeLast(static_cast<int32_t>(DurationSeconds(f)));
    group.Add(&item);
}

// ---- Applications

bool IsValidExecutableName(const std::string& name)
{
    if (name.empty())
        return false;
    // The extension is found anywhere in the name, in exactly those two letter cases, so "a.Exe"
    // fails.
    return name == "*" || name.find(".exe") != std::string::npos || name.find(".EXE") != std::string::npos;
}

std::string FullPath(const std::string& name, const std::string& folder)
{
    if (folder.empty())
        return name;
    // For example, "C:\Tools" and "a.exe" give "C:\Tools\a.exe", and "C:\" gives "C:\a.exe".
    if (folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}

void SplitFullPath(const std::string& full, std::string& name, std::string& folder)
{
    const size_t slash = full.rfind('\\');
    if (slash == std::string::npos) {
        name = full;
        folder.clear();
        return;
    }
    name = full.substr(slash + 1);
    // Splitting drops the backslash, so "C:\a.exe" gives the folder "C:", and FullPath adds the
    // backslash back.
    folder = full.substr(0, slash);
}

std::vector<AppEntry> ReadApplications(const IApplicationGroup* group, bool* showsAll)
{
    std::vector<AppEntry> entries;
    bool all = true;
    const uint32_t count = group != nullptr ? group->GetCount() : 0;
    entries.reserve(count + 100);
    for (uint32_t i = 0; i < count; ++i) {
        const IApplicationItem* item = group->GetAt(i);
        if (item == nullptr)
            continue;
        CInlineString executable;
        item->GetExecutable(&executable);
        int32_t enable = 0;
        // A failed read of either flag counts as 0.
        if (item->GetEnable(&enable) != 0)
            enable = 0;
        int32_t lockdown = 0;
        if (item->GetLockdown(&lockdown) != 0)
            lockdown = 0;
        CInlineString versionText;
        // A zero return means the version was read; otherwise the version stays empty.
        const std::string version = item->GetVersion(&versionText) == 0 ? Text(versionText) : std::string();
        if (enable == 0)
            all = false;  // neither listed nor saved: an unasked save would drop it
        const std::string path = Text(executable);
        AppEntry* same = nullptr;
        for (AppEntry& entry : entries)
            if (strcasecmp(entry.path.c_str(), path.c_str()) == 0) {
                same = &entry;
                break;
            }
        // A later duplicate, matched without regard to case, overrides selected and any non-empty
        // version, but keeps the first item's lockdown and path spelling.
        if (same != nullptr) {
            same->selected = enable;
            if (!version.empty())
                same->version = version;
            continue;
        }
        AppEntry entry;
        entry.path = path;
        entry.version = version;
        entry.selected = enable;
        entry.rememberChecksum = lockdown;
        entries.push_back(std::move(entry));
    }
    if (showsAll != nullptr)
        *showsAll = all;
    return entries;
}

void DescribeEntry(AppEntry& entry, bool keepVersion)
{
    woxfc::AppFileInfo::Record record;
    // The path is preset as the description, so it stays when the lookup fills in none.
    record.description = CInlineString(entry.path.c_str());
    woxfc::AppFileInfo::GetDescriptionAndVersion(entry.path.c_str(), record);
    entry.description = Text(record.description);
    // The file's version replaces the entry's unless keepVersion is set and the entry already has
    // one.
    if (!keepVersion || entry.version.empty())
        entry.version = Text(record.version);
}

bool BuildApplicationGroup(const std::vector<AppEntry>& entries, IApplicationGroup& group, IApplicationItem& item)
{
    group.RemoveAll();
    group.Reset();
    group.SetName("VelmorApplicationGroup");
    bool any = false;
    for (const AppEntry& entry : entries) {
        // Unselected entries are left out of the group, so they are not saved.
        if (entry.selected == 0)
            continue;
        const CInlineString path(entry.path.c_str());
        const CInlineString version(entry.version.c_str());
        // The one scratch item is reset and refilled for each entry before it is added.
        item.Reset();
        item.SetEnable(&entry.selected);
        item.SetExecutable(&path);
        item.SetVersion(&version);
        item.SetLockdown(&entry.rememberChecksum);
        group.Add(&item);
        any = true;
    }
    return any;
}

}  // namespace rulepage
