// One whole security-engine configuration: the action, time, application, host and rule-group zones and
// a security setting, which every configuration has, and the network interface, service and arbitration
// rule group zones, which it may lack. Only the element factory makes one.
#pragma once

#include "ActionGroupZone.h"
#include "AppGroupZone.h"
#include "ArbitrationRuleGroupZone.h"
#include "DmIo.h"
#include "HostGroupZone.h"
#include "NetworkInterfaceGroupZone.h"
#include "OwnedList.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "ServiceGroupZone.h"
#include "TimeGroupZone.h"

class ISecurityEngineConfig
{
public:
    virtual ~ISecurityEngineConfig() = default;
    virtual void Reset() = 0;
    virtual ISecurityEngineConfig* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISecurityEngineConfig* other) = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual CInlineString Dump() const = 0;
    virtual IActionGroupZone* GetActionGroupZone() const = 0;
    virtual ITimeGroupZone* GetTimeGroupZone() const = 0;
    virtual IAppGroupZone* GetApplicationGroupZone() const = 0;
    virtual IHostGroupZone* GetHostGroupZone() const = 0;
    virtual ISecurityRuleGroupZone* GetSecurityRuleGroupZone() const = 0;
    virtual int32_t GetNetworkInterfaceGroupZone(INetworkInterfaceGroupZone** zone) const = 0;
    virtual void SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone) = 0;
    virtual int32_t GetServiceGroupZone(IServiceGroupZone** zone) const = 0;
    virtual void SetServiceGroupZone(const IServiceGroupZone* zone) = 0;
    virtual ISecuritySetting* GetSecuritySetting() const = 0;
    virtual int32_t GetArbitrationRuleGroupZone(IArbitrationRuleGroupZone** zone) const = 0;
    virtual void SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone) = 0;
};

class CSecurityEngineConfig final : public ISecurityEngineConfig
{
public:
    // The six fixed children, each NULL only when memory ran out; an operation that needs a missing one
    // throws its message.
    CSecurityEngineConfig();

    void Reset() override;
    ISecurityEngineConfig* CreateNew() const override;
    // A NULL source throws and changes nothing; a failed copy leaves the configuration reset.
    void ImportFromConfig(const ISecurityEngineConfig* other) override;
    // Children are found by name, the first of each. A NULL data manager or an invalid handle throws and
    // changes nothing; any other failure leaves the configuration reset.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // A failure leaves the configuration as it was.
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    CInlineString Dump() const override;

    IActionGroupZone* GetActionGroupZone() const override { return m_actionGroupZone.Get(); }
    ITimeGroupZone* GetTimeGroupZone() const override { return m_timeGroupZone.Get(); }
    IAppGroupZone* GetApplicationGroupZone() const override { return m_appGroupZone.Get(); }
    IHostGroupZone* GetHostGroupZone() const override { return m_hostGroupZone.Get(); }
    ISecurityRuleGroupZone* GetSecurityRuleGroupZone() const override { return m_securityRuleGroupZone.Get(); }
    ISecuritySetting* GetSecuritySetting() const override { return m_securitySetting.Get(); }
    // The optional zones: the held zone and 0, or -1 with zone left alone.
    int32_t GetNetworkInterfaceGroupZone(INetworkInterfaceGroupZone** zone) const override;
    int32_t GetServiceGroupZone(IServiceGroupZone** zone) const override;
    int32_t GetArbitrationRuleGroupZone(IArbitrationRuleGroupZone** zone) const override;
    // A copy of zone is held (a failing copy keeps the zone held before); NULL drops the zone.
    void SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone) override;
    void SetServiceGroupZone(const IServiceGroupZone* zone) override;
    void SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone) override;

private:
    void CopyFrom(const ISecurityEngineConfig& other);

    rbkit::OwnedChild<IActionGroupZone> m_actionGroupZone;
    rbkit::OwnedChild<ITimeGroupZone> m_timeGroupZone;
    rbkit::OwnedChild<IAppGroupZone> m_appGroupZone;
    rbkit::OwnedChild<IHostGroupZone> m_hostGroupZone;
    rbkit::OwnedChild<ISecurityRuleGroupZone> m_securityRuleGroupZone;
    rbkit::OwnedChild<ISecuritySetting> m_securitySetting;
    rbkit::OwnedChild<INetworkInterfaceGroupZone> m_interfaceGroupZone;
    rbkit::OwnedChild<IServiceGroupZone> m_serviceGroupZone;
    rbkit::OwnedChild<IArbitrationRuleGroupZone> m_arbitrationZone;
};
