// The host-group zone: the ordered list of all host groups of a profile.
#pragma once

#include "HostGroup.h"
#include "Zone.h"

// Host-group interface built from rbkit::ZoneInterface over IHostGroup. It adds one lookup that
// writes the index of a named group and returns an int32_t result.
class IHostGroupZone : public rbkit::ZoneInterface<IHostGroupZone, IHostGroup, void>
{
public:
    virtual int32_t FindIndexByName(const char* name, int32_t* index) const = 0;
};

// Compile-time settings that rbkit::Zone reads to build CHostGroupZone: the held types, the
// element name, the message for each failure and how a bad index is handled.
struct HostGroupZoneTraits
{
    using Interface = IHostGroupZone;
    using IGroup = IHostGroup;
    using Group = CHostGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "HostGroupZone";
    static constexpr const char* kCreateFailed = "create host group element failed";
    // Import and copy failures use WrapAndReset, while export, add and insert use Wrap.
    // NetworkInterfaceGroupTraits makes the same split.
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::Wrap("Fail to export to profile");
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "\nhost group zone dump:";
    static constexpr const char* kDumpAfterGroup = "\n";
    // Matches the FindIndexByName that IHostGroupZone declares; NameIndex is the type of the index
    // it writes.
    static constexpr bool kFindIndexByName = true;
    using NameIndex = int32_t;
};

// Its behaviour comes from rbkit::Zone through HostGroupZoneTraits. The class only closes the
// hierarchy, and its destructor is defined in HostGroupZone.cpp.
class CHostGroupZone final : public rbkit::Zone<CHostGroupZone, HostGroupZoneTraits>
{
public:
    ~CHostGroupZone() override;
};
