/*
 * Reads and writes one host element, copies a host from another through the interface, and dumps
 * it. The element's name is the host's kind: the kind code indexes the name table, and import
 * matches the name back to a code without regard to letter case. ImportFromDm resets, sets the
 * kind from the name, then lets ImportValues read that kind's values before reading Include.
 * Setters and ImportFromConfig switch the kind as they store a value. Export and Dump show only
 * the current kind's fields, and Include only when it is 0.
 */
#include "Host.h"

#include "Address.h"
#include "ElementKit.h"

#include <strings.h>

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// Per-kind texts: the element name used to write and to match on import, and the kind's name in
// the dump.
struct HostKind
{
    const char* element;
    const char* dumpName;
};

// By kind code.
constexpr HostKind kKinds[] = {
    {"IpAddress", "HOST_TYPE_IPADDRESS"}, {"MacAddress", "HOST_TYPE_MACADDRESS"},
    {"SubNet", "HOST_TYPE_SUBNET"},       {"DNSHost", "HOST_TYPE_DNSHOST"},
    {"DNSDomain", "HOST_TYPE_DNSDOMAIN"}, {"IpRange", "HOST_TYPE_IPRANGE"},
};

// A code outside 0..5 falls back to the IpAddress entry, so for example a code of 7 gives the
// element name "IpAddress" and the dump name "HOST_TYPE_IPADDRESS".
const HostKind& KindOf(int32_t type)
{
    return kKinds[type >= 0 && type < 6 ? type : HOST_TYPE_IPADDRESS];
}

// Shared by the uint32_t getters: a null out is ignored and nothing is written.
void Store(uint32_t value, uint32_t* out)
{
    if (out != nullptr)
        *out = value;
}

}  // namespace

// Kind, address and Include back to a new host's; the other kinds' values stay.
void CHost::Reset()
{
    m_type = HOST_TYPE_IPADDRESS;
    m_ipAddress = 0;
    // A new or reset host is included; export writes the Include attribute only for 0.
    m_include = 1;
}

void CHost::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // The element is named after the kind, so a host changes its element when its kind changes.
    ElementOut out(dm, parent, KindOf(m_type).element, "create host element failed");
    // Only 0 is written; any other value, 1 or otherwise, writes no attribute.
    if (m_include == 0)
        out.Int("Include", 0, "set host attribute failed");
    switch (m_type)
    {
    case HOST_TYPE_IPADDRESS:
        // An IP address is the element's own text in dotted form.
        out.ElementText(DottedText(m_ipAddress), "set host value failed");
        break;
    case HOST_TYPE_MACADDRESS:
        out.ElementText(AppendMac(CInlineString(), m_mac), "set host value failed");
        break;
    case HOST_TYPE_SUBNET:
        // A subnet is two attributes on an element without text, both always written.
        out.Text("NetAddr", DottedText(m_netAddr), "set host attribute failed")
            .Text("NetMask", DottedText(m_netMask), "set host attribute failed");
        break;
    case HOST_TYPE_DNSHOST:
        out.ElementText(m_dnsHost, "set host value failed");
        break;
    case HOST_TYPE_DNSDOMAIN:
        out.ElementText(m_dnsDomain, "set host value failed");
        break;
    case HOST_TYPE_IPRANGE:
        // A range writes Start and End as attributes.
        out.Text("Start", DottedText(m_rangeStart), "set iprange attribute failed")
            .Text("End", DottedText(m_rangeEnd), "set iprange attribute failed");
        break;
    }
    out.Close();
}

// The element's name gives the kind; an element of no known kind leaves the host as Reset left it.
// A failure keeps the kind and the values read so far.
void CHost::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    // The name buffer holds 64 bytes; length goes in as the buffer size.
    char name[64] = {};
    uint32_t length = sizeof name;
    if (dm->GetElementName(h, name, &length) != DM_OK)
        Fail("get host keyword failed");
    // The loop index is the kind code, so kKinds must stay in the order of the HOST_TYPE values. A
    // name that matches none leaves the reset host, and Include is not read.
    for (int32_t type = 0; type < 6; ++type)
    {
        if (strcasecmp(name, kKinds[type].element) == 0)
        {
            m_type = type;
            ElementIn in(dm, h);
            ImportValues(in);
            // Include is read after the values, so a value that fails leaves Include at the 1
            // Reset gave.
            in.Int("Include", &m_include);
            return;
        }
    }
}

