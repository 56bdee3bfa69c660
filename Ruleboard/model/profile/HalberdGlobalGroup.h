// The global groups of a profile: the nine shared zones that the rest of the profile refers to by name.
// Six always exist; the network interface, service and arbitration rule group zones are optional. The
// zones are made through a class loader the object keeps for its life.
#pragma once

#include "ActionGroupZone.h"
#include "AppGroupZone.h"
#include "ArbitrationRuleGroupZone.h"
#include "DmIo.h"
#include "HalberdSecuritySettingZone.h"
#include "HostGroupZone.h"
#include "NetworkInterfaceGroupZone.h"
#include "OwnedList.h"
#include "QorClassLoader.h"
#include "SecurityRuleGroupZone.h"
#include "ServiceGroupZone.h"
#include "TimeGroupZone.h"

class IHalberdGlobalGroup
{
public:
    virtual ~IHalberdGlobalGroup() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHalberdGlobalGroup* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHalberdGlobalGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual IHalberdSecuritySettingZone* GetSecuritySettingZone() const = 0;
    virtual IAppGroupZone* GetApplicationGroupZone() const = 0;
    virtual ISecurityRuleGroupZone* GetSecurityRuleGroupZone() const = 0;
    virtual IHostGroupZone* GetHostGroupZone() const = 0;
    virtual ITimeGroupZone* GetTimeGroupZone() const = 0;
    virtual IActionGroupZone* GetActionGroupZone() const = 0;
    virtual INetworkInterfaceGroupZone* GetNetworkInterfaceGroupZone() const = 0;
    virtual void SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone) = 0;
    virtual IServiceGroupZone* GetServiceGroupZone() const = 0;
    virtual void SetServiceGroupZone(const IServiceGroupZone* zone) = 0;
    virtual IArbitrationRuleGroupZone* GetArbitrationRuleGroupZone() const = 0;
    virtual void SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone) = 0;
};

class CHalberdGlobalGroup final : public IHalberdGlobalGroup
{
public:
    CHalberdGlobalGroup();
    ~CHalberdGlobalGroup() override;
    CHalberdGlobalGroup(const CHalberdGlobalGroup&) = delete;
    CHalberdGlobalGroup& operator=(const CHalberdGlobalGroup&) = delete;

    // Empties the six zones and drops the optional ones. A required zone that could not be made (no
    // memory) throws its message here, and so in every operation that starts with a reset.
    void Reset() override;
    // A failure leaves the object as it was.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Zones are found by name, the first of each; a missing required zone or a failing one leaves the
    // object reset.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdGlobalGroup* CreateNew() const override;
    // A failed copy leaves the object reset.
    void ImportFromConfig(const IHalberdGlobalGroup* other) override;
    CInlineString Dump() const override;

    // The held zones themselves, still owned; NULL for an optional zone not held.
    IHalberdSecuritySettingZone* GetSecuritySettingZone() const override { return m_securitySettingZone.Get(); }
    IAppGroupZone* GetApplicationGroupZone() const override { return m_appGroupZone.Get(); }
    ISecurityRuleGroupZone* GetSecurityRuleGroupZone() const override { return m_securityRuleGroupZone.Get(); }
    IHostGroupZone* GetHostGroupZone() const override { return m_hostGroupZone.Get(); }
    ITimeGroupZone* GetTimeGroupZone() const override { return m_timeGroupZone.Get(); }
    IActionGroupZone* GetActionGroupZone() const override { return m_actionGroupZone.Get(); }
    INetworkInterfaceGroupZone* GetNetworkInterfaceGroupZone() const override { return m_interfaceGroupZone.Get(); }
    IServiceGroupZone* GetServiceGroupZone() const override { return m_serviceGroupZone.Get(); }
    IArbitrationRuleGroupZone* GetArbitrationRuleGroupZone() const override { return m_arbitrationZone.Get(); }
    // The optional zones hold a copy of what they are given (the held zone itself included); a failing
    // copy leaves the object as it was. NULL drops the zone.
    void SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone) override;
    void SetServiceGroupZone(const IServiceGroupZone* zone) override;
    void SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone) override;

private:
    void CopyFrom(const IHalberdGlobalGroup& other);

    QorLoaderScope m_loader;  // outlives every zone it made
    rbkit::OwnedChild<IAppGroupZone> m_appGroupZone;
    rbkit::OwnedChild<IHalberdSecuritySettingZone> m_securitySettingZone;
    rbkit::OwnedChild<ISecurityRuleGroupZone> m_securityRuleGroupZone;
    rbkit::OwnedChild<IHostGroupZone> m_hostGroupZone;
    rbkit::OwnedChild<ITimeGroupZone> m_timeGroupZone;
    rbkit::OwnedChild<IActionGroupZone> m_actionGroupZone;
    rbkit::OwnedChild<INetworkInterfaceGroupZone> m_interfaceGroupZone;
    rbkit::OwnedChild<IServiceGroupZone> m_serviceGroupZone;
    rbkit::OwnedChild<IArbitrationRuleGroupZone> m_arbitrationZone;
};
