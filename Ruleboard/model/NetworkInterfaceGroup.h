// A network interface group: a named, ordered set of network interfaces that rules refer to by name.
#pragma once

#include "DmIo.h"
#include "NetworkInterface.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// Groups are used and copied through this interface; ImportFromConfig reads the source group only
// through these calls.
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
    // Returns nullptr when no description is present.
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
};

class CNetworkInterfaceGroup final : public INetworkInterfaceGroup
{
public:
    CNetworkInterfaceGroup() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // Returns a new empty group the caller owns, or nullptr when allocation fails.
    INetworkInterfaceGroup* CreateNew() const override;
    void ImportFromConfig(const INetworkInterfaceGroup* other) override;
    CInlineString Dump() const override;
    uint32_t GetCount() const override { return m_interfaces.Count(); }
    // GetAt and RemoveAt throw on an index outside the list.
    INetworkInterface* GetAt(uint32_t index) const override;
    // Add and InsertAt store a copy made through the class loader, never the caller's pointer, so
    // the caller keeps its object.
    void Add(const INetworkInterface* networkInterface) override;
    void InsertAt(uint32_t index, const INetworkInterface* networkInterface) override;
    void RemoveAt(uint32_t index) override;
    // Empties only the interface list; name and description stay.
    void RemoveAll() override { m_interfaces.Clear(); }
    const char* GetName() const override { return m_name.GetText(); }
    // Refuses nullptr and texts longer than 1023 characters, keeping the old name.
    void SetName(const char* name) override;
    const char* GetDescription() const override;
    void SetDescription(const char* description) override;

private:
    CInlineString m_name;                       // kept by Reset; required on export
    rbkit::Opt<CInlineString> m_description;    // written when present, even when empty
    // Interfaces in the order ExportToDm writes them and Dump lists them.
    rbkit::OwnedList<INetworkInterface> m_interfaces;
};
