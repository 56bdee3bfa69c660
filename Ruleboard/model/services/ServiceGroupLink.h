// A service group link names one service group, as the element's text. It does not look the group up.
#pragma once

#include "DmIo.h"

#include <cstdint>

class IServiceGroupLink
{
public:
    virtual ~IServiceGroupLink() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IServiceGroupLink* CreateNew() const = 0;
    virtual void ImportFromConfig(const IServiceGroupLink* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetCharacterData() const = 0;
    virtual void SetCharacterData(const char* name) = 0;
};

class CServiceGroupLink final : public IServiceGroupLink
{
public:
    CServiceGroupLink() = default;

    int32_t Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IServiceGroupLink* CreateNew() const override;
    void ImportFromConfig(const IServiceGroupLink* other) override;
    CInlineString Dump() const override;
    const char* GetCharacterData() const override { return m_name.Get(); }
    // NULL empties the name; a name longer than 1,023 bytes is cut there.
    void SetCharacterData(const char* name) override { m_name.Set(name); }

private:
    rbkit::LinkName m_name;
};
