// Reading and writing the advanced rules of a location. Rule k of the editor's list (k from 0) is the
// security rule group "GUI%GUICONFIG#SRULEGROUP@ADVRULECONFIG#" + location + "_" + (100 + k) bound to
// the location's security setting, with one rule and the host, action, time and application groups of
// the same suffix. The names are looked up through indexes built once per call, so that reading and
// writing stay linear in the number of rules.
#include "HostGuiconfig.h"

#include "ActionGroupZone.h"
#include "AdapterTags.h"
#include "AppGroupZone.h"
#include "HalberdProfile.h"
#include "HalberdSecuritySettingZone.h"
#include "HostGroupZone.h"
#include "HostGuiconfigSite.h"
#include "HostLink.h"
#include "LocationWalk.h"
#include "NameMatch.h"
#include "NetworkInterface.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "TimeGroupZone.h"
#include "Trace.h"
#include "TrafficCondition.h"
#include "TriggerCondition.h"

#include <algorithm>
#include <optional>
#include <vector>

using rbadapt::HostGuiconfigSite;
using rbadapt::LoaderObject;
using rbadapt::NameIndex;
using rbadapt::ProfileZones;
using rbadapt::Snag;
namespace tag = rbadapt::tag;

namespace {

[[noreturn]] void Raise(const CInlineString& message, rbkit::Site where = HostGuiconfigSite())
{
    rbkit::Fail(message, where);
}

// The tagged names of one advanced rule.
struct RuleNames
{
    RuleNames(const CInlineString& location, uint32_t number)
        : ruleGroup(tag::TaggedName(tag::kAdvRuleGroup, location, number)),
          rule(tag::TaggedName(tag::kAdvRule, location, number)),
          hostGroup(tag::TaggedName(tag::kAdvHostGroup, location, number)),
          actionGroup(tag::TaggedName(tag::kAdvActionGroup, location, number)),
          timeGroup(tag::TaggedName(tag::kAdvTimeGroup, location, number)),
          applicationGroup(tag::TaggedName(tag::kAdvApplicationGroup, location, number))
    {
    }

    CInlineString ruleGroup;
    CInlineString rule;
    CInlineString hostGroup;
    CInlineString actionGroup;
    CInlineString timeGroup;
    CInlineString applicationGroup;
};

constexpr uint32_t kFirstRuleNumber = 100;

ProfileZones CompleteZones(IHalberdProfile& profile)
{
    const ProfileZones zones = rbadapt::TakeZones(profile);
    if (!zones.Complete())
        Raise("Error!!! When I try to get zone point, I get a NULL point");
    return zones;
}

// The host group a rule's traffic condition names as its remote hosts, "" when none.
CInlineString RemoteHostGroupOf(const ITriggerCondition& condition)
{
    CInlineString remote;
    ITrafficCondition* traffic = nullptr;
    IHostLink* hosts = nullptr;
    if (condition.GetTrafficCondition(&traffic) != 0 || traffic == nullptr || traffic->GetHosts(&hosts) != 0 ||
        hosts == nullptr)
        return remote;
    hosts->GetRemote(&remote);
    return remote;
}

// ---- Reading ----

// The first group of the name in a zone, through the zone's index: NULL when there is none. A NULL
// entry met before it throws, naming its index and the kind of group (`what`).
template <class Zone>
auto FindIndexed(const Zone& zone, const NameIndex& index, const CInlineString& name, const char* what)
    -> decltype(zone.GetAt(0))
{
    const std::optional<uint32_t> at = index.First(name.GetText());
    if (const auto snag = index.SnagBefore(at))
        Raise(CInlineString("When I try to get the No.") + snag->index + " " + what + ", I get a NULL point");
    return at ? zone.GetAt(*at) : nullptr;
}

class AdvancedRuleReader
{
public:
    AdvancedRuleReader(const ProfileZones& zones, const CInlineString& location)
        : m_zones(zones),
          m_location(location),
          m_hostGroups(*zones.hostGroups),
          m_actionGroups(*zones.actionGroups),
          m_timeGroups(*zones.timeGroups),
          m_applicationGroups(*zones.applicationGroups),
          m_ruleGroups(*zones.securityRuleGroups)
    {
    }