// Reads the values of the kind already in m_type; ImportFromDm sets the kind before calling it.
void CHost::ImportValues(ElementIn& in)
{
    CInlineString text;
    switch (m_type)
    {
    case HOST_TYPE_IPADDRESS:
        // The address is parsed only when text was read; otherwise it keeps the 0 from Reset.
        if (in.ElementText(&text, IfFailed("get host value failed")) == Got::kValue)
            m_ipAddress = ParseStoredAddress(text.GetText());
        break;
    case HOST_TYPE_MACADDRESS:
        // Text that ParseMac refuses fails the import. Missing text leaves m_mac as it was, since
        // Reset does not clear it.
        if (in.ElementText(&text, IfFailed("get host value failed")) == Got::kValue &&
            !ParseMac(text.GetText(), m_mac))
            Fail("get host value failed");
        break;
    case HOST_TYPE_SUBNET:
        if (in.Text("NetAddr", &text, IfFailed("get host attribute failed")) == Got::kValue)
            m_netAddr = ParseStoredAddress(text.GetText());
        if (in.Text("NetMask", &text, IfFailed("get host attribute failed")) == Got::kValue)
            m_netMask = ParseStoredAddress(text.GetText());
        break;
    case HOST_TYPE_DNSHOST:
    case HOST_TYPE_DNSDOMAIN:
        // Empty text assigns nothing, so the name held before the import stays; Reset does not
        // empty the DNS texts.
        if (in.ElementText(&text, IfFailed("get host value failed")) == Got::kValue && text.GetLength() != 0)
            (m_type == HOST_TYPE_DNSHOST ? m_dnsHost : m_dnsDomain).Assign(text);
        break;
    case HOST_TYPE_IPRANGE:
        // Both ends of a range are required: a missing Start or End fails with its own message.
        if (in.Text("Start", &text, IfFailed("get iprange value failed")) == Got::kMissing)
            Fail("get iprange value failed due to no startip");
        m_rangeStart = ParseStoredAddress(text.GetText());
        if (in.Text("End", &text, IfFailed("get iprange value failed")) == Got::kMissing)
            Fail("get iprange value failed due to no endip");
        m_rangeEnd = ParseStoredAddress(text.GetText());
        break;
    }
}

IHost* CHost::CreateNew() const
{
    // With nothrow, a failed allocation gives null rather than an exception.
    return new (std::nothrow) CHost;
}

// The source's kind and the values of that kind, then Include. A NULL source leaves the host reset.
void CHost::ImportFromConfig(const IHost* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    // Scratch for the source's getters. They start at 0, and a getter that writes nothing leaves
    // them at 0.
    uint32_t first = 0;
    uint32_t second = 0;
    // Each setter switches the kind as well, so the host ends with the source's kind. For a source
    // code outside 0..5, no value is copied and the host keeps the IP kind.
    switch (other->GetType())
    {
    case HOST_TYPE_IPADDRESS:
        other->GetIpAddress(&first);
        SetIpAddress(first);
        break;
    case HOST_TYPE_MACADDRESS: {
        // Zeroed so a getter that writes nothing copies zeros.
        uint8_t mac[6] = {};
        other->GetMacAddress(mac);
        SetMacAddress(mac);
        break;
    }
    case HOST_TYPE_SUBNET:
        other->GetNetAddr(&first);
        other->GetNetMask(&second);
        SetNetAddr(first);
        SetNetMask(second);
        break;
    case HOST_TYPE_DNSHOST:
        SetDNSHost(other->GetDNSHost());
        break;
    case HOST_TYPE_DNSDOMAIN:
        SetDNSDomain(other->GetDNSDomain());
        break;
    case HOST_TYPE_IPRANGE:
        other->GetIpRangeStart(&first);
        other->GetIpRangeEnd(&second);
        SetIpRangeStart(first);
        SetIpRangeEnd(second);
        break;
    }
    // Include is copied last for every kind; no setter touches it.
    SetInclude(other->GetInclude());
}

