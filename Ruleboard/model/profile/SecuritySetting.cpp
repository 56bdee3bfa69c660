/*
 * Loads, saves, copies and dumps one security setting. Scalar values sit in a single Values struct
 * and the nested elements in owned child holders; the tables below name each integer switch once,
 * by member pointer or getter and setter pair, so ExportToDm, ImportFromDm, Dump and CopyFrom walk
 * them each in their own order. ImportFromDm resets first, then reads attributes, the
 * DriverLevelProtection and NetAppFileProtectionAlert sub-elements, and the children by name. The
 * local registry enters through reverse DNS: a marked default can be injected on import, and a
 * marked child is skipped on export. ImportFromConfig copies into a temporary setting and swaps
 * the result in.
 */
#include "SecuritySetting.h"

#include "ElementKit.h"
#include "Registry.h"

#include <new>

using namespace rbkit;

namespace {

using Values = CSecuritySetting::Values;

// Opened under HKEY_LOCAL_MACHINE with read access only, by IsReverseDnsEnabledInRegistry; the
// doubled backslashes are path separators in the C string.
const char kProductKey[] = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";

// The switches written before the texts, in writing order.
const IntAttribute<Values> kWrittenSwitches[] = {
    {"MatchedRuleIdInTrafficLog", &Values::matchedRuleId, "set security setting match rule id failed", nullptr},
    {"EnableBackTracing", &Values::backTracing, "set security setting enablebacktracing failed", nullptr},
    {"IntrusionNotification", &Values::intrusionNotification, "set security setting intrusionnotification failed",
     nullptr},
    {"AllowIpFragment", &Values::ipFragment, "set security setting allowipfragment failed", nullptr},
    {"EnableSmartDhcp", &Values::smartDhcp, "set security setting EnableSmartDhcp failed", nullptr},
    {"EnableSmartDns", &Values::smartDns, "set security setting EnableSmartDns failed", nullptr},
    {"EnableSmartArp", &Values::smartArp, "set security setting EnableSmartArp failed", nullptr},
    {"EnableSmartWins", &Values::smartWins, "set security setting EnableSmartWins failed", nullptr},
    {"EnableSmartAntiHijack", &Values::smartAntiHijack, "set security setting EnableSmartAntiHijack failed", nullptr},
    {"EnableSmartNetbios", &Values::smartNetbios, "set security setting EnableSmartNetbios failed", nullptr},
    {"EnablePortScanDetection", &Values::portScanDetection, "set security setting EnablePortScanDetection failed",
     nullptr},
    {"EnableDosProtection", &Values::dosProtection, "set security setting EnableDosProtection failed", nullptr},
    {"AllowTokenRingTraffic", &Values::tokenRingTraffic, "set security setting AllowTokenRingTraffic failed", nullptr},
    {"EnableStealthModeBrowsing", &Values::stealthMode, "set security setting EnableStealthModeBrowsing failed",
     nullptr},
    {"EnableIds", &Values::ids, "set security setting enableIds failed", nullptr},
    {"EnableLocalAppBlockingNotification", &Values::localAppBlockingNotification,
     "set security setting enablelocalappblockingnotification failed", nullptr},
};

// The optional switches read between the required ones, in reading order.
const IntAttribute<Values> kOptionalSwitches[] = {
    {"IntrusionNotification", &Values::intrusionNotification, nullptr,
     "import <SecuritySetting> atrribute IntrusionNotification failed due to bad value or no value"},
    {"EnableIds", &Values::ids, nullptr,
     "import <SecuritySetting> atrribute EnableIds failed due to bad value or no value"},
    {"AllowIpFragment", &Values::ipFragment, nullptr,
     "import <SecuritySetting> atrribute AllowIpFragment failed due to bad value or no value"},
    {"EnableSmartDhcp", &Values::smartDhcp, nullptr,
     "import <SecuritySetting> atrribute EnableSmartDhcp failed due to bad value or no value"},
    {"EnableSmartDns", &Values::smartDns, nullptr,
     "import <SecuritySetting> atrribute EnableSmartDns failed due to bad value or no value"},
    {"EnableSmartArp", &Values::smartArp, nullptr,
     "import <SecuritySetting> atrribute EnableSmartArp failed due to bad value or no value"},
    {"EnableSmartWins", &Values::smartWins, nullptr,
     "import <SecuritySetting> atrribute EnableSmartWins failed due to bad value or no value"},
    {"EnableSmartAntiHijack", &Values::smartAntiHijack, nullptr,
     "import <SecuritySetting> atrribute EnableSmartAntiHijack failed due to bad value or no value"},
    {"EnableSmartNetbios", &Values::smartNetbios, nullptr,
     "import <SecuritySetting> atrribute EnableSmartNetbios failed due to bad value or no value"},
    {"EnablePortScanDetection", &Values::portScanDetection, nullptr,
     "import <SecuritySetting> atrribute EnablePortScanDetection failed due to bad value or no value"},
    {"EnableDosProtection", &Values::dosProtection, nullptr,
     "import <SecuritySetting> atrribute EnableDosProtection failed due to bad value or no value"},
    {"AllowTokenRingTraffic", &Values::tokenRingTraffic, nullptr,
     "import <SecuritySetting> atrribute AllowTokenRingTraffic failed due to bad value or no value"},
    {"EnableStealthModeBrowsing", &Values::stealthMode, nullptr,
     "import <SecuritySetting> atrribute EnableStealthModeBrowsing failed due to bad value or no value"},
};

// The switches as the dump shows them, in its order.
struct DumpedSwitch
{
    // Each label carries its own leading newline and separator, so Dump appends it directly before
    // the value.
    const char* label;
    // Applied as m_values.*value, so one loop serves every switch.
    Opt<int32_t> Values::*value;
};
// NotifyVpnEnforcerMessage is listed here although kWrittenSwitches leaves it out; ExportToDm
// writes it on its own after AskAppAdditionalText.
const DumpedSwitch kDumpedSwitches[] = {
    {"\nMatchedRuleIdInTrafficLog:\t", &Values::matchedRuleId},
    {"\nEnableBackTracing:\t", &Values::backTracing},
    {"\nEnableLocalAppBlockingNotification:\t", &Values::localAppBlockingNotification},
    {"\nIntrusionNotification:   ", &Values::intrusionNotification},
    {"\nEnableIds:   ", &Values::ids},
    {"\nAllowIpFragment:   ", &Values::ipFragment},
    {"\nEnableStealthModeBrowsing:   ", &Values::stealthMode},
    {"\nEnableSmartDhcp:   ", &Values::smartDhcp},
    {"\nEnableSmartDns:   ", &Values::smartDns},
    {"\nEnableSmartArp:   ", &Values::smartArp},
    {"\nEnableSmartWins:   ", &Values::smartWins},
    {"\nEnableSmartAntiHijack:   ", &Values::smartAntiHijack},
    {"\nEnableSmartNetbios:   ", &Values::smartNetbios},
    {"\nEnablePortScanDetection:   ", &Values::portScanDetection},
    {"\nEnableDosProtection:   ", &Values::dosProtection},
    {"\nAllowTokenRingTraffic:   ", &Values::tokenRingTraffic},
    {"\nEnableNotifyVpnEnforcerMessage:   ", &Values::notifyVpnEnforcer},
};

// The integer values a copy takes through the interface, in copy order.
struct CopiedSwitch
{
    // Called through the source's ISecuritySetting methods, so a source of any class can be
    // copied.
    int32_t (ISecuritySetting::*get)(int32_t*) const;
    void (ISecuritySetting::*set)(const int32_t*);
};
// Unlike the write table, this also covers DriverLevelProtectionEnable and
// NotifyVpnEnforcerMessage; the setters run for each entry, so every value passes the target's own
// setter rules.
const CopiedSwitch kCopiedSwitches[] = {
    {&ISecuritySetting::GetMatchedRuleIdInTrafficLog, &ISecuritySetting::SetMatchedRuleIdInTrafficLog},
    {&ISecuritySetting::GetEnableBackTracing, &ISecuritySetting::SetEnableBackTracing},
    {&ISecuritySetting::GetEnableLocalAppBlockingNotification,
     &ISecuritySetting::SetEnableLocalAppBlockingNotification},
    {&ISecuritySetting::GetIntrusionNotification, &ISecuritySetting::SetIntrusionNotification},
    {&ISecuritySetting::GetEnableIds, &ISecuritySetting::SetEnableIds},
    {&ISecuritySetting::GetAllowIpFragment, &ISecuritySetting::SetAllowIpFragment},
    {&ISecuritySetting::GetEnableSmartDhcp, &ISecuritySetting::SetEnableSmartDhcp},
    {&ISecuritySetting::GetEnableSmartDns, &ISecuritySetting::SetEnableSmartDns},
    {&ISecuritySetting::GetEnableSmartArp, &ISecuritySetting::SetEnableSmartArp},
    {&ISecuritySetting::GetEnableSmartWins, &ISecuritySetting::SetEnableSmartWins},
    {&ISecuritySetting::GetEnableSmartNetbios, &ISecuritySetting::SetEnableSmartNetbios},
    {&ISecuritySetting::GetEnablePortScanDetection, &ISecuritySetting::SetEnablePortScanDetection},
    {&ISecuritySetting::GetEnableDosProtection, &ISecuritySetting::SetEnableDosProtection},
    {&ISecuritySetting::GetAllowTokenRingTraffic, &ISecuritySetting::SetAllowTokenRingTraffic},
    {&ISecuritySetting::GetEnableSmartAntiHijack, &ISecuritySetting::SetEnableSmartAntiHijack},
    {&ISecuritySetting::GetEnableStealthModeBrowsing, &ISecuritySetting::SetEnableStealthModeBrowsing},
    {&ISecuritySetting::GetDriverLevelProtectionEnable, &ISecuritySetting::SetDriverLevelProtectionEnable},
    {&ISecuritySetting::GetNotifyVpnEnforcerMessage, &ISecuritySetting::SetNotifyVpnEnforcerMessage},
};

// A value every setting must carry: anything but a value read resets and throws.
void ReadRequired(ElementIn& in, const char* attribute, Opt<int32_t>* value, const char* failed,
                  Site where = Site::current())
{
    // Any result other than Got::kValue, absent or bad, fails; where is a default argument and so
    // is evaluated at the call, making the failure point at the ReadRequired call rather than at
    // this line.
    if (in.Int(attribute, value) != Got::kValue)
        in.Fail(failed, where);
}

// A reverse-DNS child injected for the registry is never written.
bool MarkedByRegistry(const IReverseDnsSetting& reverseDns)
{
    int32_t mark = 0;
    // Only the getter's status is tested, not mark, so a mark stored as 0 counts as marked too.
    return reverseDns.GetEnabledByRegistry(&mark) == 0;
}

}  // namespace

