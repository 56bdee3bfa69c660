// An arbitration rule group: a named, optionally described, ordered list of arbitration rules.
#pragma once

#include "ArbitrationRule.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

class IArbitrationRuleGroup
{
public:
    virtual ~IArbitrationRuleGroup() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IArbitrationRuleGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const IArbitrationRuleGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual IArbitrationRule* GetAt(uint32_t index) const = 0;
    virtual void Add(const IArbitrationRule* rule) = 0;
    virtual void InsertAt(uint32_t index, const IArbitrationRule* rule) = 0;
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void RemoveAll() = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const CInlineString* description) = 0;
};

class CArbitrationRuleGroup final : public IArbitrationRuleGroup
{
public:
    CArbitrationRuleGroup() = default;

    // The name survives a reset.
    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IArbitrationRuleGroup* CreateNew() const override;
    void ImportFromConfig(const IArbitrationRuleGroup* other) override;
    CInlineString Dump() const override;
    uint32_t GetCount() const override { return m_rules.Count(); }
    IArbitrationRule* GetAt(uint32_t index) const override;
    void Add(const IArbitrationRule* rule) override;
    // NULL does nothing.
    void InsertAt(uint32_t index, const IArbitrationRule* rule) override;
    void RemoveAt(uint32_t index) override;
    void RemoveAll() override { m_rules.Clear(); }
    const char* GetName() const override { return m_name.GetText(); }
    // The empty name is taken; NULL throws.
    void SetName(const char* name) override;
    int32_t GetDescription(CInlineString* description) const override;
    // A text (the empty one too) is present; NULL makes it absent.
    void SetDescription(const CInlineString* description) override { m_description.SetOrUnmark(description); }

private:
    rbkit::OwnedList<IArbitrationRule> m_rules;
    CInlineString m_name;  // always written; an empty name cannot be exported
    rbkit::Opt<CInlineString> m_description;
};
