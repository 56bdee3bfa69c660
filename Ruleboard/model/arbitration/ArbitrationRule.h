// An arbitration rule: for a set of feature numbers, whether the client's settings, the server's or
// both take effect; with an enable flag, a name, a description, a GUID, a priority and optionally a
// security-rule arbitration setting. The rule is held, copied and written, never evaluated.
#pragma once

#include "ArSecurityRuleSetting.h"
#include "DmIo.h"
#include "IntegerSet.h"
#include "Opt.h"
#include "OwnedList.h"

#include <array>
#include <cstdint>

// Action codes.
constexpr int32_t ARBITRATION_ACTION_CLIENT = 0;
constexpr int32_t ARBITRATION_ACTION_SERVER = 1;
constexpr int32_t ARBITRATION_ACTION_BOTH = 2;

class IArbitrationRule
{
public:
    virtual ~IArbitrationRule() = default;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void Reset() = 0;
    virtual CInlineString Dump() const = 0;
    virtual IArbitrationRule* CreateNew() const = 0;
    virtual void ImportFromConfig(const IArbitrationRule* other) = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetName(CInlineString* name) const = 0;
    virtual void SetName(const CInlineString* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const CInlineString* description) = 0;
    // id: 16 bytes.
    virtual int32_t GetReferenceId(uint8_t* id) const = 0;
    virtual void SetReferenceId(const uint8_t* id) = 0;
    virtual int32_t GetPriority() const = 0;
    virtual void SetPriority(int32_t priority) = 0;
    virtual int32_t GetFeature(CIntegerSet* feature) const = 0;
    virtual void SetFeature(const CIntegerSet& feature) = 0;
    virtual int32_t GetAction(int32_t* action) const = 0;
    virtual int32_t SetAction(int32_t action) = 0;
    virtual int32_t GetArSecurityRuleSetting(IArSecurityRuleSetting** setting) const = 0;
    virtual void SetArSecurityRuleSetting(const IArSecurityRuleSetting* setting) = 0;
};

class CArbitrationRule final : public IArbitrationRule
{
public:
    static constexpr uint32_t kReferenceIdSize = 16;
    using ReferenceId = std::array<uint8_t, kReferenceIdSize>;

    CArbitrationRule() = default;

    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void Reset() override;
    CInlineString Dump() const override;
    IArbitrationRule* CreateNew() const override;
    void ImportFromConfig(const IArbitrationRule* other) override;
    int32_t GetEnable(int32_t* enable) const override;
    // NULL: absent, holding 1 again.
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetName(CInlineString* name) const override;
    // A text (the empty one too) is present; NULL makes it absent.
    void SetName(const CInlineString* name) override { m_name.SetOrUnmark(name); }
    int32_t GetDescription(CInlineString* description) const override;
    void SetDescription(const CInlineString* description) override { m_description.SetOrUnmark(description); }
    // A NULL id gives -1.
    int32_t GetReferenceId(uint8_t* id) const override;
    void SetReferenceId(const uint8_t* id) override;
    int32_t GetPriority() const override { return m_priority; }
    void SetPriority(int32_t priority) override { m_priority = priority; }
    int32_t GetFeature(CIntegerSet* feature) const override;
    void SetFeature(const CIntegerSet& feature) override { m_feature = feature; }
    int32_t GetAction(int32_t* action) const override;
    // Only the three codes are stored; another throws and leaves the action.
    int32_t SetAction(int32_t action) override;
    // The held setting stays owned by the rule.
    int32_t GetArSecurityRuleSetting(IArSecurityRuleSetting** setting) const override;
    // Copies first, then replaces: the held setting itself may be given. A failing copy resets the rule.
    void SetArSecurityRuleSetting(const IArSecurityRuleSetting* setting) override;

private:
    rbkit::Opt<CInlineString> m_name;
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<CInlineString> m_description;
    rbkit::Opt<ReferenceId> m_referenceId;  // a GUID in stored byte order
    int32_t m_priority = 0;                 // always written
    CIntegerSet m_feature;                  // always written
    int32_t m_action = ARBITRATION_ACTION_CLIENT;
    rbkit::OwnedChild<IArSecurityRuleSetting> m_setting;
};
