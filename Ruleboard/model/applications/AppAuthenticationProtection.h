// The settings of application authentication in a security setting: whether it is on, whether DLLs
// are authenticated too, what to do with an application that fails (Action) and an additional text.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

// Action codes. They are not the arbitration rule's action codes.
constexpr int32_t APPAUTH_ACTION_DISALLOW = 1;
constexpr int32_t APPAUTH_ACTION_ALLOW = 2;
constexpr int32_t APPAUTH_ACTION_ASK = 3;

class IAppAuthenticationProtection
{
public:
    virtual ~IAppAuthenticationProtection() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAppAuthenticationProtection* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAppAuthenticationProtection* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetEnableDllAuthentication(int32_t* enable) const = 0;
    virtual void SetEnableDllAuthentication(const int32_t* enable) = 0;
    virtual int32_t GetAdditionalText(CInlineString* text) const = 0;
    virtual void SetAdditionalText(const CInlineString* text) = 0;
    virtual int32_t GetAction() const = 0;
    virtual void SetAction(int32_t action) = 0;
};

class CAppAuthenticationProtection final : public IAppAuthenticationProtection
{
public:
    CAppAuthenticationProtection() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAppAuthenticationProtection* CreateNew() const override;
    void ImportFromConfig(const IAppAuthenticationProtection* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetEnableDllAuthentication(int32_t* enable) const override;
    void SetEnableDllAuthentication(const int32_t* enable) override { m_enableDllAuthentication.SetFrom(enable); }
    int32_t GetAdditionalText(CInlineString* text) const override;
    void SetAdditionalText(const CInlineString* text) override { m_additionalText.SetFrom(text); }
    int32_t GetAction() const override { return m_action; }
    void SetAction(int32_t action) override;

private:
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<int32_t> m_enableDllAuthentication{0};
    rbkit::Opt<CInlineString> m_additionalText;  // present may be empty; written only when not empty
    int32_t m_action = APPAUTH_ACTION_ASK;       // always written
};
