// A raw TCP service matches TCP traffic by four port sets and a direction (IncomingCall).
#pragma once

#include "SrRawPorts.h"

// Derives from ISrRawPorts, parameterised on itself; the two direction accessors declared here are
// the only members the TCP interface adds.
class ISrRawTcp : public rbraw::ISrRawPorts<ISrRawTcp>
{
public:
    // Returns a status code and writes the direction through incoming; CSrRawTcp forwards to
    // m_direction.GetStrict.
    virtual int32_t GetIncomingCall(int32_t* incoming) const = 0;
    virtual void SetIncomingCall(const int32_t* incoming) = 0;
};

// Traits handed to SrRawPorts as its template argument, fitting the shared port-and-direction code
// to the RawTcp element: its names, messages, range rules and direction accessors.
struct SrRawTcpTraits
{
    using Interface = ISrRawTcp;
    static const rbkit::Site kSite;

    static constexpr const char* kElement = "RawTcp";
    static constexpr const char* kCreateFailed = "create rawtcp element failed";
    static constexpr const char* kSetFailed = "set rawtcp attribute failed";
    static constexpr const char* kDirection = "IncomingCall";

    // Rules on the get path, as their messages say, in the order source, destination, local,
    // remote; each allows 0 to 65535 and has its own messages for an empty text, a value out of
    // range and a bad value.
    static constexpr rbkit::IntegerSetRule kPortsIn[rbraw::kPortCount] = {
        {.max = 65535,
         .empty = "get <RawTcp> attribute SourcePort fail due to it's a empty string",
         .outOfRange = "invalid rawTcp source port, it should be 0-65535",
         .badValue = "get <RawTcp> attribute SourcePort failed due to bad value"},
        {.max = 65535,
         .empty = "get <RawTcp> attribute DestinationPort failed due to it's a empty string",
         .outOfRange = "invalid rawTcp dest port, it should be 0-65535",
         .badValue = "get <RawTcp> attribute DestinationPort failed due to bad value"},
        {.max = 65535,
         .empty = "get <RawTcp> attribute LocalPort failed due to it's a empty string",
         .outOfRange = "invalid rawTcp local port, it should be 0-65535",
         .badValue = "get <RawTcp> attribute LocalPort failed due to bad value"},
        {.max = 65535,
         .empty = "get <RawTcp> attribute RemotePort failed due to it's a empty string",
         .outOfRange = "invalid rawTcp remote port, it should be 0-65535",
         .badValue = "get <RawTcp> attribute RemotePort failed due to bad value"},
    };
    // Rules on the set path, in the same order and with the same 0 to 65535 range, but with no
    // bad-value message.
    static constexpr rbkit::IntegerSetRule kPortsSet[rbraw::kPortCount] = {
        {.max = 65535, .empty = "rawtcp source port can't be empty", .outOfRange = "invalid rawTcp source port, it should be 0-65535"},
        {.max = 65535, .empty = "rawtcp dest port can't be empty", .outOfRange = "invalid rawTcp dest port, it should be 0-65535"},
        {.max = 65535, .empty = "rawtcp local port can't be empty", .outOfRange = "invalid rawTcp local port, it should be 0-65535"},
        {.max = 65535, .empty = "rawtcp remote port can't be empty", .outOfRange = "invalid rawTcp remote port, it should be 0-65535"},
    };

    static constexpr const char* kDirectionBadValue = "get <RawTcp> attribute IncomingCall failed due to bad value";
    // True makes an empty IncomingCall a bad value, unlike RawUdp, whose false setting reads an
    // empty Incoming as absent.
    static constexpr bool kEmptyDirectionIsBad = true;
    // Member pointers through which the shared code reaches the direction accessors by way of the
    // interface.
    static constexpr auto kGetDirection = &ISrRawTcp::GetIncomingCall;
    static constexpr auto kSetDirection = &ISrRawTcp::SetIncomingCall;
};

// The port handling and m_direction both come from SrRawPorts<SrRawTcpTraits>; this class adds
// only creation, dumping and the IncomingCall accessors.
class CSrRawTcp final : public rbraw::SrRawPorts<SrRawTcpTraits>
{
public:
    CSrRawTcp() = default;

    ISrRawTcp* CreateNew() const override;
    CInlineString Dump() const override;
    // GetStrict is given no message of its own here, unlike the UDP getter, which passes one.
    int32_t GetIncomingCall(int32_t* incoming) const override { return m_direction.GetStrict(incoming); }
    void SetIncomingCall(const int32_t* incoming) override { m_direction.SetFrom(incoming); }
};
