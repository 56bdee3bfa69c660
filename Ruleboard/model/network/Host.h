// A host: one IPv4 address, a MAC address, a subnet, a DNS host name, a DNS domain or an address range,
// included or excluded. Six elements, one per kind; the values of all kinds sit side by side and the
// kind says which of them count.
#pragma once

#include "DmIo.h"

#include <cstdint>

// The interface a host is used through. Getters write through their pointer, and the setters of a
// kind also select that kind.
class IHost
{
public:
    virtual ~IHost() = default;
    virtual void Reset() = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual IHost* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHost* other) = 0;
    virtual CInlineString Dump() const = 0;
    // One of the HOST_TYPE codes below.
    virtual int32_t GetType() const = 0;
    virtual void GetIpAddress(uint32_t* address) const = 0;
    virtual void SetIpAddress(uint32_t address) = 0;
    // Six bytes. The CHost getter ignores a null array, and the CHost setter ignores a null one
    // but still switches the kind.
    virtual void GetMacAddress(uint8_t mac[6]) const = 0;
    virtual void SetMacAddress(const uint8_t mac[6]) = 0;
    virtual void GetNetAddr(uint32_t* address) const = 0;
    virtual void SetNetAddr(uint32_t address) = 0;
    virtual void GetNetMask(uint32_t* mask) const = 0;
    virtual void SetNetMask(uint32_t mask) = 0;
    virtual const char* GetDNSHost() const = 0;
    virtual void SetDNSHost(const char* name) = 0;
    virtual const char* GetDNSDomain() const = 0;
    virtual void SetDNSDomain(const char* domain) = 0;
    virtual void GetIpRangeStart(uint32_t* address) const = 0;
    virtual void SetIpRangeStart(uint32_t address) = 0;
    virtual void GetIpRangeEnd(uint32_t* address) const = 0;
    virtual void SetIpRangeEnd(uint32_t address) = 0;
    // 1 on a new host; export writes the attribute only for 0.
    virtual int32_t GetInclude() const = 0;
    virtual void SetInclude(int32_t include) = 0;
};

// Host kinds.
constexpr int32_t HOST_TYPE_IPADDRESS = 0;
// These codes index the table of element names in Host.cpp, so they must stay 0..5 in this order.
constexpr int32_t HOST_TYPE_MACADDRESS = 1;
constexpr int32_t HOST_TYPE_SUBNET = 2;
constexpr int32_t HOST_TYPE_DNSHOST = 3;
constexpr int32_t HOST_TYPE_DNSDOMAIN = 4;
constexpr int32_t HOST_TYPE_IPRANGE = 5;

// Holds the fields of every kind at once. m_type decides which of them are exported, dumped and
// copied.
class CHost final : public IHost
{
public:
    // A new host is an included IP address of 0.
    CHost() = default;

    void Reset() override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    IHost* CreateNew() const override;
    void ImportFromConfig(const IHost* other) override;
    CInlineString Dump() const override;
    int32_t GetType() const override { return m_type; }
    void GetIpAddress(uint32_t* address) const override;
    void SetIpAddress(uint32_t address) override;
    void GetMacAddress(uint8_t mac[6]) const override;
    void SetMacAddress(const uint8_t mac[6]) override;
    void GetNetAddr(uint32_t* address) const override;
    void SetNetAddr(uint32_t address) override;
    void GetNetMask(uint32_t* mask) const override;
    void SetNetMask(uint32_t mask) override;
    const char* GetDNSHost() const override { return m_dnsHost.GetText(); }
    void SetDNSHost(const char* name) override;
    const char* GetDNSDomain() const override { return m_dnsDomain.GetText(); }
    void SetDNSDomain(const char* domain) override;
    void GetIpRangeStart(uint32_t* address) const override;
    void SetIpRangeStart(uint32_t address) override;
    void GetIpRangeEnd(uint32_t* address) const override;
    void SetIpRangeEnd(uint32_t address) override;
    int32_t GetInclude() const override { return m_include; }
    void SetInclude(int32_t include) override { m_include = include; }

private:
    // Needs m_type set first; ImportFromDm does that from the element's name.
    void ImportValues(rbkit::ElementIn& in);

    // Kept as ParseStoredAddress gives it and written back with DottedText.
    uint32_t m_ipAddress = 0;
    // Reset does not clear these bytes, nor the DNS texts, the subnet or the range.
    uint8_t m_mac[6] = {};
    uint32_t m_netAddr = 0;
    uint32_t m_netMask = 0;
    CInlineString m_dnsHost;
    CInlineString m_dnsDomain;
    uint32_t m_rangeStart = 0;
    uint32_t m_rangeEnd = 0;
    // 1 on a new or reset host; only 0 reaches the exported element.
    int32_t m_include = 1;
    // Indexes kKinds in Host.cpp; every setter and ImportFromDm keep it within 0..5.
    int32_t m_type = HOST_TYPE_IPADDRESS;
};
