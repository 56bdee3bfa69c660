/*
 * Installs and queries system-service entries in a profile, using an action group named kMarker as
 * the sign that the install has run. Install creates that marker group with one ask action and
 * copies the current logging switch onto it. It then builds one application entry per service path
 * (the Windows directory followed by each name on the OS-specific list) and hands them all to the
 * app configuration for the Normal location. If that fails, it removes the marker and the entries
 * it added. AddSystemServiceItems adds the same paths to the engine state's allowed applications,
 * IsSystemService compares a path with them, and the directory is cached in m_windowsDir.
 */
#include "SysServiceFilter.h"

#include "AdapterRaii.h"
#include "AdapterTags.h"
#include "ListCount.h"
#include "LocationWalk.h"
#include "NameMatch.h"
#include "SystemServices.h"

#include "ActionGroupZone.h"
#include "ApplicationGroup.h"
#include "ApplicationItem.h"
#include "OsVersion.h"
#include "QorClassLoader.h"
#include "SecurityEngineState.h"
#include "Settings.h"
#include "Trace.h"
#include "WoxException.h"

#include <optional>

namespace {

using rbadapt::Match;
using rbadapt::NameMatches;

// Exact name of the action group whose presence IsInstalled reports as installed.
constexpr const char kMarker[] = "GUI%GUICONFIG#ACTIONGROUP@SYSSERVICE#ASK";
// Location passed to SetAllAppConfig for the service entries.
constexpr const char kServiceLocation[] = "Normal";

// Whether the zone holds a group of the marker's name, letter case counting; its index or -1.
int64_t MarkerIndex(const IActionGroupZone* zone)
{
    for (uint32_t i = 0; i < rbadapt::CountOf(zone); ++i) {
        const IActionGroup* group = zone->GetAt(i);
        if (group != nullptr && NameMatches(group->GetName(), kMarker, Match::kExact))
            return i;
    }
    return -1;
}

}  // namespace

// ApplicationPath is windowsDir followed directly by service, with no separator added; the entry
// is appended to the list, which takes the unique_ptr.
void AddSystemServiceEntry(AppConfigEntryList* entries, const CInlineString& service, const CInlineString& windowsDir)
{
    auto entry = std::make_unique<AppConfigEntry>();
    entry->ApplicationPath = windowsDir + service;
    entries->push_back(std::move(entry));
}

CSysServiceFilter::CSysServiceFilter() : m_appConfig(std::make_unique<CAppConfig>()) {}

CSysServiceFilter::~CSysServiceFilter() = default;

int32_t CSysServiceFilter::IsInstalled(IHalberdProfile* profile)
{
    return MarkerIndex(rbadapt::TakeZones(*profile).actionGroups) >= 0 ? 1 : 0;
}

// A zone with no groups throws, and an existing marker makes the call do nothing, so it can be
// repeated. Otherwise a group holding one enabled action with packet process kAppActionAsk is
// added under the marker name.
void CSysServiceFilter::CreateAskActionGroup(IHalberdProfile* profile)
{
    IActionGroupZone* zone = rbadapt::TakeZones(*profile).actionGroups;
    if (rbadapt::CountOf(zone) == 0)
        ThrowWoxException("Profile error!!! The number of actiongroup shouldn't be 0");
    if (MarkerIndex(zone) >= 0)
        return;
    QorLoaderScope scope;
    if (scope.Get() == nullptr)
        ThrowWoxException("Can't create qor class loader");
    rbadapt::LoaderObject<IActionGroup> group(scope.Get());
    rbadapt::LoaderObject<IAction> action(scope.Get());
    if (!group || !action)
        ThrowWoxException("Can't create qor class loader");
    action->SetEnable(1);
    action->SetPacketProcess(kAppActionAsk);
    group->SetName(kMarker);
    group->Add(action.Get());
    zone->Add(group.Get());
}

