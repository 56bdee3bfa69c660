/*
 * Holds a security rule group's name, description and owned, ordered list of rules, and moves them
 * between a data-manager element, another group and a text dump. Reading and copying both start
 * from Reset, so the old rules are not kept alongside the new ones. Rules are always created as
 * CSecurityRule through New. Indexed access goes through the list's kNullOrIgnore policy, and
 * SetEnableAt builds on GetAt.
 */
#include "SecurityRuleGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CSecurityRuleGroup::Reset()
{
    m_rules.Clear();
    m_name.Empty();
    m_description.Empty();
}

void CSecurityRuleGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first empties the list, so the rules read here are not appended to earlier ones.
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_name, IfFailed("get security rule group name failed"));
    in.Text("Description", &m_description, IfFailed("get security rule group description failed"));
    in.Children(m_rules, New<CSecurityRule>, ChildBy::kOpenElement, "get security rule handle failed",
                ResetAndRethrow());
}

int32_t CSecurityRuleGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "SecurityRuleGroup", "create security rule group element failed");
    out.Text("Name", m_name, "set security rule group name failed")
        .TextIfSet("Description", m_description, "set security rule group description failed")
        .Children(m_rules, PassOn());
    return out.Close();
}

ISecurityRuleGroup* CSecurityRuleGroup::CreateNew() const
{
    return new (std::nothrow) CSecurityRuleGroup;
}

void CSecurityRuleGroup::ImportFromConfig(const ISecurityRuleGroup* other)
{
    // Checked before Reset, since resetting first would empty the source as well.
    if (other == this)
        return;
    Reset();
    // The group has already been emptied by the time a NULL source reaches Fail.
    if (other == nullptr)
        Fail("Import failed because bad point");
    CopyValue<ISecurityRuleGroup>(*other, *this, &ISecurityRuleGroup::GetName, &ISecurityRuleGroup::SetName);
    CopyValue<ISecurityRuleGroup>(*other, *this, &ISecurityRuleGroup::GetDescription,
                                  &ISecurityRuleGroup::SetDescription);
    m_rules.CopyFrom(*other, New<CSecurityRule>, ResetAndRethrow(), [this] { Reset(); });
}

CInlineString CSecurityRuleGroup::Dump() const
{
    return DumpChildren(CInlineString("\n============security rule group dump========\nName: ") + m_name +
                            "\nDescription: " + m_description + "\nSecurity Rule:\n",
                        m_rules);
}

void CSecurityRuleGroup::Add(const ISecurityRule* rule)
{
    m_rules.AddCopy(rule, New<CSecurityRule>, PassOn());
}

void CSecurityRuleGroup::InsertAt(const ISecurityRule* rule, uint32_t index)
{
    m_rules.InsertCopy(index, rule, New<CSecurityRule>, PassOn());
}

ISecurityRule* CSecurityRuleGroup::GetAt(uint32_t index) const
{
    return m_rules.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CSecurityRuleGroup::RemoveAt(uint32_t index)
{
    m_rules.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

void CSecurityRuleGroup::SetEnableAt(uint32_t index, int32_t enable)
{
    // GetAt gives NULL for an index at or beyond the count, so such an index changes nothing.
    if (ISecurityRule* rule = GetAt(index))
        rule->SetEnable(&enable);
}