    // Reads every advanced rule bound to setting, in rule-number order.
    AdvRuleRecords ReadAll(const ISecuritySetting& setting)
    {
        AdvRuleRecords records;
        uint32_t number = kFirstRuleNumber;
        const uint32_t count = setting.GetSecurityRuleGroupOnNICount();
        for (uint32_t i = 0; i < count; ++i)
        {
            const ISecurityRuleGroupOnNI* link = rbadapt::LinkAt(setting, i, HostGuiconfigSite());
            // Rules are numbered without gaps: a link out of turn is not an advanced rule of this list.
            if (!rbadapt::NameMatches(link->GetSecurityRuleGroupLink(),
                                      tag::TaggedName(tag::kAdvRuleGroup, m_location, number).GetText(),
                                      rbadapt::Match::kNoCase))
                continue;
            records.push_back(Read(*link, i, RuleNames(m_location, number)));
            ++number;
        }
        return records;
    }

private:
    std::unique_ptr<CAdvHostGuiConfigRecord> Read(const ISecurityRuleGroupOnNI& link, uint32_t linkIndex,
                                                  const RuleNames& names)
    {
        auto record = std::make_unique<CAdvHostGuiConfigRecord>();
        if (record->Init() != 0)
            Raise("Can't create record object");

        const INetworkInterface* ni = link.GetNetworkInterface();
        if (ni == nullptr)
            Raise(CInlineString("When I try to get the No.") + linkIndex + "NetworkInterface, I get a NULL point");
        CInlineString npNiName;
        record->SetNPNicName(ni->GetNpNiName(&npNiName) == 0 ? npNiName.GetText() : nullptr);

        ReadHostGroup(*record, names);

        if (m_zones.actionGroups->GetCount() == 0)
            Raise("Profile error!!! The number of ActionGroup is 0");
        const IActionGroup* actionGroup =
            FindIndexed(*m_zones.actionGroups, m_actionGroups, names.actionGroup, "ActionGroup");
        if (actionGroup == nullptr)
            Raise(CInlineString("Profile error!!! I can't find ActionGroup who has name ") + names.actionGroup);
        record->SetActionGroup(actionGroup);

        record->SetApplicationGroup(FindIndexed(*m_zones.applicationGroups, m_applicationGroups,
                                                names.applicationGroup, "ApplicationGroup"));
        ReadTimeGroup(*record, names);

        const ISecurityRuleGroup& group = RuleGroup(names);
        CInlineString description;
        record->SetDescription(group.GetDescription(&description) == 0 ? description.GetText() : nullptr);
        const ISecurityRule& rule = SoleRule(group, names);
        int32_t value = 0;
        if (rule.GetEnable(&value) == 0)
            record->SetRuleEnabled(&value);
        const ITriggerCondition& condition = TriggerOf(rule);
        record->SetScreenSaver(condition.GetScreenSaverOn(&value) == 0 ? &value : nullptr);
        ITrafficCondition* traffic = nullptr;
        ISrService* services = nullptr;
        if (condition.GetTrafficCondition(&traffic) == 0 && traffic != nullptr)
            traffic->GetServices(&services);
        record->SetServices(services);
        return record;
    }

    // A rule without remote hosts needs no host group, so an empty zone fails only a rule that names one.
    void ReadHostGroup(CAdvHostGuiConfigRecord& record, const RuleNames& names)
    {
        if (m_zones.hostGroups->GetCount() == 0)
        {
            if (RemoteHostGroupOf(TriggerOf(SoleRule(RuleGroup(names), names))).GetLength() != 0)
                Raise("Profile error!!! The number of HostGroup is 0");
            record.SetHostGroup(nullptr);
            return;
        }
        record.SetHostGroup(FindIndexed(*m_zones.hostGroups, m_hostGroups, names.hostGroup, "HostGroup"));
    }

