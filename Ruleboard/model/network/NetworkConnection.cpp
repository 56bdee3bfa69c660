/*
 * Implements a network connection criterion: an optional integer status plus an optional owned
 * group link. ImportFromDm resets, then reads the ConnectionStatus attribute and the first
 * NetworkInterfaceGroupLink child, building the link with TryNew. ExportToDm writes both back
 * under a NetworkConnection element. ImportFromConfig copies another connection through its
 * getters and SetNetworkInterfaceGroupLink, which makes its own copy of the link.
 * SetConnectionStatus folds any number into online or offline, while both imports keep the number
 * as found.
 */
#include "NetworkConnection.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CNetworkConnection::Reset()
{
    m_status.Clear();
    m_link.Clear();
}

int32_t CNetworkConnection::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "NetworkConnection", "create NetworkConnection element failed");
    out.Int("ConnectionStatus", m_status, "set ConnectionStatus attribute failed").Child(m_link.Get(), PassOn());
    return out.Close();
}

// The status is kept as found. Only a status that is not a number fails; an empty one is absent.
void CNetworkConnection::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    if (in.Int("ConnectionStatus", &m_status) == Got::kBadValue && in.LastResult() == DM_BAD_VALUE_FORMAT)
        in.Fail("get Halberd CNetworkConnection attribute ConnectionStatus failed due to bad value");

    ChildIn link = in.FirstChild("NetworkInterfaceGroupLink");
    // A malformed value or an invalid path fails the whole import. Any other result without a
    // child leaves the link empty, as Reset left it.
    if (link.Result() == DM_BAD_VALUE_FORMAT || link.Result() == DM_INVALID_PATH)
        in.Fail("import action fail due to bad NetworkInterfaceGroupLink value in the profile");
    if (link)
        in.Child(m_link, TryNew<CNetworkInterfaceGroupLink>, link.Handle(),
                 "import action fail because unable to create CNetworkInterfaceGroupLink class", PassOn());
}

INetworkConnection* CNetworkConnection::CreateNew() const
{
    return new (std::nothrow) CNetworkConnection;
}

// The link is copied through the setter: a link that cannot be copied leaves none.
void CNetworkConnection::ImportFromConfig(const INetworkConnection* other)
{
    // There is no Reset here; the status and the link are each overwritten below.
    if (other == nullptr)
        Fail("Failed to Import(config) due to bad pointer");
    if (other == this)
        return;
    int32_t status = 0;
    // A -2 from the getter clears the status. Any other result stores the written number through
    // m_status.Set, bypassing SetConnectionStatus, so a 7 from another implementation stays 7.
    if (other->GetConnectionStatus(&status) == -2)
        m_status.Clear();
    else
        m_status.Set(status);
    INetworkInterfaceGroupLink* link = nullptr;
    m_link.Clear();
    SetNetworkInterfaceGroupLink(other->GetNetworkInterfaceGroupLink(&link) == 0 ? link : nullptr);
}

CInlineString CNetworkConnection::Dump() const
{
    CInlineString text("\n====== NetworkConnection Dump ======");
    // Any present value other than 1 prints OFFLINE, for example an imported 7.
    if (!m_status.IsPresent())
        text = text + "\nConnection status is not defined";
    else if (m_status.Value() == CONNECTION_STATUS_ONLINE)
        text = text + "\n Connection status: ONLINE";
    else
        text = text + "\n Connection status: OFFLINE";
    const INetworkInterfaceGroupLink* link = m_link.Get();
    return link != nullptr ? text + link->Dump() : text + "\n Does not contain NetworkInterfaceGroupLink subelement";
}

void CNetworkConnection::SetConnectionStatus(const int32_t* status)
{
    if (status == nullptr)
        Fail("Failed to SetConnectionStatus due to bad pointer");
    // Example: 5 is stored as 0 (offline) and 1 stays 1; an out-of-range value never reaches
    // m_status this way.
    m_status.Set(*status == CONNECTION_STATUS_ONLINE ? CONNECTION_STATUS_ONLINE : CONNECTION_STATUS_OFFLINE);
}

int32_t CNetworkConnection::GetConnectionStatus(int32_t* status) const
{
    return m_status.GetStrict(status, "Failed to GetConnectionStatus due to bad pointer");
}

int32_t CNetworkConnection::GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const
{
    if (link == nullptr)
        Fail("Failed to GetNetworkInterfaceGroupLink due to bad pointer");
    *link = m_link.Get();
    // The pointer is written in both cases, NULL when no link is held, and the result is 0 or -2
    // accordingly.
    return *link != nullptr ? 0 : -2;
}

// Copies first: a link that cannot be copied leaves the held one.
void CNetworkConnection::SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link)
{
    m_link.SetCopyOf(link, TryNew<CNetworkInterfaceGroupLink>, "Failed to create CNetworkInterfaceGroupLink object");
}
