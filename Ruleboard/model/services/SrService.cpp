/*
 * Implements the service that holds at most one raw service or the port-scan marker. Each setter
 * and each import calls Reset before storing anything new, which keeps that single-kind rule.
 * GetServiceType finds the kind by testing the slots in a fixed order, and Dump and
 * ImportFromConfig switch on that kind. ImportFromDm reads only the first child of the "Services"
 * element and picks the slot by its name, ignoring case; ExportToDm hands every slot to the output
 * element and adds PortScan when the marker is nonzero.
 */
#include "SrService.h"

#include "ElementKit.h"

#include <strings.h>

#include <new>

using namespace rbkit;

namespace {

// Passed by both the import path and Replace for when allocating a raw service gives null.
constexpr const char* kNoMemory = "create raw service failed, out of memory";

// A child name of at most 63 bytes, as the element names of the raw services are.
constexpr uint32_t kNameSize = 64;

}  // namespace

// Clears all five raw-service slots and the port-scan marker, which leaves GetServiceType at
// SR_SERVICE_NONE.
void CSrService::Reset()
{
    m_ip.Clear();
    m_tcp.Clear();
    m_udp.Clear();
    m_icmp.Clear();
    m_ethernet.Clear();
    m_portScan = 0;
}

void CSrService::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "Services", "create services element failed");
    out.Child(m_ip.Get(), PassOn())
        .Child(m_tcp.Get(), PassOn())
        .Child(m_udp.Get(), PassOn())
        .Child(m_icmp.Get(), PassOn())
        .Child(m_ethernet.Get(), PassOn());
    // Only the presence of PortScan is written, not its value, so any nonzero marker, say 7, reads
    // back as 1.
    if (m_portScan != 0)
        out.SubElement("PortScan", "create portscan element failed");
    out.Close();
}

void CSrService::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Done first, so an empty or unknown child leaves no earlier service behind.
    Reset();
    ElementIn in(dm, h, this);
    // An empty "Services" element is what an empty service writes. A count that fails (a bad handle)
    // is no empty service: the child lookup below reports it.
    uint32_t count = 0;
    const int32_t counted = dm->CountChildElements(h, nullptr, &count);
    if ((counted == DM_NO_MORE_ITEMS || counted == DM_NO_CHILDREN_TO_ENUM) && count == 0)
        return;
    HandleGuard child(dm, OpenChild(dm, h, ChildBy::kEnumElement, 0));
    if (child.Get() == 0)
        in.Fail("get service child handle failed");
    // Zero-filled so a short name is terminated; length starts at the buffer size so
    // GetElementName is bounded by it.
    char name[kNameSize] = {};
    uint32_t length = sizeof name;
    if (dm->GetElementName(child.Get(), name, &length) != DM_OK)
        in.Fail("get service child name failed");
    // Forces a terminator even when the name fills all 64 bytes, so strcasecmp below stays inside
    // the buffer.
    name[sizeof name - 1] = '\0';

    // Case is ignored, so "rawtcp" also selects the TCP slot; each raw kind is allocated with
    // TryNew and read from the child handle, with ResetAndRethrow on failure.
    if (strcasecmp(name, "RawIp") == 0)
        in.Child(m_ip, TryNew<CSrRawIp>, child.Get(), kNoMemory, ResetAndRethrow());
    else if (strcasecmp(name, "RawTcp") == 0)
        in.Child(m_tcp, TryNew<CSrRawTcp>, child.Get(), kNoMemory, ResetAndRethrow());
    else if (strcasecmp(name, "RawUdp") == 0)
        in.Child(m_udp, TryNew<CSrRawUdp>, child.Get(), kNoMemory, ResetAndRethrow());
    else if (strcasecmp(name, "RawIcmp") == 0)
        in.Child(m_icmp, TryNew<CSrRawIcmp>, child.Get(), kNoMemory, ResetAndRethrow());
    else if (strcasecmp(name, "PortScan") == 0)
        m_portScan = 1;
    else if (strcasecmp(name, "RawEthernet") == 0)
        in.Child(m_ethernet, TryNew<CSrRawEthernet>, child.Get(), kNoMemory, ResetAndRethrow());
}

ISrService* CSrService::CreateNew() const
{
    return new (std::nothrow) CSrService;
}

