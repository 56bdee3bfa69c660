// A network interface names an adapter of the protected computer, or a kind of adapter: by kind, IPv4
// address, subnet, name and description.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Abstract network interface. Every value but Include is passed through a pointer, and each getter
// returns an int32_t result along with the value it writes. ImportFromConfig sets an absent value
// with NULL.
class INetworkInterface
{
public:
    virtual ~INetworkInterface() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual INetworkInterface* CreateNew() const = 0;
    virtual void ImportFromConfig(const INetworkInterface* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    // Include is a plain value, so it is never absent and needs no pointer.
    virtual int32_t GetInclude() const = 0;
    virtual void SetInclude(int32_t include) = 0;
    virtual int32_t GetNetworkInterfaceType(int32_t* type) const = 0;
    virtual void SetNetworkInterfaceType(const int32_t* type) = 0;
    virtual int32_t GetIpAddress(uint32_t* address) const = 0;
    virtual void SetIpAddress(const uint32_t* address) = 0;
    virtual int32_t GetNetAddr(uint32_t* address) const = 0;
    virtual void SetNetAddr(const uint32_t* address) = 0;
    virtual int32_t GetNetMask(uint32_t* mask) const = 0;
    virtual void SetNetMask(const uint32_t* mask) = 0;
    virtual int32_t GetNpNiName(CInlineString* name) const = 0;
    virtual void SetNpNiName(const CInlineString* name) = 0;
    virtual int32_t GetNicDescription(CInlineString* description) const = 0;
    virtual void SetNicDescription(const CInlineString* description) = 0;
};

// Adapter kinds.
constexpr int32_t NI_TYPE_PPTP = 0;
// The kind codes index kKinds in NetworkInterface.cpp, so the order here and there must agree.
constexpr int32_t NI_TYPE_VPN = 1;
constexpr int32_t NI_TYPE_ALL = 2;
// The default kind, and the code a present but unreadable NetworkInterfaceType imports as. It has
// no text, so it is never exported.
constexpr int32_t NI_TYPE_NOT_SET = 3;
constexpr int32_t NI_TYPE_ETHERNET = 4;
constexpr int32_t NI_TYPE_DUN = 5;
constexpr int32_t NI_TYPE_VP_CISCO3000 = 6;
constexpr int32_t NI_TYPE_VP_SAFENET = 7;
constexpr int32_t NI_TYPE_VP_CHECKPOINT = 8;
constexpr int32_t NI_TYPE_VP_NETSCREEN = 9;
constexpr int32_t NI_TYPE_VP_AVENTAIL = 10;
constexpr int32_t NI_TYPE_VP_ALCATEL = 11;

// All fields except m_include are rbkit::Opt values that Reset clears. The subnet's address and
// mask share one Opt, reached through the part-pointer helpers.
class CNetworkInterface final : public INetworkInterface
{
public:
    CNetworkInterface() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    INetworkInterface* CreateNew() const override;
    void ImportFromConfig(const INetworkInterface* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetInclude() const override { return m_include; }
    void SetInclude(int32_t include) override { m_include = include; }
    int32_t GetNetworkInterfaceType(int32_t* type) const override;
    void SetNetworkInterfaceType(const int32_t* type) override { m_type.SetFrom(type); }
    int32_t GetIpAddress(uint32_t* address) const override;
    void SetIpAddress(const uint32_t* address) override { m_ipAddress.SetFrom(address); }
    // NetAddr and NetMask select their member of SubNet by member pointer, so one pair of helpers
    // serves both.
    int32_t GetNetAddr(uint32_t* address) const override { return GetSubNetPart(&SubNet::netAddr, address); }
    void SetNetAddr(const uint32_t* address) override { SetSubNetPart(&SubNet::netAddr, address); }
    int32_t GetNetMask(uint32_t* mask) const override { return GetSubNetPart(&SubNet::netMask, mask); }
    void SetNetMask(const uint32_t* mask) override { SetSubNetPart(&SubNet::netMask, mask); }
    int32_t GetNpNiName(CInlineString* name) const override;
    void SetNpNiName(const CInlineString* name) override { m_npNiName.SetFrom(name); }
    int32_t GetNicDescription(CInlineString* description) const override;
    void SetNicDescription(const CInlineString* description) override { m_nicDescription.SetFrom(description); }

private:
    // One presence for the subnet's address and mask.
    struct SubNet
    {
        // Zero, so a part never set reads 0 once the other part has made the subnet present.
        uint32_t netAddr = 0;
        uint32_t netMask = 0;
    };
    // Write the chosen part and return 0 when present or -2 when absent; a NULL output pointer
    // fails.
    int32_t GetSubNetPart(uint32_t SubNet::*part, uint32_t* out) const;
    void SetSubNetPart(uint32_t SubNet::*part, const uint32_t* value);

    // Enable and the kind are constructed with 1 and NI_TYPE_NOT_SET; the other Opt fields start
    // with no value.
    rbkit::Opt<int32_t> m_enable{1};
    int32_t m_include = 0;
    rbkit::Opt<CInlineString> m_nicDescription;
    rbkit::Opt<int32_t> m_type{NI_TYPE_NOT_SET};
    rbkit::Opt<uint32_t> m_ipAddress;
    rbkit::Opt<SubNet> m_subNet;
    rbkit::Opt<CInlineString> m_npNiName;
};
