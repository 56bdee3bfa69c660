// A raw UDP service matches UDP traffic by four port sets and a direction (Incoming).
#pragma once

#include "SrRawPorts.h"

// Derives from ISrRawPorts, parameterised on itself; only the Incoming accessors are added for
// UDP.
class ISrRawUdp : public rbraw::ISrRawPorts<ISrRawUdp>
{
public:
    // Returns a status code and writes the direction through incoming; CSrRawUdp reads it with
    // GetStrict and a message for a null pointer.
    virtual int32_t GetIncoming(int32_t* incoming) const = 0;
    virtual void SetIncoming(const int32_t* incoming) = 0;
};

// Traits handed to SrRawPorts as its template argument, fitting the shared port-and-direction code
// to the RawUdp element, whose direction attribute is named Incoming.
struct SrRawUdpTraits
{
    using Interface = ISrRawUdp;
    static const rbkit::Site kSite;

    static constexpr const char* kElement = "RawUdp";
    static constexpr const char* kCreateFailed = "create rawudp element failed";
    static constexpr const char* kSetFailed = "set rawudp attribute failed";
    static constexpr const char* kDirection = "Incoming";

    // Get-path rules for the four port sets in the order source, destination, local, remote, each
    // allowing 0 to 65535 with its own empty, range and bad-value messages.
    static constexpr rbkit::IntegerSetRule kPortsIn[rbraw::kPortCount] = {
        {.max = 65535,
         .empty = "invalid rawudp source port, can't be empty",
         .outOfRange = "invalid rawudp source port, it should be 0-65535",
         .badValue = "get <RawUdp> attribute SourcePort failed due to bad value"},
        {.max = 65535,
         .empty = "invalid rawudp dest port, can't be empty",
         .outOfRange = "invalid rawudp dest port, it should be 0-65535",
         .badValue = "get <RawUdp> attribute DestinationPort failed due to bad value"},
        {.max = 65535,
         .empty = "invalid rawudp local port, can't be empty",
         .outOfRange = "invalid rawudp local port, it should be 0-65535",
         .badValue = "get <RawUdp> attribute LocalPort failed due to bad value"},
        {.max = 65535,
         .empty = "invalid rawudp remote port, can't be empty",
         .outOfRange = "invalid rawudp remote port, it should be 0-65535",
         .badValue = "get <RawUdp> attribute RemotePort failed due to bad value"},
    };
    // Set-path rules in the same order and range, without a bad-value message.
    static constexpr rbkit::IntegerSetRule kPortsSet[rbraw::kPortCount] = {
        {.max = 65535, .empty = "invalid rawUdp source port, can't be empty", .outOfRange = "invalid rawUdp source port, it should be 0-65535"},
        {.max = 65535, .empty = "invalid rawUdp dest port, can't be empty", .outOfRange = "invalid rawUdp dest port, it should be 0-65535"},
        {.max = 65535, .empty = "invalid rawUdp local port, can't be empty", .outOfRange = "invalid rawUdp local port, it should be 0-65535"},
        {.max = 65535, .empty = "invalid rawUdp remote port, can't be empty", .outOfRange = "invalid rawUdp remote port, it should be 0-65535"},
    };

    // An empty Incoming (-108) is read as absent.
    static constexpr const char* kDirectionBadValue = "get <RawUdp> attribute Incoming failed due to bad value";
    static constexpr bool kEmptyDirectionIsBad = false;
    // Member pointers through which the shared code reaches the Incoming accessors by way of the
    // interface.
    static constexpr auto kGetDirection = &ISrRawUdp::GetIncoming;
    static constexpr auto kSetDirection = &ISrRawUdp::SetIncoming;
};

// Ports and m_direction come from SrRawPorts<SrRawUdpTraits>; this class adds creation, dumping
// and the Incoming accessors.
class CSrRawUdp final : public rbraw::SrRawPorts<SrRawUdpTraits>
{
public:
    CSrRawUdp() = default;

    ISrRawUdp* CreateNew() const override;
    CInlineString Dump() const override;
    // Defined out of line because it passes GetStrict a message, which the TCP getter does not.
    int32_t GetIncoming(int32_t* incoming) const override;
    void SetIncoming(const int32_t* incoming) override { m_direction.SetFrom(incoming); }
};
