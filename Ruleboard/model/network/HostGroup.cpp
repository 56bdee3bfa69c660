/*
 * Reads and writes a HostGroup element: Name always, Description when it is set, then one child
 * element per host in list order. Import resets the group, reads both texts, and builds each child
 * as a new CHost that imports itself. ImportFromConfig and Add copy hosts into new CHost objects,
 * so the group never holds the caller's objects. A failing host import or copy resets the whole
 * group.
 */
#include "HostGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CHostGroup::Reset()
{
    m_hosts.Clear();
    m_name.Empty();
    m_description.Empty();
}

void CHostGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "HostGroup", "create host group element failed");
    // A failing host export is answered through Wrap with this message.
    out.Text("Name", m_name, "set host group name failed")
        .TextIfSet("Description", m_description, "set host group description failed")
        .Children(m_hosts, Wrap("Fail to export to profile"));
    out.Close();
}

void CHostGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_name, IfFailed("get host group name failed"));
    // Only a bad value fails; a missing description leaves the empty one.
    in.Text("Description", &m_description, IfBadValue("get <HostGroup> description failed due to bad value."));
    // Each child element is opened and imported into a new CHost. A failure is answered by
    // WrapAndReset, which also takes the group back to empty.
    in.Children(m_hosts, New<CHost>, ChildBy::kOpenElement, "get host handle failed",
                WrapAndReset("Fail to import from profile"));
}

IHostGroup* CHostGroup::CreateNew() const
{
    return new (std::nothrow) CHostGroup;
}

// The name as the source holds it, the empty one included: a group read without a name is written
// back so, and its copy must be too. Only SetName, for what a user gives, refuses an empty name.
void CHostGroup::ImportFromConfig(const IHostGroup* other)
{
    if (other == this)
        return;
    Reset();
    // Reset has already run, so a null source leaves the group empty when it fails.
    if (other == nullptr)
        Fail("set host group name failed");
    m_name.Assign(TextOf(other->GetName()));
    // SetDescription ignores null, so a source with no description leaves the empty one.
    SetDescription(other->GetDescription());
    // The hosts are copied in order into new CHost objects; a failing copy resets the group
    // through the lambda.
    m_hosts.CopyFrom(*other, New<CHost>, WrapAndReset("Fail to import from another config"), [this] { Reset(); });
}

CInlineString CHostGroup::Dump() const
{
    return DumpChildren(CInlineString("\n============host group dump========\nName: ") + m_name + "\nDescription: " +
                            m_description,
                        m_hosts);
}

void CHostGroup::SetName(const char* name)
{
    // A name that IsEmpty refuses fails and keeps the old name.
    if (IsEmpty(name))
        Fail("set host group name failed");
    m_name.Assign(name);
}

void CHostGroup::SetDescription(const char* description)
{
    if (description != nullptr)
        m_description.Assign(description);
}

IHost* CHostGroup::GetAt(uint32_t index) const
{
    // An index out of range is handled by the kNullOrIgnore policy rather than by failing.
    return m_hosts.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CHostGroup::Add(const IHost* host)
{
    // Adds a copy made into a new CHost; a failure is answered by PassOn.
    m_hosts.AddCopy(host, New<CHost>, PassOn());
}

void CHostGroup::InsertAt(uint32_t index, const IHost* host)
{
    m_hosts.InsertCopy(index, host, New<CHost>, PassOn());
}

void CHostGroup::RemoveAt(uint32_t index)
{
    m_hosts.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}
