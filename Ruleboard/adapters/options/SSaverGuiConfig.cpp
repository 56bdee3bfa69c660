/*
 * Reads and writes the screensaver mode of a profile, which is the Enable of one rule-group link
 * inside a security setting, only after checking the whole chain that makes the mode work.
 * CheckedChain goes from the named security setting to its link to the screensaver rule group,
 * then to that rule group in the rule-group zone, its blocking rule, and the block-all action
 * group the rule points to. Each lookup throws through Fail at the first missing or malformed
 * element. GetSSaverConfig reaches the setting through a named location, while SetSSaverConfig
 * always uses the NORMAL setting; both hold m_lock during the walk.
 */
#include "SSaverGuiConfig.h"

#include "AdapterTags.h"
#include "NameMatch.h"
#include "ListCount.h"
#include "LocationWalk.h"

#include "ActionGroupZone.h"
#include "HalberdLocationZone.h"
#include "HalberdSecuritySettingZone.h"
#include "SecurityRuleGroupZone.h"
#include "WoxException.h"

namespace {

using rbadapt::Match;
using rbadapt::NameMatches;
namespace tag = rbadapt::tag;

// The screensaver rule group must hold exactly this many rules; ChainRule rejects any other count
// before it searches them.
constexpr uint32_t kChainRules = 5;

// The three zones the chain check reads; callers take them from the profile before locking, and
// nothing here frees them.
struct ChainZones
{
    IHalberdSecuritySettingZone* settings;
    ISecurityRuleGroupZone* ruleGroups;
    IActionGroupZone* actionGroups;
};

ChainZones ZonesOf(IHalberdProfile* profile)
{
    return {rbadapt::TakeZones(*profile).securitySettings, rbadapt::TakeZones(*profile).securityRuleGroups,
            rbadapt::TakeZones(*profile).actionGroups};
}

// Throws the message with code 0. A default argument is evaluated at each call, so where is taken
// at the caller's site rather than inside this helper.
[[noreturn]] void Fail(const CInlineString& message, WoxSite where = WoxSite::current())
{
    ThrowWoxException(message, 0, where);
}

// Returns the first setting whose name matches, ignoring case. An empty zone, a null or nameless
// element met before the match, or no match at all throws. Elements after the match are not
// examined.
ISecuritySetting* ChainSetting(const IHalberdSecuritySettingZone* zone, const CInlineString& name)
{
    const uint32_t count = rbadapt::CountOf(zone);
    if (count == 0)
        Fail("Profile error!!! The number of SecuritySetting under SecuritySettingZone is 0.");
    for (uint32_t i = 0; i < count; ++i) {
        ISecuritySetting* setting = zone->GetAt(i);
        CInlineString settingName;
        if (setting == nullptr || setting->GetName(&settingName) != 0)
            Fail("Profile error!!! There is a SecurtiySetting without name which is invalid.");
        if (NameMatches(settingName.GetText(), name.GetText(), Match::kNoCase))
            return setting;
    }
    Fail(CInlineString("Profile error!!! We can't find SecuritySetting ") + name);
}

// Returns the first link whose target name equals kSSaverRuleGroup, ignoring case. Null links are
// skipped, whereas a null element in the other lookups throws.
ISecurityRuleGroupOnNI* ChainLink(const ISecuritySetting& setting)
{
    const uint32_t count = setting.GetSecurityRuleGroupOnNICount();
    if (count == 0)
        Fail("Profile error!!! The number of SecurityRuleGroupLinkOnNi under SecuritySetting is 0.");
    for (uint32_t i = 0; i < count; ++i) {
        ISecurityRuleGroupOnNI* link = setting.GetSecurityRuleGroupOnNIAt(i);
        if (link != nullptr && NameMatches(link->GetSecurityRuleGroupLink(), tag::kSSaverRuleGroup, Match::kNoCase))
            return link;
    }
    Fail(CInlineString("Profile error!!! We can't find SecurityRuleGroupOnNi ") + tag::kSSaverRuleGroup);
}

// Same walk as ChainSetting, with the name fixed to kSSaverRuleGroup: an empty zone, a null or
// nameless group before the match, or no match throws.
const ISecurityRuleGroup* ChainRuleGroup(const ISecurityRuleGroupZone* zone)
{
    const uint32_t count = rbadapt::CountOf(zone);
    if (count == 0)
        Fail("Profile error!!! The number of SecurityRuleGroup under SecurityRuleGroupZone is 0.");
    for (uint32_t i = 0; i < count; ++i) {
        const ISecurityRuleGroup* group = zone->GetAt(i);
        CInlineString name;
        if (group == nullptr || group->GetName(&name) != 0)
            Fail("Profile error!!! There is a SecurtiyRuleGroup without name which is invalid.");
        if (NameMatches(name.GetText(), tag::kSSaverRuleGroup, Match::kNoCase))
            return group;
    }
    Fail(CInlineString("Profile error!!! We can't find SecurityRuleGroup ") + tag::kSSaverRuleGroup);
}

// Requires exactly kChainRules rules and then returns the first one named kSSaverBlockRule. A
// group of 4 or 6 rules fails even when the block rule is among them, and a null or nameless rule
// before the match throws.
const ISecurityRule* ChainRule(const ISecurityRuleGroup& group)
{
    if (group.GetCount() != kChainRules)
        Fail(CInlineString("Profile error!!! There are more than ") + static_cast<int>(kChainRules) +
             " or 0 SecurtiyRuleGroup without name which is invalid.");
    for (uint32_t i = 0; i < kChainRules; ++i) {
        const ISecurityRule* rule = group.GetAt(i);
        CInlineString name;
        if (rule == nullptr || rule->GetName(&name) != 0)
            Fail(CInlineString("Profile error!!! The SecurityRule under SecurityRuleGroup ") + tag::kSSaverRuleGroup +
                 " doesn't have a name  which is invalid.");
        if (NameMatches(name.GetText(), tag::kSSaverBlockRule, Match::kNoCase))
            return rule;
    }
    Fail(CInlineString("Profile error!!! We can't find SecurityRule ") + tag::kSSaverBlockRule);
}

// The rule must link by name to the block-all action group and must report a severity, though the
// severity's value is not checked. It must also have a trigger condition whose ScreenSaverOn reads
// as non-zero. A getter that returns non-zero counts as missing.
void CheckBlockingRule(const ISecurityRule& rule)
{
    const CInlineString prefix = CInlineString("Profile error!!! The SecurityRule ") + tag::kSSaverBlockRule;
    CInlineString actions;
    if (rule.GetActions(&actions) != 0)
        Fail(prefix + " doesn't have a ActionGroup link");
    if (!NameMatches(actions.GetText(), tag::kBlockAllActionGroup, Match::kNoCase))
        Fail(prefix + " have a wrong ActionGroup link");
    int32_t severity = 0;
    if (rule.GetSeverity(&severity) != 0)
        Fail(CInlineString("Profile error!!! Can not get severity of SecurityRule ") + tag::kSSaverBlockRule);
    const ITriggerCondition* condition = rule.GetTriggerCondition();
    int32_t screenSaverOn = 0;
    if (condition == nullptr || condition->GetScreenSaverOn(&screenSaverOn) != 0 || screenSaverOn == 0)
        Fail(CInlineString("Profile error!!! The ScreenSaverOn of SecurityRule ") + tag::kSSaverBlockRule +
             " is not correct");
}

// Finds the first action group named kBlockAllActionGroup, ignoring case. That group must hold
// exactly one action, the action must be enabled, and its packet process must be 1.
void CheckBlockAllAction(const IActionGroupZone* zone)
{
    const uint32_t count = rbadapt::CountOf(zone);
    if (count == 0)
        Fail("Profile error!!! The number of ActionGroup under ActionGroupZone is 0.");
    const IActionGroup* group = nullptr;
    for (uint32_t i = 0; i < count && group == nullptr; ++i) {
        const IActionGroup* candidate = zone->GetAt(i);
        if (candidate != nullptr && NameMatches(candidate->GetName(), tag::kBlockAllActionGroup, Match::kNoCase))
            group = candidate;
    }
    if (group == nullptr)
        Fail(CInlineString("Profile error!!! Can't find required ActionGroup ") + tag::kBlockAllActionGroup);
    const CInlineString under = CInlineString(tag::kBlockAllActionGroup);
    if (group->GetCount() != 1)
        Fail(CInlineString("Profile error!!! The number of Action under ActionGroup ") + under + "is not correct");
    const IAction* action = group->GetAt(0);
    // enable starts at 1, so an action whose GetEnable fails counts as enabled; only a 0 that is
    // actually read fails.
    int32_t enable = 1;
    if (action == nullptr || (action->GetEnable(&enable) == 0 && enable == 0))
        Fail(CInlineString("Profile error!!! The Action under ActionGroup ") + under + " has been disabled");
    // Starting at -1 means that a failed read and any value other than 1 both throw.
    int32_t process = -1;
    if (action->GetPacketProcess(&process) != 0 || process != 1)
        Fail(CInlineString("Profile error!!! The Action under ActionGroup ") + under + " is incorrent");
}

// The link whose Enable is the mode, after every element of the blocking chain has passed its check.
ISecurityRuleGroupOnNI* CheckedChain(const ChainZones& zones, const CInlineString& settingName)
{
    // The link is found first but returned only after the rule-group and action-group checks pass.
    // The rule group is looked up in its zone by name, not reached through the link.
    ISecurityRuleGroupOnNI* link = ChainLink(*ChainSetting(zones.settings, settingName));
    CheckBlockingRule(*ChainRule(*ChainRuleGroup(zones.ruleGroups)));
    CheckBlockAllAction(zones.actionGroups);
    return link;
}

}  // namespace

