/*
 * Implements CAppConfig's bulk operations and its driver-file test, built on the per-application
 * GetAppConfig, SetAppConfig and DeleteRule. GetAllAppConfig walks every application of every
 * group in the application-group zone, skipping drivers, and keeps each entry GetAppConfig fills.
 * SetAllAppConfig removes all tagged rules before writing the entries, keeping the logging switch
 * across both. DeleteAllAppConfig finds the groups tagged kAppAppGroup and uses the index
 * DeleteRule returns to decide where to go on. GetAllAppConfig and SetAllAppConfig hold m_listLock
 * for their whole run.
 */
#include "AppConfig.h"

#include "AdapterTags.h"
#include "AppConfigSite.h"
#include "NameMatch.h"
#include "ListCount.h"
#include "LocationWalk.h"

#include "AppGroupZone.h"
#include "Trace.h"
#include "WoxException.h"

#include <algorithm>
#include <cctype>
#include <string>

CAppConfig::CAppConfig() : m_log(std::make_unique<CLogGuiConfig>()) {}

CAppConfig::~CAppConfig() = default;

int32_t CAppConfig::IsDriverFile(CInlineString name)
{
    // The copy is lower-cased byte by byte, so "DRIVER.SYS" matches ".sys"; the test is a
    // substring one, so "a.system.exe" also gives 1.
    std::string lower(name.View());
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".sys") != std::string::npos || lower.find(".vxd") != std::string::npos ? 1 : 0;
}

int32_t CAppConfig::GetAllAppConfig(IHalberdProfile* profile, const CInlineString& location,
                                    AppConfigEntryList* entries)
{
    CScopedLock lock(&m_listLock);
    // A profile without a global group gives a NULL zone, which CountOf reads as 0, so nothing is
    // appended.
    const IAppGroupZone* zone = rbadapt::TakeZones(*profile).applicationGroups;
    for (uint32_t g = 0; g < rbadapt::CountOf(zone); ++g) {
        const IApplicationGroup* group = zone->GetAt(g);
        for (uint32_t a = 0; group != nullptr && a < group->GetCount(); ++a) {
            const IApplicationItem* application = group->GetAt(a);
            if (application == nullptr)
                continue;
            CInlineString executable;
            application->GetExecutable(&executable);
            if (IsDriverFile(executable) == 1)
                continue;
            auto entry = std::make_unique<AppConfigEntry>();
            try {
                // Only entries filled with 0 are appended; an application without a rule (-2)
                // drops its entry here.
                if (GetAppConfig(executable.GetText(), profile, location, entry.get()) == 0)
                    entries->push_back(std::move(entry));
            } catch (CWoxException* e) {
                CWoxExceptionGuard guard(e);
                TraceMessage(e->Format(false));
                return -1;
            }
        }
    }
    return 0;
}

void CAppConfig::SetAllAppConfig(const AppConfigEntryList& entries, const CInlineString& location,
                                 IHalberdProfile* profile)
{
    CScopedLock lock(&m_listLock);
    int32_t logging = 0;
    // The switch is read before the rules are removed and written back after the new ones, so it
    // survives the rewrite.
    m_log->GetLog(profile, &logging);
    DeleteAllAppConfig(profile, location);
    for (const std::unique_ptr<AppConfigEntry>& entry : entries) {
        // NULL entries and drivers are skipped, as GetAllAppConfig skips drivers when reading.
        if (entry == nullptr || IsDriverFile(entry->ApplicationPath) == 1)
            continue;
        SetAppConfig(entry->ApplicationPath.GetText(), entry.get(), location, profile);
    }
    m_log->SetLog(profile, logging);
}

void CAppConfig::DeleteAllAppConfig(IHalberdProfile* profile, const CInlineString& location)
{
    IAppGroupZone* zone = rbadapt::TakeZones(*profile).applicationGroups;
    // A missing zone counts 0 and throws like an empty one.
    if (rbadapt::CountOf(zone) == 0)
        rbadapt::AppConfigFail("The Application Group Zone is empty");
    // One pass: a tagged group whose rule removal leaves it in place (its name is not the tag followed
    // by its own application's path) is passed over, so the walk always ends.
    for (uint32_t i = 0; i < zone->GetCount();) {
        const IApplicationGroup* group = zone->GetAt(i);
        if (group == nullptr || !rbadapt::NameMatches(group->GetName(), rbadapt::tag::kAppAppGroup, rbadapt::Match::kContains)) {
            ++i;
            continue;
        }
        // A tagged group must hold exactly one application, whose executable names the rule to
        // delete.
        if (group->GetCount() != 1)
            rbadapt::AppConfigFail("Profile error!!! The number of application under application group shoud be 1");
        // The name is copied before DeleteRule, which may remove the group.
        const CInlineString name(group->GetName());
        CInlineString executable;
        group->GetAt(0)->GetExecutable(&executable);
        const int64_t removedAt = DeleteRule(executable.GetText(), profile, location);
        // The group at i was removed and the next one moved into i, so i stays.
        if (removedAt == i)
            continue;
        TraceMessage(CInlineString("DeleteAllAppConfig: application group ") + name +
                     " does not name the rule of its application " + executable + "; left in place");
        // Below i, a removal shifts later groups down, so index i already holds the next group; at
        // -1 or above i, the group at i remains and is stepped past.
        if (removedAt < 0 || removedAt > i)
            ++i;
    }
}
