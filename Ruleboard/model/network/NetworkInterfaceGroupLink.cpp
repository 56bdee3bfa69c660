/*
 * Implements the link from a connection to a network interface group. The link holds the group's
 * name as element text plus optional Enable and Include attributes. Import resets and then reads
 * the three values, and export writes them back under a NetworkInterfaceGroupLink element.
 */
#include "NetworkInterfaceGroupLink.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

int32_t CNetworkInterfaceGroupLink::Reset()
{
    m_enable.Clear();
    m_include.Clear();
    m_name.Clear();
    // Always 0, so callers can chain on it without a failure case.
    return 0;
}

// The name is written also when empty.
int32_t CNetworkInterfaceGroupLink::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "NetworkInterfaceGroupLink", "create NetworkInterfaceGroupLink element failed");
    out.ElementText(m_name.Get(), "set NetworkInterfaceGroupLink character data failed")
        .Int("Enable", m_enable, "set NetworkInterfaceGroupLink attribute Enable failed")
        .Int("Include", m_include, "set NetworkInterfaceGroupLink attribute include failed");
    return out.Close();
}

int32_t CNetworkInterfaceGroupLink::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.ElementText(&m_name, "import NetworkInterfaceGroupLink failed because no CharacterData");
    in.Int("Enable", &m_enable, "get NetworkInterfaceGroupLink attribute Enable failed due to bad value");
    in.Int("Include", &m_include, "get NetworkInterfaceGroupLink attribute Include failed due to bad value");
    // The result is that of the Include read, the last one made.
    return in.LastResult();
}

INetworkInterfaceGroupLink* CNetworkInterfaceGroupLink::CreateNew() const
{
    return new (std::nothrow) CNetworkInterfaceGroupLink;
}

// A link must name a group that fits the field; a failed copy leaves the link reset.
void CNetworkInterfaceGroupLink::ImportFromConfig(const INetworkInterfaceGroupLink* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("failed to import due to bad point");
    // The name is checked before any setter runs, so an unfit name fails with the link just reset.
    if (!LinkName::Fits(other->GetCharacterData()))
        Fail("import failed due to bad Character Data");
    SetCharacterData(other->GetCharacterData());
    using I = INetworkInterfaceGroupLink;
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetInclude, &I::SetInclude);
}

CInlineString CNetworkInterfaceGroupLink::Dump() const
{
    const CInlineString text =
        CInlineString("====== QOR NetworkInterfaceGroupLink Dump ======\n") + "Character Data:    " + m_name.Get();
    return DumpValue(DumpValue(text, "\nEnable:\t", m_enable, "not set"), "\nInclude:\t", m_include, "not set");
}
