// Writing one application's rule: every object is built on working copies made through the adapter's
// own factory, then copied into the profile (added, or over the stored objects of an earlier rule of
// the same application) and linked into the location's security setting.
#include "AppConfig.h"
#include "AppConfigShape.h"
#include "AppConfigSite.h"

#include "AdapterRaii.h"

#include "ActionGroupZone.h"
#include "AppGroupZone.h"
#include "HalberdLocationZone.h"
#include "HalberdSecuritySettingZone.h"
#include "HostGroupZone.h"
#include "IpRange.h"
#include "QorClassLoader.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "SrRawIcmp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "TimeGroupZone.h"
#include "Trace.h"

#include <array>

namespace {

using rbadapt::AppConfigFail;
using rbadapt::LoaderObject;
using rbadapt::appconfig::IndexByName;
using rbadapt::appconfig::RuleNames;

// Fill gives each traffic rule priority 20 and the block rule 23. Every rule gets the same
// severity.
constexpr int32_t kTrafficPriority = 20;
constexpr int32_t kBlockPriority = 23;
constexpr int32_t kSeverity = 10;

// The traffic rules in the order they are built: TCP, TCPLOCAL, UDP, UDPLOCAL, ICMP; BLOCK follows.
enum Rule : size_t
{
    kTcp,
    kTcpLocal,
    kUdp,
    kUdpLocal,
    kIcmp,
    kBlock,
    kRules
};
// Equals kBlock's value, 5, because the block rule is the last rule before kRules.
constexpr size_t kTrafficRules = kBlock;

// The working objects of one write, made through one factory and deleted through it.
struct WorkingSet
{
    // The arrays are filled here. The single objects are created by their in-class initialisers
    // from loader, which works only because loader is declared before them.
    explicit WorkingSet(IQorClassLoader* loader) : loader(loader)
    {
        for (auto& group : ruleGroups)
            group = LoaderObject<ISecurityRuleGroup>(loader);
        for (auto& rule : rules)
            rule = LoaderObject<ISecurityRule>(loader);
        for (auto& service : services)
            service = LoaderObject<ISrService>(loader);
        for (auto& trigger : triggers)
            trigger = LoaderObject<ITriggerCondition>(loader);
        for (auto& traffic : traffics)
            traffic = LoaderObject<ITrafficCondition>(loader);
        for (auto& raw : rawTcp)
            raw = LoaderObject<ISrRawTcp>(loader);
        for (auto& raw : rawUdp)
            raw = LoaderObject<ISrRawUdp>(loader);
    }

    bool Complete() const
    {
        // Each LoaderObject tests false when the factory failed to create it, so any one missing
        // object makes the set incomplete.
        bool all = actionGroup && hostGroup && timeGroup && appGroup && action && host && hostLink && time &&
                   application && rawIcmp;
        for (const auto& o : ruleGroups)
            all = all && o;
        for (const auto& o : rules)
            all = all && o;
        for (const auto& o : services)
            all = all && o;
        for (const auto& o : triggers)
            all = all && o;
        for (const auto& o : traffics)
            all = all && o;
        for (const auto& o : rawTcp)
            all = all && o;
        for (const auto& o : rawUdp)
            all = all && o;
        return all;
    }