// Read only: the switch is the agent's, the editor never changes it. A value of another type counts as
// absent.
bool IsReverseDnsEnabledInRegistry()
{
    RegistryStoreKey key;
    // A product key that cannot be opened, for instance on a machine without it, reads as off.
    if (key.Open(HKEY_LOCAL_MACHINE, kProductKey, KEY_READ) != 0)
        return false;
    uint32_t type = REG_NONE;
    uint8_t bytes[4] = {};
    uint32_t size = sizeof bytes;
    // The value must be a REG_DWORD of exactly four bytes; a string or an eight-byte value named
    // ReverseDNS reads as off.
    if (key.QueryValue("ReverseDNS", &type, bytes, &size) != 0 || type != REG_DWORD || size != sizeof bytes)
        return false;
    // Any non-zero byte means on, so byte order does not matter: 1 and 256 both give true, only 0
    // gives false.
    return (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
}

void CSecuritySetting::Reset()
{
    // Values{} brings back the member defaults too: driverLevelProtectionEnable holds 1 again, and
    // the alert's Enable is 1 with alertEnablePresent false.
    m_values = Values{};
    m_appAuthentication.Clear();
    m_userNotification.Clear();
    // Through the virtual remover, which empties m_bindings.
    RemoveAllSecurityRuleGroupOnNIs();
    m_pluginStore.Clear();
    m_trojanProtection.Clear();
    m_reverseDns.Clear();
}

int32_t CSecuritySetting::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "SecuritySetting", "create security setting element failed");
    // Name is written even when empty; Description only when set.
    out.Text("Name", m_values.name, "set security setting name failed")
        .TextIfSet("Description", m_values.description, "set security setting description failed");
    // The switches go out in table order, each with the table's own message.
    WriteAttributes(out, m_values, kWrittenSwitches);
    TextIfPresentAndSet(out, "AskAppAdditionalText", m_values.askAppAdditionalText,
                        "set Ask Applicatrion additional text failed");
    // Outside the tables, between the two optional texts.
    out.Int("NotifyVpnEnforcerMessage", m_values.notifyVpnEnforcer,
            "set security setting NotifyVpnEnforcerMessage failed");
    TextIfPresentAndSet(out, "VpnEnforcerMessageAdditionalText", m_values.vpnEnforcerText,
                        "set  VpnEnforcer Message Additional Text failed");

    out.Child(m_trojanProtection.Get(), Wrap("Fail to export TrojanProtection to profile"));
    // A child marked by the registry came from this machine rather than the profile, so it is left
    // out; one loaded from the profile is written.
    if (const IReverseDnsSetting* reverseDns = m_reverseDns.Get(); reverseDns && !MarkedByRegistry(*reverseDns))
        out.Child(reverseDns, Wrap("Failed to export ReverseDNS settings to profile"));
    // The element is written whenever the flag is set; its Enable goes through out.Int as the Opt
    // it is.
    if (m_values.driverLevelProtection)
        out.SubElement("DriverLevelProtection", "create DriverLevelProtection element failed")
            .Int("Enable", m_values.driverLevelProtectionEnable, "set DriverLevelProtection enable attribute failed");
    // Written back in the form the import reads, so that a loaded alert survives a save.
    if (m_values.alertEnablePresent || m_values.alert.ActionGroupName.GetLength() != 0)
    {
        ElementOut alert = out.SubElement("NetAppFileProtectionAlert", "create NetAppFileProtectionAlert element failed");
        // An alert read with only a name has no Enable here, so the saved element has none either
        // and reloads with the default 1.
        if (m_values.alertEnablePresent)
            alert.Int("Enable", m_values.alert.Enable, "set NetAppFileProtectionAlert enable attribute failed");
        alert.TextIfSet("ActionGroupName", m_values.alert.ActionGroupName,
                        "set NetAppFileProtectionAlert actiongroupname attribute failed");
    }
    // Errors from application authentication and user notification pass on unchanged; the bindings
    // and the plug-in store are wrapped with their own messages.
    out.Children(m_bindings, Wrap("Fail to export to profile"))
        .Child(m_appAuthentication.Get(), PassOn())
        .Child(m_userNotification.Get(), PassOn())
        .Child(m_pluginStore.Get(), Wrap("Fail to export QorPlugInStore to profile"));
    return out.Close();
}

