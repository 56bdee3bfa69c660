// A network interface group: a named, ordered set of network interfaces that rules refer to by name.
#pragma once

#include "DmIo.h"
#include "NetworkInterface.h"
#include "LoadedGroup.h"
#include "QorClassLoader.h"

#include <cstdint>

// Abstract group of network interfaces: index-based access to its members plus a name and a
// description kept as C strings.
class INetworkInterfaceGroup
{
public:
    virtual ~INetworkInterfaceGroup() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual INetworkInterfaceGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const INetworkInterfaceGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual INetworkInterface* GetAt(uint32_t index) const = 0;
    virtual void Add(const INetworkInterface* networkInterface) = 0;
    virtual void InsertAt(uint32_t index, const INetworkInterface* networkInterface) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
};

// Compile-time settings that rbkit::LoadedGroup reads to build CNetworkInterfaceGroup: its
// interface and member types, how members are created, the element name and the message for each
// failure.
struct NetworkInterfaceGroupTraits
{
    using Interface = INetworkInterfaceGroup;
    using IChild = INetworkInterface;
    // Members are made through a pointer to the loader's CreateNetworkInterface method rather than
    // by naming CNetworkInterface here.
    static constexpr INetworkInterface* (IQorClassLoader::*kCreate)() = &IQorClassLoader::CreateNetworkInterface;
    static const rbkit::Site kSite;  // the group's source file, for its messages

    static constexpr const char* kElement = "NetworkInterfaceGroup";
    static constexpr const char* kCreateFailed = "create element NetworkInterfaceGroup failed";
    static constexpr const char* kNameNull = "NetworkInterfaceGroup name is null";
    static constexpr const char* kNameWriteFailed = "set NetworkInterfaceGroup attribute Name failed";
    static constexpr const char* kDescriptionWriteFailed = "set NetworkInterfaceGroup attribute Description failed";
    static constexpr rbkit::ChildFailure kExportChild = rbkit::Wrap("Fail to export to profile");
    // An empty Name attribute and a Name that cannot be read get separate messages.
    static constexpr const char* kNameEmpty =
        "get NetworkInterfaceGroup attribute Name failed, you mustn't let it be empty";
    static constexpr const char* kNameReadFailed = "get NetworkInterfaceGroup attribute Name failed";
    static constexpr const char* kDescriptionReadFailed =
        "get <CNetworkInterfaceGroup> attribute description failed due to bad value";
    static constexpr const char* kEnumFailed = "failed to enum NetworkInterface element";
    // Import and copy failures use WrapAndReset, while export, add and insert use Wrap.
    // HostGroupZoneTraits makes the same split.
    static constexpr rbkit::ChildFailure kImportChild = rbkit::WrapAndReset("failed to import NetworkInterface from DM");
    static constexpr const char* kNullSource = "failed to import NetworkInterfaceGroup due to bad point";
    static constexpr rbkit::ChildFailure kCopyChild = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddChild = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertChild = rbkit::Wrap("failed to import");
    static constexpr const char* kSetNameFailed = " set NetworkInterfaceGroup name failed";
    // Setting a description reports failure as a bad length, while setting a name reports a plain
    // failure.
    static constexpr const char* kSetDescriptionFailed = " set NetworkInterfaceGroup description failed due to bad length";
    static constexpr const char* kDumpHeader = "====== Halberd NetworkInterfaceGroup Dump ======\n";
    // Empty, so the dump appends nothing between the description and the members.
    static constexpr const char* kDumpAfterDescription = "";
};

// Its behaviour comes from rbkit::LoadedGroup through NetworkInterfaceGroupTraits. The class only
// closes the hierarchy, and its destructor is defined in NetworkInterfaceGroup.cpp.
class CNetworkInterfaceGroup final : public rbkit::LoadedGroup<CNetworkInterfaceGroup, NetworkInterfaceGroupTraits>
{
public:
    ~CNetworkInterfaceGroup() override;
};
