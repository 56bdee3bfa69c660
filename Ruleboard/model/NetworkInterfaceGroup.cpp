/*
 * Implements the network interface group: a required name, an optional description and an owned
 * list of interfaces. ImportFromDm and ImportFromConfig start from Reset and rebuild the group,
 * making each interface through the class loader. ExportToDm writes Name, then Description when
 * present, then one child per interface. The setters cap name and description at kMaxText
 * characters, and failures are raised by throwing.
 */
#include "NetworkInterfaceGroup.h"

#include "ElementKit.h"
#include "QorClassLoader.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {
// Longest text the setters take, measured by strlen: 1023 characters pass, 1024 fail.
constexpr size_t kMaxText = 1023;
}  // namespace

// Clears the description's presence and the interface list; the name stays, so an import must read
// it again.
void CNetworkInterfaceGroup::Reset()
{
    m_description.ClearPresence();
    RemoveAll();
}

// A failure leaves the group as it was: an unnamed group, or one whose attributes cannot be written,
// is refused, not emptied.
int32_t CNetworkInterfaceGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "NetworkInterfaceGroup", "create element NetworkInterfaceGroup failed");
    if (m_name.GetLength() == 0)
        Fail("NetworkInterfaceGroup name is null");
    out.Text("Name", m_name, "set NetworkInterfaceGroup attribute Name failed");
    if (m_description.IsPresent())
        out.Text("Description", m_description.Value(), "set NetworkInterfaceGroup attribute Description failed");
    out.Children(m_interfaces, Wrap("Fail to export to profile"));
    return out.Close();
}

void CNetworkInterfaceGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    // Name must come back as a value and be non-empty, so an empty attribute fails just like a
    // missing one.
    if (in.Text("Name", &m_name, IfFailed("get NetworkInterfaceGroup attribute Name failed")) != Got::kValue ||
        m_name.GetLength() == 0)
        in.Fail("get NetworkInterfaceGroup attribute Name failed, you mustn't let it be empty");
    CInlineString description;
    // A missing Description leaves it absent, as Reset left it.
    if (in.Text("Description", &description,
                IfFailed("get <CNetworkInterfaceGroup> attribute description failed due to bad value")) == Got::kValue)
        m_description.Set(description);
    // The loader is needed only when there are interfaces to make.
    if (CountChildren(dm, h) == 0)
        return;
    QorLoaderScope loader;
    in.Children(m_interfaces, loader.Maker(&IQorClassLoader::CreateNetworkInterface), ChildBy::kOpenElement,
                "failed to enum NetworkInterface element", WrapAndReset("failed to import NetworkInterface from DM"));
}

// Uses nothrow new, so on allocation failure the caller gets nullptr rather than an exception.
INetworkInterfaceGroup* CNetworkInterfaceGroup::CreateNew() const
{
    return new (std::nothrow) CNetworkInterfaceGroup;
}

// Copies another group through its interface. Self-copy does nothing, a null source throws before
// Reset so the group is unchanged, and each later step is given reset for its failure path.
void CNetworkInterfaceGroup::ImportFromConfig(const INetworkInterfaceGroup* other)
{
    if (other == this)
        return;
    QorLoaderScope loader;
    if (other == nullptr)
        Fail("failed to import NetworkInterfaceGroup due to bad point");
    Reset();
    const auto reset = [this] { Reset(); };
    RunChildStep(WrapAndReset("Fail to import name"), [&] { SetName(other->GetName()); }, NoReset, reset);
    RunChildStep(WrapAndReset("Fail to import desc"), [&] { SetDescription(other->GetDescription()); }, NoReset,
                 reset);
    m_interfaces.CopyFrom(*other, loader.Maker(&IQorClassLoader::CreateNetworkInterface),
                          WrapAndReset("failed to import"), reset);
}

CInlineString CNetworkInterfaceGroup::Dump() const
{
    return DumpChildren(DumpValue(CInlineString("====== Halberd NetworkInterfaceGroup Dump ======\nName: ") + m_name,
                                  "\nDescription: ", m_description, "None"),
                        m_interfaces, "\n");
}

INetworkInterface* CNetworkInterfaceGroup::GetAt(uint32_t index) const
{
    // A bad index throws.
    return m_interfaces.GetAt(index, OnBadIndex::kThrow);
}

void CNetworkInterfaceGroup::Add(const INetworkInterface* networkInterface)
{
    QorLoaderScope loader;
    m_interfaces.AddCopy(networkInterface, loader.Maker(&IQorClassLoader::CreateNetworkInterface),
                         Wrap("failed to add new one"));
}

void CNetworkInterfaceGroup::InsertAt(uint32_t index, const INetworkInterface* networkInterface)
{
    QorLoaderScope loader;
    m_interfaces.InsertCopy(index, networkInterface, loader.Maker(&IQorClassLoader::CreateNetworkInterface),
                            Wrap("failed to import"));
}

void CNetworkInterfaceGroup::RemoveAt(uint32_t index)
{
    m_interfaces.RemoveAt(index, OnBadIndex::kThrow);
}

void CNetworkInterfaceGroup::SetName(const char* name)
{
    // A refused name leaves the current one in place.
    if (name == nullptr || std::strlen(name) > kMaxText)
        Fail(" set NetworkInterfaceGroup name failed");
    m_name.Assign(name);
}

const char* CNetworkInterfaceGroup::GetDescription() const
{
    // An absent description gives nullptr, so callers can tell it from a present one.
    return m_description.IsPresent() ? m_description.Value().GetText() : nullptr;
}

void CNetworkInterfaceGroup::SetDescription(const char* description)
{
    // The description is cleared before the checks, so a null text leaves it absent and an
    // over-long one fails with the old description already gone.
    m_description.Clear();
    if (description == nullptr)
        return;
    if (std::strlen(description) > kMaxText)
        Fail(" set NetworkInterfaceGroup description failed due to bad length");
    m_description.Set(description);
}
