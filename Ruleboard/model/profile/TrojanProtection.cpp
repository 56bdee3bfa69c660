#include "TrojanProtection.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CTrojanProtection::Reset()
{
    m_enable.Clear();
    m_promptUser.Clear();
    m_autoTerminate.Clear();
    m_additionalText.Clear();
}

int32_t CTrojanProtection::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "TrojanProtection", "create TrojanProtection element failed");
    out.Int("Enable", m_enable, "set trojanprotection_atrribute_enable failed")
        .Int("PromptUser", m_promptUser, "set trojanprotection_atrribute_promptuser failed")
        .Int("AutoTerminate", m_autoTerminate, "set trojanprotection_atrribute_autoterminate failed");
    TextIfPresentAndSet(out, "AdditionalText", m_additionalText, "set trojanprotrction_atrribute_addtionaltext failed");
    return out.Close();
}

// No reset first: the security setting always imports into a new object. A bad integer resets the
// object; a text that cannot be read keeps what was read before it.
int32_t CTrojanProtection::ImportFromDm(IDataMan* dm, DmHandle h)
{
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <SecuritySetting> subelement <TrojanProtection Enable = ?> failed due to bad value");
    in.Int("PromptUser", &m_promptUser,
           "get <SecuritySetting> subelement <TrojanProtection PromptUser = ?> failed due to bad value");
    in.Int("AutoTerminate", &m_autoTerminate,
           "get <SecuritySetting> subelement <TrojanProtection AutoTerminate = ?> failed due to bad value");
    ElementIn keeping(dm, h);
    ReadPresentText(keeping, "AdditionalText", &m_additionalText,
                    IfFailed("get trojanprotection_atrribute_additionaltext failed"));
    return 0;
}

ITrojanProtection* CTrojanProtection::CreateNew() const
{
    return new (std::nothrow) CTrojanProtection;
}

// Each value the source reports present goes through this object's setter. A NULL source leaves the
// object reset.
void CTrojanProtection::ImportFromConfig(const ITrojanProtection* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    int32_t value = 0;
    if (other->GetEnable(&value) == 0)
        SetEnable(value);
    if (other->GetPromptUser(&value) == 0)
        SetPromptUser(value);
    if (other->GetAutoTerminate(&value) == 0)
        SetAutoTerminate(value);
    CInlineString text;
    if (other->GetAdditionalText(&text) == 0)
        SetAdditionalText(&text);
}

// Every value shows, present or not.
CInlineString CTrojanProtection::Dump() const
{
    return CInlineString("\n===========TrojanProtection============\n") + "AdditionalText:\t" +
           m_additionalText.Value() + "\nEnable:\t" + static_cast<int>(m_enable.Value()) + "\nPromptUser:\t" +
           static_cast<int>(m_promptUser.Value()) + "\nAutoTerminate:\t" + static_cast<int>(m_autoTerminate.Value());
}

void CTrojanProtection::SetAdditionalText(const CInlineString* text)
{
    if (text == nullptr)
        Fail("AdditionalText pointer is NULL!");
    m_additionalText.Set(*text);
}

// Absent: -1 and the string untouched.
int32_t CTrojanProtection::GetAdditionalText(CInlineString* text) const
{
    return m_additionalText.GetQuiet(text);
}
