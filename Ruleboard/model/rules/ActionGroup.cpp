/*
 * Holds an action group: a name, an optional description and an owned list of actions. ExportToDm
 * writes these as an "ActionGroup" element with one child per action, and ImportFromDm reads them
 * back, building each child as a CAction. m_descriptionPresent decides whether a description is
 * written or dumped, and only import and copy set it. The list helpers take the failure handling
 * that each step passes them, such as Wrap or WrapAndReset.
 */
#include "ActionGroup.h"

#include "ElementKit.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// Rejects null and any text over kMaxText bytes, so 1023 bytes passes and 1024 fails.
bool FitsSetter(const char* text)
{
    return text != nullptr && std::strlen(text) <= CActionGroup::kMaxText;
}

}  // namespace

void CActionGroup::Reset()
{
    m_actions.Clear();
    m_name.Empty();
    m_description.Empty();
    // Clearing the flag keeps a description from an earlier import from being written after a
    // re-import that lacks one.
    m_descriptionPresent = false;
}

int32_t CActionGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ActionGroup", "create action group element failed");
    out.Text("Name", m_name, "set action group name failed");
    if (m_descriptionPresent)
        out.Text("Description", m_description, "set action group description failed");
    // Each action in list order becomes a child element.
    out.Children(m_actions, Wrap("Fail to export to profile"));
    return out.Close();
}

void CActionGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_name, IfFailed("get action group name failed"));
    if (in.Text("Description", &m_description,
                IfBadValue("get action group description failed due to bad group description value")) == Got::kValue)
        m_descriptionPresent = true;
    // Each child is opened as an element and filled into a new CAction.
    in.Children(m_actions, New<CAction>, ChildBy::kOpenElement, "get action handle failed",
                WrapAndReset("Fail to import from profile"));
}

IActionGroup* CActionGroup::CreateNew() const
{
    return new (std::nothrow) CActionGroup;
}

void CActionGroup::ImportFromConfig(const IActionGroup* other)
{
    if (other == nullptr)
        Fail(" Import config failed");
    if (other == this)
        return;
    Reset();
    // The lambda is handed to CopyFrom along with WrapAndReset, so the list helper can call this
    // group's Reset.
    const auto reset = [this] { Reset(); };
    // The source's texts as they are: the setters' length limit is for what a user types, and a name or
    // description read from a profile may be longer.
    m_name.Assign(TextOf(other->GetName()));
    // GetDescription writes straight into m_description and returns 0 only when the source has
    // one; on any other result the flag stays false.
    if (other->GetDescription(&m_description) == 0)
        m_descriptionPresent = true;
    m_actions.CopyFrom(*other, New<CAction>, WrapAndReset("Fail to import"), reset);
}

CInlineString CActionGroup::Dump() const
{
    // A description given only through SetDescription still dumps as "None", because the flag
    // stays clear.
    return DumpChildren(CInlineString("\nActionGroup dump:\nName: ") + m_name + "\nDescription: " +
                            (m_descriptionPresent ? m_description.GetText() : "None"),
                        m_actions);
}

void CActionGroup::SetName(const char* name)
{
    if (!FitsSetter(name))
        Fail(" set group name failed");
    m_name.Assign(name);
}

// A NULL out gives -1.
int32_t CActionGroup::GetDescription(CInlineString* description) const
{
    if (description == nullptr)
        return -1;
    description->Empty();
    if (!m_descriptionPresent)
        return -2;
    description->Append(m_description);
    return 0;
}

// The text only: whether the description is written stays as import or copy left it.
void CActionGroup::SetDescription(const char* description)
{
    if (!FitsSetter(description))
        Fail(" set group description failed");
    m_description.Assign(description);
}

IAction* CActionGroup::GetAt(uint32_t index) const
{
    // A bad index is handled by kNullOrIgnore rather than failing.
    return m_actions.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CActionGroup::Add(const IAction* action)
{
    if (action == nullptr)
        Fail(" add action failed");
    // Each added action is stored as a copy built into a new CAction, so the caller keeps its own
    // object.
    m_actions.AddCopy(action, New<CAction>, Wrap("Fail to import from a new action"));
}

void CActionGroup::InsertAt(uint32_t index, const IAction* action)
{
    // A null action is ignored here, where Add fails on null.
    if (action != nullptr)
        m_actions.InsertCopy(index, action, New<CAction>, Wrap("Fail to import"));
}

void CActionGroup::RemoveAt(uint32_t index)
{
    m_actions.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

void CActionGroup::SetEnableAt(uint32_t index, int32_t enable)
{
    // An index past the end is ignored silently.
    if (index < m_actions.Count())
        RunChildStep(Wrap("Fail to enable"), [&] { m_actions.Item(index)->SetEnable(enable); }, NoReset, NoReset);
}