// Children are found by name, so their order in the document does not matter. A failing application
// authentication or user notification, or an alert's unreadable action group, keeps what was read.
void CSecuritySetting::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Everything goes back to defaults first, so any value or child the element lacks ends up
    // absent or at its default.
    Reset();
    ElementIn in(dm, h, this);
    in.Text("Name", &m_values.name, IfFailed("get securitysetting_atrribute_name failed"));
    in.Text("Description", &m_values.description,
            IfBadValue("import <SecuritySetting> atrribute Description failed due to bad value or no value"));
    // Two required switches come before the optional table and one after it; when several are
    // absent, the first in this order is the one reported.
    ReadRequired(in, "MatchedRuleIdInTrafficLog", &m_values.matchedRuleId,
                 "get securitysetting_atrribute_matchedruleid failed");
    ReadRequired(in, "EnableBackTracing", &m_values.backTracing, "get securitysetting_atrribute_enablebacktracing failed");
    ReadAttributes(in, m_values, kOptionalSwitches);
    ReadRequired(in, "EnableLocalAppBlockingNotification", &m_values.localAppBlockingNotification,
                 "get securitysetting_atrribute_enablelocalappblockingnotification failed");
    // Not required: an absent NotifyVpnEnforcerMessage simply stays absent.
    in.Int("NotifyVpnEnforcerMessage", &m_values.notifyVpnEnforcer,
           "import <SecuritySetting> atrribute NotifyVpnEnforcerMessage failed due to bad value or no value");
    ReadPresentText(in, "VpnEnforcerMessageAdditionalText", &m_values.vpnEnforcerText,
                    IfBadValue("get <Securitysetting> attribute VpnEnforcerMessageAdditionalText failed due to bad value"));
    ReadPresentText(in, "AskAppAdditionalText", &m_values.askAppAdditionalText,
                    IfBadValue("get <Securitysetting> attribute AdditionalText failed due to bad value"));
    // The flag marks the element alone; with no Enable in it, driverLevelProtectionEnable keeps
    // its default from Reset.
    if (ChildIn driver = in.FirstChild("DriverLevelProtection"))
    {
        m_values.driverLevelProtection = true;
        driver.Int("Enable", &m_values.driverLevelProtectionEnable,
                   "get <DriverLevelProtection> enable attribute failed due to bad value");
    }
    ReadAlert(in);

    ReadFirstChild(in, "TrojanProtection", m_trojanProtection, New<CTrojanProtection>,
                   WrapAndReset("Fail to import trojan_protection from profile"));
    // A profile without reverse DNS, on a machine whose registry turns it on: the agent's defaults,
    // marked so that they are never written back.
    if (ReadFirstChild(in, "ReverseDNS", m_reverseDns, New<CReverseDnsSetting>,
                       WrapAndReset("Fail to import reverse_dns_setting from profile")) != DM_OK &&
        IsReverseDnsEnabledInRegistry())
        m_reverseDns.Emplace(New<CReverseDnsSetting>)->SetEnabledByRegistry(1);
    ReadBindings(in);
    ReadFirstChild(in, "QorPluginStore", m_pluginStore, New<CQorPluginStore>,
                   WrapAndReset("Fail to import qor_plugin_store from profile"));
    ReadFirstChild(in, "AppAuthenticationProtection", m_appAuthentication, New<CAppAuthenticationProtection>,
                   PassOn());
    ReadFirstChild(in, "UserNotification", m_userNotification, New<CUserNotification>, PassOn());
}

