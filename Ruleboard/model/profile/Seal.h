// A seal of the attacker seal: the security-log event IDs it covers, whether it is on, whether those
// events are included, and its own abuse period.
#pragma once

#include "DmIo.h"

#include <cstdint>

// CSeal::ImportFromConfig reads a source only through these getters and setters, so any
// implementation can serve as a copy source; setters take pointers so that NULL can mark a value
// absent.
class ISeal
{
public:
    virtual ~ISeal() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // Gives a new blank seal of the implementing class; CSeal's gives NULL when allocation fails.
    virtual ISeal* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISeal* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetInclude(int32_t* include) const = 0;
    virtual void SetInclude(const int32_t* include) = 0;
    virtual int32_t GetSecurityLogId(CInlineString* ids) const = 0;
    virtual void SetSecurityLogId(const char* ids) = 0;
    virtual int32_t GetAbusePeriod(int32_t* seconds) const = 0;
    virtual void SetAbusePeriod(const int32_t* seconds) = 0;
};

// All state is the four members below; copies between seals go through the ISeal methods, not
// member by member.
class CSeal final : public ISeal
{
public:
    CSeal() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISeal* CreateNew() const override;
    void ImportFromConfig(const ISeal* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetQuiet(enable); }
    // SetOrUnmark with NULL makes the value absent, which is the state a copy gets when the
    // source's getter has no value.
    void SetEnable(const int32_t* enable) override { m_enable.SetOrUnmark(enable); }
    int32_t GetInclude(int32_t* include) const override { return m_include.GetQuiet(include); }
    void SetInclude(const int32_t* include) override { m_include.SetOrUnmark(include); }
    int32_t GetSecurityLogId(CInlineString* ids) const override;
    void SetSecurityLogId(const char* ids) override;
    int32_t GetAbusePeriod(int32_t* seconds) const override { return m_abusePeriod.GetQuiet(seconds); }
    void SetAbusePeriod(const int32_t* seconds) override { m_abusePeriod.SetOrUnmark(seconds); }

private:
    rbkit::Opt<int32_t> m_enable;
    rbkit::Opt<int32_t> m_include;
    // Dump prints "default" while this is absent.
    rbkit::Opt<int32_t> m_abusePeriod;
    // An integer-set list of event IDs up to 65535; empty means every event.
    CInlineString m_securityLogId;
};
