// A service: the "Services" element, holding at most one raw service (IP, TCP, UDP, ICMP or Ethernet)
// or the port-scan marker.
#pragma once

#include "DmIo.h"
#include "OwnedList.h"
#include "SrRawEthernet.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"

#include <cstdint>

// The kinds GetServiceType reports.
constexpr int32_t SR_SERVICE_RAW_IP = 0;
constexpr int32_t SR_SERVICE_RAW_TCP = 1;
constexpr int32_t SR_SERVICE_RAW_UDP = 2;
constexpr int32_t SR_SERVICE_RAW_ICMP = 3;
constexpr int32_t SR_SERVICE_PORT_SCAN = 4;
constexpr int32_t SR_SERVICE_RAW_ETHERNET = 5;
constexpr int32_t SR_SERVICE_NONE = 6;

class ISrService
{
public:
    virtual ~ISrService() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISrService* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISrService* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetServiceType() const = 0;
    virtual ISrRawIp* GetRawIp() const = 0;
    virtual void SetRawIp(const ISrRawIp* service) = 0;
    virtual ISrRawTcp* GetRawTcp() const = 0;
    virtual void SetRawTcp(const ISrRawTcp* service) = 0;
    virtual ISrRawUdp* GetRawUdp() const = 0;
    virtual void SetRawUdp(const ISrRawUdp* service) = 0;
    virtual ISrRawIcmp* GetRawIcmp() const = 0;
    virtual void SetRawIcmp(const ISrRawIcmp* service) = 0;
    virtual int32_t GetPortScan() const = 0;
    virtual void SetPortScan(int32_t portScan) = 0;
    virtual ISrRawEthernet* GetRawEthernet() const = 0;
    virtual void SetRawEthernet(const ISrRawEthernet* service) = 0;
};

class CSrService final : public ISrService
{
public:
    CSrService() = default;

    void Reset() override;
    // An empty service writes an empty "Services" element.
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Only the first child element counts; an unknown name, or none, leaves the service empty.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISrService* CreateNew() const override;
    void ImportFromConfig(const ISrService* other) override;
    CInlineString Dump() const override;
    int32_t GetServiceType() const override;

    // The getters hand out the held raw service itself. Each setter copies its argument (it may be
    // the held service) and only then replaces whatever the service held; NULL leaves it empty. A
    // failing copy leaves the service as it was.
    ISrRawIp* GetRawIp() const override { return m_ip.Get(); }
    void SetRawIp(const ISrRawIp* service) override;
    ISrRawTcp* GetRawTcp() const override { return m_tcp.Get(); }
    void SetRawTcp(const ISrRawTcp* service) override;
    ISrRawUdp* GetRawUdp() const override { return m_udp.Get(); }
    void SetRawUdp(const ISrRawUdp* service) override;
    ISrRawIcmp* GetRawIcmp() const override { return m_icmp.Get(); }
    void SetRawIcmp(const ISrRawIcmp* service) override;
    int32_t GetPortScan() const override { return m_portScan; }
    // Replaces what the service held; 0 leaves it empty.
    void SetPortScan(int32_t portScan) override;
    ISrRawEthernet* GetRawEthernet() const override { return m_ethernet.Get(); }
    void SetRawEthernet(const ISrRawEthernet* service) override;

private:
    template <class I, class C>
    void Replace(rbkit::OwnedChild<I>& slot, const I* service);

    // At most one of these is set.
    rbkit::OwnedChild<ISrRawIp> m_ip;
    rbkit::OwnedChild<ISrRawTcp> m_tcp;
    rbkit::OwnedChild<ISrRawUdp> m_udp;
    rbkit::OwnedChild<ISrRawIcmp> m_icmp;
    rbkit::OwnedChild<ISrRawEthernet> m_ethernet;
    int32_t m_portScan = 0;
};
