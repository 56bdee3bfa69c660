/*
 * Implements a service group link whose only state is a name: it writes the name as the element's
 * text, reads it back, copies it from another link and dumps it.
 */
#include "ServiceGroupLink.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

int32_t CServiceGroupLink::Reset()
{
    m_name.Clear();
    return 0;
}

// The name is written also when empty.
void CServiceGroupLink::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ServiceGroupLink", "create ServiceGroupLink element failed");
    out.ElementText(m_name.Get(), "set ServiceGroupLink character data failed");
    out.Close();
}

// An element without text is a link with an empty name, as the export writes it.
void CServiceGroupLink::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset comes before the parameter check, so a bad handle or NULL manager leaves the name
    // empty.
    Reset();
    if (dm == nullptr || h == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("import ServiceGroupLink failed due to bad parameters");
    ElementIn in(dm, h, this);
    in.ElementTextOrEmpty(&m_name, "import ServiceGroupLink failed because no character name");
}

IServiceGroupLink* CServiceGroupLink::CreateNew() const
{
    // With std::nothrow a failed allocation gives NULL instead of throwing.
    return new (std::nothrow) CServiceGroupLink;
}

void CServiceGroupLink::ImportFromConfig(const IServiceGroupLink* other)
{
    // A self-copy returns first, since Reset would clear the name before it could be read.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import failed due to bad point");
    SetCharacterData(other->GetCharacterData());
}

CInlineString CServiceGroupLink::Dump() const
{
    return CInlineString("\n====== ServiceGroupLink Dump ======") + "\nCharacterData: " + m_name.Get();
}
