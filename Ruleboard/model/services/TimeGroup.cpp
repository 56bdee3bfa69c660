/*
 * Implements the time group: a name, an optional description and an owned list of time items.
 * Import from the data manager and from another group both start with Reset and then fill name,
 * description and items in that order, the same order in which export writes them under a
 * "TimeGroup" element. Items are built with New<CTimeItem> and filled from the given ones on every
 * path that adds them, and index calls go through the list with the kNullOrIgnore option.
 */
#include "TimeGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CTimeGroup::Reset()
{
    // The items are cleared as well as both texts, unlike RemoveAll, which leaves the texts.
    m_items.Clear();
    m_name.Empty();
    m_description.Empty();
}

void CTimeGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "TimeGroup", "create time group element failed");
    // The name is written even when empty, the description only when set, then one child per item.
    out.Text("Name", m_name, "set time group name failed")
        .TextIfSet("Description", m_description, "set time group description failed")
        .Children(m_items, Wrap("Fail to export to profile"));
    out.Close();
}

// A child without a handle keeps the items read before it.
void CTimeGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Done first so a group read twice keeps nothing from before.
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_name, IfFailed("get time group name failed"));
    in.Text("Description", &m_description, IfBadValue("get <TimeGroup> attribute Description failed due to bad value"));
    // Items are child elements opened by position, each built with New<CTimeItem>.
    in.Children(m_items, New<CTimeItem>, ChildBy::kOpenElement, "get time handle failed", OnNoHandle::kKeepRead,
                WrapAndReset("Fail to import from profile"));
}

ITimeGroup* CTimeGroup::CreateNew() const
{
    return new (std::nothrow) CTimeGroup;
}

// A failing item copy goes on unchanged and leaves the items copied before it.
void CTimeGroup::ImportFromConfig(const ITimeGroup* other)
{
    // Null is tested before the self-test, so a null source fails instead of returning.
    if (other == nullptr)
        Fail("failed to import due to bad point");
    if (other == this)
        return;
    Reset();
    SetName(other->GetName());
    SetDescription(other->GetDescription());
    m_items.CopyFrom(*other, New<CTimeItem>, PassOn(), NoReset);
}

CInlineString CTimeGroup::Dump() const
{
    return DumpChildren(CInlineString("\n==============time group dump==========:\nName: ") + m_name +
                            "\nDescription: " + m_description,
                        m_items);
}

void CTimeGroup::SetName(const char* name)
{
    // A null name keeps the current one; after Reset in ImportFromConfig that means an empty name.
    if (name != nullptr)
        m_name.Assign(name);
}

void CTimeGroup::SetDescription(const char* description)
{
    if (description != nullptr)
        m_description.Assign(description);
}

ITimeItem* CTimeGroup::GetAt(uint32_t index) const
{
    return m_items.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CTimeGroup::Add(const ITimeItem* item)
{
    m_items.AddCopy(item, New<CTimeItem>, PassOn());
}

void CTimeGroup::InsertAt(uint32_t index, const ITimeItem* item)
{
    m_items.InsertCopy(index, item, New<CTimeItem>, PassOn());
}

void CTimeGroup::RemoveAt(uint32_t index)
{
    m_items.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

void CTimeGroup::SetEnableAt(uint32_t index, int32_t enable)
{
    // An index at or past Count does nothing.
    if (index < m_items.Count())
        m_items.Item(index)->SetEnable(enable);
}