void CSrService::ImportFromConfig(const ISrService* other)
{
    // Returns before Reset, which would otherwise empty the very service being copied.
    if (other == this)
        return;
    Reset();
    // A null source leaves the service empty instead of failing, unlike CTimeGroup, which fails on
    // null.
    if (other == nullptr)
        return;
    // The source's GetServiceType picks the one kind to copy; the raw-kind setters make their own
    // copy through Replace, and SR_SERVICE_NONE leaves this service empty.
    switch (other->GetServiceType())
    {
    case SR_SERVICE_RAW_IP:
        SetRawIp(other->GetRawIp());
        break;
    case SR_SERVICE_RAW_TCP:
        SetRawTcp(other->GetRawTcp());
        break;
    case SR_SERVICE_RAW_UDP:
        SetRawUdp(other->GetRawUdp());
        break;
    case SR_SERVICE_RAW_ICMP:
        SetRawIcmp(other->GetRawIcmp());
        break;
    case SR_SERVICE_PORT_SCAN:
        SetPortScan(other->GetPortScan());
        break;
    case SR_SERVICE_RAW_ETHERNET:
        SetRawEthernet(other->GetRawEthernet());
        break;
    default:
        break;
    }
}

CInlineString CSrService::Dump() const
{
    const CInlineString header("===============SrService Dump=============\n");
    // The held service is dereferenced only for the kind GetServiceType found set, so its pointer
    // is non-null there.
    switch (GetServiceType())
    {
    case SR_SERVICE_RAW_IP:
        return header + m_ip.Get()->Dump();
    case SR_SERVICE_RAW_TCP:
        return header + m_tcp.Get()->Dump();
    case SR_SERVICE_RAW_UDP:
        return header + m_udp.Get()->Dump();
    case SR_SERVICE_RAW_ICMP:
        return header + m_icmp.Get()->Dump();
    case SR_SERVICE_PORT_SCAN:
        return header + "PortScan service is TRUE\n";
    case SR_SERVICE_RAW_ETHERNET:
        return header + m_ethernet.Get()->Dump();
    default:
        return header + "no service\n";
    }
}

// The order of the tests matches the numbering of the kinds, PortScan coming after ICMP and before
// Ethernet.
int32_t CSrService::GetServiceType() const
{
    if (m_ip.Get() != nullptr)
        return SR_SERVICE_RAW_IP;
    if (m_tcp.Get() != nullptr)
        return SR_SERVICE_RAW_TCP;
    if (m_udp.Get() != nullptr)
        return SR_SERVICE_RAW_UDP;
    if (m_icmp.Get() != nullptr)
        return SR_SERVICE_RAW_ICMP;
    if (m_portScan != 0)
        return SR_SERVICE_PORT_SCAN;
    if (m_ethernet.Get() != nullptr)
        return SR_SERVICE_RAW_ETHERNET;
    return SR_SERVICE_NONE;
}

// The copy is made while the old raw service still stands (it may be the argument itself); the
// service then holds the copy alone.
template <class I, class C>
void CSrService::Replace(OwnedChild<I>& slot, const I* service)
{
    // Null empties the service instead of copying.
    if (service == nullptr)
    {
        Reset();
        return;
    }
    // Held with the list's own Deleter so the copy is freed on any early exit before release.
    std::unique_ptr<I, typename OwnedList<I>::Deleter> copy(TryNew<C>());
    if (copy == nullptr)
        Fail(kNoMemory);
    copy->ImportFromConfig(service);
    // Clears every slot, the target one too, so Adopt stores into an empty slot and only one kind
    // stays set.
    Reset();
    slot.Adopt(copy.release());
}

void CSrService::SetRawIp(const ISrRawIp* service) { Replace<ISrRawIp, CSrRawIp>(m_ip, service); }
void CSrService::SetRawTcp(const ISrRawTcp* service) { Replace<ISrRawTcp, CSrRawTcp>(m_tcp, service); }
void CSrService::SetRawUdp(const ISrRawUdp* service) { Replace<ISrRawUdp, CSrRawUdp>(m_udp, service); }
void CSrService::SetRawIcmp(const ISrRawIcmp* service) { Replace<ISrRawIcmp, CSrRawIcmp>(m_icmp, service); }

void CSrService::SetRawEthernet(const ISrRawEthernet* service)
{
    Replace<ISrRawEthernet, CSrRawEthernet>(m_ethernet, service);
}

void CSrService::SetPortScan(int32_t portScan)
{
    // Reset first so a nonzero marker stands alone; the value is stored as given, though export
    // writes only its presence.
    Reset();
    m_portScan = portScan;
}