    // The profile's time group holds the schedule and a marker item whose Enable is the switch inverted.
    void ReadTimeGroup(CAdvHostGuiConfigRecord& record, const RuleNames& names)
    {
        const ITimeGroup* stored = FindIndexed(*m_zones.timeGroups, m_timeGroups, names.timeGroup, "TimeGroup");
        const int32_t off = 0;
        if (stored == nullptr)
        {
            record.SetTimeGroup(nullptr, &off);
            return;
        }
        if (stored->GetCount() != 2)
            Raise(CInlineString("Error!!! The TimeGroup should have 2 TimeItem but it just have ") +
                  stored->GetCount());
        if (m_loader.Get() == nullptr)
            Raise("Error!!! Can't create Qorclassloader");
        LoaderObject<ITimeGroup> schedule(m_loader.Get());
        if (!schedule)
            Raise("Error!!! Can't create timegroup");
        schedule->ImportFromConfig(stored);
        const ITimeItem* marker = schedule->GetAt(1);
        if (marker == nullptr)
            Raise("Error!!! When I try to get the timeitem, I get a NULL point");
        const int32_t enable = marker->GetEnable() == 0 ? 1 : 0;
        schedule->RemoveAt(1);
        record.SetTimeGroup(schedule.Get(), &enable);
    }

    const ISecurityRuleGroup& RuleGroup(const RuleNames& names)
    {
        if (m_zones.securityRuleGroups->GetCount() == 0)
            Raise("Profile error!!! The number of SecurityRuleGroup is 0");
        const std::optional<uint32_t> at = m_ruleGroups.First(names.ruleGroup.GetText());
        if (const auto snag = m_ruleGroups.SnagBefore(at))
        {
            if (snag->snag == Snag::kNull)
                Raise(CInlineString("When I try to get the No.") + snag->index +
                      " SecurityRuleGroup, I get a NULL point");
            Raise(CInlineString("Profile error!!! Can't get the SecurityRuleGroup name of No.") + snag->index);
        }
        if (!at)
            Raise(CInlineString("Profile error!!! I can't find SecurityRuleGroup who has name ") + names.ruleGroup);
        return *m_zones.securityRuleGroups->GetAt(*at);
    }

    static const ISecurityRule& SoleRule(const ISecurityRuleGroup& group, const RuleNames& names)
    {
        if (group.GetCount() != 1)
            Raise(CInlineString(
                      "Profile error!!! There should have and only have one SecurityRule under SecurityRuleGroup ") +
                  names.ruleGroup);
        const ISecurityRule* rule = group.GetAt(0);
        if (rule == nullptr)
            Raise("When I try to get the first SecurityRule, I get a NULL point");
        return *rule;
    }

    static const ITriggerCondition& TriggerOf(const ISecurityRule& rule)
    {
        const ITriggerCondition* condition = rule.GetTriggerCondition();
        if (condition == nullptr)
            Raise("When I try to get the TriggerCondition, I get a NULL point");
        return *condition;
    }

    const ProfileZones& m_zones;
    const CInlineString& m_location;
    const NameIndex m_hostGroups;
    const NameIndex m_actionGroups;
    const NameIndex m_timeGroups;
    const NameIndex m_applicationGroups;
    const NameIndex m_ruleGroups;
    QorLoaderScope m_loader;
};

}  // namespace

int32_t CHostGuiConfig::GetHostGuiConfig(IHalberdProfile* profile, const CInlineString* location, AdvRuleRecords* out)
{
    if (profile == nullptr || location == nullptr || out == nullptr)
        return -1;
    CScopedLock hold(&m_lock);
    if (location->GetLength() == 0)
        Raise("Error!!!Location name can't be empty when you call HostGuiConfig backend");
    if (!out->empty())
        Raise("Error!!!out list should be empty");
    const ProfileZones zones = CompleteZones(*profile);
    const rbadapt::LocationSetting where =
        rbadapt::WalkToSecuritySetting(zones, *location, rbadapt::kLocationWalkTexts, HostGuiconfigSite());
    if (where.setting->GetSecurityRuleGroupOnNICount() == 0)
        return 0;
    // Records reach the caller only when all were read.
    *out = AdvancedRuleReader(zones, *location).ReadAll(*where.setting);
    return 0;
}

namespace {

// ---- Purging ----

// What the purge takes out of one zone. Removals are decided first and carried out together at the
// end, in one pass over the zone.
template <class Zone>
class ZonePurge
{
public:
    explicit ZonePurge(Zone& zone) : m_zone(zone), m_index(zone), m_removed(zone.GetCount(), false) {}

    // Groups left once the removals decided so far are made.
    uint32_t Live() const { return m_zone.GetCount() - m_count; }
    bool IsRemoved(uint32_t index) const { return m_removed[index]; }
    // fn(index) for every group of the name, in zone order.
    template <class Fn>
    void EachNamed(const char* name, Fn&& fn) const
    {
        m_index.ForEach(name, fn);
    }

