// Removing one application's rule: its groups from the global zones, then its links from the security
// setting of the location. What was removed before a failure stays removed.
#include "AppConfig.h"
#include "AppConfigShape.h"
#include "AppConfigSite.h"

#include "ActionGroupZone.h"
#include "AppGroupZone.h"
#include "HalberdLocationZone.h"
#include "HalberdSecuritySettingZone.h"
#include "HostGroupZone.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "TimeGroupZone.h"

namespace {

using rbadapt::AppConfigFail;
using rbadapt::appconfig::IndexByName;

// Wraps a literal in a CInlineString so that a chain of operator+ calls building a message starts
// from a CInlineString and not from a bare pointer.
CInlineString Text(const char* text)
{
    return CInlineString(text);
}

// Removes the named group from its zone; a missing group fails with notFound + name.
template <class Zone>
void RemoveGroup(Zone* zone, const CInlineString& name, const char* emptyZone, const char* notFound)
{
    // RequireIndexByName fails with emptyZone when the zone is null or holds nothing, and with
    // notFound followed by the name when no group matches case-insensitively. RemoveAt therefore
    // only ever gets an index that was found.
    zone->RemoveAt(rbadapt::appconfig::RequireIndexByName(zone, name, emptyZone, notFound));
}

// Removes the setting's first link to the named rule group; a missing link fails unless optional.
void RemoveLink(ISecuritySetting& setting, const CInlineString& settingLink, const CInlineString& group,
                bool optional = false)
{
    // The count is read once. The loop returns right after its first removal, so the shift of
    // later indices never affects the scan.
    const uint32_t count = setting.GetSecurityRuleGroupOnNICount();
    // An empty setting fails even when the link is optional. The empty check comes before the
    // optional flag is consulted.
    if (count == 0)
        AppConfigFail(Text("Profile error!!! The number of securityrulegrouponni under securitysetting ") +
                      settingLink + "is 0");
    for (uint32_t i = 0; i < count; ++i) {
        const ISecurityRuleGroupOnNI* link = setting.GetSecurityRuleGroupOnNIAt(i);
        if (link != nullptr &&
            rbadapt::NameMatches(link->GetSecurityRuleGroupLink(), group.GetText(), rbadapt::Match::kNoCase)) {
            // Only the first matching link goes. A second link with the same group name stays in
            // the setting.
            setting.RemoveSecurityRuleGroupOnNIAt(i);
            return;
        }
    }
    // The ICMP link is removed with optional set, because the ICMP group may be absent. A missing
    // TCP or UDP link fails.
    if (!optional)
        AppConfigFail(Text("Profile error!!! Can't find SecurityRuleGroupOnNi who link to ") + group);
}

// Messages for the walk from the location name to its security setting. Each is built from the
// names reached so far.
const rbadapt::LocationWalkTexts kDeleteWalk{
    .noLocation = [](const rbadapt::WalkNames&) {
        return CInlineString("Profile error!!! The number of Location under Locations is 0");
    },
    .locationNotFound = [](const rbadapt::WalkNames& names) {
        return CInlineString("Profile error!!! Can't find Location who has name ") + names.location;
    },
    .noSecuritySetting = [](const rbadapt::WalkNames&) {
        return CInlineString("Profile error!!! The number of securitysetting under securitysettingzone is 0");
    },
    .settingNotFound = [](const rbadapt::WalkNames& names) {
        return CInlineString("Profile error!!! Can't find SecuritySetting who has name ") + names.setting;
    },
};

}  // namespace

// DeleteRule's result is dropped. A profile without the application's group therefore removes
// nothing, and this call reports nothing either.
void CAppConfig::DeleteAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location)
{
    DeleteRule(path, profile, location);
}

// Returns the index the application group held before removal, or -1 when no group has its name,
// in which case nothing is removed. Every other failure throws, and whatever was removed before
// the throw stays removed.
int64_t CAppConfig::DeleteRule(const char* path, IHalberdProfile* profile, const CInlineString& location)
{
    // The lock covers the whole sequence of removals.
    CScopedLock lock(&m_appLock);
    const rbadapt::appconfig::RuleNames names{CInlineString(path)};
    const rbadapt::ProfileZones zones = rbadapt::TakeZones(*profile);
    IAppGroupZone* apps = zones.applicationGroups;
    ISecurityRuleGroupZone* ruleGroups = zones.securityRuleGroups;

    // An empty application zone throws rather than returning -1. Only a non-empty zone lacking the
    // group gives -1.
    if (rbadapt::CountOf(apps) == 0)
        AppConfigFail("Profile error!!! The number of applicatongroup under applicationgroupzone is 0");
    const int64_t appAt = IndexByName(apps, names.appGroup);
    if (appAt < 0)
        return -1;
    // The application group goes first. From here on, a failure leaves it and the groups removed
    // before the failure gone.
    apps->RemoveAt(static_cast<uint32_t>(appAt));

    // The host, time and action groups must all exist. Each one that is missing fails after the
    // earlier removals have already happened.
    RemoveGroup(zones.hostGroups, names.hostGroup, "Profile error!!! The number of hostgroup under hostgroupzone is 0",
                "Profile error!!! Can't find hostgroup who has name ");
    RemoveGroup(zones.timeGroups, names.timeGroup, "Profile error!!! The number of timegroup under timegroupzone is 0",
                "Profile error!!! Can't find timegroup who has name ");
    RemoveGroup(zones.actionGroups, names.actionGroup, "Profile error!!! The number of actiongroup under actiongroupzone is 0",
                "Profile error!!! Can't find actiongroup who has name ");
    constexpr const char kNoRuleGroups[] = "Profile error!!! The number of securitygroup under securitygroupzone is 0";
    constexpr const char kNoRuleGroup[] = "Profile error!!! Can't find securityrulegroup who has name ";
    // The TCP and UDP rule groups are required.
    RemoveGroup(ruleGroups, names.tcpGroup, kNoRuleGroups, kNoRuleGroup);
    RemoveGroup(ruleGroups, names.udpGroup, kNoRuleGroups, kNoRuleGroup);
    // The zone is checked again because the two removals may have emptied it. An empty zone fails
    // here even though the ICMP group itself is optional.
    if (rbadapt::CountOf(ruleGroups) == 0)
        AppConfigFail(kNoRuleGroups);
    // The ICMP group is removed only when found, and a missing one is not an error.
    const int64_t icmpAt = IndexByName(ruleGroups, names.icmpGroup);
    if (icmpAt >= 0)
        ruleGroups->RemoveAt(static_cast<uint32_t>(icmpAt));

    // The walk finds the named location and then its security setting, failing with the
    // kDeleteWalk texts.
    const rbadapt::LocationSetting found =
        rbadapt::WalkToSecuritySetting(zones, location, kDeleteWalk, rbadapt::AppConfigSite());
    ISecuritySetting* setting = found.setting;
    const CInlineString& settingLink = found.settingName;
    // The links are removed only after every group has left its zone.
    RemoveLink(*setting, settingLink, names.tcpGroup);
    RemoveLink(*setting, settingLink, names.udpGroup);
    RemoveLink(*setting, settingLink, names.icmpGroup, true);
    return appAt;
}
