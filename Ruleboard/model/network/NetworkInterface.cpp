/*
 * Implements a network interface criterion. Every field except Include is optional, and import and
 * export map the fields to the NetworkInterface element's attributes and sub-elements. The kind is
 * stored as an integer code that indexes a private table of texts: export writes the text for a
 * known code, and import looks a text up to get its code. IPv4 addresses and the subnet go out as
 * dotted text and come back through the Address readers. ImportFromConfig rebuilds the object
 * through another interface's getters and this one's setters, so any INetworkInterface
 * implementation can be copied.
 */
#include "NetworkInterface.h"

#include "ElementKit.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// One table row: the attribute text of a kind and its export message.
struct Kind
{
    const char* text;       // the "NetworkInterfaceType" text; nullptr: never written
    const char* setFailed;  // export: the message when it cannot be written
};

// By kind code.
constexpr Kind kKinds[] = {
    {"PPTP", "set networkinterface_attribute_type PPTP failed"},
    {"VPN", "set networkinterface_attribute_type VPN failed"},
    {"ALL", "set networkinterface_attribute_type ALL failed"},
    {nullptr, nullptr},
    {"ETHERNET", "set networkinterface_attribute_type ETHERNET failed"},
    {"DUN", "set networkinterface_attribute_type DUN failed"},
    {"VP_CISCO3000", "set networkinterface_attribute_type VP_CISCO3000 failed"},
    {"VP_SAFENET", "set networkinterface_attribute_type VP_SAFENET failed"},
    {"VP_CHECKPOINT", "set networkinterface_attribute_type CHECKPOINT failed"},
    {"VP_NETSCREEN", "set networkinterface_attribute_type NETSCREEN failed"},
    {"VP_AVENTAIL", "set networkinterface_attribute_type AVENTAIL failed"},
    {"VP_ALCATEL", "set networkinterface_attribute_type ALCATEL failed"},
};
// Twelve entries, so codes 0 to 11 line up with NI_TYPE_PPTP through NI_TYPE_VP_ALCATEL in
// NetworkInterface.h. Entry 3 is NI_TYPE_NOT_SET, which has no text; the table order must keep
// matching those constants.
constexpr int32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// The kind as written: a present code of the table with a text, else nothing.
const Kind* WrittenKind(const Opt<int32_t>& type)
{
    const int32_t code = type.Value();
    // Example: code 4 gives the ETHERNET row, while code 3, code 12 or an absent type gives
    // nullptr, so no NetworkInterfaceType attribute is written.
    if (!type.IsPresent() || code < 0 || code >= kKindCount || kKinds[code].text == nullptr)
        return nullptr;
    return &kKinds[code];
}

// The code of a kind text, compared exactly; -1 when none has it.
int32_t KindCode(const char* text)
{
    // A linear scan that skips the textless entry 3, so no text ever maps to NI_TYPE_NOT_SET.
    // Matching is case-sensitive: "vpn" gives -1.
    for (int32_t code = 0; code < kKindCount; ++code)
    {
        if (kKinds[code].text != nullptr && std::strcmp(kKinds[code].text, text) == 0)
            return code;
    }
    return -1;
}

constexpr const char* kSetSubNetFailed = "set Network Interface SubNet attribute failed";
constexpr const char* kGetSubNetFailed = "Get SubNet attribute failed";

}  // namespace

void CNetworkInterface::Reset()
{
    m_enable.Clear();
    // Include is a plain field, not optional, so Reset puts it back to 0.
    m_include = 0;
    m_nicDescription.Clear();
    m_type.Clear();
    m_ipAddress.Clear();
    m_subNet.Clear();
    m_npNiName.Clear();
}

int32_t CNetworkInterface::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "NetworkInterface", "create network interface element failed");
    out.Int("Include", m_include, "set networkinterface_attribute_include failed")
        .Int("Enable", m_enable, "set networkinterface Enable attribute failed");
    // Only a present code with a text is written, so a type holding NI_TYPE_NOT_SET leaves the
    // attribute out.
    if (const Kind* kind = WrittenKind(m_type))
        out.Text("NetworkInterfaceType", kind->text, kind->setFailed);
    if (m_nicDescription.IsPresent())
        out.ElementTextIfSet(m_nicDescription.Value(), "set networkinterface value failed");
    if (m_ipAddress.IsPresent())
        out.SubElement("IpAddress", "create network interface IpAddress element failed")
            .ElementText(DottedText(m_ipAddress.Value()), "set IpAddress element failed");
    // The subnet is one element holding both NetAddr and NetMask, since the two share one
    // presence.
    if (m_subNet.IsPresent())
        out.SubElement("SubNet", "create network interface SubNet element failed")
            .Text("NetAddr", DottedText(m_subNet.Value().netAddr), kSetSubNetFailed)
            .Text("NetMask", DottedText(m_subNet.Value().netMask), kSetSubNetFailed);
    if (m_npNiName.IsPresent())
        out.SubElement("NpNiName", "create network interface NpNiName element failed")
            .ElementTextIfSet(m_npNiName.Value(), "set NpNiName attribute failed");
    return out.Close();
}

