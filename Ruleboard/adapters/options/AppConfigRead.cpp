// Reading one application's rule: each object must have the form the writer gives it; the first that
// does not is reported with a message of its own.
#include "AppConfig.h"
#include "AppConfigShape.h"
#include "AppConfigSite.h"

#include "ActionGroupZone.h"
#include "AddressText.h"
#include "AppGroupZone.h"
#include "HostGroupZone.h"
#include "IpRange.h"
#include "SecurityRuleGroupZone.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "TimeGroupZone.h"

namespace {

using rbadapt::AppConfigFail;
using rbadapt::appconfig::FindByName;
using rbadapt::appconfig::RuleNames;

// Service kinds compared with GetServiceType, and the only host type that RemoteHostsOf accepts.
constexpr int32_t kServiceTcp = 1;
constexpr int32_t kServiceUdp = 2;
constexpr int32_t kServiceIcmp = 3;
constexpr int32_t kHostIpRange = 5;

CInlineString Text(const char* text)
{
    return CInlineString(text);
}

// A rule group of the application: found by name and holding 2 or 3 rules.
const ISecurityRuleGroup& RuleGroup(const ISecurityRuleGroupZone* zone, const CInlineString& name)
{
    // The name is matched case-insensitively, and the first matching group wins.
    const ISecurityRuleGroup* group = FindByName(zone, name);
    if (group == nullptr)
        AppConfigFail(Text("Profile error!!! Can't find securityrule who has name ") + name);
    const uint32_t count = group->GetCount();
    // The writer puts three rules in the TCP and UDP groups (main, local, block). Only a count of
    // 2 or 3 gets past here.
    if (count != 2 && count != 3)
        AppConfigFail(Text("Profile error!!! The number of SecurityRule under SecurityRuleGroup ") + name +
                      " should be 2, but it's " + count);
    return *group;
}

// The named rule among the group's first two rules, or three when it holds three.
const ISecurityRule& RuleIn(const ISecurityRuleGroup& group, const CInlineString& groupName,
                            const CInlineString& ruleName)
{
    // Rules are scanned in order and the first case-insensitive name match is returned. A null
    // rule or a rule whose name can't be read fails at once, even when a later rule would match.
    for (uint32_t i = 0; i < group.GetCount(); ++i) {
        const ISecurityRule* rule = group.GetAt(i);
        if (rule == nullptr)
            AppConfigFail(Text("Error!!! Can't get securityrule from securityrulegroup ") + groupName);
        CInlineString name;
        if (rule->GetName(&name) != 0)
            AppConfigFail("Profile error!!! Every SecurityRule should have a name, but I can't get name");
        if (rbadapt::NameMatches(name.GetText(), ruleName.GetText(), rbadapt::Match::kNoCase))
            return *rule;
    }
    // Reached only when no rule of the group has the name.
    AppConfigFail(Text("Profile error!!! Can't find SecurityRule who has name ") + ruleName);
}

// The PacketProcess of the application's action group, for a rule that names an action group.
int32_t ActionOf(const ISecurityRule& rule, const IActionGroupZone* zone, const CInlineString& actionGroup)
{
    CInlineString actions;
    // Only the success of GetActions is checked. The action group looked up below is the
    // application's own by name, whatever text the rule holds.
    if (rule.GetActions(&actions) != 0)
        AppConfigFail("Error!!! Can't get actiongroup name from actiongroup ");
    const IActionGroup* group = zone->GetAt(rbadapt::appconfig::RequireIndexByName(
        zone, actionGroup, "Profile error!!! The number of actiongroup under actiongroupzone is 0",
        "Profile error!!! Can't find actiongroup who has name "));
    // Only the group's first action is read. Its PacketProcess is returned as the entry's Action
    // value.
    const IAction* action = group->GetAt(0);
    if (action == nullptr)
        AppConfigFail(Text("Error!!! Can't get action from actiongroup ") + actionGroup);
    int32_t process = 0;
    if (action->GetPacketProcess(&process) != 0)
        AppConfigFail(Text("Error!!! Can't get actiontype from actiongroup ") + actionGroup);
    return process;
}

// The time link is optional. A missing trigger, or a time that can't be read, passes; only a
// readable time naming a different group fails.
void CheckTimes(const ITriggerCondition* trigger, const CInlineString& timeGroup)
{
    CInlineString times;
    if (trigger != nullptr && trigger->GetTimes(&times) == 0 &&
        !rbadapt::NameMatches(times.GetText(), timeGroup.GetText(), rbadapt::Match::kNoCase))
        AppConfigFail(Text("Error!!! Time here should be ") + timeGroup + " but it's " + times);
}

const ITrafficCondition& TrafficOf(const ITriggerCondition* trigger)
{
    ITrafficCondition* traffic = nullptr;
    // A null trigger, a failed read or a null traffic condition all fail with the same message.
    if (trigger == nullptr || trigger->GetTrafficCondition(&traffic) != 0 || traffic == nullptr)
        AppConfigFail("Error!!! Can't get TrafficCondition from TriggerCondition");
    return *traffic;
}

// The rule's service, which must be of the given kind.
const ISrService& ServiceOf(const ITrafficCondition& traffic, int32_t type, const char* wrongType)
{
    ISrService* service = nullptr;
    if (traffic.GetServices(&service) != 0 || service == nullptr)
        AppConfigFail("Error!!! Can't get service from TrafficCondition");
    // A service of another kind fails with the caller's own text.
    if (service->GetServiceType() != type)
        AppConfigFail(wrongType);
    return *service;
}

const ISrRawTcp& RawTcpOf(const ISecurityRule& rule)
{
    // Trigger, traffic, TCP-typed service, then its raw TCP part, which is dereferenced without a
    // null check.
    return *ServiceOf(TrafficOf(rule.GetTriggerCondition()), kServiceTcp, "Error!!! The Service type should be Tcp here")
                .GetRawTcp();
}

const ISrRawUdp& RawUdpOf(const ISecurityRule& rule)
{
    return *ServiceOf(TrafficOf(rule.GetTriggerCondition()), kServiceUdp, "Error!!! The Service type should be udp here")
                .GetRawUdp();
}

// A port text, "" when unset.
template <class Raw, class Getter>
CInlineString Ports(const Raw& raw, Getter get)
{
    CInlineString ports;
    (raw.*get)(&ports);
    return ports;
}

int32_t EnableOr1(const ISecurityRule& rule)
{
    int32_t enable = 1;
    // Falls back to 1 (enabled) when the rule's Enable can't be read.
    return rule.GetEnable(&enable) == 0 ? enable : 1;
}

// One item of an address list: the first address alone when the range holds one, else first-last; items
// are joined by ",".
void AppendRangeItem(CInlineString& text, uint32_t first, uint32_t last)
{
    // The separator goes only between items, so the first item has no leading comma.
    if (text.GetLength() != 0)
        text.Append(",");
    text = IpToDottedText(text, first);
    if (first != last)
        text = IpToDottedText(text + "-", last);
}

// The remote hosts as reading gives them: the hosts' ranges through the address-list parser, which puts a
// reversed range in order, written back one item per range.
CInlineString RemoteHostsOf(const IHostGroup& group, const CInlineString& groupName)
{
    // Builds one item per stored host, then reparses the whole list and writes it again. The
    // result is the text the parser makes of the stored ranges.
    CInlineString items;
    for (uint32_t i = 0; i < group.GetCount(); ++i) {
        const IHost* host = group.GetAt(i);
        // Any null host, or a host that isn't an IP range, fails the whole read.
        if (host == nullptr || host->GetType() != kHostIpRange)
            AppConfigFail(Text("Profile error!!! The type of Host under HostGroup ") + groupName + " should be IpRange");
        uint32_t first = 0, last = 0;
        // The statuses of the getters are ignored. A bound that can't be read stays 0.
        host->GetIpRangeStart(&first);
        host->GetIpRangeEnd(&last);
        AppendRangeItem(items, first, last);
    }
    IpRange ranges;
    ranges.Set(items.GetText());
    CInlineString text;
    for (const IpRange::Range& range : ranges.GetRanges())
        AppendRangeItem(text, range.first, range.last);
    return text;
}

}  // namespace