    void Remove(uint32_t index)
    {
        if (!m_removed[index])
        {
            m_removed[index] = true;
            ++m_count;
        }
    }
    // Every group of the name, when the name is one of the advanced rules' own (carries tag): a group
    // that a hand-made rule shares with others is never taken. A NULL entry throws nullMessage.
    void RemoveTagged(const CInlineString& name, const char* tag, const char* nullMessage)
    {
        if (!rbadapt::NameMatches(name.GetText(), tag, rbadapt::Match::kContains))
            return;
        if (m_index.SnagBefore(std::nullopt))
            Raise(nullMessage);
        EachNamed(name.GetText(), [this](uint32_t index) { Remove(index); });
    }

    // Ends the deciding: lists the groups to remove, unless they are the zone's last ones, which stay
    // for the save to write its groups over (see ListPlaces). This is the purge's last allocation:
    // carrying it out allocates nothing, so that it cannot fail half done.
    void Settle()
    {
        const auto count = static_cast<uint32_t>(m_removed.size());
        m_first = count - m_count;
        if (std::all_of(m_removed.begin() + m_first, m_removed.end(), [](bool removed) { return removed; }))
            return;
        m_indexes.reserve(m_count);
        for (uint32_t i = 0; i < count; ++i)
            if (m_removed[i])
                m_indexes.push_back(i);
    }
    // Carries out the removals listed by Settle. Gives the index of the first group left to
    // overwrite, the zone's count when there is none.
    uint32_t ApplyExceptTheEnd()
    {
        if (m_indexes.empty())
            return m_first;
        m_zone.RemoveAtEach(m_indexes);
        m_indexes.clear();
        return m_zone.GetCount();
    }
    Zone& List() const { return m_zone; }

private:
    Zone& m_zone;
    const NameIndex m_index;
    std::vector<bool> m_removed;
    uint32_t m_count = 0;
    // Settled: the groups to remove before writing (none when they are the last), or where the last
    // ones begin.
    std::vector<uint32_t> m_indexes;
    uint32_t m_first = 0;
};

// Every link whose rule-group name carries the advanced-rule tag (of any location and number), its rule
// groups and the tagged groups their rules name. The constructor decides and checks, changing nothing;
// RulePlaces carries it out.
class AdvancedRulePurge
{
public:
    AdvancedRulePurge(const ProfileZones& zones, ISecuritySetting& setting)
        : m_zones(zones),
          m_setting(setting),
          m_ruleGroups(*zones.securityRuleGroups),
          m_hostGroups(*zones.hostGroups),
          m_actionGroups(*zones.actionGroups),
          m_timeGroups(*zones.timeGroups),
          m_applicationGroups(*zones.applicationGroups)
    {
        const uint32_t count = setting.GetSecurityRuleGroupOnNICount();
        for (uint32_t i = 0; i < count; ++i)
        {
            const ISecurityRuleGroupOnNI* link = setting.GetSecurityRuleGroupOnNIAt(i);
            // Messages name a link by the index it has once the links before it are gone.
            if (link == nullptr)
                Raise(rbadapt::NullLinkMessage(i - static_cast<uint32_t>(m_links.size())));
            const char* groupName = link->GetSecurityRuleGroupLink();
            if (!rbadapt::NameMatches(groupName, tag::kAdvRuleGroup, rbadapt::Match::kContains))
                continue;
            if (m_ruleGroups.Live() == 0)
            {
                TraceMessage("What!!! The number of SecurityRuleGroup is 0");
                continue;
            }
            m_ruleGroups.EachNamed(groupName, [&](uint32_t j) {
                if (!m_ruleGroups.IsRemoved(j))
                    RemoveRuleGroup(j, groupName);
            });
            m_links.push_back(i);
        }
        m_ruleGroups.Settle();
        m_hostGroups.Settle();
        m_actionGroups.Settle();
        m_timeGroups.Settle();
        m_applicationGroups.Settle();
    }

