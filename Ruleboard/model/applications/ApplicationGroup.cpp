/*
 * Stores an application group as an ApplicationGroup element: Name, Description only when set,
 * then one child per application. Import reads that element back after a Reset. ImportFromConfig
 * copies another group, and Dump prints the group. Applications sit in an OwnedList of copies. Add
 * and InsertAt copy the given item into a new CApplicationItem. GetAt, RemoveAt and SetEnableAt
 * pass kNullOrIgnore for an index out of range.
 */
#include "ApplicationGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CApplicationGroup::Reset()
{
    m_applications.Clear();
    m_name.Empty();
    m_description.Empty();
}

int32_t CApplicationGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // Name is written even when empty. An empty Description is skipped, and a later import leaves
    // it empty either way.
    ElementOut out(dm, parent, "ApplicationGroup", "create application group element failed");
    out.Text("Name", m_name, "set application group name failed")
        .TextIfSet("Description", m_description, "set application group description failed")
        .Children(m_applications, Wrap("fail to export to DM"));
    return out.Close();
}

void CApplicationGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Resets first, so a field missing from the element ends up empty instead of keeping the
    // previous value.
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_name, IfFailed("get application group name failed"));
    // A failed Name read is refused, but only a bad Description value is refused, so a group
    // without Description imports.
    in.Text("Description", &m_description, IfBadValue("get <ApplicationGroup> description failed due to bad value"));
    // Each child element is opened and read into a new CApplicationItem. A failing child's error
    // is wrapped and passed on.
    in.Children(m_applications, New<CApplicationItem>, ChildBy::kOpenElement, "get application handle failed",
                WrapAndReset("fail to import"));
}

IApplicationGroup* CApplicationGroup::CreateNew() const
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) CApplicationGroup;
}

// Name and Description are copied as they are, empty ones included. A NULL source is refused and
// changes nothing.
void CApplicationGroup::ImportFromConfig(const IApplicationGroup* other)
{
    // Without this return, the Reset below would clear the source before it is copied.
    if (other == this)
        return;
    if (other == nullptr)
        Fail("failed to import due to bad point");
    Reset();
    // GetName and GetDescription never return NULL, so both setters always assign.
    SetName(other->GetName());
    SetDescription(other->GetDescription());
    // The last argument resets this group, so a copy that fails partway does not leave a partial
    // list.
    m_applications.CopyFrom(*other, New<CApplicationItem>, WrapAndReset("fail to import from another object"),
                            [this] { Reset(); });
}

CInlineString CApplicationGroup::Dump() const
{
    return DumpChildren(CInlineString("\napplication group dump:\nName: ") + m_name + "\nDescription: " + m_description,
                        m_applications);
}

void CApplicationGroup::SetName(const char* name)
{
    // A NULL name is ignored and the current name stays.
    if (name != nullptr)
        m_name.Assign(name);
}

void CApplicationGroup::SetDescription(const char* description)
{
    if (description != nullptr)
        m_description.Assign(description);
}

IApplicationItem* CApplicationGroup::GetAt(uint32_t index) const
{
    return m_applications.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CApplicationGroup::Add(const IApplicationItem* application)
{
    m_applications.AddCopy(application, New<CApplicationItem>, PassOn());
}

void CApplicationGroup::InsertAt(uint32_t index, const IApplicationItem* application)
{
    m_applications.InsertCopy(index, application, New<CApplicationItem>, PassOn());
}

void CApplicationGroup::RemoveAt(uint32_t index)
{
    m_applications.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

void CApplicationGroup::SetEnableAt(uint32_t index, int32_t enable)
{
    // An index out of range gives null from GetAt, so nothing changes.
    if (IApplicationItem* application = GetAt(index))
        application->SetEnable(&enable);
}
