/*
 * Implements the application authentication protection settings: two optional integer switches, an
 * optional additional text, and an action code written in XML as DISALLOW, ALLOW or ASK. Reset
 * clears the optional values and sets the action to ASK, which import keeps when Action is absent.
 * kActions maps codes to their names, and both export and SetAction check a code with IsAction
 * before using it.
 */
#include "AppAuthenticationProtection.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

using I = IAppAuthenticationProtection;

namespace {

// By action code; compared with letter case on import.
constexpr const char* kActions[] = {nullptr, "DISALLOW", "ALLOW", "ASK"};

// True only for codes from APPAUTH_ACTION_DISALLOW to APPAUTH_ACTION_ASK, the range export uses to
// index kActions.
bool IsAction(int32_t code)
{
    return code >= APPAUTH_ACTION_DISALLOW && code <= APPAUTH_ACTION_ASK;
}

// Returns the code whose name matches text exactly: for example, "ALLOW" gives
// APPAUTH_ACTION_ALLOW and "allow" gives -1.
int32_t ActionOf(const CInlineString& text)
{
    for (int32_t code = APPAUTH_ACTION_DISALLOW; code <= APPAUTH_ACTION_ASK; ++code)
    {
        if (text == kActions[code])
            return code;
    }
    return -1;
}

constexpr const char* kNullOut = "Invalid paramter (NULL)";

}  // namespace

// The action does not become absent: it returns to ASK.
void CAppAuthenticationProtection::Reset()
{
    m_enable.Clear();
    m_enableDllAuthentication.Clear();
    m_additionalText.Clear();
    m_action = APPAUTH_ACTION_ASK;
}

int32_t CAppAuthenticationProtection::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "AppAuthenticationProtection", "Create AppAuthenticationProtection element failed");
    out.Int("Enable", m_enable, "set appauthentication protection Enable attribute failed")
        .Int("EnableDllAuthentication", m_enableDllAuthentication,
             "set appauthentication protection EnableDllAuthentication attribute failed");
    // An out-of-range action throws after the switches are written, so kActions is never read
    // outside its range.
    if (!IsAction(m_action))
        Fail("set APPAUTHPROTECTION type attribute failed due to export a bad object without a valid type");
    out.Text("Action", kActions[m_action], "set action type attribute failed");
    TextIfPresentAndSet(out, "AdditionalText", m_additionalText, "set AdditionalText attribute failed");
    return out.Close();
}

void CAppAuthenticationProtection::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "import appauth protection failed due to bad enable value in the enable");
    in.Int("EnableDllAuthentication", &m_enableDllAuthentication,
           "import appauth protection failed due to bad enable dllAuthentication value in the enable");
    // A missing or unreadable Action keeps ASK.
    CInlineString action;
    if (in.Text("Action", &action, Leniently()) == Got::kValue)
    {
        const int32_t code = ActionOf(action);
        if (code < 0)
            Fail("get APPAUTHPROTECTION TYPE attribute Action failed");  // keeps what was read
        m_action = code;
    }
    ReadPresentText(in, "AdditionalText", &m_additionalText,
                    IfBadValue("get <AppAuthenticationProtection> attribute AdditionalText failed due to bad value"));
}

IAppAuthenticationProtection* CAppAuthenticationProtection::CreateNew() const
{
    return new (std::nothrow) CAppAuthenticationProtection;
}

// A null source throws even before the self check. After Reset the values are copied through the
// getters and setters, and an invalid source action makes SetAction throw with the action left at
// ASK.
void CAppAuthenticationProtection::ImportFromConfig(const IAppAuthenticationProtection* other)
{
    if (other == nullptr)
        Fail("fail to import appauthentication protection from another config due to bad point");
    if (other == this)
        return;
    Reset();
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetEnableDllAuthentication, &I::SetEnableDllAuthentication);
    CopyValue<I>(*other, *this, &I::GetAdditionalText, &I::SetAdditionalText);
    SetAction(other->GetAction());
}

// Only the additional text is dumped; no value follows "Enable: ".
CInlineString CAppAuthenticationProtection::Dump() const
{
    const CInlineString text("\n==============AppAuthenticationProtection element dump==========\nEnable: ");
    return m_additionalText.IsPresent() ? text + "\nAdditionalText:\t" + m_additionalText.Value()
                                        : text + "\nAdditionalText: \tnot set";
}

// Both store the value held, present or not (1 and 0 when unset): -1 when absent.
int32_t CAppAuthenticationProtection::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrictOrDefault(enable, kNullOut, -1);
}

int32_t CAppAuthenticationProtection::GetEnableDllAuthentication(int32_t* enable) const
{
    return m_enableDllAuthentication.GetStrictOrDefault(enable, kNullOut, -1);
}

int32_t CAppAuthenticationProtection::GetAdditionalText(CInlineString* text) const
{
    return GetPresentText(m_additionalText, text, "additionaltext pointer is NULL!");
}

// A code other than 1 to 3 is refused and keeps the one held.
void CAppAuthenticationProtection::SetAction(int32_t action)
{
    if (!IsAction(action))
        Fail("set Action type failed");
    m_action = action;
}
