// A traffic condition says which traffic a rule matches: hosts (a host link), one service and a
// service group (a link). What it leaves out matches anything.
#pragma once

#include "DmIo.h"
#include "HostLink.h"
#include "OwnedList.h"
#include "ServiceGroupLink.h"
#include "SrService.h"

#include <cstdint>

class ITrafficCondition
{
public:
    virtual ~ITrafficCondition() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ITrafficCondition* CreateNew() const = 0;
    virtual void ImportFromConfig(const ITrafficCondition* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetHosts(IHostLink** hosts) const = 0;
    virtual void SetHosts(const IHostLink* hosts) = 0;
    virtual int32_t GetServices(ISrService** service) const = 0;
    virtual void SetServices(const ISrService* service) = 0;
    virtual int32_t GetServiceGroupLink(IServiceGroupLink** link) const = 0;
    virtual void SetServiceGroupLink(const IServiceGroupLink* link) = 0;
};

class CTrafficCondition final : public ITrafficCondition
{
public:
    CTrafficCondition() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Only the first child of each name is read.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ITrafficCondition* CreateNew() const override;
    // A NULL source leaves the condition empty.
    void ImportFromConfig(const ITrafficCondition* other) override;
    CInlineString Dump() const override;

    // The getters hand out the held child (0), or give -2 when there is none. The setters hold a copy;
    // a failing copy leaves the held child.
    int32_t GetHosts(IHostLink** hosts) const override;
    void SetHosts(const IHostLink* hosts) override;
    int32_t GetServices(ISrService** service) const override;
    void SetServices(const ISrService* service) override;
    int32_t GetServiceGroupLink(IServiceGroupLink** link) const override;
    void SetServiceGroupLink(const IServiceGroupLink* link) override;

private:
    rbkit::OwnedChild<IHostLink> m_hosts;
    rbkit::OwnedChild<ISrService> m_service;
    rbkit::OwnedChild<IServiceGroupLink> m_serviceGroupLink;
};