    // Must stay the first member declared, so that it is set before the in-class initialisers
    // below read it.
    IQorClassLoader* loader;
    // The order TCP, UDP, ICMP is relied on by Fill's group names and by ReplaceStored.
    std::array<LoaderObject<ISecurityRuleGroup>, 3> ruleGroups;  // TCP, UDP, ICMP
    LoaderObject<IActionGroup> actionGroup{loader};
    LoaderObject<IHostGroup> hostGroup{loader};
    LoaderObject<ITimeGroup> timeGroup{loader};
    LoaderObject<IApplicationGroup> appGroup{loader};
    std::array<LoaderObject<ISecurityRule>, kRules> rules;
    LoaderObject<IAction> action{loader};
    LoaderObject<IHost> host{loader};
    LoaderObject<IHostLink> hostLink{loader};
    LoaderObject<ITimeItem> time{loader};
    LoaderObject<IApplicationItem> application{loader};
    std::array<LoaderObject<ISrService>, kTrafficRules> services;
    // Index 0 carries the remote ports for outgoing traffic, index 1 the local ports for incoming
    // traffic.
    std::array<LoaderObject<ISrRawTcp>, 2> rawTcp;  // client, server
    std::array<LoaderObject<ISrRawUdp>, 2> rawUdp;  // client, server
    LoaderObject<ISrRawIcmp> rawIcmp{loader};
    std::array<LoaderObject<ITriggerCondition>, kRules> triggers;
    std::array<LoaderObject<ITrafficCondition>, kTrafficRules> traffics;
};

// One direction of a raw service: covered traffic carries the ports, the other direction none.
template <class Raw, class SetIncoming, class SetPorts>
void SetDirection(Raw& raw, SetIncoming setIncoming, SetPorts setPorts,
                  bool covered, int32_t incomingWhenCovered, const CInlineString& ports)
{
    // The other direction gets the opposite incoming flag. For example, an outgoing rule
    // (incomingWhenCovered 0) that is disabled gets incoming 1. Ports are set only when the
    // direction is covered and the text isn't empty.
    const int32_t incoming = covered ? incomingWhenCovered : 1 - incomingWhenCovered;
    (raw.*setIncoming)(&incoming);
    if (covered && ports.GetLength() != 0)
        (raw.*setPorts)(ports.GetText());
}

void Fill(WorkingSet& w, const RuleNames& names, const CInlineString& path, const AppConfigEntry& entry,
          const IpRange& remoteHosts)
{
    w.hostLink->SetRemote(&names.hostGroup);
    w.application->SetExecutable(&path);
    w.appGroup->SetName(names.appGroup.GetText());
    w.appGroup->Add(w.application.Get());

    const AppConfigSchedule& schedule = entry.Schedule;
    w.time->SetEnable(schedule.Enable);
    TimeItemDateTime start = schedule.StartDateTime;
    // A disabled schedule always stores an all-any start, whatever the entry holds.
    if (schedule.Enable == 0)
        start = {TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};
    w.time->SetInclude(schedule.Include);
    w.time->SetTimeLast(schedule.TimeLast);
    w.time->SetStartDateTime(&start);
    w.timeGroup->SetName(names.timeGroup.GetText());
    w.timeGroup->Add(w.time.Get());

    w.action->SetEnable(1);
    w.action->SetLogEvent(1);
    w.action->SetPacketProcess(entry.Action);
    w.actionGroup->SetName(names.actionGroup.GetText());
    w.actionGroup->Add(w.action.Get());

    w.hostGroup->SetName(names.hostGroup.GetText());
    // The same host object is given each range in turn and added to the group once per range.
    for (const IpRange::Range& range : remoteHosts.GetRanges()) {
        w.host->SetIpRangeStart(range.first);
        w.host->SetIpRangeEnd(range.last);
        w.hostGroup->Add(w.host.Get());
    }

    const bool outgoing = entry.EnableOutgoing != 0;
    const bool incoming = entry.EnableIncoming != 0;
    SetDirection(*w.rawTcp[0].Get(), &ISrRawTcp::SetIncomingCall, &ISrRawTcp::SetRemotePort, outgoing, 0, entry.TcpRemotePorts);
    SetDirection(*w.rawTcp[1].Get(), &ISrRawTcp::SetIncomingCall, &ISrRawTcp::SetLocalPort, incoming, 1, entry.TcpLocalPorts);
    SetDirection(*w.rawUdp[0].Get(), &ISrRawUdp::SetIncoming, &ISrRawUdp::SetRemotePort, outgoing, 0, entry.UdpRemotePorts);
    SetDirection(*w.rawUdp[1].Get(), &ISrRawUdp::SetIncoming, &ISrRawUdp::SetLocalPort, incoming, 1, entry.UdpLocalPorts);

    w.services[kTcp]->SetRawTcp(w.rawTcp[0].Get());
    w.services[kTcpLocal]->SetRawTcp(w.rawTcp[1].Get());
    w.services[kUdp]->SetRawUdp(w.rawUdp[0].Get());
    w.services[kUdpLocal]->SetRawUdp(w.rawUdp[1].Get());
    w.services[kIcmp]->SetRawIcmp(w.rawIcmp.Get());

    for (size_t r = 0; r < kTrafficRules; ++r) {
        w.traffics[r]->SetServices(w.services[r].Get());
        // The host link is attached only when there are ranges. Reading accepts traffic without a
        // host link.
        if (remoteHosts.GetCount() != 0)
            w.traffics[r]->SetHosts(w.hostLink.Get());
    }

    const int32_t screenSaverOff = 0;
    for (size_t r = 0; r < kRules; ++r) {
        ITriggerCondition& trigger = *w.triggers[r].Get();
        trigger.SetLocalApplication(&names.appGroup);
        // The block rule's trigger names only the application. It gets no time, screen-saver or
        // traffic condition.
        if (r == kBlock)
            continue;
        if (schedule.Enable != 0)
            trigger.SetTimes(&names.timeGroup);
        // Only IgnoreScreenSaver == 0 stores a screen-saver condition, and it is always 0. Reading
        // maps that back to 0 and treats any other stored value as an error.
        if (entry.IgnoreScreenSaver == 0)
            trigger.SetScreenSaverOn(&screenSaverOff);
        trigger.SetTrafficCondition(w.traffics[r].Get());
    }

    const CInlineString blockAll(rbadapt::tag::kBlockAllActionGroup);
    const CInlineString* ruleNames[kRules] = {&names.tcpRule, &names.tcpLocalRule, &names.udpRule,
                                              &names.udpLocalRule, &names.icmpRule, &names.blockRule};
    // Outgoing traffic follows EnableOutgoing and the local rules follow EnableIncoming. The block
    // rule's Enable is never set.
    const int32_t enables[kTrafficRules] = {entry.EnableOutgoing, entry.EnableIncoming, entry.EnableOutgoing,
                                            entry.EnableIncoming, entry.EnableIcmp};
    for (size_t r = 0; r < kRules; ++r) {
        ISecurityRule& rule = *w.rules[r].Get();
        // The block rule points to the shared block-all action group. Every other rule points to
        // the application's own action group.
        rule.SetActions(r == kBlock ? &blockAll : &names.actionGroup);
        rule.SetTriggerCondition(w.triggers[r].Get());
        rule.SetName(ruleNames[r]);
        rule.SetPriority(r == kBlock ? kBlockPriority : kTrafficPriority);
        rule.SetSeverity(kSeverity);
        if (r != kBlock)
            rule.SetEnable(&enables[r]);
    }

    const CInlineString* groupNames[3] = {&names.tcpGroup, &names.udpGroup, &names.icmpGroup};
    // The TCP and UDP groups get three rules and the ICMP group two, main rule first and block
    // last. This is the shape reading checks for.
    const std::initializer_list<Rule> members[3] = {{kTcp, kTcpLocal, kBlock}, {kUdp, kUdpLocal, kBlock}, {kIcmp, kBlock}};
    for (size_t g = 0; g < 3; ++g) {
        w.ruleGroups[g]->SetName(groupNames[g]);
        for (Rule r : members[g])
            w.ruleGroups[g]->Add(w.rules[r].Get());
    }
}

// Copies the fresh group over the stored one of the same name (letter case ignored), which takes the
// fresh name and content.
template <class Zone, class Group>
void CopyOver(Zone* zone, const Group& fresh, const CInlineString& name, const char* emptyZone, const char* notFound)
{
    // The stored group must exist. Reset empties it before ImportFromConfig copies in the fresh
    // name and content.
    auto* stored = zone->GetAt(rbadapt::appconfig::RequireIndexByName(zone, name, emptyZone, notFound));
    stored->Reset();
    stored->ImportFromConfig(&fresh);
}

constexpr const char kNoRuleGroups[] = "Profile error!!! The number of securityrulegroup under securityrulegroupzone is 0";
constexpr const char kNoActionGroups[] = "Profile error!!! The number of actiongroup under actiongroupzone is 0";
constexpr const char kNoHostGroups[] = "Profile error!!! The number of hostgroup under hostgroupzone is 0";
constexpr const char kNoTimeGroups[] = "Profile error!!! The number of timegroup under timegroupzone is 0";
constexpr const char kNoAppGroups[] = "Profile error!!! The number of applicationgroup under applicationgroupzone is 0";

struct WriteZones
{
    IAppGroupZone* apps;
    ISecurityRuleGroupZone* ruleGroups;
    ITimeGroupZone* times;
    IHostGroupZone* hosts;
    IActionGroupZone* actions;
};

// A zone the profile lacks cannot take a new group.
template <class Zone>
Zone& Present(Zone* zone, const char* emptyZone)
{
    // Only a missing zone fails. An existing empty zone can take the new group.
    if (zone == nullptr)
        AppConfigFail(emptyZone);
    return *zone;
}

// Rule groups are added first. A missing zone later on leaves the groups already added in place.
void AddNew(const WorkingSet& w, const WriteZones& z)
{
    ISecurityRuleGroupZone& ruleGroups = Present(z.ruleGroups, kNoRuleGroups);
    for (const auto& group : w.ruleGroups)
        ruleGroups.Add(group.Get());
    Present(z.apps, kNoAppGroups).Add(w.appGroup.Get());
    Present(z.times, kNoTimeGroups).Add(w.timeGroup.Get());
    Present(z.actions, kNoActionGroups).Add(w.actionGroup.Get());
    Present(z.hosts, kNoHostGroups).Add(w.hostGroup.Get());
}

// Each stored group must exist, or the write fails after the earlier ones have been overwritten.
// The stored application group is left as it is.
void ReplaceStored(const WorkingSet& w, const WriteZones& z, const RuleNames& names)
{
    constexpr const char kNoRuleGroup[] = "Profile error!!! Can't find securityrule who has name ";
    CopyOver(z.ruleGroups, *w.ruleGroups[0].Get(), names.tcpGroup, kNoRuleGroups, kNoRuleGroup);
    CopyOver(z.ruleGroups, *w.ruleGroups[1].Get(), names.udpGroup, kNoRuleGroups, kNoRuleGroup);
    CopyOver(z.ruleGroups, *w.ruleGroups[2].Get(), names.icmpGroup, kNoRuleGroups, kNoRuleGroup);
    CopyOver(z.actions, *w.actionGroup.Get(), names.actionGroup, kNoActionGroups,
             "Profile error!!! Can't find actiongroup who has name ");
    CopyOver(z.hosts, *w.hostGroup.Get(), names.hostGroup, kNoHostGroups,
             "Profile error!!! Can't find hostgroup who has name ");
    CopyOver(z.times, *w.timeGroup.Get(), names.timeGroup, kNoTimeGroups,
             "Profile error!!! Can't find timegroup who has name ");
}

// Messages for the walk from the location name to its security setting.
const rbadapt::LocationWalkTexts kWriteWalk{
    .noLocation = [](const rbadapt::WalkNames&) {
        return CInlineString("Profile error!!! The number of Location under Locationzone is 0");
    },
    .locationNotFound = [](const rbadapt::WalkNames& names) {
        return CInlineString("Profile error!!! Can't find Location who has name ") + names.location;
    },
    .noSecuritySetting = [](const rbadapt::WalkNames&) {
        return CInlineString("Profile error!!! The number of SecuritySetting under SecuritySettingZone is 0");
    },
    .settingNotFound = [](const rbadapt::WalkNames& names) {
        return CInlineString("Profile error!!! Can't find SecuritySetting who has name ") + names.setting;
    },
};

// Links the three rule groups into the location's security setting; a link that already names a group
// keeps its Enable and interface and takes the name's letter case.
void LinkRuleGroups(IHalberdProfile* profile, const CInlineString& location, const RuleNames& names,
                    IQorClassLoader* loader)
{
    // Finds the named location and then its security setting, failing with the kWriteWalk texts.
    ISecuritySetting* setting =
        rbadapt::WalkToSecuritySetting(*profile, location, kWriteWalk, rbadapt::AppConfigSite()).setting;
    const uint32_t count = setting->GetSecurityRuleGroupOnNICount();
    // A setting with no links at all fails before any link is added.
    if (count == 0)
        AppConfigFail("Profile error!!! The number of NetworkInterface under SecuritySetting is 0");
    for (const CInlineString* group : {&names.tcpGroup, &names.udpGroup, &names.icmpGroup}) {
        ISecurityRuleGroupOnNI* existing = nullptr;
        // Stops at the first link naming the group, letter case ignored.
        for (uint32_t i = 0; i < count && existing == nullptr; ++i) {
            ISecurityRuleGroupOnNI* link = setting->GetSecurityRuleGroupOnNIAt(i);
            if (link != nullptr &&
                rbadapt::NameMatches(link->GetSecurityRuleGroupLink(), group->GetText(), rbadapt::Match::kNoCase))
                existing = link;
        }
        if (existing != nullptr) {
            // Rewrites the existing link's name to the exact letter case of the group name.
            existing->SetSecurityRuleGroupLink(group->GetText());
            continue;
        }
        LoaderObject<ISecurityRuleGroupOnNI> link(loader);
        LoaderObject<INetworkInterface> ni(loader);
        // A link or interface that the factory can't create fails the write after the groups are
        // already in their zones.
        if (!link || !ni)
            AppConfigFail("System error!!! Can't create securityrulegrouponni");
        rbadapt::MakeRuleGroupLink(*link.Get(), *ni.Get(), group->GetText(), nullptr);
        setting->AddSecurityRuleGroupOnNI(link.Get());
    }
}

}  // namespace

