/*
 * Holds a named group of arbitration rules owned in m_rules and moves it between a data-manager
 * element, another group reached through the interface, and a dump. The name is required: export
 * refuses an empty one, and import rejects a missing or empty one. Add, InsertAt and CopyFrom
 * store copies made with the CArbitrationRule factory, so callers keep what they pass in. Reset
 * clears the description's presence and the rules, but not the name.
 */
#include "ArbitrationRuleGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CArbitrationRuleGroup::Reset()
{
    m_description.ClearPresence();
    m_rules.Clear();
}

int32_t CArbitrationRuleGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ArbitrationRuleGroup", "create ArbitrationRuleGroup element failed");
    // An empty name fails only after the element has been created, before any attribute is
    // written.
    if (m_name.GetLength() == 0)
        Fail("ArbitrationRuleGroup name is null");
    out.Text("Name", m_name, "Export ArbitrationRuleGroup attribute Name failed");
    if (m_description.IsPresent())
        out.Text("Description", m_description.Value(), "Export ArbitrationRuleGroup attribute Description failed");
    out.Children(m_rules, Wrap("Fail to export to profile"));
    return out.Close();
}

// A failed import keeps the name the group had (or the one just read).
void CArbitrationRuleGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    CInlineString name;
    // Failing to get a value or getting an empty text both end in the same failure.
    if (in.Text("Name", &name, IfFailed("Import ArbitrationRuleGroup attribute Name failed")) != Got::kValue ||
        name.GetLength() == 0)
        in.Fail("Import ArbitrationRuleGroup attribute Name failed, you mustn't let it be empty");
    m_name = name;
    ReadPresentText(in, "Description", &m_description,
                    IfFailed("Import <ArbitrationRuleGroup> attribute description failed due to bad value"));
    // Rules are read from child elements, each into a new CArbitrationRule; a failure is wrapped
    // and the group reset.
    in.Children(m_rules, New<CArbitrationRule>, ChildBy::kOpenElement, "failed to enum element",
                WrapAndReset("failed to import from DM"));
}

IArbitrationRuleGroup* CArbitrationRuleGroup::CreateNew() const
{
    return new (std::nothrow) CArbitrationRuleGroup;
}

void CArbitrationRuleGroup::ImportFromConfig(const IArbitrationRuleGroup* other)
{
    // The null check comes before Reset, so a null source leaves the group unchanged.
    if (other == nullptr)
        Fail(" Import config failed");
    if (other == this)
        return;
    Reset();
    // The name is copied first; if that step fails, the group is reset.
    RunChildStep(WrapAndReset("Fail to import name"), [&] { SetName(other->GetName()); }, NoReset,
                 [this] { Reset(); });
    using I = IArbitrationRuleGroup;
    CopyValue<I>(*other, *this, &I::GetDescription, &I::SetDescription);
    // Each source rule is copied through the interface; a failure resets this group.
    m_rules.CopyFrom(*other, New<CArbitrationRule>, WrapAndReset("Fail to import"), [this] { Reset(); });
}

CInlineString CArbitrationRuleGroup::Dump() const
{
    const CInlineString text = CInlineString("====== ArbitrationRuleGroup Dump ======\n") + "Name: " + m_name;
    // An absent description dumps as "None", followed by each rule's dump separated by newlines.
    return DumpChildren(DumpValue(text, "\nDescription: ", m_description, "None") + "\n", m_rules, "\n");
}

IArbitrationRule* CArbitrationRuleGroup::GetAt(uint32_t index) const
{
    // An out-of-range index is passed OnBadIndex::kThrow rather than returning null.
    return m_rules.GetAt(index, OnBadIndex::kThrow);
}

void CArbitrationRuleGroup::Add(const IArbitrationRule* rule)
{
    if (rule == nullptr)
        Fail(" add newArbitrationRule failed");
    m_rules.AddCopy(rule, New<CArbitrationRule>, Wrap("Fail to import from a new pArbitrationRule"));
}

void CArbitrationRuleGroup::InsertAt(uint32_t index, const IArbitrationRule* rule)
{
    // A null rule is ignored here, whereas Add fails on one.
    if (rule != nullptr)
        m_rules.InsertCopy(index, rule, New<CArbitrationRule>, Wrap("Fail to import"));
}

void CArbitrationRuleGroup::RemoveAt(uint32_t index)
{
    m_rules.RemoveAt(index, OnBadIndex::kThrow);
}

void CArbitrationRuleGroup::SetName(const char* name)
{
    // Null fails, but an empty string is accepted here even though export later rejects an empty
    // name.
    if (name == nullptr)
        Fail(" set ArbitrationRule group name failed");
    m_name.Assign(name);
}

int32_t CArbitrationRuleGroup::GetDescription(CInlineString* description) const
{
    return GetTextIfPresent(m_description, description,
                            "Invalid paramter (NULL) in get Arbitration Rule Group Description");
}
