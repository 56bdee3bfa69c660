// The time-group zone: the ordered list of all time groups of a profile.
#pragma once

#include "TimeGroup.h"
#include "Zone.h"

// ZoneInterface, parameterised on this type and ITimeGroup, supplies the whole zone interface;
// nothing is added here.
class ITimeGroupZone : public rbkit::ZoneInterface<ITimeGroupZone, ITimeGroup, void>
{
};

// Traits read by Zone to fit the shared zone code to time groups: element name, messages, how
// children are found, and how failures and bad indexes are handled.
struct TimeGroupZoneTraits
{
    using Interface = ITimeGroupZone;
    using IGroup = ITimeGroup;
    using Group = CTimeGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "TimeGroupZone";
    static constexpr const char* kCreateFailed = "create time group element failed";
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::Wrap("Fail to export to profile");
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    // Import and copy failures use WrapAndReset, while export, add and insert use Wrap.
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // A bad index takes kThrow for both GetAt and RemoveAt, unlike the item list inside
    // CTimeGroup, which uses kNullOrIgnore.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "\ntime group zone dump:";
    static constexpr const char* kDumpAfterGroup = "\n";
    static constexpr bool kFindIndexByName = false;
};

// Passes itself and the traits to Zone; its destructor is defined in TimeGroupZone.cpp.
class CTimeGroupZone final : public rbkit::Zone<CTimeGroupZone, TimeGroupZoneTraits>
{
public:
    ~CTimeGroupZone() override;
};
