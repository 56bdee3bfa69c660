// The location zone "Locations": the ordered list of a profile's locations.
#pragma once

#include "HalberdLocation.h"
#include "Zone.h"

class IHalberdLocationZone : public rbkit::ZoneInterface<IHalberdLocationZone, IHalberdLocation>
{
};

// Compile-time settings passed to rbkit::Zone to make the Locations zone: the interface and
// location group types, the element name, each failure message, and whether a failing child step
// also resets the zone.
struct HalberdLocationZoneTraits
{
    using Interface = IHalberdLocationZone;
    using IGroup = IHalberdLocation;
    using Group = CHalberdLocation;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "Locations";
    static constexpr const char* kCreateFailed = "create location zone element failed";
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::Wrap("Fail to export to profile");
    // Children are found by enumerating elements, the same call that the ImportFromDm override
    // probes before the generic import.
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    // Import and copy use WrapAndReset, while export, add and insert use Wrap; only import and
    // copy are paired with a reset.
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // A bad index throws in both GetAt and RemoveAt.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "====== Halberd Location Zone Dump ======\n";
    static constexpr const char* kDumpAfterGroup = "\n";
    // Indexes in this zone are not looked up by name.
    static constexpr bool kFindIndexByName = false;
};

class CHalberdLocationZone final : public rbkit::Zone<CHalberdLocationZone, HalberdLocationZoneTraits>
{
public:
    ~CHalberdLocationZone() override;
    // Every child element is read as a location; an element without any child fails.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
};
