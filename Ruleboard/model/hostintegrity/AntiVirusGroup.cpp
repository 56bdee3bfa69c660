/*
 * Keeps an antivirus group's enable flag, name, description and two lists, antivirus entries and
 * host-integrity scripts. It moves them between the data manager, another group and a text dump.
 * Each import calls Reset first, so nothing from before the call survives into the new content.
 * Export writes antiviruses before scripts, and ImportFromDm reads them back in that order. The
 * list accessors differ in the OnBadIndex mode they pass: the antivirus ones use kThrow, the
 * script ones kNullOrIgnore.
 */
#include "AntiVirusGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// Element name that CHostIntegrityScript::ExportToDm writes for each script; ImportFromDm reads it
// whenever at least one child carries it.
constexpr char kScriptElement[] = "HostIntegrityScript35";
// Read only when no child carries kScriptElement: a group with two HostIntegrityScript children
// and zero HostIntegrityScript35 children reads those two.
constexpr char kOldScriptElement[] = "HostIntegrityScript";

}  // namespace

// Empties both lists and clears every scalar, so an import into a used group starts from nothing
// instead of appending to the old lists.
void CAntiVirusGroup::Reset()
{
    RemoveAllHostIntegrityScripts();
    m_enable.Clear();
    m_name.Clear();
    m_description.Clear();
    m_antiViruses.Clear();
}

void CAntiVirusGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "AntiVirusGroup", "create Antivirus  element failed");
    out.Int("Enable", m_enable, "set Enable attribute failed");
    TextIfPresent(out, "Name", m_name, "set Name   attribute failed");
    TextIfPresent(out, "Description", m_description, "set Description   attribute failed");
    // Child order is fixed: every antivirus entry, then every script, each list in its own order,
    // which is the order ImportFromDm reads back.
    out.Children(m_antiViruses, Wrap("Fail to export antivirus to profile"))
        .Children(m_scripts, Wrap("Fail to export to profile"));
    out.Close();
}

// Scripts are read from the current element name; only a group without any is read from the older one.
void CAntiVirusGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <Antivirus> attribute Enable failed due to bad value");
    ReadPresentText(in, "Name", &m_name, IfFailed("get <Antivirus > attribute Name failed"));
    ReadPresentText(in, "Description", &m_description, IfFailed("get <Antivirus > attribute Description failed"));
    // A failing antivirus child goes to ResetAndRethrow, while the script read below uses
    // WrapAndReset with its own message.
    in.NamedChildren(m_antiViruses, New<CAntiVirus>, "AntiVirus", "get AntiVirus handle failed", ResetAndRethrow());
    // Decided once for the whole group: if even one kScriptElement child exists, older-named
    // script children in the same group are not read at all.
    const char* scripts = CountNamedChildren(dm, h, kScriptElement) != 0 ? kScriptElement : kOldScriptElement;
    in.NamedChildren(m_scripts, New<CHostIntegrityScript>, scripts, "get HostIntegrityScript handle failed",
                     WrapAndReset("Fail to import from profile"));
}

IAntiVirusGroup* CAntiVirusGroup::CreateNew() const
{
    // nothrow new yields nullptr instead of throwing when memory runs out, so a caller must check
    // the result.
    return new (std::nothrow) CAntiVirusGroup;
}

void CAntiVirusGroup::ImportFromConfig(const IAntiVirusGroup* other)
{
    // Returning before Reset matters: resetting first would empty the very source about to be
    // copied.
    if (other == this)
        return;
    Reset();
    // The null check comes after Reset, so a null source still leaves this group emptied when Fail
    // is reached.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    // Each scalar goes through the interface getter and setter pair, so any IAntiVirusGroup
    // implementation can serve as the source.
    CopyValue<IAntiVirusGroup>(*other, *this, &IAntiVirusGroup::GetEnable, &IAntiVirusGroup::SetEnable);
    CopyValue<IAntiVirusGroup>(*other, *this, &IAntiVirusGroup::GetName, &IAntiVirusGroup::SetName);
    CopyValue<IAntiVirusGroup>(*other, *this, &IAntiVirusGroup::GetDescription, &IAntiVirusGroup::SetDescription);
    // Handed to every AddCopy as its reset step; Reset clears the scalars and both lists, not only
    // the list being filled.
    const auto reset = [this] { Reset(); };
    for (uint32_t i = 0; i < other->GetAntiVirusCount(); ++i)
        m_antiViruses.AddCopy(other->GetAntiVirusAt(i), New<CAntiVirus>, WrapAndReset("failed to import"), reset);
    for (uint32_t i = 0; i < other->GetHostIntegrityScriptCount(); ++i)
        m_scripts.AddCopy(other->GetHostIntegrityScriptAt(i), New<CHostIntegrityScript>,
                          WrapAndReset("Fail to import from another config"), reset);
}

CInlineString CAntiVirusGroup::Dump() const
{
    CInlineString text("====== AntiVirus Group   Dump ======\n");
    text = DumpValue(text, "\nEnable: ", m_enable, " not set");
    text = DumpValue(text, "\nName: ", m_name, " not set");
    text = DumpValue(text, "\nDescription: ", m_description, " not set");
    // Antivirus dumps come before script dumps, each joined to the text with a newline.
    return DumpChildren(DumpChildren(text, m_antiViruses, "\n"), m_scripts, "\n");
}

IAntiVirus* CAntiVirusGroup::GetAntiVirusAt(uint32_t index) const
{
    // kThrow for a bad index, where GetHostIntegrityScriptAt passes kNullOrIgnore, so the two
    // getters answer the same bad index differently.
    return m_antiViruses.GetAt(index, OnBadIndex::kThrow);
}

void CAntiVirusGroup::AddAntiVirus(const IAntiVirus* antiVirus)
{
    // New<CAntiVirus> is the factory AddCopy uses to build the list element from antiVirus;
    // failures get the message through Wrap.
    m_antiViruses.AddCopy(antiVirus, New<CAntiVirus>, Wrap("failed to add new one"));
}

void CAntiVirusGroup::InsertAntiVirusAt(uint32_t index, const IAntiVirus* antiVirus)
{
    m_antiViruses.InsertCopy(index, antiVirus, New<CAntiVirus>, Wrap("failed to import"));
}

void CAntiVirusGroup::RemoveAntiVirusAt(uint32_t index)
{
    m_antiViruses.RemoveAt(index, OnBadIndex::kThrow);
}

IHostIntegrityScript* CAntiVirusGroup::GetHostIntegrityScriptAt(uint32_t index) const
{
    return m_scripts.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CAntiVirusGroup::AddHostIntegrityScript(const IHostIntegrityScript* script)
{
    // PassOn is the failure handler for both script add and insert, where the antivirus versions
    // use Wrap with a message.
    m_scripts.AddCopy(script, New<CHostIntegrityScript>, PassOn());
}

void CAntiVirusGroup::InsertHostIntegrityScriptAt(uint32_t index, const IHostIntegrityScript* script)
{
    m_scripts.InsertCopy(index, script, New<CHostIntegrityScript>, PassOn());
}

void CAntiVirusGroup::RemoveHostIntegrityScriptAt(uint32_t index)
{
    // kNullOrIgnore, unlike RemoveAntiVirusAt, which passes kThrow for the same kind of bad index.
    m_scripts.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}
