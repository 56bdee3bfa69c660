/*
 * Moves the values of SecGuiConfigRecord between the record and the places in a profile that hold
 * them. GetSecConfig sets each field to a default and overwrites it only when the profile reports
 * a value, so a missing source leaves its default. The flags of the security setting and the
 * plug-in switches are driven from the tables kReadFlags, kWriteFlags and kReadPlugIns through
 * member pointers. SetSecConfig writes the same fields back into the NORMAL setting, skips
 * optional places it cannot find, and ends by handing the profile a newly built pre-start
 * protection. Both methods hold m_lock while they walk the profile.
 */
#include "SecGuiConfig.h"

#include "AdapterTags.h"
#include "NameMatch.h"
#include "ListCount.h"
#include "LocationWalk.h"

#include "AppGroupZone.h"
#include "HalberdLocationZone.h"
#include "HalberdProfile.h"
#include "HalberdSecuritySettingZone.h"
#include "PrestartingProtection.h"
#include "QorClassLoader.h"
#include "QorPluginStore.h"
#include "SecurityRuleGroupZone.h"
#include "WoxException.h"

#include <memory>

namespace {

using rbadapt::Match;
using rbadapt::NameMatches;
using Record = SecGuiConfigRecord;

// The rule is searched for in the NORMAL rule group, the application group in the
// application-group zone, and the plug-in in the setting's plug-in store.
constexpr const char kUpnpRule[] = "Block UPnP Traffic";
constexpr const char kRunningApplications[] = "All running applications";
constexpr const char kAttackerSeal[] = "Attacker Seal";

// A flag attribute of the security setting and the field that shows it.
struct SettingFlag
{
    // Member pointer into the record. The read table fills get and the write table fills set, and
    // each leaves the other null.
    int32_t Record::*field;
    int32_t (ISecuritySetting::*get)(int32_t*) const;
    void (ISecuritySetting::*set)(const int32_t*);
    // The value a read leaves when the setting does not report the flag; the write table does not
    // use it.
    int32_t absent;
};

// In the order they are read.
constexpr SettingFlag kReadFlags[] = {
    {&Record::EnableIds, &ISecuritySetting::GetEnableIds, nullptr, 1},
    {&Record::EnableSmartDhcp, &ISecuritySetting::GetEnableSmartDhcp, nullptr, 1},
    {&Record::EnableSmartDns, &ISecuritySetting::GetEnableSmartDns, nullptr, 1},
    {&Record::EnableSmartWins, &ISecuritySetting::GetEnableSmartWins, nullptr, 0},
    {&Record::EnableSmartNetbios, &ISecuritySetting::GetEnableSmartNetbios, nullptr, 0},
    {&Record::EnablePortScanDetection, &ISecuritySetting::GetEnablePortScanDetection, nullptr, 1},
    {&Record::EnableDosProtection, &ISecuritySetting::GetEnableDosProtection, nullptr, 1},
    {&Record::EnableSmartAntiHijack, &ISecuritySetting::GetEnableSmartAntiHijack, nullptr, 0},
    {&Record::DriverLevelProtectionEnable, &ISecuritySetting::GetDriverLevelProtectionEnable, nullptr, 1},
    {&Record::AllowTokenRingTraffic, &ISecuritySetting::GetAllowTokenRingTraffic, nullptr, 1},
};

// In the order they are written. Stealth-mode browsing is read from its plug-in only, and the smart
// ARP switch is never written.
constexpr SettingFlag kWriteFlags[] = {
    {&Record::EnableIds, nullptr, &ISecuritySetting::SetEnableIds, 0},
    {&Record::EnableSmartDhcp, nullptr, &ISecuritySetting::SetEnableSmartDhcp, 0},
    {&Record::EnableSmartDns, nullptr, &ISecuritySetting::SetEnableSmartDns, 0},
    {&Record::EnableSmartWins, nullptr, &ISecuritySetting::SetEnableSmartWins, 0},
    {&Record::EnableSmartNetbios, nullptr, &ISecuritySetting::SetEnableSmartNetbios, 0},
    {&Record::EnablePortScanDetection, nullptr, &ISecuritySetting::SetEnablePortScanDetection, 0},
    {&Record::EnableSmartAntiHijack, nullptr, &ISecuritySetting::SetEnableSmartAntiHijack, 0},
    {&Record::AllowTokenRingTraffic, nullptr, &ISecuritySetting::SetAllowTokenRingTraffic, 0},
    {&Record::EnableDosProtection, nullptr, &ISecuritySetting::SetEnableDosProtection, 0},
    {&Record::StealthModeBrowsing, nullptr, &ISecuritySetting::SetEnableStealthModeBrowsing, 0},
    {&Record::DriverLevelProtectionEnable, nullptr, &ISecuritySetting::SetDriverLevelProtectionEnable, 0},
};

// The plug-ins after "Attacker Seal", in the order they are read; written in the same order.
struct PlugInSwitch
{
    const char* name;
    int32_t Record::*field;
};
// Read and write both loop over this table, so a row added here works in both directions. On read
// a missing plug-in throws; on write it is skipped.
constexpr PlugInSwitch kReadPlugIns[] = {
    {"Fingerprint Masquerade", &Record::FingerprintMasquerade},
    {"Anti-Mac spoofing", &Record::AntiMacSpoofing},
    {"Anti IP spoofing", &Record::AntiIpSpoofing},
    {"Stealth mode browsing", &Record::StealthModeBrowsing},
};

// Stores what a getter reports present; some getters write their out-value even when reporting it
// absent, so each is asked into a scratch value first.
template <class Object, class Getter>
void TakeIfPresent(const Object& object, Getter get, int32_t* field)
{
    // Example: a getter that writes 7 but returns 1 leaves *field at its default, because only a
    // return of 0 copies the value.
    int32_t scratch = 0;
    if ((object.*get)(&scratch) == 0)
        *field = scratch;
}

// The match is exact and case-sensitive, unlike the other lookups in this file. An empty zone or
// no match throws. The no-op callback ignores whatever the search reports for each element.
ISecuritySetting* FindSetting(const IHalberdSecuritySettingZone* zone, const CInlineString& name)
{
    const uint32_t count = rbadapt::CountOf(zone);
    if (count == 0)
        ThrowWoxException("Profile error!!! There are no SecuritySetting under SecuritySettingZone");
    const int64_t at = rbadapt::FindFirstByName(*zone, name.GetText(), Match::kExact, [](uint32_t, rbadapt::Snag) {});
    if (at < 0)
        ThrowWoxException(CInlineString("Profile error!!! I can't find the securitysetting ") + name + " in the profile.");
    return zone->GetAt(static_cast<uint32_t>(at));
}

template <class Zone>
auto* FindNoCase(const Zone* zone, const char* name)
{
    // The pointer type is taken from GetAt, so the result keeps the zone's element type. A null
    // zone or a name with no match, ignoring case, yields null.
    decltype(zone->GetAt(0)) found = nullptr;
    if (zone != nullptr) {
        const int64_t at = rbadapt::FindFirstByName(*zone, name, Match::kNoCase, [](uint32_t, rbadapt::Snag) {});
        if (at >= 0)
            found = zone->GetAt(static_cast<uint32_t>(at));
    }
    return found;
}

// The rule "Block UPnP Traffic" of the NORMAL rule group, or NULL.
ISecurityRule* UpnpRule(IHalberdProfile* profile)
{
    // Either step may give null. A missing NORMAL rule group or a missing rule both make callers
    // skip the UPnP value.
    const ISecurityRuleGroup* group = FindNoCase(rbadapt::TakeZones(*profile).securityRuleGroups, rbadapt::tag::kNormalRuleGroup);
    return group != nullptr ? FindNoCase(group, kUpnpRule) : nullptr;
}

// The DLL authentication of the first running application, or NULL.
IDllAuthentication* RunningAppsDll(IHalberdProfile* profile)
{
    const IApplicationGroup* group = FindNoCase(rbadapt::TakeZones(*profile).applicationGroups, kRunningApplications);
    // Only the group's first item is consulted. An empty group, a null first item or a failing
    // getter all give null.
    const IApplicationItem* first = group != nullptr && group->GetCount() > 0 ? group->GetAt(0) : nullptr;
    IDllAuthentication* dll = nullptr;
    if (first == nullptr || first->GetDllAuthentication(&dll) != 0)
        return nullptr;
    return dll;
}

[[noreturn]] void MissingPlugIn(const char* name)
{
    ThrowWoxException(CInlineString("Profile error!!! I can't find the QorPluginStore ") + name + " in the profile.");
}

// The setting the default location uses; the NORMAL one when no location carries its name.
CInlineString TargetSetting(IHalberdProfile* profile)
{
    // The first location with a non-empty name matching the default location, ignoring case,
    // supplies its link; when none matches, the NORMAL name stays. A matching location whose link
    // is empty leaves target empty, which throws.
    const CInlineString location(profile->GetDefaultLocation());
    CInlineString target(rbadapt::tag::kNormalSecuritySetting);
    const IHalberdLocationZone* locations = rbadapt::TakeZones(*profile).locations;
    for (uint32_t i = 0; i < rbadapt::CountOf(locations); ++i) {
        const IHalberdLocation* candidate = locations->GetAt(i);
        const char* name = candidate != nullptr ? candidate->GetName() : nullptr;
        if (name == nullptr || name[0] == '\0' || !NameMatches(name, location.GetText(), Match::kNoCase))
            continue;
        target.Assign(candidate->GetLocalSecuritySettingLink());
        break;
    }
    if (target.GetLength() == 0)
        ThrowWoxException(CInlineString("Profile error: Can not find the securitysetting in ") + location +
                          " location in the profile.");
    return target;
}

// Lets unique_ptr release the created protection through DeletePrestartingProtection on every exit
// from SetSecConfig, including a throw.
struct PrestartingDeleter
{
    void operator()(IPrestartingProtection* p) const { DeletePrestartingProtection(p); }
};

}  // namespace

