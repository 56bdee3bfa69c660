// A registry key named by a location signature's registry criterion: a key name and whether it must
// exist. Carried data only: nothing here opens a registry.
#pragma once

#include "DmIo.h"
#include "FixedText.h"

#include <cstdint>

class IRegistryKey
{
public:
    virtual ~IRegistryKey() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IRegistryKey* CreateNew() const = 0;
    virtual int32_t ImportFromConfig(const IRegistryKey* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t SetName(const char* name) = 0;
    virtual int32_t GetExists() const = 0;
    virtual void SetExists(int32_t exists) = 0;
};

// The name field of registry keys and values: up to 259 bytes.
using RegistryName = rbkit::FixedText<260>;

class CRegistryKey final : public IRegistryKey
{
public:
    CRegistryKey() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IRegistryKey* CreateNew() const override;
    int32_t ImportFromConfig(const IRegistryKey* other) override;
    CInlineString Dump() const override;
    const char* GetName() const override { return m_name.Get(); }
    int32_t SetName(const char* name) override;
    int32_t GetExists() const override { return m_exists; }
    void SetExists(int32_t exists) override { m_exists = exists; }

private:
    RegistryName m_name;
    int32_t m_exists = 0;
};
