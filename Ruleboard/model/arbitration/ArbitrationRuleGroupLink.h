// An arbitration rule group link names one arbitration rule group, as the element's text. Nothing checks
// that a group of that name exists.
#pragma once

#include "DmIo.h"
#include "LinkName.h"

#include <cstdint>

class IArbitrationRuleGroupLink
{
public:
    virtual ~IArbitrationRuleGroupLink() = default;
    virtual int32_t Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IArbitrationRuleGroupLink* CreateNew() const = 0;
    virtual void ImportFromConfig(const IArbitrationRuleGroupLink* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetCharacterData() const = 0;
    virtual void SetCharacterData(const char* name) = 0;
};

class CArbitrationRuleGroupLink final : public IArbitrationRuleGroupLink
{
public:
    CArbitrationRuleGroupLink() = default;

    int32_t Reset() override;
    // A link without a name is refused: its element could not be read back.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IArbitrationRuleGroupLink* CreateNew() const override;
    void ImportFromConfig(const IArbitrationRuleGroupLink* other) override;
    CInlineString Dump() const override;
    const char* GetCharacterData() const override { return m_name.Get(); }
    // NULL empties the name; a name longer than 1,023 characters is cut there.
    void SetCharacterData(const char* name) override { m_name.Set(name); }

private:
    rbkit::LinkName m_name;
};
