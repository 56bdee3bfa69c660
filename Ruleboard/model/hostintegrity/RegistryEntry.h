// The registry criterion of a location signature: ordered lists of registry keys and registry values.
// Carried data only: nothing here opens a registry.
#pragma once

#include "DmIo.h"
#include "OwnedList.h"
#include "RegistryKey.h"
#include "RegistryValue.h"

#include <cstdint>

// The interface through which entries are copied: ImportFromConfig reads a source only through its
// counts and indexed getters.
class IRegistryEntry
{
public:
    virtual ~IRegistryEntry() = default;
    virtual void Reset() = 0;
    // Export and import give an int32_t status; the shown ExportToDm returns the element's close
    // result and the shown ImportFromDm returns 0.
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IRegistryEntry* CreateNew() const = 0;
    virtual void ImportFromConfig(const IRegistryEntry* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetRegistryValueCount() const = 0;
    // The shown implementation looks both kinds of item up with OnBadIndex::kNullOrIgnore.
    virtual IRegistryValue* GetRegistryValueAt(uint32_t index) const = 0;
    virtual void AddRegistryValue(const IRegistryValue* value) = 0;
    // 0 when an element was removed, -1 for an index out of range, with nothing removed.
    virtual int32_t RemoveRegistryValueAt(uint32_t index) = 0;
    virtual int32_t RemoveAllRegistryValues() = 0;
    virtual uint32_t GetRegistryKeyCount() const = 0;
    virtual IRegistryKey* GetRegistryKeyAt(uint32_t index) const = 0;
    virtual void AddRegistryKey(const IRegistryKey* key) = 0;
    virtual int32_t RemoveRegistryKeyAt(uint32_t index) = 0;
    virtual int32_t RemoveAllRegistryKeys() = 0;
};

class CRegistryEntry final : public IRegistryEntry
{
public:
    CRegistryEntry() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IRegistryEntry* CreateNew() const override;
    void ImportFromConfig(const IRegistryEntry* other) override;
    CInlineString Dump() const override;
    uint32_t GetRegistryValueCount() const override { return m_values.Count(); }
    IRegistryValue* GetRegistryValueAt(uint32_t index) const override;
    void AddRegistryValue(const IRegistryValue* value) override;
    int32_t RemoveRegistryValueAt(uint32_t index) override;
    int32_t RemoveAllRegistryValues() override;
    uint32_t GetRegistryKeyCount() const override { return m_keys.Count(); }
    IRegistryKey* GetRegistryKeyAt(uint32_t index) const override;
    void AddRegistryKey(const IRegistryKey* key) override;
    int32_t RemoveRegistryKeyAt(uint32_t index) override;
    int32_t RemoveAllRegistryKeys() override;

private:
    // Kept apart from m_values so export can write every key before any value, whatever their
    // order in the imported document.
    rbkit::OwnedList<IRegistryKey> m_keys;
    rbkit::OwnedList<IRegistryValue> m_values;
};
