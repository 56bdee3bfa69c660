// The security-rule arbitration setting of an arbitration rule: two optional integer sets, PriorityX
// and PriorityY.
#pragma once

#include "DmIo.h"
#include "IntegerSet.h"
#include "Opt.h"

#include <cstdint>

class IArSecurityRuleSetting
{
public:
    virtual ~IArSecurityRuleSetting() = default;
    virtual int32_t Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IArSecurityRuleSetting* CreateNew() const = 0;
    virtual void ImportFromConfig(const IArSecurityRuleSetting* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetPriorityX(const CIntegerSet** set) const = 0;
    virtual void SetPriorityX(const CIntegerSet* set) = 0;
    virtual int32_t GetPriorityY(const CIntegerSet** set) const = 0;
    virtual void SetPriorityY(const CIntegerSet* set) = 0;
};

class CArSecurityRuleSetting final : public IArSecurityRuleSetting
{
public:
    CArSecurityRuleSetting() = default;

    int32_t Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IArSecurityRuleSetting* CreateNew() const override;
    void ImportFromConfig(const IArSecurityRuleSetting* other) override;
    CInlineString Dump() const override;
    // The held set itself, valid until the setting is changed, reset or deleted.
    int32_t GetPriorityX(const CIntegerSet** set) const override { return GetSet(m_priorityX, set); }
    void SetPriorityX(const CIntegerSet* set) override { m_priorityX.SetOrUnmark(set); }
    int32_t GetPriorityY(const CIntegerSet** set) const override { return GetSet(m_priorityY, set); }
    void SetPriorityY(const CIntegerSet* set) override { m_priorityY.SetOrUnmark(set); }

private:
    static int32_t GetSet(const rbkit::Opt<CIntegerSet>& value, const CIntegerSet** set);

    // An absent set keeps what it held; it is never read, written, copied or dumped.
    rbkit::Opt<CIntegerSet> m_priorityX;
    rbkit::Opt<CIntegerSet> m_priorityY;
};
