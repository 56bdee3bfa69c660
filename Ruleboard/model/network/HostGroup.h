// A host group: a named, described, ordered list of hosts.
#pragma once

#include "DmIo.h"
#include "Host.h"
#include "OwnedList.h"

#include <cstdint>

// The interface a group is used through. Add and InsertAt take a host to copy from, not to keep.
class IHostGroup
{
public:
    virtual ~IHostGroup() = default;
    virtual void Reset() = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual IHostGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHostGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual uint32_t GetCount() const = 0;
    // Gives the host at index as the group holds it.
    virtual IHost* GetAt(uint32_t index) const = 0;
    virtual void Add(const IHost* host) = 0;
    virtual void InsertAt(uint32_t index, const IHost* host) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
};

// Holds its hosts in an OwnedList and its texts as CInlineString.
class CHostGroup final : public IHostGroup
{
public:
    CHostGroup() = default;

    void Reset() override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    IHostGroup* CreateNew() const override;
    void ImportFromConfig(const IHostGroup* other) override;
    CInlineString Dump() const override;
    // May be empty after an import or copy; only SetName refuses an empty name.
    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override;
    const char* GetDescription() const override { return m_description.GetText(); }
    void SetDescription(const char* description) override;
    uint32_t GetCount() const override { return m_hosts.Count(); }
    IHost* GetAt(uint32_t index) const override;
    void Add(const IHost* host) override;
    void InsertAt(uint32_t index, const IHost* host) override;
    void RemoveAt(uint32_t index) override;
    // Empties the hosts but keeps the name and the description, unlike Reset.
    void RemoveAll() override { m_hosts.Clear(); }

private:
    // In export and import order; every entry is a CHost created by this group.
    rbkit::OwnedList<IHost> m_hosts;
    CInlineString m_name;         // always written
    CInlineString m_description;  // written when not empty
};