void CSecuritySetting::ReadAlert(ElementIn& in)
{
    ChildIn alert = in.FirstChild("NetAppFileProtectionAlert");
    // Without the element the alert stays as Reset left it: empty name, Enable 1,
    // alertEnablePresent false.
    if (!alert)
        return;
    int32_t enable = 0;
    // Only a value read is stored; an absent Enable leaves the default 1 and alertEnablePresent
    // false, so ExportToDm writes no Enable back.
    if (alert.Int("Enable", &enable, "get <SecuritySetting> subelement <NetAppFileProtectionAlert> failed due to bad value") ==
        Got::kValue)
    {
        m_values.alert.Enable = enable;
        m_values.alertEnablePresent = true;
    }
    // Leniently lets an absent name through; only kBadValue or kFailed end the read.
    const Got name = alert.Text("ActionGroupName", &m_values.alert.ActionGroupName, Leniently());
    if (name == Got::kBadValue || name == Got::kFailed)
    {
        alert.Close();
        Fail("get netappfileprotectionalert_atrribute_actiongroupname failed");
    }
}

void CSecuritySetting::ReadBindings(ElementIn& in)
{
    static const char kHandleFailed[] = "get SecurityRulegroupOnNI handle failed";
    // An element without children has no bindings; a count that fails otherwise keeps what was read.
    uint32_t count = 0;
    const int32_t counted = in.Dm()->EnumElement(in.Handle(), nullptr, "SecurityRuleGroupOnNI", &count, nullptr);
    if (counted != DM_OK && counted != DM_NO_CHILDREN_TO_ENUM)
        Fail(kHandleFailed);
    // Each child named SecurityRuleGroupOnNI becomes a new CSecurityRuleGroupOnNI added to
    // m_bindings; a handle failure here reports the same message as the count.
    in.NamedChildren(m_bindings, New<CSecurityRuleGroupOnNI>, "SecurityRuleGroupOnNI", kHandleFailed,
                     WrapAndReset("Fail to import from profile"));
}

