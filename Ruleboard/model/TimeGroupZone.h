// The time-group zone: the ordered list of all time groups of a profile.
#pragma once

#include "TimeGroup.h"
#include "Zone.h"

// The zone as callers see it: an ordered list of time groups with the same list operations as a
// network interface group, minus the name and description.
class ITimeGroupZone
{
public:
    virtual ~ITimeGroupZone() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ITimeGroupZone* CreateNew() const = 0;
    virtual void ImportFromConfig(const ITimeGroupZone* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual ITimeGroup* GetAt(uint32_t index) const = 0;
    virtual void Add(const ITimeGroup* group) = 0;
    virtual void InsertAt(uint32_t index, const ITimeGroup* group) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
};

// Settings that the generic rbkit::Zone template reads to become the time-group zone: element
// name, messages, failure policies and index handling.
struct TimeGroupZoneTraits
{
    using Interface = ITimeGroupZone;
    using IGroup = ITimeGroup;
    using Group = CTimeGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "TimeGroupZone";
    static constexpr const char* kCreateFailed = "create time group element failed";
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::Wrap("Fail to export to profile");
    // Children are enumerated, unlike the kOpenElement way a network interface group reads its
    // interfaces.
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    // Import and copy failures use WrapAndReset, while add and insert use plain Wrap.
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // GetAt and RemoveAt throw on an index outside the list.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    // Dump starts with this header and writes the second text after each group.
    static constexpr const char* kDumpHeader = "\ntime group zone dump:";
    static constexpr const char* kDumpAfterGroup = "\n";
    static constexpr bool kFindIndexByName = false;
};

// All behaviour comes from rbkit::Zone, which is given this class and the traits; only the
// destructor is declared here.
class CTimeGroupZone final : public rbkit::Zone<CTimeGroupZone, TimeGroupZoneTraits>
{
public:
    ~CTimeGroupZone() override;
};
