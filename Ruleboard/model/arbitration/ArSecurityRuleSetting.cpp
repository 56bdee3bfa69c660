/*
 * Holds two optional integer sets and moves them to and from a data-manager element, copies them
 * from another instance through the interface, and dumps them. Export writes each present set as
 * text, and import parses that text back into a CIntegerSet. Reset only clears presence, so a
 * set's old contents stay until it is overwritten. ImportFromConfig copies each set through the
 * source's getter and runs every step under a handler that resets this setting on failure.
 */
#include "ArSecurityRuleSetting.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// A present set is read and parsed; a text that does not parse throws from the parse, unchanged.
void ReadSet(ElementIn& in, const char* attribute, Opt<CIntegerSet>* out, const char* badValue)
{
    CInlineString text;
    // Only a found value sets the member, so a missing attribute leaves the set absent after the
    // Reset in ImportFromDm.
    if (in.Text(attribute, &text, IfBadValue(badValue)) == Got::kValue)
        out->Set(CIntegerSet(text.GetText()));
}

}  // namespace

int32_t CArSecurityRuleSetting::Reset()
{
    // Always returns 0.
    m_priorityX.ClearPresence();
    m_priorityY.ClearPresence();
    return 0;
}

int32_t CArSecurityRuleSetting::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ArSecurityRuleSetting", "create ArSecurityRuleSetting element failed");
    // Absent sets write no attribute, so importing the element later leaves them absent too.
    if (m_priorityX.IsPresent())
        out.Text("PriorityX", CInlineString() + m_priorityX.Value(), "set ArSecurityRuleSetting atribute PriorityX failed");
    if (m_priorityY.IsPresent())
        out.Text("PriorityY", CInlineString() + m_priorityY.Value(), "set ArSecurityRuleSetting atribute PriorityY failed");
    return out.Close();
}

void CArSecurityRuleSetting::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    ReadSet(in, "PriorityX", &m_priorityX,
            "import <ARSecurityRule> atrribute PriorityX failed due to bad value or no value");
    ReadSet(in, "PriorityY", &m_priorityY,
            "import <ARSecurityRule> atrribute PriorityY failed due to bad value or no value");
}

IArSecurityRuleSetting* CArSecurityRuleSetting::CreateNew() const
{
    return new (std::nothrow) CArSecurityRuleSetting;
}

void CArSecurityRuleSetting::ImportFromConfig(const IArSecurityRuleSetting* other)
{
    // The self check comes before Reset, which would otherwise clear the source.
    if (other == this)
        return;
    Reset();
    // This happens after Reset, so a null source leaves both sets absent.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    const auto copy = [&](int32_t (IArSecurityRuleSetting::*get)(const CIntegerSet**) const,
                          void (IArSecurityRuleSetting::*set)(const CIntegerSet*), const char* failed) {
        RunChildStep(
            WrapAndReset(failed),
            [&] {
                const CIntegerSet* value = nullptr;
                (this->*set)((other->*get)(&value) == 0 ? value : nullptr);
            },
            NoReset, [this] { Reset(); });
    };
    copy(&IArSecurityRuleSetting::GetPriorityX, &IArSecurityRuleSetting::SetPriorityX,
         "Fail to import PriorityX from profile");
    copy(&IArSecurityRuleSetting::GetPriorityY, &IArSecurityRuleSetting::SetPriorityY,
         "Fail to import PriorityY from profile");
}

// Both labels always appear; an absent set leaves its label alone.
CInlineString CArSecurityRuleSetting::Dump() const
{
    CInlineString text("\n=======ArSecurityRule Dump======\n");
    text = text + "\nPriorityX: ";
    if (m_priorityX.IsPresent())
        text = text + m_priorityX.Value();
    text = text + "\nPriorityY: ";
    if (m_priorityY.IsPresent())
        text = text + m_priorityY.Value();
    return text;
}

// Returns -1 for a null out pointer, -2 for an absent set, and 0 once the pointer is aimed at the
// held set.
int32_t CArSecurityRuleSetting::GetSet(const Opt<CIntegerSet>& value, const CIntegerSet** set)
{
    if (set == nullptr)
        return -1;
    if (!value.IsPresent())
        return -2;
    *set = &value.Value();
    return 0;
}