// Finds the location by name, ignoring case, and follows its local security-setting link. An empty
// location, a location missing from the profile, or any broken chain element throws. *state gets
// the link's Enable.
int32_t CSSaverGuiConfig::GetSSaverConfig(IHalberdProfile* profile, int32_t* state, CInlineString location)
{
    const ChainZones zones = ZonesOf(profile);
    const IHalberdLocationZone* locations = rbadapt::TakeZones(*profile).locations;
    // The zones are read before the lock is taken; the location search and the chain walk run
    // under it.
    CScopedLock lock(&m_lock);
    if (location.GetLength() == 0)
        Fail("Location error!!! Unknow current location in GetSSaverConfig.");
    const IHalberdLocation* found = nullptr;
    // Null or nameless locations are passed over, and the first match wins.
    for (uint32_t i = 0; i < rbadapt::CountOf(locations) && found == nullptr; ++i) {
        const IHalberdLocation* candidate = locations->GetAt(i);
        if (candidate != nullptr && candidate->GetName() != nullptr &&
            NameMatches(candidate->GetName(), location.GetText(), Match::kNoCase))
            found = candidate;
    }
    if (found == nullptr)
        Fail("Profile error! Can not found current location in the profile.");
    // A setting name that differs only in case still matches, because ChainSetting ignores case.
    ISecurityRuleGroupOnNI* link = CheckedChain(zones, CInlineString(found->GetLocalSecuritySettingLink()));
    link->GetEnable(state);
    return 0;
}

// Always targets the NORMAL setting, whatever the current location. A failed chain check throws
// before the Enable is written.
void CSSaverGuiConfig::SetSSaverConfig(IHalberdProfile* profile, int32_t state)
{
    const ChainZones zones = ZonesOf(profile);
    CScopedLock lock(&m_lock);
    CheckedChain(zones, CInlineString(tag::kNormalSecuritySetting))->SetEnable(&state);
}