ISecuritySetting* CSecuritySetting::CreateNew() const
{
    // NULL rather than an exception when allocation fails; the result is blank, not a copy.
    return new (std::nothrow) CSecuritySetting;
}

// The copy is built aside and takes the place of the setting's content only once it is whole, so a
// failing child leaves the setting as it was.
void CSecuritySetting::ImportFromConfig(const ISecuritySetting* other)
{
    if (other == this)
        return;
    // Unlike CSeal::ImportFromConfig, a NULL source is no error here.
    if (other == nullptr)
    {
        Reset();
        return;
    }
    CSecuritySetting copy;
    copy.CopyFrom(*other);
    // Values are assigned and children swapped: this takes the copy's children, and its old ones
    // go to copy, which is destroyed when it leaves scope.
    m_values = copy.m_values;
    m_appAuthentication.Swap(copy.m_appAuthentication);
    m_userNotification.Swap(copy.m_userNotification);
    m_bindings.Swap(copy.m_bindings);
    m_pluginStore.Swap(copy.m_pluginStore);
    m_trojanProtection.Swap(copy.m_trojanProtection);
    m_reverseDns.Swap(copy.m_reverseDns);
}

// Every value and child through the source's getters, into a new setting. Reverse DNS keeps the source's
// registry mark: a real element must not vanish from a saved copy because of this machine's registry.
// When the source is of this class, the alert keeps whether its Enable was set, and a DriverLevelProtection
// without Enable stays, so that the copy writes what the source writes.
void CSecuritySetting::CopyFrom(const ISecuritySetting& other)
{
    // Both sides are used as ISecuritySetting, the class the member pointers belong to, so every
    // value goes through the public setters.
    ISecuritySetting& self = *this;
    CopyValue(other, self, &ISecuritySetting::GetName, &ISecuritySetting::SetName);
    CopyValue(other, self, &ISecuritySetting::GetDescription, &ISecuritySetting::SetDescription);
    // In kCopiedSwitches order; SetDriverLevelProtectionEnable among them sets the
    // DriverLevelProtection flag whenever the source's getter gives a value.
    for (const CopiedSwitch& value : kCopiedSwitches)
        CopyValue(other, self, value.get, value.set);
    CopyValue(other, self, &ISecuritySetting::GetAskAppAdditionalText, &ISecuritySetting::SetAskAppAdditionalText);
    CopyValue(other, self, &ISecuritySetting::GetVpnEnforcerMessageAdditionalText,
              &ISecuritySetting::SetVpnEnforcerMessageAdditionalText);
    // Placed after the loop, so the flag taken from a source of this class replaces the one the
    // setter has just set.
    if (const auto* same = dynamic_cast<const CSecuritySetting*>(&other))
    {
        m_values.alert = same->m_values.alert;
        m_values.alertEnablePresent = same->m_values.alertEnablePresent;
        m_values.driverLevelProtection = same->m_values.driverLevelProtection;
    }
    else
    {
        // From another class the alert comes only through the getter, and a non-NULL record marks
        // Enable present, so such a copy always writes Enable.
        SetNetAppFileProtectionAlert(other.GetNetAppFileProtectionAlert());
    }

    ITrojanProtection* trojan = nullptr;
    other.GetTrojanProtection(&trojan);
    SetTrojanProtection(trojan);
    IReverseDnsSetting* reverseDns = nullptr;
    other.GetReverseDns(&reverseDns);
    // Not through SetReverseDns, which would add this machine's registry mark.
    m_reverseDns.SetCopyOf(reverseDns, New<CReverseDnsSetting>);
    // The count is read on every pass; NULL entries are skipped by AddSecurityRuleGroupOnNI.
    for (uint32_t i = 0; i < other.GetSecurityRuleGroupOnNICount(); ++i)
        AddSecurityRuleGroupOnNI(other.GetSecurityRuleGroupOnNIAt(i));

    IQorPluginStore* store = nullptr;
    other.GetQorPluginStore(&store);
    // The Reset this step may run acts on this object, which when called from ImportFromConfig is
    // the temporary copy, not the setting being replaced.
    RunChildStep(WrapAndReset("Fail to import qor_plugin_store from profile"), [&] { SetQorPluginStore(store); },
                 NoReset, [this] { Reset(); });
    IAppAuthenticationProtection* protection = nullptr;
    other.GetAppAuthenticationProtection(&protection);
    SetAppAuthenticationProtection(protection);
    IUserNotification* notification = nullptr;
    other.GetUserNotification(&notification);
    SetUserNotification(notification);
}

