// A registry value named by a location signature's registry criterion: its name, its type and the
// data it must hold, as text. Carried data only: nothing here opens a registry.
#pragma once

#include "DmIo.h"
#include "FixedText.h"
#include "RegistryKey.h"

#include <cstdint>

class IRegistryValue
{
public:
    virtual ~IRegistryValue() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IRegistryValue* CreateNew() const = 0;
    virtual int32_t ImportFromConfig(const IRegistryValue* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetType(int32_t type) = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t SetName(const char* name) = 0;
    virtual const char* GetValue() const = 0;
    virtual int32_t SetValue(const char* value) = 0;
};

// The profile's own type codes (not the registry's type constants).
constexpr int32_t REGISTRY_VALUE_DWORD = 0;
constexpr int32_t REGISTRY_VALUE_STRING = 1;
constexpr int32_t REGISTRY_VALUE_BINARY = 2;

// The value field: up to 510 bytes.
using RegistryText = rbkit::FixedText<512, 510>;

class CRegistryValue final : public IRegistryValue
{
public:
    CRegistryValue() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IRegistryValue* CreateNew() const override;
    int32_t ImportFromConfig(const IRegistryValue* other) override;
    CInlineString Dump() const override;
    int32_t GetType() const override { return m_type; }
    // Any code is kept; only the three known ones can be written.
    void SetType(int32_t type) override { m_type = type; }
    const char* GetName() const override { return m_name.Get(); }
    int32_t SetName(const char* name) override;
    const char* GetValue() const override { return m_value.Get(); }
    int32_t SetValue(const char* value) override;

private:
    int32_t m_type = REGISTRY_VALUE_DWORD;
    RegistryText m_value;
    RegistryName m_name;
};
