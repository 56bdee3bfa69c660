/*
 * Exports, imports, copies and dumps an arbitration rule group link, whose one piece of data is
 * the linked group's name, held as the element's text.
 */
#include "ArbitrationRuleGroupLink.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

int32_t CArbitrationRuleGroupLink::Reset()
{
    m_name.Clear();
    return 0;
}

int32_t CArbitrationRuleGroupLink::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // Checked before the element is created, so nothing at all is written for a link with an empty
    // name.
    if (m_name.IsEmpty())
        Fail("ArbitrationRuleGroupLink name is null");
    ElementOut out(dm, parent, "ArbitrationRuleGroupLink", "create ArbitrationRuleGroupLink element failed");
    out.ElementText(m_name.Get(), "set ArbitrationRuleGroupLink character data failed");
    return out.Close();
}

void CArbitrationRuleGroupLink::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset comes first, so bad parameters leave the link with an empty name.
    Reset();
    if (dm == nullptr || h == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("import ArbitrationRuleGroupLink failed due to bad parameters");
    ElementIn in(dm, h, this);
    in.ElementText(&m_name, "import ArbitrationRuleGroupLink failed because no character name");
}

IArbitrationRuleGroupLink* CArbitrationRuleGroupLink::CreateNew() const
{
    return new (std::nothrow) CArbitrationRuleGroupLink;
}

void CArbitrationRuleGroupLink::ImportFromConfig(const IArbitrationRuleGroupLink* other)
{
    // Tested before Reset, which would otherwise empty the source itself.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import failed due to bad point");
    // Copied through the setter, so the source's name goes through the same cut at 1,023
    // characters.
    SetCharacterData(other->GetCharacterData());
}

CInlineString CArbitrationRuleGroupLink::Dump() const
{
    return CInlineString("\n====== ArbitrationRuleGroupLink Dump ======") + "\nCharacterData: " + m_name.Get();
}