int32_t CNetworkInterface::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    // Include is required: any result other than a value fails the import.
    if (in.Int("Include", &m_include) != Got::kValue)
        in.Fail("get networkinterface_attribute_include failed");
    in.Int("Enable", &m_enable, "import networkinterface faild due to bad value in the enable");

    // A kind that is there but cannot be read stays present with the code "not set".
    CInlineString text;
    switch (in.Text("NetworkInterfaceType", &text,
                    IfBadValue("get <SecuritySetting><NetworkInterface> attribute NetworkInterfaceType failed due "
                               "to bad value")))
    {
    // Example: "ETHERNET" gives code 4 and is stored; "Ethernet" gives -1 and fails as
    // unsupported.
    case Got::kValue: {
        const int32_t code = KindCode(text.GetText());
        if (code < 0)
            in.Fail("get <SecuritySetting><NetworkInterface> attribute NetworkInterfaceType failed due to "
                    "unsupported value");
        m_type.Set(code);
        break;
    }
    case Got::kFailed:
        m_type.Set(NI_TYPE_NOT_SET);
        break;
    // Any other result, such as no attribute at all, leaves the type as Reset left it.
    default:
        break;
    }

    // Text that begins with a line feed is layout, not a description.
    if (in.ElementText(&text, Leniently()) == Got::kValue && text.GetText()[0] != '\n')
        m_nicDescription.Set(text);

    // Only the first IpAddress and the first SubNet children are read.
    if (ChildIn ip = in.FirstChild("IpAddress"))
        m_ipAddress.Set(ip.ElementAddress(IfFailed("Get IpAddress element failed")));
    if (ChildIn subNet = in.FirstChild("SubNet"))
        m_subNet.Set({subNet.Address("NetAddr", IfFailed(kGetSubNetFailed)),
                      subNet.Address("NetMask", IfFailed(kGetSubNetFailed))});
    // The result is that of closing the name's element, 0 when there is none.
    ChildIn name = in.FirstChild("NpNiName");
    if (!name)
        return 0;
    name.ElementText(&m_npNiName, IfFailed("Get NpNiName element failed"));
    return name.Close();
}

INetworkInterface* CNetworkInterface::CreateNew() const
{
    return new (std::nothrow) CNetworkInterface;
}

// Through the source's getters and this object's setters; an absent value is set with NULL.
void CNetworkInterface::ImportFromConfig(const INetworkInterface* other)
{
    if (other == nullptr)
        Fail("import failed due to bad point");
    if (other == this)
        return;
    Reset();
    SetInclude(other->GetInclude());
    using I = INetworkInterface;
    CopyValue<I>(*other, *this, &I::GetNetworkInterfaceType, &I::SetNetworkInterfaceType);
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetIpAddress, &I::SetIpAddress);
    // Address and mask are copied one part at a time. An absent subnet reaches SetSubNetPart with
    // NULL twice, leaving the presence cleared.
    CopyValue<I>(*other, *this, &I::GetNetAddr, &I::SetNetAddr);
    CopyValue<I>(*other, *this, &I::GetNetMask, &I::SetNetMask);
    CopyValue<I>(*other, *this, &I::GetNpNiName, &I::SetNpNiName);
    CopyValue<I>(*other, *this, &I::GetNicDescription, &I::SetNicDescription);
}

CInlineString CNetworkInterface::Dump() const
{
    // Include is always printed, as a number; the optional fields print none when absent.
    CInlineString text = CInlineString("\n==============NetworkInterface========== ") + "\nInclude:" +
                         static_cast<int>(m_include);
    text = DumpValue(text, "\nEnable:\t", m_enable, "none");
    text = DumpValue(text, "\nNetworkInterfaceType:   ", m_type, "none");
    text = DumpAddress(text, "\nIpAddress:   ", m_ipAddress, "none");
    if (m_subNet.IsPresent())
        text = AppendDotted(AppendDotted(text + "\nSubNet:   NetAddr:", m_subNet.Value().netAddr) +
                                "\nSubNet:   NetMask:",
                            m_subNet.Value().netMask);
    else
        text = text + "\nSubNet:   none";
    text = DumpValue(text, "\nNpNiName:   ", m_npNiName, "none");
    return DumpValue(text, "\nNicDescription:   ", m_nicDescription, "none");
}

// Enable is stored also when absent (1), with -1.
int32_t CNetworkInterface::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrictOrDefault(enable, "Invalid enable paramter (NULL) in networkinterface ", -1);
}

int32_t CNetworkInterface::GetNetworkInterfaceType(int32_t* type) const
{
    return m_type.GetStrictOrDefault(type, "Invalid parameter NIAttribute(NULL)");
}

int32_t CNetworkInterface::GetIpAddress(uint32_t* address) const
{
    return m_ipAddress.GetStrictOrDefault(address, "IpAddress pointer is NULL!");
}

// Absent: 0 is stored, whatever the part holds.
int32_t CNetworkInterface::GetSubNetPart(uint32_t SubNet::*part, uint32_t* out) const
{
    if (out == nullptr)
        Fail("Subnet pointer is NULL!");
    *out = m_subNet.IsPresent() ? m_subNet.Value().*part : 0;
    return m_subNet.IsPresent() ? 0 : -2;
}

// NULL clears the part and the subnet's presence; the other part keeps its value.
void CNetworkInterface::SetSubNetPart(uint32_t SubNet::*part, const uint32_t* value)
{
    // Any part set makes the whole subnet present, with the other part 0 if never set. Example:
    // SetNetAddr with 0x0A000000, then SetNetMask(NULL), leaves a mask of 0 and cleared presence,
    // so GetNetAddr reports 0 and -2.
    SubNet subNet = m_subNet.Value();
    subNet.*part = value != nullptr ? *value : 0;
    m_subNet.Set(subNet);
    if (value == nullptr)
        m_subNet.ClearPresence();
}

int32_t CNetworkInterface::GetNpNiName(CInlineString* name) const
{
    // NpNiName and the description share GetPresentText, which fails on a NULL pointer with the
    // given message.
    return GetPresentText(m_npNiName, name, "NpNiName pointer is NULL!");
}

int32_t CNetworkInterface::GetNicDescription(CInlineString* description) const
{
    return GetPresentText(m_nicDescription, description, "NIcDescription pointer is NULL!");
}
