// The binding of a security rule group (by name) to a network interface, a network interface group
// (by a link), both or neither, with an Enable switch.
#pragma once

#include "DmIo.h"
#include "NetworkInterface.h"
#include "NetworkInterfaceGroupLink.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

class ISecurityRuleGroupOnNI
{
public:
    virtual ~ISecurityRuleGroupOnNI() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISecurityRuleGroupOnNI* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISecurityRuleGroupOnNI* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual INetworkInterface* GetNetworkInterface() const = 0;
    virtual void SetNetworkInterface(const INetworkInterface* ni) = 0;
    virtual const char* GetSecurityRuleGroupLink() const = 0;
    virtual void SetSecurityRuleGroupLink(const char* name) = 0;
    virtual int32_t GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const = 0;
    virtual void SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link) = 0;
};

class CSecurityRuleGroupOnNI final : public ISecurityRuleGroupOnNI
{
public:
    CSecurityRuleGroupOnNI() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // "SecurityRuleGroupLink" is required; of each child name only the first is read.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISecurityRuleGroupOnNI* CreateNew() const override;
    // A NULL source leaves the binding reset.
    void ImportFromConfig(const ISecurityRuleGroupOnNI* other) override;
    CInlineString Dump() const override;
    // Stores the held value in every case (1 unless set): 0 when present, -1 when absent.
    int32_t GetEnable(int32_t* enable) const override;
    // NULL makes Enable absent, holding 1, as a binding without "Enable" counts.
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    INetworkInterface* GetNetworkInterface() const override { return m_networkInterface.Get(); }
    // The single-child setters hold a copy; a failing copy leaves the binding as it was. NULL removes.
    void SetNetworkInterface(const INetworkInterface* ni) override;
    const char* GetSecurityRuleGroupLink() const override { return m_groupLink.GetText(); }
    // NULL or "" empties it.
    void SetSecurityRuleGroupLink(const char* name) override { m_groupLink.Assign(rbkit::TextOf(name)); }
    // The held link itself (0), or -1 when there is none.
    int32_t GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const override;
    void SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link) override;

private:
    rbkit::Opt<int32_t> m_enable{1};
    CInlineString m_groupLink;  // the bound group's name, always written
    rbkit::OwnedChild<INetworkInterface> m_networkInterface;
    rbkit::OwnedChild<INetworkInterfaceGroupLink> m_interfaceGroupLink;
};