    // The removals, except of what stands at the end of its list (see ZonePurge::ApplyExceptTheEnd):
    // the same for the setting's links.
    uint32_t ApplyToLinksExceptTheEnd()
    {
        const uint32_t count = m_setting.GetSecurityRuleGroupOnNICount();
        if (m_links.empty() ||
            (m_links.back() == count - 1 && m_links.front() == count - static_cast<uint32_t>(m_links.size())))
            return count - static_cast<uint32_t>(m_links.size());
        m_setting.RemoveSecurityRuleGroupOnNIAtEach(m_links);
        return m_setting.GetSecurityRuleGroupOnNICount();
    }

    ZonePurge<ISecurityRuleGroupZone>& RuleGroups() { return m_ruleGroups; }
    ZonePurge<IHostGroupZone>& HostGroups() { return m_hostGroups; }
    ZonePurge<IActionGroupZone>& ActionGroups() { return m_actionGroups; }
    ZonePurge<ITimeGroupZone>& TimeGroups() { return m_timeGroups; }
    ZonePurge<IAppGroupZone>& ApplicationGroups() { return m_applicationGroups; }
    ISecuritySetting& Setting() const { return m_setting; }

private:
    void RemoveRuleGroup(uint32_t index, const char* groupName)
    {
        const ISecurityRuleGroup* group = m_zones.securityRuleGroups->GetAt(index);
        if (group->GetCount() != 1)
            Raise(CInlineString(
                      "Profile error!!! There should be have and only have 1 SecurityRule under SecurityRuleGroup ") +
                  groupName);
        const ISecurityRule* rule = group->GetAt(0);
        if (rule == nullptr)
            Raise("System error!!! when I try to get the first SecurityRule, I get a NULL point");
        CInlineString name;
        rule->GetActions(&name);
        if (m_actionGroups.Live() == 0)
            Raise("Profile error!!! The number of ActionGroup is 0");
        m_actionGroups.RemoveTagged(name, tag::kAdvActionGroup,
                                    "System error!!! when I try to get the ActionGroup, I get a NULL point");
        const ITriggerCondition* condition = rule->GetTriggerCondition();
        if (condition == nullptr)
            Raise("System error!!! when I try to get the TriggerCondition, I get a NULL point");
        name.Empty();
        if (condition->GetTimes(&name) == 0 && m_timeGroups.Live() != 0)
            m_timeGroups.RemoveTagged(name, tag::kAdvTimeGroup,
                                      "System error!!! when I try to get the TimeGroup, I get a NULL point");
        name.Empty();
        if (condition->GetLocalApplication(&name) == 0 && m_applicationGroups.Live() != 0)
            m_applicationGroups.RemoveTagged(
                name, tag::kAdvApplicationGroup,
                "System error!!! when I try to get the ApplicationGroup, I get a NULL point");
        // Only a rule that names remote hosts needs a host group.
        const CInlineString remote = RemoteHostGroupOf(*condition);
        if (remote.GetLength() != 0)
        {
            if (m_hostGroups.Live() == 0)
                Raise("Profile error!!! The number of HostGroup is 0");
            m_hostGroups.RemoveTagged(remote, tag::kAdvHostGroup,
                                      "System error!!! when I try to get the HostGroup, I get a NULL point");
        }
        m_ruleGroups.Remove(index);
    }

