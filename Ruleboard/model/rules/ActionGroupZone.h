// The action-group zone: the ordered list of all action groups of a profile.
#pragma once

#include "ActionGroup.h"
#include "Zone.h"

// Adds nothing of its own to the generic zone interface over action groups.
class IActionGroupZone : public rbkit::ZoneInterface<IActionGroupZone, IActionGroup>
{
};

// Configures the generic Zone for action groups: its element name, its messages, and how each step
// handles a failure.
struct ActionGroupZoneTraits
{
    using Interface = IActionGroupZone;
    using IGroup = IActionGroup;
    using Group = CActionGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "ActionGroupZone";
    static constexpr const char* kCreateFailed = "create action group element failed";
    // A failed group export is passed on as it is, while a failed import or copy is wrapped and
    // the zone reset.
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::PassOn();
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // In this zone a bad index on GetAt or RemoveAt takes kThrow, where an action group's list
    // takes kNullOrIgnore.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "\naction group zone dump:";
    static constexpr const char* kDumpAfterGroup = "\n";
    // Lookup by name is turned off for this zone.
    static constexpr bool kFindIndexByName = false;
};

class CActionGroupZone final : public rbkit::Zone<CActionGroupZone, ActionGroupZoneTraits>
{
public:
    ~CActionGroupZone() override;
};
