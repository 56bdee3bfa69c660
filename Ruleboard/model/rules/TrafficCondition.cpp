/*
 * Holds a traffic condition's three optional owned children: a host link, a service and a service
 * group link, each made as a copy through New. Export writes a TrafficCondition element with the
 * children in that order. Import resets, then reads the first child of each name in the same
 * order. Copying resets, then takes each child the source holds. Dump lists only the children that
 * are present.
 */
#include "TrafficCondition.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CTrafficCondition::Reset()
{
    m_hosts.Clear();
    m_service.Clear();
    m_serviceGroupLink.Clear();
}

int32_t CTrafficCondition::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "TrafficCondition", "create trafficcondition element failed");
    out.Child(m_hosts.Get(), PassOn()).Child(m_service.Get(), PassOn()).Child(m_serviceGroupLink.Get(), PassOn());
    return out.Close();
}

// A failing host link or service leaves what was read before it; a failing service group link resets.
void CTrafficCondition::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    const ElementIn in(dm, h, this);
    // A bad value reported by ReadFirstChild for Hosts becomes a failure with this element's own
    // message; Services is handled the same way below.
    if (IsBadValue(ReadFirstChild(in, "Hosts", m_hosts, New<CHostLink>, PassOn())))
        in.Fail("get <TrafficCondition>'s sub element <Hosts> failed due to bad value");
    if (IsBadValue(ReadFirstChild(in, "Services", m_service, New<CSrService>, PassOn())))
        in.Fail("get <TrafficCondition>'s sub element <Service> failed due to bad value");
    // Read last and with WrapAndReset, so unlike Hosts and Services its failure carries its own
    // wrapping message.
    ReadFirstChild(in, "ServiceGroupLink", m_serviceGroupLink, New<CServiceGroupLink>,
                   WrapAndReset("failed to import ServiceGroupLink from DM"));
}

ITrafficCondition* CTrafficCondition::CreateNew() const
{
    return new (std::nothrow) CTrafficCondition;
}

void CTrafficCondition::ImportFromConfig(const ITrafficCondition* other)
{
    // Checked before Reset, which would otherwise empty the source as well.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    IHostLink* hosts = nullptr;
    // When a getter returns nonzero, NULL is passed, and the child stays removed as Reset left it.
    SetHosts(other->GetHosts(&hosts) == 0 ? hosts : nullptr);
    ISrService* service = nullptr;
    SetServices(other->GetServices(&service) == 0 ? service : nullptr);
    IServiceGroupLink* link = nullptr;
    SetServiceGroupLink(other->GetServiceGroupLink(&link) == 0 ? link : nullptr);
}

CInlineString CTrafficCondition::Dump() const
{
    CInlineString text("=========TrafficCondition Dump===========\n");
    // Absent children add nothing, so an empty condition dumps only the header line.
    if (m_hosts.Get() != nullptr)
        text = text + m_hosts.Get()->Dump();
    if (m_service.Get() != nullptr)
        text = text + m_service.Get()->Dump();
    if (m_serviceGroupLink.Get() != nullptr)
        text = text + m_serviceGroupLink.Get()->Dump();
    return text;
}

int32_t CTrafficCondition::GetHosts(IHostLink** hosts) const { return GetHeld(m_hosts, hosts); }
void CTrafficCondition::SetHosts(const IHostLink* hosts) { m_hosts.SetCopyOf(hosts, New<CHostLink>); }
int32_t CTrafficCondition::GetServices(ISrService** service) const { return GetHeld(m_service, service); }
void CTrafficCondition::SetServices(const ISrService* service) { m_service.SetCopyOf(service, New<CSrService>); }

int32_t CTrafficCondition::GetServiceGroupLink(IServiceGroupLink** link) const
{
    return GetHeld(m_serviceGroupLink, link);
}

void CTrafficCondition::SetServiceGroupLink(const IServiceGroupLink* link)
{
    m_serviceGroupLink.SetCopyOf(link, New<CServiceGroupLink>);
}
