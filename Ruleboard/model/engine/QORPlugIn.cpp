/*
 * Reads, writes, copies and dumps a security-engine plug-in entry, held as a name, an optional
 * description, an optional Enable value and an optional owned attacker seal. ImportFromDm and
 * ImportFromConfig both begin with Reset and apply the same length limits as SetName and
 * SetDescription. An entry built either way therefore keeps a name of 1 to 255 characters and a
 * description of at most 1,023.
 */
#include "QORPlugIn.h"

#include "ElementKit.h"

#include <cstring>
#include <new>

using namespace rbkit;

void CQORPlugIn::Reset()
{
    // An emptied name is the "no name" state, which GetName reports as NULL.
    m_name.Empty();
    m_description.Clear();
    m_enable.Clear();
    m_seal.Clear();
}

void CQORPlugIn::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "QorPlugIn", "create QORPlugIn element failed");
    out.Text("Name", m_name, "set QORPlugIn name attribute failed");
    // An absent description is left out, while a present one is written even when its text is
    // empty.
    if (m_description.IsPresent())
        out.Text("Description", m_description.Value(), "set QORPlugIn description attribute failed");
    // A seal that fails to export is wrapped in this plug-in's own message.
    out.Int("Enable", m_enable, "set QORPlugIn atribute enable failed")
        .Child(m_seal.Get(), Wrap("Fail to export QORPlugIn to profile"));
    out.Close();
}

// Texts are read whole: a name or description too long for the plug-in refuses the import instead of
// being dropped.
void CQORPlugIn::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    // Checked after Reset, so bad parameters leave an empty entry behind.
    if (dm == nullptr || h == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("import QORPlugIn failed due to bad parameters");
    ElementIn in(dm, h, this);
    CInlineString text;
    // A missing Name and one of 256 or more characters fail alike, with one message.
    if (in.Text("Name", &text, Leniently()) != Got::kValue || text.GetLength() > kMaxName)
        in.Fail("import QORPlugIn failed because no name");
    // SetName refuses the empty name, so a present but empty Name attribute fails the import too.
    SetName(text.GetText());
    if (in.Text("Description", &text, Leniently()) == Got::kValue)
    {
        if (text.GetLength() > kMaxDescription)
            in.Fail("import QORPlugIn failed because the description is longer than 1023 characters");
        // Set directly rather than through SetDescription, so an empty Description attribute still
        // makes the description present.
        m_description.Set(text);
    }
    in.Int("Enable", &m_enable, "get QORPlugIn attribute enable failed due to bad value");
    // Only the first AttackerSeal child is read; without one the seal stays NULL from the reset.
    if (ChildIn seal = in.FirstChild("AttackerSeal"))
        in.Child(m_seal, New<CAttackerSeal>, seal.Handle(), "Fail to import qor_plugin from profile",
                 WrapAndReset("Fail to import qor_plugin from profile"));
}

IQORPlugIn* CQORPlugIn::CreateNew() const
{
    return new (std::nothrow) CQORPlugIn;
}

void CQORPlugIn::ImportFromConfig(const IQORPlugIn* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import qor_plugin failed due to bad point");
    // Shared by the child steps below, so a failing setter leaves the entry reset.
    const auto reset = [this] { Reset(); };
    const char* name = other->GetName();
    // The source's GetName answers NULL for an empty name, so a source without a name is refused
    // before anything is copied.
    if (name == nullptr || *name == '\0' || std::strlen(name) > kMaxName)
    {
        Reset();
        Fail("import qor_plugin failed due to bad name object");
    }
    RunChildStep(WrapAndReset("Fail to import qor_plugin from profile"), [&] { SetName(name); }, NoReset, reset);
    // A present description is copied as present, the empty one included.
    if (const char* description = other->GetDescription())
    {
        if (std::strlen(description) > kMaxDescription)
        {
            Reset();
            Fail("import qor_plugin failed due to bad desc length");
        }
        RunChildStep(WrapAndReset("Fail to import qor_plugin desc from profile"),
                     [&] { SetDescription(description); }, NoReset, reset);
        m_description.Set(description);
    }
    CopyValue(*other, *static_cast<IQORPlugIn*>(this), &IQORPlugIn::GetEnable, &IQORPlugIn::SetEnable);
    // The seal is copied last; SetAttackerSeal itself resets the entry when its copy fails.
    RunChildStep(WrapAndReset("Fail to import qor_plugin from profile"),
                 [&] { SetAttackerSeal(other->GetAttackerSeal()); }, NoReset, reset);
}

// An absent Enable shows as TRUE: the engine's default.
CInlineString CQORPlugIn::Dump() const
{
    CInlineString text = DumpValue(CInlineString("====== QOR PlugIn Dump ======\nName: ") + m_name,
                                   "\nDescription: ", m_description, "None");
    text = text + "\nEnable: " + (m_enable.IsPresent() && m_enable.Value() == 0 ? "FALSE" : "TRUE");
    if (m_seal.Get() != nullptr)
        text = text + m_seal.Get()->Dump();
    return text;
}

const char* CQORPlugIn::GetName() const
{
    // An empty name answers NULL, never an empty string.
    return m_name.GetLength() != 0 ? m_name.GetText() : nullptr;
}

int32_t CQORPlugIn::SetName(const char* name)
{
    if (name == nullptr)
        Fail("Fail to set plugin name due to bad parameter");
    const size_t length = std::strlen(name);
    if (length == 0 || length > kMaxName)
        Fail("Fail to set plugin name due to length parameter");
    // Only a name of 1 to 255 characters gets here; a 256-character name, for example, fails the
    // length test and the old name stays.
    m_name.Assign(name);
    return 0;
}

const char* CQORPlugIn::GetDescription() const
{
    return m_description.IsPresent() ? m_description.Value().GetText() : nullptr;
}

// An empty text empties the description and leaves its presence as it was.
int32_t CQORPlugIn::SetDescription(const char* description)
{
    if (description == nullptr)
        Fail("Fail to set plugin desc due to bad parameter");
    const size_t length = std::strlen(description);
    // The limit counts characters before the terminator: 1,023 passes, while 1,024 fails and
    // leaves the description as it was.
    if (length > kMaxDescription)
        Fail("Fail to set plugin desc due to length parameter");
    if (length == 0)
    {
        // Set marks the description present, so its former presence is saved first and put back
        // after.
        const bool present = m_description.IsPresent();
        m_description.Set(CInlineString());
        if (!present)
            m_description.ClearPresence();
        return 0;
    }
    m_description.Set(description);
    // A non-empty text returns its length, so "abc" gives 3; the empty text returns 0.
    return static_cast<int32_t>(length);
}

int32_t CQORPlugIn::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrict(enable, "Use NULL point when call get function");
}

// The new seal is copied before the held one goes, so a plug-in can be given its own seal. A copy that
// fails resets the plug-in and passes the failure on.
void CQORPlugIn::SetAttackerSeal(const IAttackerSeal* seal)
{
    ResetOnFailure([&] { m_seal.SetCopyOf(seal, New<CAttackerSeal>); }, [this] { Reset(); });
}
