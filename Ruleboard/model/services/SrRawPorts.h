// The form that raw TCP and UDP services share: four port sets ("80,1450,1024-1209", each range within
// 0-65535, stored as written; an empty text is absent) and a direction (1 incoming, 0 outgoing, absent
// both). Each class gives its element, its message table and its direction accessors as traits:
//   Interface, kSite, kElement, kCreateFailed, kSetFailed, kDirection,
//   kPortsIn[4], kPortsSet[4]          import and setter rules of the ports, in kPortNames order
//   kDirectionBadValue, kEmptyDirectionIsBad   the direction's bad-value message, and whether -108 counts
//   kGetDirection, kSetDirection       the interface's direction accessors, for copies
#pragma once

#include "ElementKit.h"

#include <cstdint>

namespace rbraw {

enum Port : uint8_t
{
    kSourcePort,
    kDestinationPort,
    kLocalPort,
    kRemotePort,
    kPortCount
};

inline constexpr const char* kPortNames[kPortCount] = {"SourcePort", "DestinationPort", "LocalPort", "RemotePort"};

// The operations both interfaces share, in their order; each adds its direction's getter and setter.
template <class Self>
class ISrRawPorts
{
public:
    virtual ~ISrRawPorts() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual Self* CreateNew() const = 0;
    virtual void ImportFromConfig(const Self* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetSourcePort(CInlineString* ports) const = 0;
    virtual void SetSourcePort(const char* ports) = 0;
    virtual int32_t GetDestinationPort(CInlineString* ports) const = 0;
    virtual void SetDestinationPort(const char* ports) = 0;
    virtual int32_t GetLocalPort(CInlineString* ports) const = 0;
    virtual void SetLocalPort(const char* ports) = 0;
    virtual int32_t GetRemotePort(CInlineString* ports) const = 0;
    virtual void SetRemotePort(const char* ports) = 0;
};

template <class Traits>
class SrRawPorts : public Traits::Interface
{
public:
    using Interface = typename Traits::Interface;

    int32_t Reset() override
    {
        for (CInlineString& port : m_ports)
            port.Empty();
        m_direction.Clear();
        return 0;
    }

    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override
    {
        rbkit::ElementOut out(dm, parent, Traits::kElement, Traits::kCreateFailed, Traits::kSite);
        for (uint8_t port = 0; port < kPortCount; ++port)
            out.TextIfSet(kPortNames[port], m_ports[port], Traits::kSetFailed, Traits::kSite);
        out.Int(Traits::kDirection, m_direction, Traits::kSetFailed, Traits::kSite);
        out.Close();
    }

    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override
    {
        Reset();
        rbkit::ElementIn in(dm, h, this);
        for (uint8_t port = 0; port < kPortCount; ++port)
            rbkit::ReadIntegerSetText(in, kPortNames[port], Traits::kPortsIn[port], &m_ports[port], nullptr,
                                      Traits::kSite);
        in.Int(Traits::kDirection, &m_direction);
        const int32_t result = in.LastResult();
        if (result == DM_BAD_VALUE_FORMAT || (Traits::kEmptyDirectionIsBad && result == DM_EMPTY_VALUE))
            in.Fail(Traits::kDirectionBadValue, Traits::kSite);
    }

    // Through the other's getters and this object's setters; a NULL source leaves it reset.
    void ImportFromConfig(const Interface* other) override
    {
        if (other == this)
            return;
        Reset();
        if (other == nullptr)
            return;
        constexpr int32_t (Interface::*kGet[kPortCount])(CInlineString*) const = {
            &Interface::GetSourcePort, &Interface::GetDestinationPort, &Interface::GetLocalPort,
            &Interface::GetRemotePort};
        CInlineString text;
        for (uint8_t port = 0; port < kPortCount; ++port)
            SetPort(static_cast<Port>(port), (other->*kGet[port])(&text) == 0 ? text.GetText() : nullptr);
        rbkit::CopyValue<Interface>(*other, *this, Traits::kGetDirection, Traits::kSetDirection);
    }

    int32_t GetSourcePort(CInlineString* ports) const override { return GetPort(kSourcePort, ports); }
    void SetSourcePort(const char* ports) override { SetPort(kSourcePort, ports); }
    int32_t GetDestinationPort(CInlineString* ports) const override { return GetPort(kDestinationPort, ports); }
    void SetDestinationPort(const char* ports) override { SetPort(kDestinationPort, ports); }
    int32_t GetLocalPort(CInlineString* ports) const override { return GetPort(kLocalPort, ports); }
    void SetLocalPort(const char* ports) override { SetPort(kLocalPort, ports); }
    int32_t GetRemotePort(CInlineString* ports) const override { return GetPort(kRemotePort, ports); }
    void SetRemotePort(const char* ports) override { SetPort(kRemotePort, ports); }

protected:
    // The dump's header and ports; each class adds its direction.
    CInlineString DumpPorts() const
    {
        return CInlineString("\n==============") + Traits::kElement + " element dump==========\nSourcePort: " +
               m_ports[kSourcePort] + "\nDestinationPort: " + m_ports[kDestinationPort] + "\nLocalPort:\t" +
               m_ports[kLocalPort] + "\nRemotePort: " + m_ports[kRemotePort];
    }

    rbkit::Opt<int32_t> m_direction;

private:
    int32_t GetPort(Port port, CInlineString* ports) const { return rbkit::GetText(m_ports[port], ports); }

    // NULL empties the port; an empty set or one above 65535 resets the whole service and throws.
    void SetPort(Port port, const char* ports)
    {
        if (ports == nullptr)
        {
            m_ports[port].Empty();
            return;
        }
        rbkit::CheckIntegerSetText(ports, Traits::kPortsSet[port], [this] { Reset(); }, nullptr, Traits::kSite);
        m_ports[port].Assign(ports);
    }

    CInlineString m_ports[kPortCount];
};

}  // namespace rbraw