// Builds every object on working copies and then either copies them over the stored groups or adds
// them. Finally it links the rule groups into the location's security setting. A failure at any
// stage leaves the earlier changes in the profile.
void CAppConfig::SetAppConfig(const char* path, const AppConfigEntry* entry, const CInlineString& location,
                              IHalberdProfile* profile)
{
    CScopedLock lock(&m_appLock);
    const CInlineString application(path);
    if (application.GetLength() == 0 || location.GetLength() == 0)
        AppConfigFail("The application name or location name is empty");
    const RuleNames names(application);
    int32_t logging = 0;
    // The log setting is read first and written back only after a write that succeeds. A throw
    // skips the restore.
    m_log->GetLog(profile, &logging);
    const WriteZones zones{rbadapt::TakeZones(*profile).applicationGroups, rbadapt::TakeZones(*profile).securityRuleGroups,
                           rbadapt::TakeZones(*profile).timeGroups, rbadapt::TakeZones(*profile).hostGroups,
                           rbadapt::TakeZones(*profile).actionGroups};
    IpRange remoteHosts;
    // An empty RemoteHosts leaves the range list empty, so no host is added and no host link is
    // attached.
    if (entry->RemoteHosts.GetLength() != 0)
        remoteHosts.Parse(entry->RemoteHosts.GetText());
    // Whether to replace rests only on the application group existing, and is decided before
    // anything is changed.
    const bool replace = IndexByName(zones.apps, names.appGroup) >= 0;

    QorLoaderScope scope;
    // Every working object, and any new link made by LinkRuleGroups, comes from this scope's
    // loader.
    if (scope.Get() == nullptr)
        AppConfigFail("System error!!! Can't create classloader");
    WorkingSet working(scope.Get());
    if (!working.Complete())
        AppConfigFail("System error!!! Can't create the objects of an application rule");
    // A failure while filling is traced and then rethrown unchanged.
    try {
        Fill(working, names, application, *entry, remoteHosts);
    } catch (CWoxException* e) {
        TraceMessage(e->Format(false));
        throw;
    }
    if (replace)
        ReplaceStored(working, zones, names);
    else
        AddNew(working, zones);
    // Linking runs only after the groups are in their zones.
    LinkRuleGroups(profile, location, names, scope.Get());
    m_log->SetLog(profile, logging);
}