CInlineString CSecuritySetting::Dump() const
{
    // Name and description are printed even when empty.
    CInlineString text = CInlineString("===============security setting dump=============\n") + "Name:\t" +
                         m_values.name + "\nDescription:\t" + m_values.description;
    // Absent switches print "not set".
    for (const DumpedSwitch& value : kDumpedSwitches)
        text = DumpValue(text, value.label, m_values.*value.value, "not set");
    text = DumpValue(text, "\nVpnEnforcerMessageAdditionalText:   ", m_values.vpnEnforcerText, "not set");
    text = text + "\n===========NetAppFileProtectionAlert============\n" + "ActionGroupName:\t" +
           m_values.alert.ActionGroupName + "\nEnable:\t";
    // "Default(TRUE)" matches the record's Enable default of 1.
    text = m_values.alertEnablePresent ? text + static_cast<int>(m_values.alert.Enable) : text + "Default(TRUE)";
    // This block appears only while the element exists.
    if (m_values.driverLevelProtection)
        text = DumpValue(text + "\n===========DriverLevelProtection============\n", "Enable: ",
                         m_values.driverLevelProtectionEnable, "not set");
    AppendDump(text, m_trojanProtection);
    // A registry-marked reverse DNS is dumped too, though ExportToDm leaves it out.
    AppendDump(text, m_reverseDns);
    text = DumpChildren(text, m_bindings);
    AppendDump(text, m_pluginStore);
    AppendDump(text, m_userNotification);
    text = text + "\n";
    AppendDump(text, m_appAuthentication);
    return text + "\n";
}

