/*
 * Implements the shared walk from a profile to a location's security setting, and the helpers for
 * that setting's rule-group links. TakeZones gathers the location zone and, when the profile has a
 * global group, its six zones. WalkToSecuritySetting then finds the location by name, reads its
 * security-setting link, and finds the setting of that name. At each failed step it throws the
 * adapter's message or, when that message is NULL, returns what it found so far. LinkAt and
 * FindFirstLink read a setting's links, while PrepareRuleGroupLink and MakeRuleGroupLink reset and
 * fill a link and its network interface.
 */
#include "LocationWalk.h"

#include "HalberdGlobalGroup.h"
#include "HalberdLocationZone.h"
#include "HalberdProfile.h"
#include "HalberdSecuritySettingZone.h"
#include "NetworkInterface.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecuritySetting.h"

namespace rbadapt {

// True only when all seven pointers are set, so a profile without a global group never counts as
// complete.
bool ProfileZones::Complete() const
{
    return locations != nullptr && securitySettings != nullptr && securityRuleGroups != nullptr &&
           hostGroups != nullptr && actionGroups != nullptr && timeGroups != nullptr && applicationGroups != nullptr;
}

ProfileZones TakeZones(IHalberdProfile& profile)
{
    ProfileZones zones;
    zones.locations = profile.GetLocationZone();
    // Without a global group only locations is filled; the six other zones keep their NULL
    // defaults.
    if (IHalberdGlobalGroup* global = profile.GetGlobalGroup())
    {
        zones.securitySettings = global->GetSecuritySettingZone();
        zones.securityRuleGroups = global->GetSecurityRuleGroupZone();
        zones.hostGroups = global->GetHostGroupZone();
        zones.actionGroups = global->GetActionGroupZone();
        zones.timeGroups = global->GetTimeGroupZone();
        zones.applicationGroups = global->GetApplicationGroupZone();
    }
    return zones;
}

// Each captureless lambda converts to a WalkMessage pointer; locationMatch and settingMatch are
// not named here, so both keep kNoCase.
const LocationWalkTexts kLocationWalkTexts{
    .noLocation = [](const WalkNames&) {
        return CInlineString("Profile error!!! The number of location under locationzone is 0.");
    },
    .locationNotFound = [](const WalkNames& names) {
        return CInlineString("Profile error!!! I can't find the location ") + names.location + " in the profile.";
    },
    .noSecuritySetting = [](const WalkNames&) {
        return CInlineString("Profile error!!! The number of securitysetting under securitysettingzone is 0.");
    },
    .settingNotFound = [](const WalkNames& names) {
        return CInlineString("Profile error!!! I can't find the securitysetting ") + names.setting +
               " in the profile. But the location " + names.location +
               "you ask you to change has a link to the securitysetting.";
    },
};

namespace {

// Throws the step's message, or tells the caller to end the walk when the step has none.
void Refuse(WalkMessage message, const WalkNames& names, rbkit::Site where)
{
    if (message != nullptr)
        rbkit::Fail(message(names), where);
}

}  // namespace

// Takes the zones afresh on every call; a caller walking several locations can take them once and
// use the other overload.
LocationSetting WalkToSecuritySetting(IHalberdProfile& profile, const CInlineString& location,
                                      const LocationWalkTexts& texts, rbkit::Site where)
{
    return WalkToSecuritySetting(TakeZones(profile), location, texts, where);
}

LocationSetting WalkToSecuritySetting(const ProfileZones& zones, const CInlineString& location,
                                      const LocationWalkTexts& texts, rbkit::Site where)
{
    LocationSetting found;
    // names refers to found.settingName itself, so messages raised before the link is read quote
    // "" and settingNotFound quotes the link just read.
    const WalkNames names{location, found.settingName};
    // A missing zone and an empty one take the same step, noLocation.
    if (zones.locations == nullptr || zones.locations->GetCount() == 0)
    {
        Refuse(texts.noLocation, names, where);
        return found;
    }
    // NULL entries are ignored, so the scan skips them and goes on to the next index.
    const auto noSnag = [](uint32_t, Snag) {};
    const int64_t at = FindFirstByName(*zones.locations, location.GetText(), texts.locationMatch, noSnag);
    if (at < 0)
    {
        Refuse(texts.locationNotFound, names, where);
        return found;
    }
    found.location = zones.locations->GetAt(static_cast<uint32_t>(at));
    found.settingName.Assign(found.location->GetLocalSecuritySettingLink());
    if (zones.securitySettings == nullptr || zones.securitySettings->GetCount() == 0)
    {
        Refuse(texts.noSecuritySetting, names, where);
        return found;
    }
    const int64_t settingAt =
        FindFirstByName(*zones.securitySettings, found.settingName.GetText(), texts.settingMatch, noSnag);
    if (settingAt < 0)
    {
        Refuse(texts.settingNotFound, names, where);
        return found;
    }
    found.setting = zones.securitySettings->GetAt(static_cast<uint32_t>(settingAt));
    return found;
}

CInlineString NullLinkMessage(uint32_t index)
{
    return CInlineString("When I try to get the No.") + index + "SecurityRuleGroupOnNi, I get a NULL point";
}

ISecurityRuleGroupOnNI* LinkAt(const ISecuritySetting& setting, uint32_t index, rbkit::Site where)
{
    ISecurityRuleGroupOnNI* link = setting.GetSecurityRuleGroupOnNIAt(index);
    if (link == nullptr)
        rbkit::Fail(NullLinkMessage(index), where);
    return link;
}

int64_t FindFirstLink(const ISecuritySetting& setting, const char* groupName, Match how, rbkit::Site where)
{
    // Links are scanned from 0 and the first match wins; a NULL link throws through LinkAt before
    // any later link is looked at.
    const uint32_t count = setting.GetSecurityRuleGroupOnNICount();
    for (uint32_t i = 0; i < count; ++i)
        if (NameMatches(LinkAt(setting, i, where)->GetSecurityRuleGroupLink(), groupName, how))
            return i;
    return -1;
}

void PrepareRuleGroupLink(ISecurityRuleGroupOnNI& link, INetworkInterface& ni, const char* groupName,
                          const CInlineString* npNiName)
{
    // The interface is reset before filling, so nothing from its earlier use survives; without
    // npNiName it keeps whatever Reset leaves.
    ni.Reset();
    ni.SetInclude(1);
    if (npNiName != nullptr)
        ni.SetNpNiName(npNiName);
    // Enable is passed as a pointer to a local 1; no network interface is set on the link here.
    link.Reset();
    const int32_t on = 1;
    link.SetEnable(&on);
    link.SetSecurityRuleGroupLink(groupName);
}

void MakeRuleGroupLink(ISecurityRuleGroupOnNI& link, INetworkInterface& ni, const char* groupName,
                       const CInlineString* npNiName)
{
    PrepareRuleGroupLink(link, ni, groupName, npNiName);
    // The interface is bound last, after the link has been reset and filled.
    link.SetNetworkInterface(&ni);
}

}  // namespace rbadapt
