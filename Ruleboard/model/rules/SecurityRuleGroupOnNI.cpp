/*
 * Binds a security rule group, named by text, to an optional network interface and an optional
 * network interface group link, with an Enable flag. Import and copy both reset first and then
 * fill in Enable, the group name, the interface and the link, in that order. The interface and
 * link are owned copies made through New. Export writes Enable and the link text, then passes both
 * children to Child.
 */
#include "SecurityRuleGroupOnNI.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CSecurityRuleGroupOnNI::Reset()
{
    m_enable.Clear();
    m_groupLink.Empty();
    m_networkInterface.Clear();
    m_interfaceGroupLink.Clear();
}

int32_t CSecurityRuleGroupOnNI::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "SecurityRuleGroupOnNI", "create securityrulegroupOnNI element failed");
    out.Int("Enable", m_enable, "set securityrulegroupOnNI Enable attribute failed");
    out.SubElement("SecurityRuleGroupLink", "create securityrulegrouplink element failed")
        .ElementText(m_groupLink, "set securityrulegrouplink value failed");
    out.Child(m_networkInterface.Get(), PassOn()).Child(m_interfaceGroupLink.Get(), PassOn());
    return out.Close();
}

// Without a "SecurityRuleGroupLink" child, Enable stays as read; a failing network interface or
// interface group link leaves what was read before it.
void CSecurityRuleGroupOnNI::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <SecurityGroupOnNI> attribute failed due to bad value");
    {
        ChildIn link = in.FirstChild("SecurityRuleGroupLink");
        // A missing link element fails the whole import after Enable has already been read.
        if (!link)
            Fail("Get securityrulegrouplink element handle failed");
        link.ElementText(&m_groupLink, IfFailed("Get securityrulegrouplink value failed"));
    }
    ReadFirstChild(in, "NetworkInterface", m_networkInterface, New<CNetworkInterface>, PassOn());
    ReadFirstChild(in, "NetworkInterfaceGroupLink", m_interfaceGroupLink, New<CNetworkInterfaceGroupLink>, PassOn());
}

ISecurityRuleGroupOnNI* CSecurityRuleGroupOnNI::CreateNew() const
{
    return new (std::nothrow) CSecurityRuleGroupOnNI;
}

void CSecurityRuleGroupOnNI::ImportFromConfig(const ISecurityRuleGroupOnNI* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    int32_t enable = 0;
    // GetEnable gives 0 only when the source's Enable is present. Otherwise NULL is passed, so
    // Enable stays absent here too: a source read without an Enable attribute copies as absent.
    SetEnable(other->GetEnable(&enable) == 0 ? &enable : nullptr);
    SetSecurityRuleGroupLink(other->GetSecurityRuleGroupLink());
    SetNetworkInterface(other->GetNetworkInterface());
    INetworkInterfaceGroupLink* link = nullptr;
    // Only a held link is copied; without one, the link removed by Reset stays removed.
    if (other->GetNetworkInterfaceGroupLink(&link) == 0)
        SetNetworkInterfaceGroupLink(link);
}

CInlineString CSecurityRuleGroupOnNI::Dump() const
{
    CInlineString text = DumpValue(CInlineString("\n===========SecurityRuleGroupOnNI============="), "\nEnable : ",
                                   m_enable, "NONE") +
                         "\nSecurityRuleGroupLink: " + m_groupLink;
    if (m_networkInterface.Get() != nullptr)
        text = text + m_networkInterface.Get()->Dump();
    // This newline is added whether or not either child is held.
    text = text + "\n";
    if (m_interfaceGroupLink.Get() != nullptr)
        text = text + m_interfaceGroupLink.Get()->Dump();
    return text + "\n";
}

int32_t CSecurityRuleGroupOnNI::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrictOrDefault(enable, "Invalid paramter (NULL)", -1);
}

void CSecurityRuleGroupOnNI::SetNetworkInterface(const INetworkInterface* ni)
{
    m_networkInterface.SetCopyOf(ni, New<CNetworkInterface>);
}

int32_t CSecurityRuleGroupOnNI::GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const
{
    // Gives -1 when no link is held, where the traffic condition getters give -2.
    return GetHeld(m_interfaceGroupLink, link, -1);
}

void CSecurityRuleGroupOnNI::SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link)
{
    m_interfaceGroupLink.SetCopyOf(link, New<CNetworkInterfaceGroupLink>);
}
