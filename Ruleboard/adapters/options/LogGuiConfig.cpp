/*
 * Reads and writes one on/off value spread over a profile's action groups: each group in the
 * action-group zone whose name contains the adapter prefix tag, but not the advanced-action-group
 * tag, must hold exactly one enabled action, and that action's LogRawTraffic is the switch. GetLog
 * and SetLog each take the object's lock, require a non-empty zone, and throw when no group
 * qualifies.
 */
#include "LogGuiConfig.h"

#include "AdapterTags.h"
#include "NameMatch.h"
#include "ListCount.h"
#include "LocationWalk.h"

#include "ActionGroupZone.h"
#include "WoxException.h"

namespace {

using rbadapt::Match;
using rbadapt::NameMatches;

// Every adapter-owned action group but an advanced rule's.
bool Counts(const IActionGroup& group)
{
    const char* name = group.GetName();
    return NameMatches(name, rbadapt::tag::kPrefix, Match::kContains) &&
           !NameMatches(name, rbadapt::tag::kAdvActionGroup, Match::kContains);
}

// The single enabled action of a counted group.
IAction* CheckedAction(const IActionGroup& group)
{
    // Any count other than one, including zero, is a profile error, and GetAt(0) below relies on
    // this.
    if (group.GetCount() != 1)
        ThrowWoxException(CInlineString("Profile error!!! Any ActionGroup should just have ") + 1 +
                          " Action, but this profile have " + group.GetCount());
    IAction* action = group.GetAt(0);
    int32_t enable = 1;
    // enable starts at 1, so an action counts as disabled only when GetEnable succeeds and writes
    // 0.
    if (action == nullptr || (action->GetEnable(&enable) == 0 && enable == 0))
        ThrowWoxException("Profile error!!! Action has been disabled.");
    return action;
}

IActionGroupZone* NonEmptyZone(IHalberdProfile* profile)
{
    IActionGroupZone* zone = rbadapt::TakeZones(*profile).actionGroups;
    if (rbadapt::CountOf(zone) == 0)
        ThrowWoxException("Profile error!!! There are no ActionGroup under ActionGroupZone");
    return zone;
}

[[noreturn]] void NoneCounted()
{
    ThrowWoxException("Profile error!!! I can't find any ActionGroup who should be there.");
}

}  // namespace

int32_t CLogGuiConfig::GetLog(IHalberdProfile* profile, int32_t* value)
{
    CScopedLock lock(&m_lock);
    IActionGroupZone* zone = NonEmptyZone(profile);
    // Every counted group is checked before any flag is read, so a malformed group throws without
    // giving a partial result.
    std::vector<IAction*> counted;
    for (uint32_t i = 0; i < zone->GetCount(); ++i) {
        const IActionGroup* group = zone->GetAt(i);
        if (group != nullptr && Counts(*group))
            counted.push_back(CheckedAction(*group));
    }
    if (counted.empty())
        NoneCounted();
    // Starts at 1 and is cleared by any action whose read fails or yields 0. For example, flags 1,
    // 1, 0 give 0.
    int32_t all = 1;
    for (const IAction* action : counted) {
        int32_t logs = 0;
        if (action->GetLogRawTraffic(&logs) != 0 || logs == 0)
            all = 0;
    }
    *value = all;
    return 0;
}

void CLogGuiConfig::SetLog(IHalberdProfile* profile, int32_t value)
{
    CScopedLock lock(&m_lock);
    IActionGroupZone* zone = NonEmptyZone(profile);
    bool any = false;
    for (uint32_t i = 0; i < zone->GetCount(); ++i) {
        const IActionGroup* group = zone->GetAt(i);
        if (group == nullptr || !Counts(*group))
            continue;
        // Writes as it goes, so a malformed group later in the zone throws after earlier actions
        // were already changed.
        CheckedAction(*group)->SetLogRawTraffic(value);
        any = true;
    }
    if (!any)
        NoneCounted();
}
