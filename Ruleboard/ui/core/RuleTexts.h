// The texts that describe an advanced rule: the eight columns of the rule list and their tooltip, and
// the rule summary of the rule editor. Plain functions of the rule's parts, so every phrase is tested
// without a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class IActionGroup;
class IApplicationGroup;
class IHostGroup;
class ISrService;
class ITimeGroup;

namespace ruletext {

// The parts of one advanced rule, as its record's getters give them (nullptr or nothing: absent).
struct RuleView
{
    const IHostGroup* hostGroup = nullptr;
    const ISrService* services = nullptr;
    const IActionGroup* actionGroup = nullptr;
    const ITimeGroup* timeGroup = nullptr;  // present time group
    int32_t enableTimeGroup = 0;
    const IApplicationGroup* applicationGroup = nullptr;
    std::optional<std::string> description;
    std::optional<std::string> npNicName;
    std::optional<int32_t> screenSaver;
    std::optional<int32_t> ruleEnabled;
};

// "%u.%u.%u.%u" of a packed address (first octet in the lowest byte).
std::string DottedText(uint32_t packed);
// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string MacText(const uint8_t mac[6]);
// The day with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st, 22nd, 23rd, 31st.
std::string OrdinalDay(int32_t day);
// "January" to "December"; empty for a number outside 1-12.
std::string MonthName(int32_t month);
// "%I%p" and "%I:%M%p" of an hour and minute: 09AM, 09:30AM, 12AM for midnight.
std::string HourText(int32_t hour);
std::string HourMinuteText(int32_t hour, int32_t minute);

// The list's columns, in order: Description, Host, Ports and Protocols, Scheduling, Network
// Interface, Action, Screensaver Mode, Applications.
constexpr int kColumnCount = 8;
using RowTexts = std::array<std::string, kColumnCount>;

// Throws the list's CWoxException for a record it cannot show (no action group, a MAC or subnet host
// group of more than one host).
RowTexts RowColumns(const RuleView& rule);
// The first column alone, as RowColumns gives it.
std::string DescriptionColumn(const RuleView& rule);
// Throws what RowColumns would throw for a rule with these parts, without building a text.
void CheckRowShowable(const IHostGroup* hostGroup, const IActionGroup* actionGroup);
// The row's check box: RuleEnabled, absent counting as on.
bool RowChecked(const RuleView& rule);
// The tooltip over a row.
std::string RowToolTip(const RowTexts& columns);

// The rule editor's summary; interfaceText is the sheet's interface phrase. Throws the sheet's
// CWoxException for a record it cannot describe.
std::string RuleSummary(const RuleView& rule, const std::string& interfaceText);

// What a service holds as the texts read it: its kind, its first text (remote ports, protocol
// numbers or ICMP types), its local ports and its direction.
struct ServiceParts
{
    int32_t kind = 6;  // none
    std::string first;
    std::string second;
    std::optional<int32_t> direction;
};
ServiceParts ReadServiceParts(const ISrService& service);
// The hosts of a range group: "10.0.0.1,192.168.0.1-192.168.0.76".
std::string RangeListText(const IHostGroup& group);

// The name of each application as the list shows it (FileDescription, file name or executable text),
// joined by ",".
std::string ApplicationNames(const IApplicationGroup* group);

}  // namespace ruletext
