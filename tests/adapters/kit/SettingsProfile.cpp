/*
 * Builds the GUI variant of the model sample profile by applying a fixed list of Edits once, and
 * loads that text for tests, with any further per-test edits applied to a copy. GuiEdits adds the
 * BLOCKALL action group and the screensaver, NORMAL and sharing rule groups. It creates the NORMAL
 * setting by duplicating the office setting and then adds the "Normal" default location that uses
 * it. The *Named helpers look up loaded zone objects by exact name.
 */
#include "SettingsProfile.h"

#include "ListCount.h"
#include "SampleProfile.h"
#include "LocationWalk.h"

#include "ActionGroupZone.h"
#include "AppGroupZone.h"
#include "HalberdConfig.h"
#include "HalberdSecuritySettingZone.h"
#include "SecurityRuleGroupZone.h"

#include <gtest/gtest.h>

namespace settingstest {

namespace {

// Five screensaver rules with priorities 1 to 5. Only the third triggers on the screensaver being
// on and points to the BLOCKALL action group.
const char kSsaverRules[] =
    "<SecurityRule Name='Screensaver 1' Priority='1' Severity='3'><Actions>Allow</Actions></SecurityRule>"
    "<SecurityRule Name='Screensaver 2' Priority='2' Severity='3'><Actions>Allow</Actions></SecurityRule>"
    "<SecurityRule Name='GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK' Priority='3' Severity='5'>"
    "<TriggerCondition ScreenSaverOn='1'/><Actions>GUI%GUICONFIG#ACTIONGROUP#BLOCKALL</Actions></SecurityRule>"
    "<SecurityRule Name='Screensaver 4' Priority='4' Severity='3'><Actions>Allow</Actions></SecurityRule>"
    "<SecurityRule Name='Screensaver 5' Priority='5' Severity='3'><Actions>Allow</Actions></SecurityRule>";

// The parentheses make [2] the second match in document order across the whole document. That is
// the copy kDuplicate inserts right after the original. Without them, [2] would count only among
// siblings under each parent.
const char kOfficeCopy[] = "(//SecuritySetting[@Name='Office Setting'])[2]";
// Matches only after the copy has been renamed, so every edit using it must come after that
// rename.
const char kNormal[] = "//SecuritySetting[@Name='GUI%GUICONFIG#SSETTING#NORMAL']";

// Three links, one of them disabled. Each link text must equal the name of a rule group that
// GuiEdits appends.
const char kNormalLinks[] =
    "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI>"
    "<SecurityRuleGroupOnNI Enable='0'><NetworkInterface Include='0'/>"
    "<SecurityRuleGroupLink>GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU_DEFAULT#</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI>"
    "<SecurityRuleGroupOnNI Enable='1'><NetworkInterface Include='0'/>"
    "<SecurityRuleGroupLink>GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER_DEFAULT#</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI>";

// Five plug-ins, with the store enabled and exactly one plug-in disabled.
const char kNormalPlugIns[] =
    "<QorPluginStore Enable='1'>"
    "<QorPlugIn Name='Attacker Seal' Enable='1'><AttackerSeal DefaultAbusePeriod='300'/></QorPlugIn>"
    "<QorPlugIn Name='Fingerprint Masquerade' Enable='1'/>"
    "<QorPlugIn Name='Anti-Mac spoofing' Enable='0'/>"
    "<QorPlugIn Name='Anti IP spoofing' Enable='1'/>"
    "<QorPlugIn Name='Stealth mode browsing' Enable='1'/>"
    "</QorPluginStore>";

// Order matters. The edits duplicate, then rename, then change attributes, then remove the copied
// links and plug-in store before appending new ones, so NORMAL ends up holding only these.
std::vector<Edit> GuiEdits()
{
    const auto group = [](const std::string& name, const std::string& rules = "") {
        return "<SecurityRuleGroup Name='" + name + "'>" + rules + "</SecurityRuleGroup>";
    };
    return {
        {"//ActionGroupZone", Kind::kAppendChild, "",
         "<ActionGroup Name='GUI%GUICONFIG#ACTIONGROUP#BLOCKALL'>"
         "<Action Enable='1' LogEvent='1' PacketProcess='DROP'/></ActionGroup>"},
        {"//SecurityRuleGroupZone", Kind::kAppendChild, "",
         group("GUI%GUICONFIG#SRULEGROUP#NORMAL",
               "<SecurityRule Name='Block UPnP Traffic' Enable='0' Priority='1' Severity='3'>"
               "<Actions>GUI%GUICONFIG#ACTIONGROUP#BLOCKALL</Actions></SecurityRule>") +
             group("GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#", kSsaverRules) +
             group("GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU_DEFAULT#") +
             group("GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER_DEFAULT#") + group("GUI%GUICONFIG#SRULEGROUP@NBBLOCK#") +
             group("GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU#") + group("GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER#")},
        // The NORMAL setting: a copy of the office one with switches, links and plug-ins of its own.
        {"//SecuritySetting[@Name='Office Setting']", Kind::kDuplicate, "", ""},
        {kOfficeCopy, Kind::kSetAttribute, "Name", "GUI%GUICONFIG#SSETTING#NORMAL"},
        {kNormal, Kind::kSetAttribute, "EnableIds", "0"},
        {kNormal, Kind::kSetAttribute, "EnableSmartDhcp", "0"},
        {kNormal, Kind::kSetAttribute, "EnableSmartNetbios", "1"},
        {kNormal, Kind::kSetAttribute, "EnablePortScanDetection", "0"},
        {kNormal, Kind::kRemoveAttribute, "EnableDosProtection", ""},
        {kNormal, Kind::kSetAttribute, "AllowTokenRingTraffic", "1"},
        {kNormal, Kind::kSetAttribute, "EnableSmartAntiHijack", "0"},
        {kNormal, Kind::kSetAttribute, "EnableSmartArp", "0"},
        {std::string(kNormal) + "/DriverLevelProtection", Kind::kSetAttribute, "Enable", "0"},
        {std::string(kNormal) + "/AppAuthenticationProtection", Kind::kSetAttribute, "EnableDllAuthentication", "1"},
        {std::string(kNormal) + "/SecurityRuleGroupOnNI", Kind::kRemove, "", ""},
        {std::string(kNormal) + "/QorPluginStore", Kind::kRemove, "", ""},
        {kNormal, Kind::kAppendChild, "", std::string(kNormalLinks) + kNormalPlugIns},
        {"//ApplicationGroupZone", Kind::kAppendChild, "",
         "<ApplicationGroup Name='All running applications'><Executable>C:\\run.exe"
         "<DllAuthentication AllowKnownNewDll='0'/></Executable></ApplicationGroup>"},
        {"//Locations", Kind::kAppendChild, "",
         "<Location Name='Normal' Enable='1'>"
         "<LocalSecuritySettingLink>GUI%GUICONFIG#SSETTING#NORMAL</LocalSecuritySettingLink></Location>"},
        {"//DefaultLocation", Kind::kSetText, "", "Normal"},
    };
}

template <class Zone>
auto* Named(Zone* zone, const char* name)
{
    // decltype takes the pointer type the zone's GetAt returns, so one template serves each kind
    // of zone. The loop stops at the first name match, so among duplicate names the earliest wins.
    decltype(zone->GetAt(0)) found = nullptr;
    for (uint32_t i = 0; found == nullptr && i < rbadapt::CountOf(zone); ++i)
        if (rbadapt::NameOf(*zone->GetAt(i)) == name)
            found = zone->GetAt(i);
    return found;
}

}  // namespace

const std::string& GuiProfileText()
{
    // Computed on the first call and reused afterwards. Callers' edits work on copies, so this
    // text never changes.
    static const std::string text = adaptertest::Edited(rbtest::SampleProfileText(), GuiEdits());
    return text;
}

std::unique_ptr<adaptertest::LoadedProfile> LoadGui(const std::vector<Edit>& edits)
{
    // When there are no edits the shared text is loaded directly, without another parse and
    // serialize pass through Edited.
    return adaptertest::LoadedProfile::Load(edits.empty() ? GuiProfileText() : adaptertest::Edited(GuiProfileText(), edits));
}

ISecuritySetting* SettingNamed(IHalberdProfile* profile, const char* name)
{
    // The zones are fetched from the profile on each call, so lookups see the objects as they are
    // now.
    return Named(rbadapt::TakeZones(*profile).securitySettings, name);
}

ISecurityRuleGroup* RuleGroupNamed(IHalberdProfile* profile, const char* name)
{
    return Named(rbadapt::TakeZones(*profile).securityRuleGroups, name);
}

IActionGroup* ActionGroupNamed(IHalberdProfile* profile, const char* name)
{
    return Named(rbadapt::TakeZones(*profile).actionGroups, name);
}

IApplicationGroup* AppGroupNamed(IHalberdProfile* profile, const char* name)
{
    return Named(rbadapt::TakeZones(*profile).applicationGroups, name);
}

std::string Named(const std::string& element, const std::string& name)
{
    return "//" + element + "[@Name='" + name + "']";
}

}  // namespace settingstest