const NetAppFileProtectionAlertRecord* CSecuritySetting::GetNetAppFileProtectionAlert() const
{
    // The pointer aims into this setting. An alert with Enable 0 but no ActionGroupName reads as
    // NULL here, although ExportToDm still writes its Enable.
    return m_values.alert.ActionGroupName.GetLength() != 0 ? &m_values.alert : nullptr;
}

void CSecuritySetting::SetNetAppFileProtectionAlert(const NetAppFileProtectionAlertRecord* alert)
{
    // NULL gives the default record: empty name, Enable 1.
    m_values.alert = alert != nullptr ? *alert : NetAppFileProtectionAlertRecord{};
    m_values.alertEnablePresent = alert != nullptr;
}

int32_t CSecuritySetting::GetTrojanProtection(ITrojanProtection** out) const
{
    // out is optional; the status alone tells whether a Trojan child is held.
    if (out != nullptr)
        *out = m_trojanProtection.Get();
    // 0 with a child, -1 without.
    return m_trojanProtection.Get() != nullptr ? 0 : -1;
}

int32_t CSecuritySetting::GetReverseDns(IReverseDnsSetting** out) const
{
    if (out != nullptr)
        *out = m_reverseDns.Get();
    return m_reverseDns.Get() != nullptr ? 0 : -1;
}