    const ProfileZones& m_zones;
    ISecuritySetting& m_setting;
    ZonePurge<ISecurityRuleGroupZone> m_ruleGroups;
    ZonePurge<IHostGroupZone> m_hostGroups;
    ZonePurge<IActionGroupZone> m_actionGroups;
    ZonePurge<ITimeGroupZone> m_timeGroups;
    ZonePurge<IAppGroupZone> m_applicationGroups;
    std::vector<uint32_t> m_links;  // to remove, in index order
};

// ---- Where the rules go ----

// A zone, or the setting's links, as a list of groups.
template <class Zone>
struct ZoneList
{
    Zone& zone;
    uint32_t Count() const { return zone.GetCount(); }
    auto At(uint32_t index) const { return zone.GetAt(index); }
    template <class Group>
    void Add(const Group* group) const
    {
        zone.Add(group);
    }
    void RemoveLast() const { zone.RemoveAt(zone.GetCount() - 1); }
};

struct LinkList
{
    ISecuritySetting& setting;
    uint32_t Count() const { return setting.GetSecurityRuleGroupOnNICount(); }
    ISecurityRuleGroupOnNI* At(uint32_t index) const { return setting.GetSecurityRuleGroupOnNIAt(index); }
    void Add(const ISecurityRuleGroupOnNI* link) const { setting.AddSecurityRuleGroupOnNI(link); }
    void RemoveLast() const { setting.RemoveSecurityRuleGroupOnNIAt(setting.GetSecurityRuleGroupOnNICount() - 1); }
};

// The places of one list that a save fills, from `first`: first the purged groups left at its end,
// each overwritten in turn with a copy of the new group, then new places appended. A group copied over
// another is the same as a new copy (a copy resets its group first), so the list ends as removing the
// old groups and appending the new would leave it, without freeing every group and allocating it
// again: after a save of this editor the advanced rules stand at the ends of their lists.
// Keep removes the purged groups left over. Without it, every place from the first goes (the purged
// groups and the written), so that a failed save leaves the list as the purge alone would; this frees
// only, and cannot fail.
template <class List>
class ListPlaces
{
public:
    ListPlaces(List list, uint32_t first) : m_list(list), m_first(first), m_next(first), m_end(list.Count()) {}
    ListPlaces(const ListPlaces&) = delete;
    ListPlaces& operator=(const ListPlaces&) = delete;
    ~ListPlaces()
    {
        if (!m_kept)
            TrimTo(m_first);
    }

    // The list's copy of group, in the next place.
    template <class Group>
    auto Put(const Group* group) -> decltype(std::declval<List&>().At(0))
    {
        if (m_next < m_end)
        {
            auto* place = m_list.At(m_next++);
            place->ImportFromConfig(group);
            return place;
        }
        m_list.Add(group);
        m_next = m_list.Count();
        return m_list.At(m_next - 1);
    }

    void Keep()
    {
        TrimTo(m_next);
        m_kept = true;
    }

private:
    void TrimTo(uint32_t count)
    {
        while (m_list.Count() > count)
            m_list.RemoveLast();
    }

    List m_list;
    uint32_t m_first;
    uint32_t m_next;
    uint32_t m_end;
    bool m_kept = false;
};

// The purge carried out, but for the groups at the ends of their lists, and the places the save
// writes to (ListPlaces): until Keep, a failure leaves the lists as the purge alone would.
class RulePlaces
{
public:
    explicit RulePlaces(AdvancedRulePurge& purge)
        : ruleGroups(Of(purge.RuleGroups())),
          hostGroups(Of(purge.HostGroups())),
          actionGroups(Of(purge.ActionGroups())),
          timeGroups(Of(purge.TimeGroups())),
          applicationGroups(Of(purge.ApplicationGroups())),
          links(LinkList{purge.Setting()}, purge.ApplyToLinksExceptTheEnd())
    {
    }

    void Keep()
    {
        ruleGroups.Keep();
        hostGroups.Keep();
        actionGroups.Keep();
        timeGroups.Keep();
        applicationGroups.Keep();
        links.Keep();
    }

private:
    template <class Zone>
    static ListPlaces<ZoneList<Zone>> Of(ZonePurge<Zone>& zone)
    {
        const uint32_t first = zone.ApplyExceptTheEnd();
        return ListPlaces<ZoneList<Zone>>(ZoneList<Zone>{zone.List()}, first);
    }

public:
    ListPlaces<ZoneList<ISecurityRuleGroupZone>> ruleGroups;
    ListPlaces<ZoneList<IHostGroupZone>> hostGroups;
    ListPlaces<ZoneList<IActionGroupZone>> actionGroups;
    ListPlaces<ZoneList<ITimeGroupZone>> timeGroups;
    ListPlaces<ZoneList<IAppGroupZone>> applicationGroups;
    ListPlaces<LinkList> links;
};

// ---- Writing ----

template <class I>
LoaderObject<I> MakeTemplate(IQorClassLoader* loader, const char* failed)
{
    LoaderObject<I> object(loader);
    if (!object)
        Raise(failed);
    return object;
}

// The marker item appended to a stored schedule: it applies always, and its Enable is the rule's
// schedule switch inverted.
void MakeMarker(ITimeItem& marker, int32_t enableTimeGroup)
{
    marker.Reset();
    marker.SetInclude(1);
    const TimeItemDateTime any{TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};
    marker.SetStartDateTime(&any);
    marker.SetTimeLast(1);
    marker.SetEnable(enableTimeGroup == 0 ? 1 : 0);
}

class AdvancedRuleWriter
{
public:
    AdvancedRuleWriter()
    {
        IQorClassLoader* loader = m_loader.Get();
        if (loader == nullptr)
            Raise("System error!!! I can't create Qor ClassLoader");
        m_ruleGroup = MakeTemplate<ISecurityRuleGroup>(loader, "System error!!! fail to create a SecurityRuleGroup");
        m_rule = MakeTemplate<ISecurityRule>(loader, "System error!!! fail to create a SecurityRule");
        m_traffic = MakeTemplate<ITrafficCondition>(loader, "System error!!! fail to create a TrafficCondition");
        m_trigger = MakeTemplate<ITriggerCondition>(loader, "System error!!! fail to create a TriggerCondition");
        m_service = MakeTemplate<ISrService>(loader, "System error!!! fail to create a SrService");
        m_hostLink = MakeTemplate<IHostLink>(loader, "System error!!! fail to create a HostLink");
        m_ni = MakeTemplate<INetworkInterface>(loader, "System error!!! fail to create a NetworkInterface");
        m_link = MakeTemplate<ISecurityRuleGroupOnNI>(loader, "System error!!! fail to create a SecurityRuleOnNi");
        m_timeGroup = MakeTemplate<ITimeGroup>(loader, "System error!!! fail to create a TimeGroup");
        m_timeItem = MakeTemplate<ITimeItem>(loader, "System error!!! fail to create a TimeItem");
        m_applicationGroup =
            MakeTemplate<IApplicationGroup>(loader, "System error!!! fail to create a ApplicationGroup");
    }

