// The trusted-platform-module criterion of a location signature: a TPM vendor, included or excluded.
#pragma once

#include "DmIo.h"

#include <cstdint>

// ITpmDevice is the interface of a TPM criterion: export and import with the data manager, copying
// from another instance, a text dump, and vendor and include accessors. CTpmDevice implements it
// with just two integers.
class ITpmDevice
{
public:
    virtual ~ITpmDevice() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ITpmDevice* CreateNew() const = 0;
    virtual int32_t ImportFromConfig(const ITpmDevice* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetVendor(int32_t vendor) = 0;
    virtual int32_t GetVendor() const = 0;
    virtual int32_t GetInclude() const = 0;
    virtual void SetInclude(int32_t include) = 0;
};

// Vendors.
constexpr int32_t TPM_IBM = 1;
// Import maps the text "TPM_Brixo" to this code, and any unknown text to TPM_ANY.
constexpr int32_t TPM_BRIXO = 2;
constexpr int32_t TPM_ANY = 3;

class CTpmDevice final : public ITpmDevice
{
public:
    CTpmDevice() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITpmDevice* CreateNew() const override;
    int32_t ImportFromConfig(const ITpmDevice* other) override;
    CInlineString Dump() const override;
    // Any value is kept; one of no vendor is written as an empty text.
    void SetVendor(int32_t vendor) override { m_vendor = vendor; }
    int32_t GetVendor() const override { return m_vendor; }
    int32_t GetInclude() const override { return m_include; }
    void SetInclude(int32_t include) override { m_include = include; }

private:
    // TPM_ANY is also what Reset leaves, and what stays after a Vendor that cannot be read.
    int32_t m_vendor = TPM_ANY;
    // Any nonzero value counts as included; export writes the Include attribute only when this is
    // 0.
    int32_t m_include = 1;
};
