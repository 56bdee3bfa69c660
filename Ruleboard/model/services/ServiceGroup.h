// A service group: a named, ordered list of services that rules share by name.
#pragma once

#include "DmIo.h"
#include "LoadedGroup.h"
#include "QorClassLoader.h"
#include "SrService.h"

#include <cstdint>

// The abstract face of a service group: persistence to and from the DM tree, copying from another
// group, a text dump, the indexed list of child services, and the name and description.
class IServiceGroup
{
public:
    virtual ~IServiceGroup() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IServiceGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const IServiceGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual ISrService* GetAt(uint32_t index) const = 0;
    virtual void Add(const ISrService* service) = 0;
    virtual void InsertAt(uint32_t index, const ISrService* service) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
};

// Parameters that LoadedGroup takes to become a service group: the interface it implements, the
// child type, how a child is created, the element name and the text of each message it reports.
struct ServiceGroupTraits
{
    using Interface = IServiceGroup;
    using IChild = ISrService;
    // A pointer to the IQorClassLoader member CreateSrService, whose return type matches IChild,
    // so the child type and its creator stay tied together.
    static constexpr ISrService* (IQorClassLoader::*kCreate)() = &IQorClassLoader::CreateSrService;
    static const rbkit::Site kSite;  // the group's source file, for its messages

    static constexpr const char* kElement = "ServiceGroup";
    static constexpr const char* kCreateFailed = "create ServiceGroup element failed";
    static constexpr const char* kNameNull = "ServiceGroup name is null";
    static constexpr const char* kNameWriteFailed = "Export ServiceGroup attribute Name failed";
    static constexpr const char* kDescriptionWriteFailed = "Export ServiceGroup attribute Description failed";
    // Child failures are wrapped with a message; those on import from the DM and on copying use
    // WrapAndReset, while export, add and insert use Wrap.
    static constexpr rbkit::ChildFailure kExportChild = rbkit::Wrap("Fail to export to profile");
    static constexpr const char* kNameEmpty = "Import ServiceGroup attribute Name failed, you mustn't let it be empty";
    static constexpr const char* kNameReadFailed = "Import ServiceGroup attribute Name failed";
    static constexpr const char* kDescriptionReadFailed =
        "Import <ServiceGroup> attribute description failed due to bad value";
    static constexpr const char* kEnumFailed = "failed to enum element";
    static constexpr rbkit::ChildFailure kImportChild = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyChild = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddChild = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertChild = rbkit::Wrap("failed to import");
    static constexpr const char* kSetNameFailed = " set ServiceGroup name failed";
    static constexpr const char* kSetDescriptionFailed = " set ServiceGroup description failed due to bad length";
    static constexpr const char* kDumpHeader = "====== ServiceGroup Dump ======\n";
    static constexpr const char* kDumpAfterDescription = "\n";
};

// All behaviour comes from LoadedGroup, which takes this class itself and the traits as template
// arguments; the class is final, so nothing narrows it further.
class CServiceGroup final : public rbkit::LoadedGroup<CServiceGroup, ServiceGroupTraits>
{
public:
    // Declared here and defined in the source file, next to the traits' site.
    ~CServiceGroup() override;
};
