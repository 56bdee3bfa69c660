// The attacker seal: the settings of the security-engine plug-in that seals off attackers, a default
// abuse period and an ordered list of seals.
#pragma once

#include "DmIo.h"
#include "OwnedList.h"
#include "Seal.h"

#include <cstdint>

class IAttackerSeal
{
public:
    virtual ~IAttackerSeal() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAttackerSeal* CreateNew() const = 0;
    // Returns the number of seals held after the copy, also when copying from itself.
    virtual uint32_t ImportFromConfig(const IAttackerSeal* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t HasDefaultAbusePeriod() const = 0;
    virtual int32_t GetDefaultAbusePeriod(int32_t* seconds) const = 0;
    virtual void SetDefaultAbusePeriod(const int32_t* seconds) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual ISeal* GetAt(uint32_t index) const = 0;
    virtual void Add(const ISeal* seal) = 0;
    virtual void InsertAt(uint32_t index, const ISeal* seal) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
};

class CAttackerSeal final : public IAttackerSeal
{
public:
    CAttackerSeal() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAttackerSeal* CreateNew() const override;
    uint32_t ImportFromConfig(const IAttackerSeal* other) override;
    CInlineString Dump() const override;
    // 1 while the period is present, else 0, whatever value is stored.
    int32_t HasDefaultAbusePeriod() const override { return m_defaultAbusePeriod.IsPresent() ? 1 : 0; }
    int32_t GetDefaultAbusePeriod(int32_t* seconds) const override { return m_defaultAbusePeriod.GetQuiet(seconds); }
    void SetDefaultAbusePeriod(const int32_t* seconds) override { m_defaultAbusePeriod.SetOrUnmark(seconds); }
    uint32_t GetCount() const override { return m_seals.Count(); }
    ISeal* GetAt(uint32_t index) const override;
    void Add(const ISeal* seal) override;
    void InsertAt(uint32_t index, const ISeal* seal) override;
    void RemoveAt(uint32_t index) override;
    // Clears only the seals; unlike Reset, it keeps the default abuse period.
    void RemoveAll() override { m_seals.Clear(); }

private:
    // Dump shows this number in place of the stored one while the period is absent.
    static constexpr int32_t kDefaultAbusePeriod = 600;  // seconds

    // Constructed holding 600 seconds; Reset clears it.
    rbkit::Opt<int32_t> m_defaultAbusePeriod{kDefaultAbusePeriod};
    // Owns its seals; Add and InsertAt store copies, so the caller keeps its own seal.
    rbkit::OwnedList<ISeal> m_seals;
};