// The directory is cached on the first success. An empty result throws and leaves the cache empty,
// so the next call asks again.
void CSysServiceFilter::GetWindowsDir()
{
    if (m_windowsDir.GetLength() != 0)
        return;
    const CInlineString dir = settings::GetWindowsDirectory();
    if (dir.GetLength() == 0)
        ThrowWoxException("Fail to get Windows directory");
    m_windowsDir = dir;
}

// An OS version with no service list throws instead of installing nothing.
std::span<const char* const> CSysServiceFilter::GetSystemServiceList()
{
    const std::span<const char* const> list = SystemServiceListFor(osutils::GetConfiguredOsVersion());
    if (list.empty())
        ThrowWoxException("Unknown operating system");
    return list;
}

void CSysServiceFilter::Install(IHalberdProfile* profile)
{
    CScopedLock lock(&m_lock);
    // An installed profile returns at once, so a profile already marked is never written twice.
    if (IsInstalled(profile) != 0)
        return;
    // The marker counts among the logging switch's action groups: it takes the switch as it stands, so
    // that the rules written next keep it.
    std::optional<int32_t> logging;
    // If the logging switch cannot be read, its exception is discarded and the marker's action
    // keeps its default logging.
    try {
        int32_t value = 0;
        CLogGuiConfig().GetLog(profile, &value);
        logging = value;
    } catch (CWoxException* e) {
        CWoxException::Delete(e);
    }
    CreateAskActionGroup(profile);
    IActionGroupZone* zone = rbadapt::TakeZones(*profile).actionGroups;
    if (logging)
        zone->GetAt(static_cast<uint32_t>(MarkerIndex(zone)))->GetAt(0)->SetLogRawTraffic(*logging);
    // Entries held before this call; the rollback trims the list back to this count.
    const size_t listed = m_entries.size();
    try {
        GetWindowsDir();
        const std::span<const char* const> services = GetSystemServiceList();
        for (const char* service : services)
            AddSystemServiceEntry(&m_entries, CInlineString(service), m_windowsDir);
        m_appConfig->SetAllAppConfig(m_entries, CInlineString(kServiceLocation), profile);
    } catch (CWoxException* e) {
        // An install that did not write its rules leaves the profile unmarked, so it can run again;
        // its entries go too, or every retry would write the services once more.
        TraceMessage(e->Format(false));
        m_entries.resize(listed);
        const int64_t marker = MarkerIndex(zone);
        if (marker >= 0)
            zone->RemoveAt(static_cast<uint32_t>(marker));
        // After the rollback the same exception goes on to the caller.
        throw;
    }
}

// Does nothing when the marker is present. A single loader item is reset and refilled for each
// service before it is added, so the allowed group gets one add per service.
void CSysServiceFilter::AddSystemServiceItems(IHalberdProfile* profile, ISecurityEngineState* state, int32_t mode)
{
    CScopedLock lock(&m_lock);
    if (IsInstalled(profile) != 0)
        return;
    GetWindowsDir();
    QorLoaderScope scope;
    if (scope.Get() == nullptr)
        ThrowWoxException("Can't create qorclassloader in system service filter");
    rbadapt::LoaderObject<IApplicationItem> item(scope.Get());
    if (!item)
        ThrowWoxException("Can't create application iteam in system service filter");
    IApplicationGroup* allowed = state->GetAllowApps();
    const std::span<const char* const> services = GetSystemServiceList();
    // mode 0 enables each item, mode 3 leaves Enable untouched, and any other mode, for example 1,
    // disables them.
    const int32_t enable = mode == 0 ? 1 : 0;
    for (const char* service : services) {
        item->Reset();
        const CInlineString path = m_windowsDir + service;
        item->SetExecutable(&path);
        if (mode != 3)
            item->SetEnable(&enable);
        allowed->Add(item.Get());
    }
}

// Returns 1 when path equals, ignoring case, the Windows directory followed by any listed service
// name. It throws when the directory or the list cannot be obtained.
int32_t CSysServiceFilter::IsSystemService(const char* path)
{
    GetWindowsDir();
    for (const char* service : GetSystemServiceList())
        if (NameMatches(path, (m_windowsDir + service).GetText(), Match::kNoCase))
            return 1;
    return 0;
}