// Returns 0 when the entry is filled, -1 for an empty application zone, and -2 when no group has
// the application's name. Other failures throw and leave the entry partly written.
int32_t CAppConfig::GetAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location,
                                 AppConfigEntry* entry)
{
    CScopedLock lock(&m_appLock);
    const CInlineString application(path);
    // The location is only checked for being empty here. Nothing below reads it.
    if (application.GetLength() == 0 || location.GetLength() == 0)
        AppConfigFail("The application name or location name is empty");
    const RuleNames names(application);
    const IAppGroupZone* apps = rbadapt::TakeZones(*profile).applicationGroups;
    const ISecurityRuleGroupZone* ruleGroups = rbadapt::TakeZones(*profile).securityRuleGroups;
    const ITimeGroupZone* times = rbadapt::TakeZones(*profile).timeGroups;
    const IHostGroupZone* hosts = rbadapt::TakeZones(*profile).hostGroups;
    const IActionGroupZone* actions = rbadapt::TakeZones(*profile).actionGroups;

    // Unlike deletion, an empty application zone is a result code here, not a throw.
    if (rbadapt::CountOf(apps) == 0)
        return -1;
    const IApplicationGroup* appGroup = FindByName(apps, names.appGroup);
    if (appGroup == nullptr)
        return -2;
    const IApplicationItem* item = appGroup->GetAt(0);
    if (item == nullptr)
        AppConfigFail(Text("Error!!! Can't get application from appgroup ") + names.appGroup);
    CInlineString executable;
    item->GetExecutable(&executable);
    // The group's first application must carry this path, letter case ignored.
    if (!rbadapt::NameMatches(executable.GetText(), path, rbadapt::Match::kNoCase))
        AppConfigFail(Text("Profile error!!! Here should be ") + application + ", but is " + executable);
    entry->ApplicationPath = application;

    // TCP: the action, the schedule link, the remote hosts and the TCP ports.
    if (rbadapt::CountOf(ruleGroups) == 0)
        AppConfigFail("Profile error!!! The number of securityrulegroup under securityrulegroupzone is 0");
    const ISecurityRuleGroup& tcpGroup = RuleGroup(ruleGroups, names.tcpGroup);
    const ISecurityRule& tcp = RuleIn(tcpGroup, names.tcpGroup, names.tcpRule);
    // The TCP rule's action is stored here. It is overwritten from the UDP rule below, and both
    // look up the same action group by name.
    entry->Action = ActionOf(tcp, actions, names.actionGroup);
    CheckTimes(tcp.GetTriggerCondition(), names.timeGroup);
    const ITrafficCondition& tcpTraffic = TrafficOf(tcp.GetTriggerCondition());
    IHostLink* link = nullptr;
    // The host link is optional. When present it must name the application's host group, and that
    // host group is required either way.
    if (tcpTraffic.GetHosts(&link) == 0 && link != nullptr) {
        CInlineString remote;
        link->GetRemote(&remote);
        if (!rbadapt::NameMatches(remote.GetText(), names.hostGroup.GetText(), rbadapt::Match::kNoCase))
            AppConfigFail(Text("Profile error!!! HostLink here should be ") + names.hostGroup + " but is " + remote);
    }
    const IHostGroup* hostGroup = hosts->GetAt(rbadapt::appconfig::RequireIndexByName(
        hosts, names.hostGroup, "Profile error!!! The number of HostGroup under HostGroupZone is 0",
        "Profile error!!! I can't find HosGroup who has name "));
    entry->RemoteHosts = RemoteHostsOf(*hostGroup, names.hostGroup);
    const ISrRawTcp& tcpRaw =
        *ServiceOf(tcpTraffic, kServiceTcp, "Error!!! The Service type should be Tcp here").GetRawTcp();
    // The TCP remote ports are appended to whatever the entry already holds.
    entry->TcpRemotePorts.Append(Ports(tcpRaw, &ISrRawTcp::GetRemotePort));
    // With two rules the local ports come from the main rule's raw TCP. With three they come from
    // the TCPLOCAL rule's own raw TCP.
    if (tcpGroup.GetCount() == 2)
        entry->TcpLocalPorts.Append(Ports(tcpRaw, &ISrRawTcp::GetLocalPort));
    else
        entry->TcpLocalPorts.Append(
            Ports(RawTcpOf(RuleIn(tcpGroup, names.tcpGroup, names.tcpLocalRule)), &ISrRawTcp::GetLocalPort));

    // UDP: the action again, the screen-saver switch, the UDP ports and both directions.
    const ISecurityRuleGroup& udpGroup = RuleGroup(ruleGroups, names.udpGroup);
    const ISecurityRule& udp = RuleIn(udpGroup, names.udpGroup, names.udpRule);
    entry->Action = ActionOf(udp, actions, names.actionGroup);
    const ITriggerCondition* udpTrigger = udp.GetTriggerCondition();
    int32_t screenSaverOn = 0;
    // A missing trigger or an unreadable value means "ignore the screen saver". A stored 0 means
    // the rule is bound to it. Any other value fails, since the writer only ever stores 0.
    if (udpTrigger == nullptr || udpTrigger->GetScreenSaverOn(&screenSaverOn) != 0)
        entry->IgnoreScreenSaver = 1;
    else if (screenSaverOn == 0)
        entry->IgnoreScreenSaver = 0;
    else
        AppConfigFail("Error!!! The screensaveron should not be true here!!! sombody touch the profile.");
    CheckTimes(udpTrigger, names.timeGroup);
    const ISrRawUdp& udpRaw = RawUdpOf(udp);
    entry->UdpRemotePorts = Ports(udpRaw, &ISrRawUdp::GetRemotePort);
    // With two rules the local ports come from the UDP rule itself; with three, from the UDPLOCAL
    // rule below.
    if (udpGroup.GetCount() == 2)
        entry->UdpLocalPorts = Ports(udpRaw, &ISrRawUdp::GetLocalPort);
    // EnableOutgoing comes from the UDP rule. EnableIncoming is set only when a UDPLOCAL rule
    // exists, and otherwise keeps the entry's value.
    entry->EnableOutgoing = EnableOr1(udp);
    if (udpGroup.GetCount() == 3) {
        const ISecurityRule& udpLocal = RuleIn(udpGroup, names.udpGroup, names.udpLocalRule);
        entry->UdpLocalPorts = Ports(RawUdpOf(udpLocal), &ISrRawUdp::GetLocalPort);
        entry->EnableIncoming = EnableOr1(udpLocal);
    }

    // ICMP: optional; only its switch is read.
    const ISecurityRuleGroup* icmpGroup = FindByName(ruleGroups, names.icmpGroup);
    // No ICMP group counts as ICMP enabled.
    if (icmpGroup == nullptr) {
        entry->EnableIcmp = 1;
    } else {
        // The writer adds the ICMP rule before the block rule, so the group must hold exactly two
        // rules and the first must carry the ICMP name.
        if (icmpGroup->GetCount() != 2)
            AppConfigFail("Error!!! Can't get ICMP from securityrulegroup");
        const ISecurityRule* icmp = icmpGroup->GetAt(0);
        if (icmp == nullptr)
            AppConfigFail(Text("Error!!! Can't get securityrule from securityrulegroup ") + names.icmpGroup);
        CInlineString name;
        if (icmp->GetName(&name) != 0)
            AppConfigFail("Profile error!!! Every SecurityRule should have a name, but I can't get name");
        if (!rbadapt::NameMatches(name.GetText(), names.icmpRule.GetText(), rbadapt::Match::kNoCase))
            AppConfigFail(Text("Profile error!!! Can't find SecurityRule who has name ") + names.icmpRule);
        int32_t enable = 1;
        // ICMP is reported off only when its Enable is read successfully as 0.
        entry->EnableIcmp = icmp->GetEnable(&enable) == 0 && enable == 0 ? 0 : 1;
        // The service is fetched only to check that it is of the ICMP kind, and the result is
        // discarded.
        ServiceOf(TrafficOf(icmp->GetTriggerCondition()), kServiceIcmp, "Error!!! The Service type should be icmp here");
    }

    // The schedule.
    const ITimeGroup* timeGroup = times->GetAt(rbadapt::appconfig::RequireIndexByName(
        times, names.timeGroup, "Profile error!!! The number of timegroup under timegroupzone is 0",
        "Profile error!!! Can't find timegroup who has name "));
    const ITimeItem* time = timeGroup->GetAt(0);
    if (time == nullptr)
        AppConfigFail("Error!!! Can't get time from timegroup");
    // The size lets the time item copy into the entry's date-time structure.
    time->GetStartDateTime(&entry->Schedule.StartDateTime, sizeof entry->Schedule.StartDateTime);
    entry->Schedule.Enable = time->GetEnable();
    // Include and TimeLast are read only for an enabled schedule. Otherwise the entry keeps its
    // own values.
    if (entry->Schedule.Enable != 0) {
        entry->Schedule.Include = time->GetInclude();
        entry->Schedule.TimeLast = time->GetTimeLast();
    }
    return 0;
}