int32_t CSecGuiConfig::GetSecConfig(IHalberdProfile* profile, SecGuiConfigRecord* record)
{
    // The target is found before locking, and a failure here throws before record is touched.
    const CInlineString target = TargetSetting(profile);
    CScopedLock lock(&m_lock);

    // Each block first writes its default and then overwrites it only from what the profile
    // reports. For example, no UPnP rule leaves BlockUpnpTraffic at 1.
    record->BlockUpnpTraffic = 1;
    if (const ISecurityRule* rule = UpnpRule(profile))
        TakeIfPresent(*rule, &ISecurityRule::GetEnable, &record->BlockUpnpTraffic);

    record->AllowKnownNewDll = 1;
    if (const IDllAuthentication* dll = RunningAppsDll(profile))
        TakeIfPresent(*dll, &IDllAuthentication::GetAllowKnownNewDll, &record->AllowKnownNewDll);

    // The pre-start values are taken only when the protection exists and its Enable can be read.
    // Otherwise Enable stays 0 and AllowInitTraffic stays 1.
    record->PrestartingProtectionEnable = 0;
    record->AllowInitTraffic = 1;
    IPrestartingProtection* prestart = nullptr;
    int32_t prestartEnable = 0;
    if (profile->GetPrestartingProtection(&prestart) == 0 && prestart != nullptr &&
        prestart->GetEnable(&prestartEnable) == 0) {
        record->PrestartingProtectionEnable = prestartEnable;
        TakeIfPresent(*prestart, &IPrestartingProtection::GetAllowInitTraffic, &record->AllowInitTraffic);
    }

    // FindSetting throws, so a missing setting ends the read with the earlier fields already
    // filled.
    const ISecuritySetting* setting = FindSetting(rbadapt::TakeZones(*profile).securitySettings, target);
    // The smart ARP switch has no row in the read table and is always reported as 1.
    record->EnableSmartArp = 1;
    for (const SettingFlag& flag : kReadFlags) {
        // Defaults come from the absent column: with nothing reported, EnableSmartWins reads 0 and
        // EnableIds reads 1.
        record->*flag.field = flag.absent;
        TakeIfPresent(*setting, flag.get, &(record->*flag.field));
    }

    record->EnableDllAuthentication = 0;
    IAppAuthenticationProtection* protection = nullptr;
    // A setting without app-authentication protection throws, unlike the optional places read
    // above.
    if (setting->GetAppAuthenticationProtection(&protection) != 0 || protection == nullptr)
        ThrowWoxException("Profile error!!! I can't find the AppAuthenticationProtection in the profile.");
    TakeIfPresent(*protection, &IAppAuthenticationProtection::GetEnableDllAuthentication,
                  &record->EnableDllAuthentication);

    // These are the plug-in defaults; a setting without a plug-in store returns here with zeros
    // and a period of 60.
    record->AntiIpSpoofing = record->AntiMacSpoofing = record->AutoBlockAttackers = 0;
    record->StealthModeBrowsing = record->FingerprintMasquerade = 0;
    record->AutoBlockPeriod = 60;
    IQorPluginStore* store = nullptr;
    if (setting->GetQorPluginStore(&store) != 0 || store == nullptr)
        return 0;
    // Once the store exists, the seal plug-in and every plug-in in kReadPlugIns must be present,
    // or the read throws.
    const IQORPlugIn* sealPlugIn = store->FindPlugIn(kAttackerSeal);
    const IAttackerSeal* seal = sealPlugIn != nullptr ? sealPlugIn->GetAttackerSeal() : nullptr;
    if (seal == nullptr)
        MissingPlugIn(kAttackerSeal);
    TakeIfPresent(*sealPlugIn, &IQORPlugIn::GetEnable, &record->AutoBlockAttackers);
    // The period is read only when the seal reports a default period; otherwise 60 stays.
    if (seal->HasDefaultAbusePeriod())
        TakeIfPresent(*seal, &IAttackerSeal::GetDefaultAbusePeriod, &record->AutoBlockPeriod);
    for (const PlugInSwitch& plugIn : kReadPlugIns) {
        const IQORPlugIn* found = store->FindPlugIn(plugIn.name);
        if (found == nullptr)
            MissingPlugIn(plugIn.name);
        TakeIfPresent(*found, &IQORPlugIn::GetEnable, &(record->*plugIn.field));
    }
    return 0;
}

