// The walk every location-bound adapter makes: from the profile to its zones, to the location of a
// name, to that location's security setting, and along the setting's rule-group links. The steps are
// shared; the texts raised at them belong to each adapter (a table of messages).
#pragma once

#include "InlineString.h"
#include "NameMatch.h"
#include "Failure.h"

#include <cstdint>

class IAppGroupZone;
class IActionGroupZone;
class IHalberdLocation;
class IHalberdLocationZone;
class IHalberdProfile;
class IHalberdSecuritySettingZone;
class IHostGroupZone;
class INetworkInterface;
class ISecurityRuleGroupOnNI;
class ISecurityRuleGroupZone;
class ISecuritySetting;
class ITimeGroupZone;

namespace rbadapt {

// The profile's location zone and the zones of its global groups; NULL where the profile has none.
struct ProfileZones
{
    IHalberdLocationZone* locations = nullptr;
    IHalberdSecuritySettingZone* securitySettings = nullptr;
    ISecurityRuleGroupZone* securityRuleGroups = nullptr;
    IHostGroupZone* hostGroups = nullptr;
    IActionGroupZone* actionGroups = nullptr;
    ITimeGroupZone* timeGroups = nullptr;
    IAppGroupZone* applicationGroups = nullptr;

    // Every zone is there.
    bool Complete() const;
};
ProfileZones TakeZones(IHalberdProfile& profile);

// The names a walk message may quote.
struct WalkNames
{
    const CInlineString& location;
    const CInlineString& setting;  // the location's security-setting link ("" before it is read)
};
using WalkMessage = CInlineString (*)(const WalkNames& names);

// What an adapter raises at each step of the walk, and how it compares names there. A NULL message
// makes the step end the walk without a setting instead of throwing.
struct LocationWalkTexts
{
    WalkMessage noLocation;         // the location zone is empty (or missing)
    WalkMessage locationNotFound;   // no location of that name
    WalkMessage noSecuritySetting;  // the security setting zone is empty (or missing)
    WalkMessage settingNotFound;    // no setting named by the location's link
    Match locationMatch = Match::kNoCase;
    Match settingMatch = Match::kNoCase;
};
// The texts of the advanced-rule and the file-and-printer-sharing adapters.
extern const LocationWalkTexts kLocationWalkTexts;

struct LocationSetting
{
    IHalberdLocation* location = nullptr;  // NULL when the walk ended before finding it
    ISecuritySetting* setting = nullptr;   // NULL when the walk ended before finding it
    CInlineString settingName;             // the location's security-setting link
};

// Walks to the security setting of the named location. Failures are thrown at `where` (the adapter's
// source) with the texts' messages, reason 0.
LocationSetting WalkToSecuritySetting(IHalberdProfile& profile, const CInlineString& location,
                                      const LocationWalkTexts& texts, rbkit::Site where = rbkit::Site::current());
LocationSetting WalkToSecuritySetting(const ProfileZones& zones, const CInlineString& location,
                                      const LocationWalkTexts& texts, rbkit::Site where = rbkit::Site::current());

// "When I try to get the No." + index + "SecurityRuleGroupOnNi, I get a NULL point"
CInlineString NullLinkMessage(uint32_t index);

// The setting's link at index; a NULL link throws NullLinkMessage(index) at `where`.
ISecurityRuleGroupOnNI* LinkAt(const ISecuritySetting& setting, uint32_t index,
                               rbkit::Site where = rbkit::Site::current());
// The index of the first link from 0 whose rule-group name matches, or -1. A NULL link throws as LinkAt.
int64_t FindFirstLink(const ISecuritySetting& setting, const char* groupName, Match how,
                      rbkit::Site where = rbkit::Site::current());

// Makes link a binding of the rule group groupName: Enable 1, and a network interface (built in ni,
// which is reset first) with Include 1 and, when given, the adapter name npNiName.
void MakeRuleGroupLink(ISecurityRuleGroupOnNI& link, INetworkInterface& ni, const char* groupName,
                       const CInlineString* npNiName);
// The same in two parts, for a caller that copies the link first and gives the copy its interface
// after: link without a network interface, and ni as MakeRuleGroupLink would bind it.
void PrepareRuleGroupLink(ISecurityRuleGroupOnNI& link, INetworkInterface& ni, const char* groupName,
                          const CInlineString* npNiName);

}  // namespace rbadapt
