// The host-integrity switch of a location: whether host-integrity checking is on, what turns it on,
// and a timer value.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

class IHostIntegrity
{
public:
    virtual ~IHostIntegrity() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHostIntegrity* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHostIntegrity* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetHostIntegrityTrigger(int32_t* trigger) const = 0;
    virtual void SetHostIntegrityTrigger(const int32_t* trigger) = 0;
    virtual int32_t GetHostIntegrityTimer(int32_t* timer) const = 0;
    virtual void SetHostIntegrityTimer(const int32_t* timer) = 0;
};

// Triggers.
constexpr int32_t HI_TRIGGER_ALWAYS_OFF = 0;
constexpr int32_t HI_TRIGGER_ALWAYS_ON = 1;
constexpr int32_t HI_TRIGGER_BY_ENFORCER = 2;
constexpr int32_t HI_TRIGGER_BY_KRO = 3;

class CHostIntegrity final : public IHostIntegrity
{
public:
    CHostIntegrity() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHostIntegrity* CreateNew() const override;
    void ImportFromConfig(const IHostIntegrity* other) override;
    CInlineString Dump() const override;
    // Getters: 0 with the value, -2 when absent (-1 for a NULL out). Setters: NULL makes it absent.
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetStrict(enable); }
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetHostIntegrityTrigger(int32_t* trigger) const override { return m_trigger.GetStrict(trigger); }
    // Any value is kept; one of no trigger is written as an empty text.
    void SetHostIntegrityTrigger(const int32_t* trigger) override { m_trigger.SetFrom(trigger); }
    int32_t GetHostIntegrityTimer(int32_t* timer) const override { return m_timer.GetStrict(timer); }
    void SetHostIntegrityTimer(const int32_t* timer) override { m_timer.SetFrom(timer); }

private:
    rbkit::Opt<int32_t> m_enable{0};
    rbkit::Opt<int32_t> m_trigger{HI_TRIGGER_BY_ENFORCER};
    rbkit::Opt<int32_t> m_timer{0};
};