// Writes always go to the NORMAL setting, and a missing setting throws before anything is written.
void CSecGuiConfig::SetSecConfig(IHalberdProfile* profile, const SecGuiConfigRecord* record)
{
    CScopedLock lock(&m_lock);
    ISecuritySetting* setting =
        FindSetting(rbadapt::TakeZones(*profile).securitySettings, CInlineString(rbadapt::tag::kNormalSecuritySetting));

    // The rule and the DLL authentication are optional here; when either is absent its value is
    // dropped without error.
    if (ISecurityRule* rule = UpnpRule(profile))
        rule->SetEnable(&record->BlockUpnpTraffic);
    if (IDllAuthentication* dll = RunningAppsDll(profile))
        dll->SetAllowKnownNewDll(&record->AllowKnownNewDll);

    // Table order fixes the order of the setter calls. EnableSmartArp has no row and is never
    // written.
    for (const SettingFlag& flag : kWriteFlags)
        (setting->*flag.set)(&(record->*flag.field));

    IAppAuthenticationProtection* protection = nullptr;
    if (setting->GetAppAuthenticationProtection(&protection) == 0 && protection != nullptr)
        protection->SetEnableDllAuthentication(&record->EnableDllAuthentication);

    // Unlike the read, a missing store, seal or plug-in is skipped without error.
    IQorPluginStore* store = nullptr;
    if (setting->GetQorPluginStore(&store) == 0 && store != nullptr) {
        if (IQORPlugIn* sealPlugIn = store->FindPlugIn(kAttackerSeal)) {
            sealPlugIn->SetEnable(&record->AutoBlockAttackers);
            if (IAttackerSeal* seal = sealPlugIn->GetAttackerSeal())
                seal->SetDefaultAbusePeriod(&record->AutoBlockPeriod);
        }
        for (const PlugInSwitch& plugIn : kReadPlugIns)
            if (IQORPlugIn* found = store->FindPlugIn(plugIn.name))
                found->SetEnable(&(record->*plugIn.field));
    }

    // A new protection object is filled from the record and passed to the profile, rather than the
    // one GetSecConfig read being edited. The unique_ptr still frees this object when the function
    // returns.
    const std::unique_ptr<IPrestartingProtection, PrestartingDeleter> prestart(CreatePrestartingProtection());
    if (prestart == nullptr)
        ThrowWoxException("Can not create ZelServiceProtection Pointer!");
    prestart->SetEnable(&record->PrestartingProtectionEnable);
    prestart->SetAllowInitTraffic(&record->AllowInitTraffic);
    profile->SetPrestartingProtection(prestart.get());
}
