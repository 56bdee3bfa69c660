// The service-group zone: the ordered list of all service groups.
#pragma once

#include "ServiceGroup.h"
#include "Zone.h"

// The abstract zone: DM persistence, copying, a dump and an indexed list whose children are
// service groups, plus removal of several indexes at once.
class IServiceGroupZone
{
public:
    virtual ~IServiceGroupZone() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IServiceGroupZone* CreateNew() const = 0;
    virtual void ImportFromConfig(const IServiceGroupZone* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual IServiceGroup* GetAt(uint32_t index) const = 0;
    virtual void Add(const IServiceGroup* group) = 0;
    virtual void InsertAt(uint32_t index, const IServiceGroup* group) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    // Deletes the groups at indexes (ascending; those beyond the count are ignored) in one pass.
    virtual void RemoveAtEach(std::span<const uint32_t> indexes) = 0;
};

// Parameters for Zone: the interfaces, the concrete group type CServiceGroup, how children are
// reached, the element name, each message, and per-operation choices.
struct ServiceGroupZoneTraits
{
    using Interface = IServiceGroupZone;
    using IGroup = IServiceGroup;
    using Group = CServiceGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "ServiceGroupZone";
    static constexpr const char* kCreateFailed = "create ServiceGroupZone element failed";
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::Wrap("Fail to export to profile");
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kOpenElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    // The import and copy failures use WrapAndReset; export, add and insert use Wrap.
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import ServiceGroup from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // Both GetAt and RemoveAt take the kThrow choice of OnBadIndex for a bad index.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "====== ServiceGroupZone Dump ======\n";
    static constexpr const char* kDumpAfterGroup = "\n";
    static constexpr bool kFindIndexByName = false;
};

// Zone supplies the whole implementation, parameterized by this class and its traits; the
// destructor is its only own member.
class CServiceGroupZone final : public rbkit::Zone<CServiceGroupZone, ServiceGroupZoneTraits>
{
public:
    // Defined in the source file together with the traits' site.
    ~CServiceGroupZone() override;
};
