// A security rule group: a named, described, ordered list of security rules.
#pragma once

#include "DmIo.h"
#include "OwnedList.h"
#include "SecurityRule.h"

#include <cstdint>

class ISecurityRuleGroup
{
public:
    virtual ~ISecurityRuleGroup() = default;
    virtual void Reset() = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual ISecurityRuleGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISecurityRuleGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual void Add(const ISecurityRule* rule) = 0;
    virtual void InsertAt(const ISecurityRule* rule, uint32_t index) = 0;
    virtual ISecurityRule* GetAt(uint32_t index) const = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    virtual void SetEnableAt(uint32_t index, int32_t enable) = 0;
    virtual int32_t GetName(CInlineString* name) const = 0;
    virtual void SetName(const CInlineString* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const CInlineString* description) = 0;
};

class CSecurityRuleGroup final : public ISecurityRuleGroup
{
public:
    CSecurityRuleGroup() = default;

    void Reset() override;
    // Every child element is read as a rule, whatever its name.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    ISecurityRuleGroup* CreateNew() const override;
    void ImportFromConfig(const ISecurityRuleGroup* other) override;
    CInlineString Dump() const override;
    uint32_t GetCount() const override { return m_rules.Count(); }
    // Add and InsertAt hold a copy; a failing copy leaves the group as it was. An index at or beyond
    // the count appends.
    void Add(const ISecurityRule* rule) override;
    void InsertAt(const ISecurityRule* rule, uint32_t index) override;
    // NULL, or nothing done, for an index at or beyond the count.
    ISecurityRule* GetAt(uint32_t index) const override;
    void RemoveAt(uint32_t index) override;
    void RemoveAll() override { m_rules.Clear(); }
    // Makes the rule's Enable present with enable.
    void SetEnableAt(uint32_t index, int32_t enable) override;
    // Texts: -2 when empty; NULL empties them.
    int32_t GetName(CInlineString* name) const override { return rbkit::GetText(m_name, name); }
    void SetName(const CInlineString* name) override { m_name.Assign(rbkit::TextOf(name)); }
    int32_t GetDescription(CInlineString* description) const override { return rbkit::GetText(m_description, description); }
    void SetDescription(const CInlineString* description) override { m_description.Assign(rbkit::TextOf(description)); }

private:
    rbkit::OwnedList<ISecurityRule> m_rules;
    CInlineString m_name;         // always written
    CInlineString m_description;  // written when not empty
};
