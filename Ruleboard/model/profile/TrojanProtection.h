// The Trojan protection of a security setting: on or off, whether to ask the user, whether to end the
// program at once, and a text shown with it.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Integer values come back through out pointers with an int32_t status, and
// CTrojanProtection::ImportFromConfig copies a value only when its getter returns 0.
class ITrojanProtection
{
public:
    virtual ~ITrojanProtection() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // The implementation allocates with nothrow new, so the result is NULL when memory runs out,
    // and the caller owns it.
    virtual ITrojanProtection* CreateNew() const = 0;
    // Resets first and then copies only the values the source reports present; passing the object
    // itself changes nothing.
    virtual void ImportFromConfig(const ITrojanProtection* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetEnable(int32_t enable) = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetPromptUser(int32_t prompt) = 0;
    virtual int32_t GetPromptUser(int32_t* prompt) const = 0;
    virtual void SetAutoTerminate(int32_t terminate) = 0;
    virtual int32_t GetAutoTerminate(int32_t* terminate) const = 0;
    // A NULL pointer is passed to Fail before anything is stored.
    virtual void SetAdditionalText(const CInlineString* text) = 0;
    virtual int32_t GetAdditionalText(CInlineString* text) const = 0;
};

// Final; methods not defined inline here are in TrojanProtection.cpp.
class CTrojanProtection final : public ITrojanProtection
{
public:
    CTrojanProtection() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITrojanProtection* CreateNew() const override;
    void ImportFromConfig(const ITrojanProtection* other) override;
    CInlineString Dump() const override;
    // Integer getters store the value also while it is absent (then -1).
    void SetEnable(int32_t enable) override { m_enable.Set(enable); }
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetStrictOrDefault(enable, nullptr, -1); }
    void SetPromptUser(int32_t prompt) override { m_promptUser.Set(prompt); }
    int32_t GetPromptUser(int32_t* prompt) const override
    {
        return m_promptUser.GetStrictOrDefault(prompt, nullptr, -1);
    }
    void SetAutoTerminate(int32_t terminate) override { m_autoTerminate.Set(terminate); }
    int32_t GetAutoTerminate(int32_t* terminate) const override
    {
        return m_autoTerminate.GetStrictOrDefault(terminate, nullptr, -1);
    }
    void SetAdditionalText(const CInlineString* text) override;
    int32_t GetAdditionalText(CInlineString* text) const override;

private:
    // Each Opt is built with the braced value: Enable and PromptUser start at 1, AutoTerminate at
    // 0, and the text is built without one.
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<int32_t> m_promptUser{1};
    rbkit::Opt<int32_t> m_autoTerminate{0};
    rbkit::Opt<CInlineString> m_additionalText;  // written when present and not empty
};
