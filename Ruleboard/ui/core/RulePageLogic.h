// What the rule editor's pages decide apart from drawing: their control numbers, fixed lists, input
// filters, checks and messages, and the table of the Applications page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IApplicationGroup;
class IApplicationItem;
class IHost;
class IHostGroup;
class ISrRawIcmp;
class ISrRawIp;
class ISrRawTcp;
class ISrRawUdp;
class ISrService;
class ITimeGroup;
class ITimeItem;

namespace rulectl {
// General
constexpr int kDescription = 1404;
constexpr int kBlock = 1363;
constexpr int kAllow = 1364;
constexpr int kPacketLog = 1365;
constexpr int kInterface = 1375;
constexpr int kScreensaver = 1381;
constexpr int kGeneralSummary = 1434;
// Hosts
constexpr int kAllAddresses = 1348;
constexpr int kIpAddresses = 1349;
constexpr int kMacAddress = 1350;
constexpr int kIpList = 1352;
constexpr int kSubnetMask = 1353;
constexpr int kSubnet = 1379;
constexpr int kSubnetAddressLabel = 1386;
constexpr int kSubnetAddress = 1387;
constexpr int kSubnetMaskLabel = 1388;
constexpr int kMacBytes[6] = {1383, 1389, 1390, 1391, 1392, 1393};
constexpr int kMacDashes[5] = {1395, 1396, 1397, 1398, 1399};
constexpr int kMacBackdrop = 1427;
constexpr int kIpExample = 1431;
constexpr int kHostsSummary = 1394;
// Ports and Protocols
constexpr int kProtocol = 1416;
constexpr int kIcmpTypes = 1033;
constexpr int kRemotePorts = 1376;
constexpr int kLocalPorts = 1374;
constexpr int kIpType = 1477;
constexpr int kRemoteLabel = 1400;
constexpr int kLocalLabel = 1401;
constexpr int kPortsHint = 1407;
constexpr int kIpTypeHint = 1450;
constexpr int kSelectAll = 1417;
constexpr int kClearAll = 1418;
constexpr int kDirection = 1380;
constexpr int kPortsSummary = 1419;
// Scheduling
constexpr int kEnableScheduling = 1447;
constexpr int kDuring = 1445;
constexpr int kExcluding = 1446;
constexpr int kMonth = 1441;
constexpr int kDay = 1442;
constexpr int kHour = 1443;
constexpr int kMinute = 1444;
constexpr int kDays = 1438;
constexpr int kHours = 1439;
constexpr int kMinutes = 1440;
constexpr int kDaysSpin = 1435;
constexpr int kHoursSpin = 1436;
constexpr int kMinutesSpin = 1437;
constexpr int kScheduleSummary = 1423;
// Applications
constexpr int kAppList = 1034;
constexpr int kAddApp = 1481;
constexpr int kRemoveApp = 1485;
constexpr int kRemoveAllApps = 1486;
constexpr int kAppPath = 1483;
constexpr int kAppsSummary = 1488;
// Add Application dialog
constexpr int kAppName = 1000;
constexpr int kAppFolder = 1001;
constexpr int kRememberChecksum = 1569;
}  // namespace rulectl

