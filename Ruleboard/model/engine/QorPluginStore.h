// The plug-in store of a security setting: an Enable flag for all plug-ins and the ordered plug-in list.
#pragma once

#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"
#include "QORPlugIn.h"

#include <cstdint>

// Interface of the plug-in store. The implementation keeps an optional Enable value next to the
// ordered plug-in list, and Add and InsertAt take a copy made by the plug-in factory rather than
// the pointer passed in.
class IQorPluginStore
{
public:
    virtual ~IQorPluginStore() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IQorPluginStore* CreateNew() const = 0;
    virtual void ImportFromConfig(const IQorPluginStore* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual IQORPlugIn* GetAt(uint32_t index) const = 0;
    virtual void Add(const IQORPlugIn* plugin) = 0;
    virtual void InsertAt(uint32_t index, const IQORPlugIn* plugin) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    // Returns the first plug-in in list order whose name matches, or NULL when nothing matches or
    // name is NULL.
    virtual IQORPlugIn* FindPlugIn(const char* name) const = 0;
};

class CQorPluginStore final : public IQorPluginStore
{
public:
    CQorPluginStore() = default;

    int32_t Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IQorPluginStore* CreateNew() const override;
    void ImportFromConfig(const IQorPluginStore* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    uint32_t GetCount() const override { return m_plugins.Count(); }
    IQORPlugIn* GetAt(uint32_t index) const override;
    void Add(const IQORPlugIn* plugin) override;
    void InsertAt(uint32_t index, const IQORPlugIn* plugin) override;
    void RemoveAt(uint32_t index) override;
    // Empties only the list; Reset also clears the Enable value.
    void RemoveAll() override { m_plugins.Clear(); }
    IQORPlugIn* FindPlugIn(const char* name) const override;

private:
    // Unset until imported or set. Dump shows this case as "Not set", and GetEnable reads it
    // through GetStrict.
    rbkit::Opt<int32_t> m_enable;
    // Owns the plug-ins. GetAt and FindPlugIn return pointers to entries held here, not copies.
    rbkit::OwnedList<IQORPlugIn> m_plugins;
};
