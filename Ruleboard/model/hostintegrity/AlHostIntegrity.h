// The host-integrity status criterion of a location signature: a set of host-integrity states, kept as
// a bit mask and written as a list of state names.
#pragma once

#include "DmIo.h"

#include <cstdint>

// No destructor here: the signature, the only owner, deletes its criterion as a CAlHostIntegrity.
class IAlHostIntegrity
{
public:
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAlHostIntegrity* CreateNew() const = 0;
    virtual int32_t ImportFromConfig(const IAlHostIntegrity* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetHostIntegrityStatus(const uint32_t* status) = 0;
    virtual int32_t GetHostIntegrityStatus(uint32_t* status) const = 0;

protected:
    ~IAlHostIntegrity() = default;
};

// State bits.
constexpr uint32_t HI_PASS = 1;
constexpr uint32_t HI_FAILURE = 2;
constexpr uint32_t HI_PENDING = 4;
constexpr uint32_t HI_INSPECTIONPENDING = 8;
constexpr uint32_t HI_RESTORING = 16;
constexpr uint32_t HI_DISABLED = 32;

class CAlHostIntegrity final : public IAlHostIntegrity
{
public:
    CAlHostIntegrity() = default;

    void Reset() override { m_status = 0; }
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // 0 when a state text was read, -2 when there was none.
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    CAlHostIntegrity* CreateNew() const override;
    // 0 when the copied set is not empty, -2 when it is.
    int32_t ImportFromConfig(const IAlHostIntegrity* other) override;
    CInlineString Dump() const override;
    // All 32 bits are kept; only the named states are written and dumped.
    void SetHostIntegrityStatus(const uint32_t* status) override;
    int32_t GetHostIntegrityStatus(uint32_t* status) const override;
    virtual ~CAlHostIntegrity() = default;

    // The mask of a state text: names separated by commas, blanks ignored, each piece matching the first
    // state name it begins, ignoring case; other pieces are skipped.
    static uint32_t ParseStatus(const char* text);

private:
    uint32_t m_status = 0;
};