    // Every object goes into the profile as a copy, so the templates serve the next record. Each part
    // is copied once: a rule's trigger, its traffic condition and the parts that hold the record's own
    // groups and services are set on the copies the profile keeps, rather than on the templates that
    // each level of the rule would copy again.
    void Write(RulePlaces& places, const CAdvHostGuiConfigRecord& record, const RuleNames& names)
    {
        IHostGroup* hostGroup = record.GetHostGroup();
        const ISrService* services = record.GetServices();
        int32_t enableTimeGroup = 0;
        const ITimeGroup* timeGroup = record.GetTimeGroup(&enableTimeGroup);
        const IApplicationGroup* applications = record.GetApplicationGroup();

        // The record's own host and action groups take the tagged names (as the editor always did), then
        // the zones copy them. A save runs beside the rule list painting these records: it shows no name.
        if (hostGroup != nullptr)
            hostGroup->SetName(names.hostGroup.GetText());
        if (timeGroup != nullptr)
        {
            MakeMarker(*m_timeItem, enableTimeGroup);
            ITimeGroup* stored = places.timeGroups.Put(timeGroup);
            stored->SetName(names.timeGroup.GetText());
            stored->Add(m_timeItem.Get());
        }
        if (applications != nullptr)
            places.applicationGroups.Put(applications)->SetName(names.applicationGroup.GetText());

        m_trigger->Reset();
        int32_t screenSaver = 0;
        if (record.GetScreenSaver(&screenSaver) == 0)
            m_trigger->SetScreenSaverOn(&screenSaver);
        if (timeGroup != nullptr)
            m_trigger->SetTimes(&names.timeGroup);
        if (applications != nullptr)
            m_trigger->SetLocalApplication(&names.applicationGroup);

        CInlineString description;
        const bool hasDescription = record.GetDescription(description) == 0;
        m_rule->Reset();
        m_rule->SetName(&names.rule);
        // A rule's Reset keeps its description: clear it, or the previous record's would stay.
        m_rule->SetDescription(hasDescription ? &description : nullptr);
        m_rule->SetActions(&names.actionGroup);
        int32_t enabled = 1;
        record.GetRuleEnabled(&enabled);
        m_rule->SetEnable(&enabled);
        m_rule->SetPriority(10);
        m_rule->SetSeverity(3);
        m_rule->SetTriggerCondition(nullptr);
        m_ruleGroup->Reset();
        m_ruleGroup->SetName(&names.ruleGroup);
        m_ruleGroup->SetDescription(hasDescription ? &description : nullptr);
        ISecurityRuleGroup* group = places.ruleGroups.Put(m_ruleGroup.Get());
        group->Add(m_rule.Get());
        ISecurityRule* rule = group->GetAt(0);
        rule->SetTriggerCondition(m_trigger.Get());
        if (hostGroup != nullptr || services != nullptr)
        {
            ITriggerCondition* trigger = rule->GetTriggerCondition();
            m_traffic->Reset();
            trigger->SetTrafficCondition(m_traffic.Get());
            ITrafficCondition* traffic = nullptr;
            trigger->GetTrafficCondition(&traffic);
            if (hostGroup != nullptr)
            {
                m_hostLink->Reset();
                m_hostLink->SetRemote(&names.hostGroup);
                traffic->SetHosts(m_hostLink.Get());
            }
            if (services != nullptr)
                traffic->SetServices(services);
        }

        CInlineString npNicName;
        rbadapt::PrepareRuleGroupLink(*m_link, *m_ni, names.ruleGroup.GetText(),
                                      record.GetNPNicName(npNicName) == 0 ? &npNicName : nullptr);
        places.links.Put(m_link.Get())->SetNetworkInterface(m_ni.Get());

        if (hostGroup != nullptr)
            places.hostGroups.Put(hostGroup);
        IActionGroup* actionGroup = record.GetActionGroup();
        actionGroup->SetName(names.actionGroup.GetText());
        places.actionGroups.Put(actionGroup);
    }

private:
    QorLoaderScope m_loader;  // declared before the templates: they are deleted through it
    LoaderObject<ISecurityRuleGroup> m_ruleGroup;
    LoaderObject<ISecurityRule> m_rule;
    LoaderObject<ITrafficCondition> m_traffic;
    LoaderObject<ITriggerCondition> m_trigger;
    LoaderObject<ISrService> m_service;  // this and the two group templates are made, as every save
                                         // made them, though the groups are now copied from the record
    LoaderObject<IHostLink> m_hostLink;
    LoaderObject<INetworkInterface> m_ni;
    LoaderObject<ISecurityRuleGroupOnNI> m_link;
    LoaderObject<ITimeGroup> m_timeGroup;
    LoaderObject<ITimeItem> m_timeItem;
    LoaderObject<IApplicationGroup> m_applicationGroup;
};

}  // namespace