// The location is ignored. The result is -1 when the application group is missing; otherwise the
// action comes from the TCP group's first rule, through the application's action group.
int32_t CAppConfig::GetAppAction(const char* path, IHalberdProfile* profile, const CInlineString& /*location*/,
                                 int32_t* action)
{
    CScopedLock lock(&m_appLock);
    const CInlineString application(path);
    const RuleNames names(application);
    const IAppGroupZone* apps = rbadapt::TakeZones(*profile).applicationGroups;
    const ISecurityRuleGroupZone* ruleGroups = rbadapt::TakeZones(*profile).securityRuleGroups;
    const IActionGroupZone* actions = rbadapt::TakeZones(*profile).actionGroups;

    if (rbadapt::CountOf(apps) == 0)
        AppConfigFail("Profile error!!! The number of applicationgroup under applicationgroupzone is 0");
    const IApplicationGroup* appGroup = FindByName(apps, names.appGroup);
    if (appGroup == nullptr)
        return -1;
    const IApplicationItem* item = appGroup->GetAt(0);
    CInlineString executable;
    if (item != nullptr)
        item->GetExecutable(&executable);
    // A null application item and a different executable fail alike.
    if (item == nullptr || !rbadapt::NameMatches(executable.GetText(), application.GetText(), rbadapt::Match::kNoCase))
        AppConfigFail(Text("Profile error!!! Can't find Application who has name ") + application);
    if (rbadapt::CountOf(ruleGroups) == 0)
        AppConfigFail("Profile error!!! The number of securityrulegroup under securityrulegroupzone is 0");
    const ISecurityRuleGroup* tcpGroup = FindByName(ruleGroups, names.tcpGroup);
    if (tcpGroup == nullptr)
        AppConfigFail(Text("Profile error!!! Can't find securityrule who has name ") + names.tcpGroup);
    // The rule is taken by position, not by name, unlike GetAppConfig.
    const ISecurityRule* first = tcpGroup->GetAt(0);
    if (first == nullptr)
        AppConfigFail(Text("Error!!! Can't get securityrule from securityrulegroup ") + names.tcpGroup);
    *action = ActionOf(*first, actions, names.actionGroup);
    return 0;
}
