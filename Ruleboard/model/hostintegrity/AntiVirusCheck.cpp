/*
 * Moves the host-integrity check between document elements, another IAntiVirusCheck and dump text,
 * in the same way each antivirus entry is moved one level down. Import resets the object and reads
 * the switches, the optional text and the history time. It then reads every child as an antivirus
 * group and refuses a check that ends with no group. Config import copies each scalar through its
 * getter and setter, then copies each group as a new CAntiVirusGroup, resetting everything if a
 * copy fails. The history time is the one unsigned field, and it crosses the document as a signed
 * integer.
 */
#include "AntiVirusCheck.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CAntiVirusCheck::Reset()
{
    m_enable.Clear();
    m_enablePrompt.Clear();
    m_additionalText.Clear();
    m_maxHistoryTime.Clear();
    m_checkProfileOnHistoryExpired.Clear();
    // Groups are cleared along with the scalars, so a reset check holds no groups.
    m_groups.Clear();
}

void CAntiVirusCheck::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "AntiVirusCheck", "create Antivirus  element failed");
    out.Int("Enable", m_enable, "set Enable attribute failed")
        .Int("EnablePrompt", m_enablePrompt, "set EnablePrompt attribute failed");
    TextIfPresent(out, "AdditionalText", m_additionalText, "set AdditioanlText attribute failed");
    if (m_maxHistoryTime.IsPresent())
        out.Int("MaxHistoryTime", static_cast<int32_t>(m_maxHistoryTime.Value()), "set MaxHistoryTime attribute failed");
    out.Int("CheckProfileOnHistoryExpired", m_checkProfileOnHistoryExpired,
            "set CheckProfileOnHistoryExpired attribute failed")
        .Children(m_groups, Wrap("Fail to export antivirus group to profile"));
    out.Close();
}

// Every child element is read as a group, whatever its name; a check without any is refused.
void CAntiVirusCheck::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Resetting first means any attribute the document lacks ends up cleared instead of keeping an
    // earlier value.
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <AntivirusCheck> attribute Enable failed due to bad value");
    in.Int("EnablePrompt", &m_enablePrompt, "get <AntivirusCheck> attribute EnablePrompt failed due to bad value");
    ReadPresentText(in, "AdditionalText", &m_additionalText,
                    IfFailed("get <AntivirusCheck > attribute AdditionalText failed"));
    // The value is read into a local int32_t because the field is unsigned. The field is set only
    // when a value came back and otherwise stays cleared from Reset.
    int32_t maxHistoryTime = 0;
    if (in.Int("MaxHistoryTime", &maxHistoryTime,
               "get <AntivirusCheck> attribute MaxHistoryTime failed due to bad value") == Got::kValue)
        m_maxHistoryTime.Set(static_cast<uint32_t>(maxHistoryTime));
    in.Int("CheckProfileOnHistoryExpired", &m_checkProfileOnHistoryExpired,
           "get <AntivirusCheck> attribute CheckProfileOnHistoryExpired failed due to bad value");
    // kEnumElement takes every child whatever its name, so any element under the check is read as
    // a group. A failing child resets the object and rethrows.
    in.Children(m_groups, New<CAntiVirusGroup>, ChildBy::kEnumElement, "get AntiVirusGroup handle failed",
                ResetAndRethrow());
    // This test comes after reading, so an element with no children fails even when every
    // attribute read well.
    if (m_groups.Count() == 0)
        in.Fail("failed to enum element");
}

IAntiVirusCheck* CAntiVirusCheck::CreateNew() const
{
    return new (std::nothrow) CAntiVirusCheck;
}

void CAntiVirusCheck::ImportFromConfig(const IAntiVirusCheck* other)
{
    // This is checked before Reset, because resetting would wipe the source before it is copied.
    if (other == this)
        return;
    Reset();
    // The null check follows Reset, so a null source leaves this object cleared.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    CopyValue<IAntiVirusCheck>(*other, *this, &IAntiVirusCheck::GetEnable, &IAntiVirusCheck::SetEnable);
    CopyValue<IAntiVirusCheck>(*other, *this, &IAntiVirusCheck::GetEnablePrompt, &IAntiVirusCheck::SetEnablePrompt);
    CopyValue<IAntiVirusCheck>(*other, *this, &IAntiVirusCheck::GetAdditionalText,
                               &IAntiVirusCheck::SetAdditionalText);
    CopyValue<IAntiVirusCheck>(*other, *this, &IAntiVirusCheck::GetMaxHistoryTime,
                               &IAntiVirusCheck::SetMaxHistoryTime);
    CopyValue<IAntiVirusCheck>(*other, *this, &IAntiVirusCheck::GetCheckProfileOnHistoryExpired,
                               &IAntiVirusCheck::SetCheckProfileOnHistoryExpired);
    // Each group is copied through a new CAntiVirusGroup, and a failed copy resets the whole
    // check, so no partial list remains.
    const auto reset = [this] { Reset(); };
    for (uint32_t i = 0; i < other->GetAntiVirusGroupCount(); ++i)
        m_groups.AddCopy(other->GetAntiVirusGroupAt(i), New<CAntiVirusGroup>, WrapAndReset("failed to import"),
                         reset);
}

CInlineString CAntiVirusCheck::Dump() const
{
    CInlineString text("====== AntiVirus Check   Dump ======\n");
    text = DumpValue(text, "\nEnable: ", m_enable, " not set");
    text = DumpValue(text, "\nEnablePrompt: ", m_enablePrompt, " not set");
    text = DumpValue(text, "\nAdditionalText: ", m_additionalText, " not set");
    // The unsigned field is written out by hand. The unset case keeps the two spaces that a label
    // plus " not set" gives in the DumpValue lines.
    text = m_maxHistoryTime.IsPresent() ? text + "\nMaxHistoryTime: " + m_maxHistoryTime.Value()
                                        : text + "\nMaxHistoryTime:  not set";
    text = DumpValue(text, "\nCheckProfileOnHistoryExpired: ", m_checkProfileOnHistoryExpired, " not set");
    return DumpChildren(text, m_groups, "\n");
}

IAntiVirusGroup* CAntiVirusCheck::GetAntiVirusGroupAt(uint32_t index) const
{
    // An out-of-range index throws instead of returning NULL.
    return m_groups.GetAt(index, OnBadIndex::kThrow);
}

void CAntiVirusCheck::AddAntiVirusGroup(const IAntiVirusGroup* group)
{
    m_groups.AddCopy(group, New<CAntiVirusGroup>, Wrap("failed to add new one"));
}

void CAntiVirusCheck::InsertAntiVirusGroupAt(uint32_t index, const IAntiVirusGroup* group)
{
    m_groups.InsertCopy(index, group, New<CAntiVirusGroup>, Wrap("failed to import"));
}

void CAntiVirusCheck::RemoveAntiVirusGroupAt(uint32_t index)
{
    m_groups.RemoveAt(index, OnBadIndex::kThrow);
}
