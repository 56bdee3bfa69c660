// A security rule: one firewall rule of the security engine. It names its action group ("Actions") and
// holds an optional trigger condition; it neither evaluates itself nor looks the group up.
#pragma once

#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"
#include "TriggerCondition.h"

#include <array>
#include <cstdint>

class ISecurityRule
{
public:
    static constexpr uint32_t kIdSize = 16;

    virtual ~ISecurityRule() = default;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void Reset() = 0;
    virtual CInlineString Dump() const = 0;
    virtual ISecurityRule* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISecurityRule* other) = 0;
    virtual int32_t GetName(CInlineString* name) const = 0;
    virtual void SetName(const CInlineString* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const CInlineString* description) = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetPriority() const = 0;
    virtual void SetPriority(int32_t priority) = 0;
    virtual int32_t GetSeverity(int32_t* severity) const = 0;
    virtual void SetSeverity(int32_t severity) = 0;
    virtual int32_t GetId(uint8_t* id) const = 0;
    virtual void SetId(const uint8_t* id) = 0;
    virtual int32_t GetContinue(int32_t* continueFlag) const = 0;
    virtual void SetContinue(const int32_t* continueFlag) = 0;
    virtual ITriggerCondition* GetTriggerCondition() const = 0;
    virtual void SetTriggerCondition(const ITriggerCondition* condition) = 0;
    virtual int32_t GetActions(CInlineString* group) const = 0;
    virtual void SetActions(const CInlineString* group) = 0;
};

class CSecurityRule final : public ISecurityRule
{
public:
    CSecurityRule() = default;

    // Name, Priority and the "Actions" child are required; Name, Description and Actions keep their
    // old text until a new one is read.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // A rule without a name or without an action group is refused: the agent could not read it back.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Every value back to its default, except Name, Description and Actions.
    void Reset() override;
    CInlineString Dump() const override;
    ISecurityRule* CreateNew() const override;
    // A NULL source leaves the rule reset.
    void ImportFromConfig(const ISecurityRule* other) override;

    // Texts: -2 when empty; NULL empties them.
    int32_t GetName(CInlineString* name) const override { return rbkit::GetText(m_name, name); }
    void SetName(const CInlineString* name) override
    {
        m_name.Assign(rbkit::TextOf(name));
        m_nameRead = false;
    }
    int32_t GetDescription(CInlineString* description) const override { return rbkit::GetText(m_description, description); }
    void SetDescription(const CInlineString* description) override { m_description.Assign(rbkit::TextOf(description)); }
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetStrict(enable); }
    // NULL makes Enable absent and keeps the value.
    void SetEnable(const int32_t* enable) override { m_enable.SetOrUnmark(enable); }
    int32_t GetPriority() const override { return m_priority; }
    void SetPriority(int32_t priority) override { m_priority = priority; }
    int32_t GetSeverity(int32_t* severity) const override { return m_severity.GetStrict(severity); }
    // 0 means no severity: it makes Severity absent and keeps the value.
    void SetSeverity(int32_t severity) override;
    // 16 bytes in stored order: -1 for a NULL buffer, -2 when absent.
    int32_t GetId(uint8_t* id) const override;
    void SetId(const uint8_t* id) override;
    int32_t GetContinue(int32_t* continueFlag) const override { return m_continue.GetStrict(continueFlag); }
    void SetContinue(const int32_t* continueFlag) override { m_continue.SetOrUnmark(continueFlag); }
    // The held condition itself, or NULL.
    ITriggerCondition* GetTriggerCondition() const override { return m_triggerCondition.Get(); }
    // Holds a copy; a failing copy leaves the held condition. NULL removes it.
    void SetTriggerCondition(const ITriggerCondition* condition) override;
    int32_t GetActions(CInlineString* group) const override { return rbkit::GetText(m_actions, group); }
    void SetActions(const CInlineString* group) override { m_actions.Assign(rbkit::TextOf(group)); }

private:
    using Id = std::array<uint8_t, kIdSize>;

    void ReadId(rbkit::ElementIn& in);

    CInlineString m_name;
    // The name came from a document (or from a copy of a rule that read it): written back even when
    // empty. A name given through SetName must not be empty to be written.
    bool m_nameRead = false;
    CInlineString m_description;
    int32_t m_priority = 0;
    rbkit::Opt<int32_t> m_severity{0};
    rbkit::Opt<int32_t> m_enable{1};
    CInlineString m_actions;  // the action group's name
    rbkit::OwnedChild<ITriggerCondition> m_triggerCondition;
    rbkit::Opt<Id> m_id;
    rbkit::Opt<int32_t> m_continue{0};
};