int32_t CSecuritySetting::GetAppAuthenticationProtection(IAppAuthenticationProtection** out) const
{
    return GetHeld(m_appAuthentication, out);
}

int32_t CSecuritySetting::GetUserNotification(IUserNotification** out) const
{
    return GetHeld(m_userNotification, out);
}

int32_t CSecuritySetting::GetQorPluginStore(IQorPluginStore** out) const
{
    return GetHeld(m_pluginStore, out);
}

void CSecuritySetting::SetTrojanProtection(const ITrojanProtection* trojan)
{
    // The factory decides the class of the copy, so the held child is a CTrojanProtection whatever
    // the argument's class.
    m_trojanProtection.SetCopyOf(trojan, New<CTrojanProtection>);
}

void CSecuritySetting::SetReverseDns(const IReverseDnsSetting* reverseDns)
{
    m_reverseDns.SetCopyOf(reverseDns, New<CReverseDnsSetting>);
    // The mark is added to any copy while the registry switch reads on, so a reverse DNS set this
    // way is then left out by ExportToDm.
    if (m_reverseDns.Get() != nullptr && IsReverseDnsEnabledInRegistry())
        m_reverseDns.Get()->SetEnabledByRegistry(1);
}

void CSecuritySetting::SetAppAuthenticationProtection(const IAppAuthenticationProtection* protection)
{
    m_appAuthentication.SetCopyOf(protection, New<CAppAuthenticationProtection>);
}

void CSecuritySetting::SetUserNotification(const IUserNotification* notification)
{
    m_userNotification.SetCopyOf(notification, New<CUserNotification>);
}

void CSecuritySetting::SetQorPluginStore(const IQorPluginStore* store)
{
    m_pluginStore.SetCopyOf(store, New<CQorPluginStore>);
}

void CSecuritySetting::AddSecurityRuleGroupOnNI(const ISecurityRuleGroupOnNI* binding)
{
    // A NULL binding is skipped without any failure.
    if (binding != nullptr)
        m_bindings.AddCopy(binding, New<CSecurityRuleGroupOnNI>, PassOn());
}

void CSecuritySetting::InsertSecurityRuleGroupOnNIAt(uint32_t index, const ISecurityRuleGroupOnNI* binding)
{
    if (binding != nullptr)
        m_bindings.InsertCopy(index, binding, New<CSecurityRuleGroupOnNI>, PassOn());
}

int32_t CSecuritySetting::GetDriverLevelProtectionEnable(int32_t* enable) const
{
    // GetStrict throws with this message when enable is NULL.
    return m_values.driverLevelProtectionEnable.GetStrict(enable,
                                                          "Invalid Enable paramter (NULL) in DriverLevelProtection");
}

void CSecuritySetting::SetDriverLevelProtectionEnable(const int32_t* enable)
{
    m_values.driverLevelProtection = enable != nullptr;
    m_values.driverLevelProtectionEnable.SetFrom(enable);
}
