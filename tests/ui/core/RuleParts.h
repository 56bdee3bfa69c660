// Builds the parts of an advanced rule (hosts, service, action, schedule, applications) through the
// element factory, for the tests of the rule texts and pages.
#pragma once

#include "ActionGroup.h"
#include "AddressText.h"
#include "ApplicationGroup.h"
#include "HostGroup.h"
#include "QorClassLoader.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "TimeGroup.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RuleParts
{
public:
    RuleParts() : m_loader(QorCreateClassLoader()) {}
    ~RuleParts()
    {
        m_owned.clear();
        QorDeleteClassLoader(m_loader);
    }
    RuleParts(const RuleParts&) = delete;
    RuleParts& operator=(const RuleParts&) = delete;

    IQorClassLoader& Loader() { return *m_loader; }

    static uint32_t Ip(const char* dotted) { return ParseDottedQuad(dotted); }

    IHostGroup* Ranges(const std::vector<std::pair<const char*, const char*>>& ranges)
    {
        IHostGroup* group = Own(m_loader->CreateHostGroup(), &IQorClassLoader::DeleteHostGroup);
        group->SetName("Hosts");
        IHost* host = Own(m_loader->CreateHost(), &IQorClassLoader::DeleteHost);
        for (const auto& [first, last] : ranges) {
            host->SetIpRangeStart(Ip(first));
            host->SetIpRangeEnd(Ip(last));
            group->Add(host);
        }
        return group;
    }
    IHostGroup* Mac(std::vector<std::array<uint8_t, 6>> macs)
    {
        IHostGroup* group = Own(m_loader->CreateHostGroup(), &IQorClassLoader::DeleteHostGroup);
        group->SetName("Hosts");
        IHost* host = Own(m_loader->CreateHost(), &IQorClassLoader::DeleteHost);
        for (const auto& mac : macs) {
            host->SetMacAddress(mac.data());
            group->Add(host);
        }
        return group;
    }
    IHostGroup* Subnet(const char* address, const char* mask, int count = 1)
    {
        IHostGroup* group = Own(m_loader->CreateHostGroup(), &IQorClassLoader::DeleteHostGroup);
        group->SetName("Hosts");
        IHost* host = Own(m_loader->CreateHost(), &IQorClassLoader::DeleteHost);
        host->SetNetAddr(Ip(address));
        host->SetNetMask(Ip(mask));
        for (int i = 0; i < count; ++i)
            group->Add(host);
        return group;
    }
    IHostGroup* Dns(const char* name)
    {
        IHostGroup* group = Own(m_loader->CreateHostGroup(), &IQorClassLoader::DeleteHostGroup);
        group->SetName("Hosts");
        IHost* host = Own(m_loader->CreateHost(), &IQorClassLoader::DeleteHost);
        host->SetDNSHost(name);
        group->Add(host);
        return group;
    }

    ISrService* Tcp(const char* remote, const char* local, std::optional<int32_t> direction)
    {
        ISrRawTcp* tcp = Own(m_loader->CreateSrRawTcp(), &IQorClassLoader::DeleteSrRawTcp);
        tcp->SetRemotePort(remote);
        tcp->SetLocalPort(local);
        tcp->SetIncomingCall(direction ? &*direction : nullptr);
        ISrService* service = NewService();
        service->SetRawTcp(tcp);
        return service;
    }
    ISrService* Udp(const char* remote, const char* local, std::optional<int32_t> direction)
    {
        ISrRawUdp* udp = Own(m_loader->CreateSrRawUdp(), &IQorClassLoader::DeleteSrRawUdp);
        udp->SetRemotePort(remote);
        udp->SetLocalPort(local);
        udp->SetIncoming(direction ? &*direction : nullptr);
        ISrService* service = NewService();
        service->SetRawUdp(udp);
        return service;
    }
    ISrService* Icmp(const char* types, std::optional<int32_t> direction)
    {
        ISrRawIcmp* icmp = Own(m_loader->CreateSrRawIcmp(), &IQorClassLoader::DeleteSrRawIcmp);
        icmp->SetIcmpType(types);
        icmp->SetIncoming(direction ? &*direction : nullptr);
        ISrService* service = NewService();
        service->SetRawIcmp(icmp);
        return service;
    }
    ISrService* IpType(const char* numbers, std::optional<int32_t> direction)
    {
        ISrRawIp* ip = Own(m_loader->CreateSrRawIp(), &IQorClassLoader::DeleteSrRawIp);
        ip->SetProtocolNumber(numbers);
        ip->SetIncoming(direction ? &*direction : nullptr);
        ISrService* service = NewService();
        service->SetRawIp(ip);
        return service;
    }
    ISrService* PortScan()
    {
        ISrService* service = NewService();
        service->SetPortScan(1);
        return service;
    }
    ISrService* NewService() { return Own(m_loader->CreateSrService(), &IQorClassLoader::DeleteSrService); }

    // One action, or none for an empty group.
    IActionGroup* Action(std::optional<int32_t> process, int32_t logRaw = 0, int count = 1)
    {
        IActionGroup* group = Own(m_loader->CreateActionGroup(), &IQorClassLoader::DeleteActionGroup);
        group->SetName("Actions");
        IAction* action = Own(m_loader->CreateAction(), &IQorClassLoader::DeleteAction);
        if (process)
            action->SetPacketProcess(*process);
        action->SetLogRawTraffic(logRaw);
        for (int i = 0; i < count; ++i)
            group->Add(action);
        return group;
    }
    IActionGroup* EmptyActions() { return Own(m_loader->CreateActionGroup(), &IQorClassLoader::DeleteActionGroup); }

    // month, day, hour, minute (TIME_ANY for any), duration in seconds.
    ITimeGroup* Schedule(int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t seconds, int32_t include = 1,
                         int32_t year = TIME_ANY)
    {
        ITimeGroup* group = Own(m_loader->CreateTimeGroup(), &IQorClassLoader::DeleteTimeGroup);
        group->SetName("Times");
        ITimeItem* item = Own(m_loader->CreateTimeItem(), &IQorClassLoader::DeleteTimeItem);
        const TimeItemDateTime start{year, month, day, hour, minute, TIME_ANY};
        item->SetEnable(1);
        item->SetInclude(include);
        item->SetStartDateTime(&start);
        item->SetTimeLast(seconds);
        group->Add(item);
        return group;
    }
    ITimeGroup* EmptySchedule() { return Own(m_loader->CreateTimeGroup(), &IQorClassLoader::DeleteTimeGroup); }

    struct App
    {
        const char* path;
        std::optional<int32_t> enable = 1;
        std::optional<const char*> version = std::nullopt;
        int32_t lockdown = 0;
    };
    IApplicationGroup* Apps(const std::vector<App>& apps)
    {
        IApplicationGroup* group = Own(m_loader->CreateApplicationGroup(), &IQorClassLoader::DeleteApplicationGroup);
        group->SetName("Apps");
        for (const App& app : apps) {
            IApplicationItem* item = Own(m_loader->CreateApplicationItem(), &IQorClassLoader::DeleteApplicationItem);
            const CInlineString path(app.path);
            item->SetExecutable(&path);
            item->SetEnable(app.enable ? &*app.enable : nullptr);
            if (app.version) {
                const CInlineString version(*app.version);
                item->SetVersion(&version);
            }
            item->SetLockdown(&app.lockdown);
            group->Add(item);
        }
        return group;
    }

private:
    template <class I>
    I* Own(I* object, void (IQorClassLoader::*destroy)(I*))
    {
        IQorClassLoader* loader = m_loader;
        m_owned.emplace_back(object, [loader, destroy](void* p) { (loader->*destroy)(static_cast<I*>(p)); });
        return object;
    }

    IQorClassLoader* m_loader;
    std::vector<std::unique_ptr<void, std::function<void(void*)>>> m_owned;
};