CInlineString CHost::Dump() const
{
    // The header and the kind's dump name start the text; KindOf maps an unknown code to the IP
    // name.
    CInlineString text = CInlineString("\n==============host element dump==========\nType: ") + KindOf(m_type).dumpName;
    switch (m_type)
    {
    case HOST_TYPE_IPADDRESS:
        text = AppendDotted(text + "\nIP:\t", m_ipAddress);
        break;
    case HOST_TYPE_MACADDRESS:
        text = AppendMac(text + "\nMac:\t", m_mac);
        break;
    case HOST_TYPE_SUBNET:
        text = AppendDotted(AppendDotted(text + "\nSubNet Addr:\t", m_netAddr) + "\nSubNet Mask:\t", m_netMask);
        break;
    case HOST_TYPE_DNSHOST:
        text = text + "\nDnsHost:\t" + m_dnsHost;
        break;
    case HOST_TYPE_DNSDOMAIN:
        text = text + "\nDnsDomain:\t" + m_dnsDomain;
        break;
    case HOST_TYPE_IPRANGE:
        // The range line carries no value of its own; Start and End follow on their own lines.
        text = AppendDotted(AppendDotted(text + "\nIpRange:\t\t" + "\nStart IP: ", m_rangeStart) + "\nEnd IP: ",
                            m_rangeEnd);
        break;
    }
    // Include is printed as a signed decimal, whatever its value.
    return text + "\nInclude :" + static_cast<int>(m_include);
}

// Each setter switches the kind; the other kinds' values stay.

void CHost::GetIpAddress(uint32_t* address) const { Store(m_ipAddress, address); }
void CHost::SetIpAddress(uint32_t address)
{
    m_ipAddress = address;
    m_type = HOST_TYPE_IPADDRESS;
}

void CHost::GetMacAddress(uint8_t mac[6]) const
{
    if (mac != nullptr)
        std::memcpy(mac, m_mac, sizeof m_mac);
}
// A null mac keeps the stored bytes but still switches the kind.
void CHost::SetMacAddress(const uint8_t mac[6])
{
    if (mac != nullptr)
        std::memcpy(m_mac, mac, sizeof m_mac);
    m_type = HOST_TYPE_MACADDRESS;
}

void CHost::GetNetAddr(uint32_t* address) const { Store(m_netAddr, address); }
void CHost::SetNetAddr(uint32_t address)
{
    m_netAddr = address;
    m_type = HOST_TYPE_SUBNET;
}

void CHost::GetNetMask(uint32_t* mask) const { Store(m_netMask, mask); }
void CHost::SetNetMask(uint32_t mask)
{
    m_netMask = mask;
    m_type = HOST_TYPE_SUBNET;
}

void CHost::SetDNSHost(const char* name)
{
    // TextOf gives the text stored from name; the kind switches in every case.
    m_dnsHost.Assign(TextOf(name));
    m_type = HOST_TYPE_DNSHOST;
}

void CHost::SetDNSDomain(const char* domain)
{
    m_dnsDomain.Assign(TextOf(domain));
    m_type = HOST_TYPE_DNSDOMAIN;
}

void CHost::GetIpRangeStart(uint32_t* address) const { Store(m_rangeStart, address); }
void CHost::SetIpRangeStart(uint32_t address)
{
    m_rangeStart = address;
    m_type = HOST_TYPE_IPRANGE;
}

void CHost::GetIpRangeEnd(uint32_t* address) const { Store(m_rangeEnd, address); }
void CHost::SetIpRangeEnd(uint32_t address)
{
    m_rangeEnd = address;
    m_type = HOST_TYPE_IPRANGE;
}
