/*
 * Serializes one script entry: name, optional description, enable flag and exactly one embedded
 * ZelScript. The ZelScript is imported and exported through its own methods. The name is a plain
 * string rather than an Opt: it is written even when empty, and GetName refuses an empty one. Both
 * imports start from Reset and give RunChildStep a reset step for the ZelScript part.
 */
#include "HostIntegrityScript.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CHostIntegrityScript::Reset()
{
    // m_script is reset in place, never replaced, because GetZelScript hands out its address.
    m_script.Reset();
    m_name.Empty();
    m_description.Clear();
    m_enable.Clear();
}

void CHostIntegrityScript::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // An invalid parent handle is caught here, before ElementOut tries to create the element under
    // it.
    if (dm == nullptr || parent == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("fail to export to profile due to bad parameter");
    ElementOut out(dm, parent, "HostIntegrityScript35",
                   "fail to export to HostIntegrityScript since the element can't be opened.");
    out.Text("Name", m_name, "set HostIntegrityScript Name attribute failed");
    TextIfPresent(out, "Description", m_description, "set HostIntegrityScript Description attribute failed");
    out.Int("Enable", m_enable, "set HostIntegrityScript Enable attribute failed")
        .Child(static_cast<const IZelScript*>(&m_script), Wrap("failed to export ZelScript"));
    out.Close();
}

// A failing Name or Description keeps what was read before it; the other failures reset the entry.
int32_t CHostIntegrityScript::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    // keep is built without this; Name and Description are read through it, while Enable and the
    // ZelScript child are read through in.
    ElementIn keep(dm, h);
    CInlineString name;
    // The name goes into a local first and is assigned only when a value came back, so a missing
    // Name leaves m_name empty from Reset.
    if (keep.Text("Name", &name, IfFailed("get HostIntegrityScript Name attribute failed")) == Got::kValue)
        m_name.Assign(name);
    ReadPresentText(keep, "Description", &m_description,
                    IfFailed("get HostIntegrityScript description attribute failed"));
    in.Int("Enable", &m_enable, "import faild due to bad Enable value in the HostIntegrityScript");

    ChildIn script = in.FirstChild("ZelScript");
    // Every entry needs a ZelScript child; without one the import fails.
    if (!script)
        in.Fail("fail to import from profile due to no ZelScript");
    // Closing the child handle and Reset are given to the step next to the ZelScript import
    // itself.
    RunChildStep(
        WrapAndReset("fail to import ZelScript from profile"), [&] { m_script.ImportFromDm(dm, script.Handle()); },
        [&] { script.Close(); }, [this] { Reset(); });
    return script.Close();
}

IHostIntegrityScript* CHostIntegrityScript::CreateNew() const
{
    return new (std::nothrow) CHostIntegrityScript;
}

// The name as the source holds it: an entry read without a name (or with an empty one) is written back
// so, and its copy must be too, though GetName refuses to hand out an empty name. From another kind of
// entry, the GetName exception goes on unchanged, this entry staying reset.
void CHostIntegrityScript::ImportFromConfig(const IHostIntegrityScript* other)
{
    if (other == this)
        return;
    // Null is rejected before Reset here, so on that failure this entry keeps its content.
    if (other == nullptr)
        Fail("fail to import HostIntegrityScript from another config due to bad pointer");
    Reset();
    if (const auto* entry = dynamic_cast<const CHostIntegrityScript*>(other))
        m_name.Assign(entry->m_name);
    else
        SetName(other->GetName());
    CopyValue<IHostIntegrityScript>(*other, *this, &IHostIntegrityScript::GetDescription,
                                    &IHostIntegrityScript::SetDescription);
    CopyValue<IHostIntegrityScript>(*other, *this, &IHostIntegrityScript::GetEnable, &IHostIntegrityScript::SetEnable);
    // The source must carry a script; a null one resets this entry before failing, which drops the
    // name, description and enable already copied.
    const IZelScript* script = other->GetZelScript();
    if (script == nullptr)
    {
        Reset();
        Fail("fail to import due to the pointer for ZelScript is NULL.");
    }
    RunChildStep(
        WrapAndReset("fail to import ZelScript from another config"), [&] { m_script.ImportFromConfig(script); },
        NoReset, [this] { Reset(); });
}

CInlineString CHostIntegrityScript::Dump() const
{
    CInlineString text("\n====== HostIntegrityScript Dump ======");
    // An absent Enable prints as None here, not as not set as in the group and host-integrity
    // dumps.
    text = m_enable.IsPresent() ? text + "\nEnable:\t" + static_cast<int>(m_enable.Value()) : text + "\nEnable:\tNone";
    text = text + "\nName:\t" + m_name;
    text = m_description.IsPresent() ? text + "\nDescription: " + m_description.Value()
                                     : text + "\nDescription:\tNone";
    // The script's own dump is appended directly after the description line.
    return text + m_script.Dump();
}

int32_t CHostIntegrityScript::GetEnable(int32_t* out) const
{
    // -1 is the default handed to GetStrictOrDefault, next to the message for a null out pointer.
    return m_enable.GetStrictOrDefault(out, "get HostIntegrityScript Enable pointer is NULL!", -1);
}

const char* CHostIntegrityScript::GetName() const
{
    // An empty name fails instead of returning an empty text, which is why ImportFromConfig takes
    // the name straight from a CHostIntegrityScript source.
    if (m_name.GetLength() == 0)
        Fail("fail to get IHostIntegrityScript Name, this is a invalid object");
    return m_name.GetText();
}

int32_t CHostIntegrityScript::GetDescription(CInlineString* out) const
{
    return GetPresentText(m_description, out, "get HostIntegrityScript Description pointer is NULL!");
}