int32_t CHostGuiConfig::SetHostGuiConfig(AdvRuleView records, const CInlineString* location, IHalberdProfile* profile)
{
    if (location == nullptr || profile == nullptr)
        Raise("Error!!! Call SetHostGuiConfig with NULL point");
    CScopedLock hold(&m_lock);
    const ProfileZones zones = CompleteZones(*profile);
    const rbadapt::LocationSetting where =
        rbadapt::WalkToSecuritySetting(zones, *location, rbadapt::kLocationWalkTexts, HostGuiconfigSite());
    // Every record must be writable before anything changes.
    for (const CAdvHostGuiConfigRecord* record : records)
        if (record == nullptr || record->GetActionGroup() == nullptr)
            Raise("Error!!! you need assign a ActionGroup for this record");
    // Whatever can refuse the save is settled before anything changes: the records above, the purge's
    // checks (its constructor decides without removing) and the templates. The new rules then take the
    // old ones' places and memory: writing beside them would take as much again from the system, and
    // fresh pages cost more than the write itself. What is left to fail is memory alone; the profile
    // then holds none of this location's advanced rules (the purge is carried out whole, and what was
    // written is taken back), the pane keeps them and stays modified, and its next save writes them.
    AdvancedRulePurge purge(zones, *where.setting);
    std::optional<AdvancedRuleWriter> writer;
    if (!records.empty())
        writer.emplace();
    RulePlaces places(purge);
    for (size_t k = 0; k < records.size(); ++k)
        writer->Write(places, *records[k], RuleNames(*location, kFirstRuleNumber + static_cast<uint32_t>(k)));
    places.Keep();
    return 0;
}

void CHostGuiConfig::PurgeAdvancedRules(IHalberdProfile* profile, const CInlineString& location)
{
    const ProfileZones zones = CompleteZones(*profile);
    const rbadapt::LocationSetting where =
        rbadapt::WalkToSecuritySetting(zones, location, rbadapt::kLocationWalkTexts, HostGuiconfigSite());
    AdvancedRulePurge purge(zones, *where.setting);
    RulePlaces(purge).Keep();
}
