// A security setting: the named set of protection switches a location applies, with its notification,
// application-authentication, Trojan, reverse-DNS and plug-in children and its rule-group bindings.
#pragma once

#include "AppAuthenticationProtection.h"
#include "AttributeTable.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"
#include "QorPluginStore.h"
#include "ReverseDnsSetting.h"
#include "SecurityRuleGroupOnNI.h"
#include "TrojanProtection.h"
#include "UserNotification.h"

#include <cstdint>

// The network-application file protection alert: whether it is on and the action group it runs.
struct NetAppFileProtectionAlertRecord
{
    // 1 so that an alert element read without Enable counts as on;
    // SetNetAppFileProtectionAlert(NULL) also brings this value back.
    int32_t Enable = 1;
    // While empty, GetNetAppFileProtectionAlert gives NULL, and ExportToDm writes the alert only
    // if Enable was read or set.
    CInlineString ActionGroupName;
};

// Whether the local registry turns reverse DNS on ("ReverseDNS" under the product key, a DWORD not 0).
bool IsReverseDnsEnabledInRegistry();

// Each getter returns a status and writes through an out pointer; setters take pointers so that
// NULL can mean absent. CSecuritySetting::CopyFrom reads a source only through these, so any
// implementation can be copied.
class ISecuritySetting
{
public:
    virtual ~ISecuritySetting() = default;
    // Back to defaults, with no children held.
    virtual void Reset() = 0;
    // Writes this setting as a child element of parent and returns the status.
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // A new blank object of the implementing class, not a copy of this one.
    virtual ISecuritySetting* CreateNew() const = 0;
    // Replaces this setting's content with a copy of other.
    virtual void ImportFromConfig(const ISecuritySetting* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetName(CInlineString* name) const = 0;
    virtual void SetName(const CInlineString* name) = 0;
    virtual int32_t GetDescription(CInlineString* description) const = 0;
    virtual void SetDescription(const CInlineString* description) = 0;
    virtual int32_t GetMatchedRuleIdInTrafficLog(int32_t* value) const = 0;
    virtual void SetMatchedRuleIdInTrafficLog(const int32_t* value) = 0;
    virtual int32_t GetEnableBackTracing(int32_t* value) const = 0;
    virtual void SetEnableBackTracing(const int32_t* value) = 0;
    virtual int32_t GetEnableLocalAppBlockingNotification(int32_t* value) const = 0;
    virtual void SetEnableLocalAppBlockingNotification(const int32_t* value) = 0;
    virtual int32_t GetIntrusionNotification(int32_t* value) const = 0;
    virtual void SetIntrusionNotification(const int32_t* value) = 0;
    virtual int32_t GetEnableIds(int32_t* value) const = 0;
    virtual void SetEnableIds(const int32_t* value) = 0;
    virtual int32_t GetAllowIpFragment(int32_t* value) const = 0;
    virtual void SetAllowIpFragment(const int32_t* value) = 0;
    virtual int32_t GetEnableStealthModeBrowsing(int32_t* value) const = 0;
    virtual void SetEnableStealthModeBrowsing(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartDhcp(int32_t* value) const = 0;
    virtual void SetEnableSmartDhcp(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartDns(int32_t* value) const = 0;
    virtual void SetEnableSmartDns(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartArp(int32_t* value) const = 0;
    virtual void SetEnableSmartArp(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartWins(int32_t* value) const = 0;
    virtual void SetEnableSmartWins(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartNetbios(int32_t* value) const = 0;
    virtual void SetEnableSmartNetbios(const int32_t* value) = 0;
    virtual int32_t GetEnablePortScanDetection(int32_t* value) const = 0;
    virtual void SetEnablePortScanDetection(const int32_t* value) = 0;
    virtual int32_t GetEnableDosProtection(int32_t* value) const = 0;
    virtual void SetEnableDosProtection(const int32_t* value) = 0;
    virtual int32_t GetEnableSmartAntiHijack(int32_t* value) const = 0;
    virtual void SetEnableSmartAntiHijack(const int32_t* value) = 0;
    virtual int32_t GetAskAppAdditionalText(CInlineString* text) const = 0;
    virtual void SetAskAppAdditionalText(const CInlineString* text) = 0;
    virtual int32_t GetNotifyVpnEnforcerMessage(int32_t* value) const = 0;
    virtual void SetNotifyVpnEnforcerMessage(const int32_t* value) = 0;
    virtual int32_t GetVpnEnforcerMessageAdditionalText(CInlineString* text) const = 0;
    virtual void SetVpnEnforcerMessageAdditionalText(const CInlineString* text) = 0;
    // The record itself, held by the setting; NULL when there is none.
    virtual const NetAppFileProtectionAlertRecord* GetNetAppFileProtectionAlert() const = 0;
    virtual void SetNetAppFileProtectionAlert(const NetAppFileProtectionAlertRecord* alert) = 0;
    virtual int32_t GetTrojanProtection(ITrojanProtection** out) const = 0;
    virtual void SetTrojanProtection(const ITrojanProtection* trojan) = 0;
    virtual int32_t GetReverseDns(IReverseDnsSetting** out) const = 0;
    virtual void SetReverseDns(const IReverseDnsSetting* reverseDns) = 0;
    virtual int32_t GetAppAuthenticationProtection(IAppAuthenticationProtection** out) const = 0;
    virtual void SetAppAuthenticationProtection(const IAppAuthenticationProtection* protection) = 0;
    virtual int32_t GetUserNotification(IUserNotification** out) const = 0;
    virtual void SetUserNotification(const IUserNotification* notification) = 0;
    // The bindings are indexed from 0 in the order they were added or read.
    virtual uint32_t GetSecurityRuleGroupOnNICount() const = 0;
    virtual void AddSecurityRuleGroupOnNI(const ISecurityRuleGroupOnNI* binding) = 0;
    virtual void InsertSecurityRuleGroupOnNIAt(uint32_t index, const ISecurityRuleGroupOnNI* binding) = 0;
    virtual ISecurityRuleGroupOnNI* GetSecurityRuleGroupOnNIAt(uint32_t index) const = 0;
    // Removes the binding at index, shifting later ones down.
    virtual void RemoveSecurityRuleGroupOnNIAt(uint32_t index) = 0;
    virtual void RemoveAllSecurityRuleGroupOnNIs() = 0;
    virtual int32_t GetQorPluginStore(IQorPluginStore** out) const = 0;
    virtual void SetQorPluginStore(const IQorPluginStore* store) = 0;
    virtual int32_t GetDriverLevelProtectionEnable(int32_t* enable) const = 0;
    virtual void SetDriverLevelProtectionEnable(const int32_t* enable) = 0;
    virtual int32_t GetAllowTokenRingTraffic(int32_t* value) const = 0;
    virtual void SetAllowTokenRingTraffic(const int32_t* value) = 0;
    // Deletes the links at indexes (ascending; those past the end are ignored) in one pass.
    virtual void RemoveSecurityRuleGroupOnNIAtEach(std::span<const uint32_t> indexes) = 0;
};

// All scalar state lives in m_values and each nested element in an owned holder; ImportFromConfig
// reaches the source only through ISecuritySetting.
class CSecuritySetting final : public ISecuritySetting
{
public:
    // Starts as Values{} with no children, the same state Reset restores.
    CSecuritySetting() = default;

    // Clears children and bindings as well as values.
    void Reset() override;
    // A failure leaves the setting as it was.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Resets first; an absent required switch makes it fail.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    // NULL when allocation fails.
    ISecuritySetting* CreateNew() const override;
    // A failed copy leaves the setting as it was; a NULL source leaves it reset.
    void ImportFromConfig(const ISecuritySetting* other) override;
    // A text view of the values followed by each child's own dump.
    CInlineString Dump() const override;

    // An empty name or description is absent (-2); NULL empties it.
    int32_t GetName(CInlineString* name) const override { return rbkit::GetText(m_values.name, name); }
    void SetName(const CInlineString* name) override { m_values.name.Assign(rbkit::TextOf(name)); }
    int32_t GetDescription(CInlineString* description) const override
    {
        return rbkit::GetText(m_values.description, description);
    }
    void SetDescription(const CInlineString* description) override
    {
        m_values.description.Assign(rbkit::TextOf(description));
    }

    // Switches and texts: -2 while absent (nothing stored); a NULL setter argument makes the value
    // absent and keeps what it held.
    int32_t GetMatchedRuleIdInTrafficLog(int32_t* value) const override { return Get(&Values::matchedRuleId, value); }
    // Get and Set, below, reach the switch through a member pointer into m_values.
    void SetMatchedRuleIdInTrafficLog(const int32_t* value) override { Set(&Values::matchedRuleId, value); }
    int32_t GetEnableBackTracing(int32_t* value) const override { return Get(&Values::backTracing, value); }
    void SetEnableBackTracing(const int32_t* value) override { Set(&Values::backTracing, value); }
    int32_t GetEnableLocalAppBlockingNotification(int32_t* value) const override
    {
        return Get(&Values::localAppBlockingNotification, value);
    }
    void SetEnableLocalAppBlockingNotification(const int32_t* value) override
    {
        Set(&Values::localAppBlockingNotification, value);
    }
    int32_t GetIntrusionNotification(int32_t* value) const override { return Get(&Values::intrusionNotification, value); }
    void SetIntrusionNotification(const int32_t* value) override { Set(&Values::intrusionNotification, value); }
    int32_t GetEnableIds(int32_t* value) const override { return Get(&Values::ids, value); }
    void SetEnableIds(const int32_t* value) override { Set(&Values::ids, value); }
    int32_t GetAllowIpFragment(int32_t* value) const override { return Get(&Values::ipFragment, value); }
    void SetAllowIpFragment(const int32_t* value) override { Set(&Values::ipFragment, value); }
    int32_t GetEnableStealthModeBrowsing(int32_t* value) const override { return Get(&Values::stealthMode, value); }
    void SetEnableStealthModeBrowsing(const int32_t* value) override { Set(&Values::stealthMode, value); }
    int32_t GetEnableSmartDhcp(int32_t* value) const override { return Get(&Values::smartDhcp, value); }
    void SetEnableSmartDhcp(const int32_t* value) override { Set(&Values::smartDhcp, value); }
    int32_t GetEnableSmartDns(int32_t* value) const override { return Get(&Values::smartDns, value); }
    void SetEnableSmartDns(const int32_t* value) override { Set(&Values::smartDns, value); }
    int32_t GetEnableSmartArp(int32_t* value) const override { return Get(&Values::smartArp, value); }
    void SetEnableSmartArp(const int32_t* value) override { Set(&Values::smartArp, value); }
    int32_t GetEnableSmartWins(int32_t* value) const override { return Get(&Values::smartWins, value); }
    void SetEnableSmartWins(const int32_t* value) override { Set(&Values::smartWins, value); }
    int32_t GetEnableSmartNetbios(int32_t* value) const override { return Get(&Values::smartNetbios, value); }
    void SetEnableSmartNetbios(const int32_t* value) override { Set(&Values::smartNetbios, value); }
    int32_t GetEnablePortScanDetection(int32_t* value) const override { return Get(&Values::portScanDetection, value); }
    void SetEnablePortScanDetection(const int32_t* value) override { Set(&Values::portScanDetection, value); }
    int32_t GetEnableDosProtection(int32_t* value) const override { return Get(&Values::dosProtection, value); }
    void SetEnableDosProtection(const int32_t* value) override { Set(&Values::dosProtection, value); }
    int32_t GetEnableSmartAntiHijack(int32_t* value) const override { return Get(&Values::smartAntiHijack, value); }
    void SetEnableSmartAntiHijack(const int32_t* value) override { Set(&Values::smartAntiHijack, value); }
    int32_t GetAskAppAdditionalText(CInlineString* text) const override
    {
        // The texts are Opt<CInlineString>, so they call GetStrict and SetOrUnmark directly; Get
        // and Set below take only Opt<int32_t>.
        return m_values.askAppAdditionalText.GetStrict(text);
    }
    void SetAskAppAdditionalText(const CInlineString* text) override { m_values.askAppAdditionalText.SetOrUnmark(text); }
    // Not in the written-switch table; ExportToDm writes it on its own, between the two texts.
    int32_t GetNotifyVpnEnforcerMessage(int32_t* value) const override { return Get(&Values::notifyVpnEnforcer, value); }
    void SetNotifyVpnEnforcerMessage(const int32_t* value) override { Set(&Values::notifyVpnEnforcer, value); }
    int32_t GetVpnEnforcerMessageAdditionalText(CInlineString* text) const override
    {
        return m_values.vpnEnforcerText.GetStrict(text);
    }
    void SetVpnEnforcerMessageAdditionalText(const CInlineString* text) override
    {
        m_values.vpnEnforcerText.SetOrUnmark(text);
    }

    // NULL while the action group's name is empty; an absent Enable reads as 1.
    const NetAppFileProtectionAlertRecord* GetNetAppFileProtectionAlert() const override;
    // Copies the record and marks Enable present; NULL empties the alert.
    void SetNetAppFileProtectionAlert(const NetAppFileProtectionAlertRecord* alert) override;

    // The held child itself: Trojan protection and reverse DNS store NULL and give -1 when there is
    // none; the others give -2 and leave out alone.
    int32_t GetTrojanProtection(ITrojanProtection** out) const override;
    int32_t GetReverseDns(IReverseDnsSetting** out) const override;
    int32_t GetAppAuthenticationProtection(IAppAuthenticationProtection** out) const override;
    int32_t GetUserNotification(IUserNotification** out) const override;
    int32_t GetQorPluginStore(IQorPluginStore** out) const override;
    // The child setters hold a copy (the argument may be the held child itself); a failing copy leaves
    // the setting as it was. NULL removes the child.
    void SetTrojanProtection(const ITrojanProtection* trojan) override;
    // The copy is marked enabled by the registry when the registry turns reverse DNS on.
    void SetReverseDns(const IReverseDnsSetting* reverseDns) override;
    void SetAppAuthenticationProtection(const IAppAuthenticationProtection* protection) override;
    void SetUserNotification(const IUserNotification* notification) override;
    void SetQorPluginStore(const IQorPluginStore* store) override;

    // The bindings: NULL arguments are ignored, an index at or past the end gives NULL, does nothing or
    // appends.
    uint32_t GetSecurityRuleGroupOnNICount() const override { return m_bindings.Count(); }
    // Adds a copy made as a CSecurityRuleGroupOnNI, not the argument itself.
    void AddSecurityRuleGroupOnNI(const ISecurityRuleGroupOnNI* binding) override;
    // Index from 0; the copy goes in before the binding already at that index.
    void InsertSecurityRuleGroupOnNIAt(uint32_t index, const ISecurityRuleGroupOnNI* binding) override;
    ISecurityRuleGroupOnNI* GetSecurityRuleGroupOnNIAt(uint32_t index) const override
    {
        // kNullOrIgnore makes an index at or past Count() give NULL.
        return m_bindings.GetAt(index, rbkit::OnBadIndex::kNullOrIgnore);
    }
    void RemoveSecurityRuleGroupOnNIAt(uint32_t index) override
    {
        // kNullOrIgnore makes an index at or past Count() do nothing.
        m_bindings.RemoveAt(index, rbkit::OnBadIndex::kNullOrIgnore);
    }
    // Also what Reset uses to drop the bindings.
    void RemoveAllSecurityRuleGroupOnNIs() override { m_bindings.Clear(); }
    void RemoveSecurityRuleGroupOnNIAtEach(std::span<const uint32_t> indexes) override
    {
        m_bindings.RemoveEach(indexes);
    }

    // A NULL out throws; -2 while Enable is absent.
    int32_t GetDriverLevelProtectionEnable(int32_t* enable) const override;
    // A value makes DriverLevelProtection present with that Enable; NULL removes it.
    void SetDriverLevelProtectionEnable(const int32_t* enable) override;
    // Written by ExportToDm from kWrittenSwitches and read as optional.
    int32_t GetAllowTokenRingTraffic(int32_t* value) const override { return Get(&Values::tokenRingTraffic, value); }
    void SetAllowTokenRingTraffic(const int32_t* value) override { Set(&Values::tokenRingTraffic, value); }

    // The setting's own values, all back to their defaults at once.
    struct Values
    {
        CInlineString name;         // always written
        CInlineString description;  // written when not empty
        // Required on import, with backTracing and localAppBlockingNotification: ImportFromDm
        // fails when any of the three is absent.
        rbkit::Opt<int32_t> matchedRuleId;
        rbkit::Opt<int32_t> backTracing;
        rbkit::Opt<int32_t> localAppBlockingNotification;
        // From here to tokenRingTraffic, the switches are read through kOptionalSwitches, so each
        // may be absent.
        rbkit::Opt<int32_t> intrusionNotification;
        rbkit::Opt<int32_t> ids;
        rbkit::Opt<int32_t> ipFragment;
        rbkit::Opt<int32_t> stealthMode;
        rbkit::Opt<int32_t> smartDhcp;
        rbkit::Opt<int32_t> smartDns;
        rbkit::Opt<int32_t> smartArp;
        rbkit::Opt<int32_t> smartWins;
        rbkit::Opt<int32_t> smartNetbios;
        rbkit::Opt<int32_t> portScanDetection;
        rbkit::Opt<int32_t> dosProtection;
        rbkit::Opt<int32_t> smartAntiHijack;
        rbkit::Opt<int32_t> tokenRingTraffic;
        // Optional on import and written outside the tables.
        rbkit::Opt<int32_t> notifyVpnEnforcer;
        rbkit::Opt<CInlineString> askAppAdditionalText;  // written when present and not empty
        rbkit::Opt<CInlineString> vpnEnforcerText;       // written when present and not empty
        bool driverLevelProtection = false;              // the element exists, with or without Enable
        // Starts at 1 and returns to it on Reset; written only while driverLevelProtection is
        // true.
        rbkit::Opt<int32_t> driverLevelProtectionEnable{1};
        // Its Enable counts only together with alertEnablePresent.
        NetAppFileProtectionAlertRecord alert;
        // True once Enable was read from the profile or set through SetNetAppFileProtectionAlert;
        // ExportToDm writes Enable only then, and Dump shows "Default(TRUE)" otherwise.
        bool alertEnablePresent = false;
    };

private:
    // GetStrict gives -2 while the switch is absent.
    int32_t Get(rbkit::Opt<int32_t> Values::*value, int32_t* out) const { return (m_values.*value).GetStrict(out); }
    // SetOrUnmark with NULL makes the switch absent.
    void Set(rbkit::Opt<int32_t> Values::*value, const int32_t* in) { (m_values.*value).SetOrUnmark(in); }
    // Used by ImportFromConfig on a temporary, so a throw leaves this setting untouched.
    void CopyFrom(const ISecuritySetting& other);
    // Both are called from ImportFromDm, after the attributes have been read.
    void ReadAlert(rbkit::ElementIn& in);
    void ReadBindings(rbkit::ElementIn& in);

    // Replaced as a whole by Reset and by ImportFromConfig.
    Values m_values;
    // Each holder owns its child; SetCopyOf fills it with a copy made by the factory it is given.
    rbkit::OwnedChild<IAppAuthenticationProtection> m_appAuthentication;
    rbkit::OwnedChild<IUserNotification> m_userNotification;
    // Bindings in the order read or added, and exported in that order.
    rbkit::OwnedList<ISecurityRuleGroupOnNI> m_bindings;
    rbkit::OwnedChild<IQorPluginStore> m_pluginStore;
    rbkit::OwnedChild<ITrojanProtection> m_trojanProtection;
    // May hold a child injected from the registry, which ExportToDm skips.
    rbkit::OwnedChild<IReverseDnsSetting> m_reverseDns;
};