namespace rulepage {

// A failed check: its message and the control that takes the focus.
struct CheckFailure
{
    std::string message;
    int focus;
    bool operator==(const CheckFailure&) const = default;
};

// The text without the characters not in allowed; removed tells whether any went.
std::string KeepChars(std::string_view text, std::string_view allowed, bool* removed = nullptr);
inline constexpr std::string_view kIpListChars = "0123456789,-.";
inline constexpr std::string_view kMacByteChars = "0123456789ABCDEF";
inline constexpr std::string_view kPortChars = "0123456789,-";

// Out-of-resources messages of the pages.
inline constexpr const char* kGeneralNoResources =
    "Cannot create any new rule because the system has insufficient resources.";
inline constexpr const char* kMacMissing = "Please enter a MAC address in the 'MAC Address:' field.";
inline constexpr const char* kHostsAppsNoResources = "Cannot create new rule because the system has insufficient resources.";
inline constexpr const char* kPortsScheduleNoResources =
    "Cannot create any new rules because the system has insufficient resources.";

// ---- Hosts

enum HostChoice : int
{
    kHostUnset = -1,
    kHostAll = 0,
    kHostMac = 1,
    kHostIp = 2,
    kHostSubnet = 3,
};

// What the page shows of a host group, and whether it can show all of it.
struct HostFields
{
    int choice = kHostAll;
    std::array<std::string, 6> macBytes;
    std::string ipList;
    std::optional<uint32_t> subnetAddress;  // packed, first octet lowest
    std::optional<uint32_t> subnetMask;
    bool showsAll = true;
};
// Throws the page's CWoxException for a MAC or subnet group of more than one host.
HostFields ReadHostGroup(const IHostGroup* group);
// "%x" of a byte: 10 gives "a".
std::string MacByteText(uint8_t byte);
// What a MAC address is written with between its bytes, typed or pasted: ":", "-", "." or a blank.
inline constexpr const char* kMacSeparators = ":-. ";
// The six byte texts of a MAC address written whole, read as typing it reads: groups of hexadecimal
// digits between separators, any of them mixed and a run of them counting as one, each group of one
// digit a byte and of an even number two digits a byte ("0:1a:2b:3c:4d:5e", "0123.4567.89ab",
// "001a2b3c4d5e"); each text two upper-case digits. Nothing for other text, and for a group of an odd
// number of digits above one.
std::optional<std::array<std::string, 6>> SplitMacAddress(std::string_view text);
// The refusal of a paste into the MAC address fields that is no MAC address: what was pasted (its
// blanks and line breaks as one blank each, cut short when long) and that the fields kept their bytes.
std::string MacPasteRefused(std::string_view pasted);
// Six non-empty hexadecimal texts; the low eight bits of each.
std::optional<std::array<uint8_t, 6>> ParseMacBytes(const std::array<std::string, 6>& texts);
// The leaving checks of the page; blank addresses are absent.
std::optional<CheckFailure> CheckHosts(const HostFields& fields);
// The quiet form of the checks that a save makes before it writes.
bool HostInputPasses(const HostFields& fields);
// Fills group (emptied, named "Velmor") from passing fields; false for "all addresses" (no group).
// Throws what the elements and the range list throw.
bool BuildHostGroup(const HostFields& fields, IHostGroup& group, IHost& scratch);

// ---- Ports and Protocols

enum Protocol : int
{
    kTcp = 0,
    kUdp = 1,
    kIcmp = 2,
    kIpTypeProtocol = 3,
    kAllProtocols = 4,
};
enum Direction : int
{
    kIncoming = 0,
    kOutgoing = 1,
    kBoth = 2,
};

struct ListRow
{
    const char* shown;
    const char* value;
};
extern const std::array<ListRow, 10> kTcpServices;
extern const std::array<ListRow, 11> kUdpServices;
extern const std::array<ListRow, 11> kIpTypes;
struct IcmpRow
{
    const char* shown;
    uint32_t type;
};
extern const std::array<IcmpRow, 15> kIcmpRows;

// An integer set whose every range ends at or below max; empty passes.
bool IsIntegerSetWithin(const std::string& text, uint32_t max);
// The rows checked for a stored IcmpType: each piece read by its leading digits.
std::vector<int> IcmpRowsOf(const std::string& types);
// The type numbers of the checked rows, in row order, joined by ",".
std::string IcmpTypeText(const std::vector<bool>& checked);

struct PortFields
{
    int protocol = kAllProtocols;
    std::string remote;  // value texts
    std::string local;
    std::string ipType;
    std::vector<bool> icmpChecked = std::vector<bool>(kIcmpRows.size(), false);
    int direction = kBoth;
    bool showsAll = true;
};
PortFields ReadService(const ISrService* service);
std::optional<CheckFailure> CheckPorts(const PortFields& fields);
struct ServiceScratch
{
    ISrRawTcp* tcp;
    ISrRawUdp* udp;
    ISrRawIp* ip;
    ISrRawIcmp* icmp;
};
// Fills service from passing fields; false for "ALL" (no service).
bool BuildService(const PortFields& fields, ISrService& service, const ServiceScratch& scratch);

// ---- Scheduling

struct ScheduleFields
{
    int enable = 0;
    int choice = 0;  // 0 during, 1 excluding
    int month = 0;   // list rows: 0 every month
    int day = 0;     // 0 every day
    int hour = 0;
    int minute = 0;
    int64_t days = 0;
    int64_t hours = 1;
    int64_t minutes = 0;
    int enableTimeGroup = 0;
    bool showsAll = true;
};
ScheduleFields ReadSchedule(const ITimeGroup* group, int32_t enableTimeGroup);
int64_t DurationSeconds(const ScheduleFields& fields);
// The checks in their order, for the given current year.
std::optional<CheckFailure> CheckSchedule(const ScheduleFields& fields, int year);
inline constexpr const char* kDurationTooShort = "Duration can not be less than 1 minute. Please enter a valid number.";
inline constexpr const char* kDurationTooLong =
    "Duration can not be longer than 24855 days, 3 hours and 14 minutes. Please enter a valid number.";
// Fills group (named "Velmor", one item) from checked fields.
void BuildTimeGroup(const ScheduleFields& fields, ITimeGroup& group, ITimeItem& scratch);

// ---- Applications

inline constexpr const char* kInvalidExecutable = "Please enter a valid executable file";
// "*", or a name containing ".exe" or ".EXE".
bool IsValidExecutableName(const std::string& name);
// The name alone, or the folder, a backslash when it has none at its end, and the name.
std::string FullPath(const std::string& name, const std::string& folder);
// The part after the last backslash and the part before it; the whole text as name without one.
void SplitFullPath(const std::string& full, std::string& name, std::string& folder);

struct AppEntry
{
    std::string path;
    std::string description;
    std::string version;
    int32_t selected = 0;
    int32_t rememberChecksum = 0;
};
// The table of the Applications page: one entry per application path (letter case ignored).
std::vector<AppEntry> ReadApplications(const IApplicationGroup* group, bool* showsAll);
// The file's description and version into the entry (the path when the file has no version
// information); keepVersion leaves a version the entry already has.
void DescribeEntry(AppEntry& entry, bool keepVersion);
// Fills group (named "VelmorApplicationGroup") with the selected entries; false when none is.
bool BuildApplicationGroup(const std::vector<AppEntry>& entries, IApplicationGroup& group, IApplicationItem& scratch);

}  // namespace rulepage
