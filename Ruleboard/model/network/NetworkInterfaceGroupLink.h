// A network interface group link names one network interface group, as the element's text, with
// optional Enable and Include flags. It does not look the group up.
#pragma once

#include "DmIo.h"

#include <cstdint>

class INetworkInterfaceGroupLink
{
public:
    virtual ~INetworkInterfaceGroupLink() = default;
    virtual int32_t Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual INetworkInterfaceGroupLink* CreateNew() const = 0;
    virtual void ImportFromConfig(const INetworkInterfaceGroupLink* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetInclude(int32_t* include) const = 0;
    virtual void SetInclude(const int32_t* include) = 0;
    virtual const char* GetCharacterData() const = 0;
    virtual void SetCharacterData(const char* name) = 0;
};

class CNetworkInterfaceGroupLink final : public INetworkInterfaceGroupLink
{
public:
    CNetworkInterfaceGroupLink() = default;

    int32_t Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // The data manager's result of reading Include.
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    INetworkInterfaceGroupLink* CreateNew() const override;
    void ImportFromConfig(const INetworkInterfaceGroupLink* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetStrict(enable); }
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetInclude(int32_t* include) const override { return m_include.GetStrict(include); }
    void SetInclude(const int32_t* include) override { m_include.SetFrom(include); }
    const char* GetCharacterData() const override { return m_name.Get(); }
    // NULL empties the name; a name longer than 1,023 characters is cut there.
    void SetCharacterData(const char* name) override { m_name.Set(name); }

private:
    rbkit::Opt<int32_t> m_enable;
    rbkit::Opt<int32_t> m_include;
    rbkit::LinkName m_name;
};
