/*
 * Tests CHostGuiConfig, which saves a list of advanced-rule records into a loaded profile for one
 * location (SetHostGuiConfig) and reads them back (GetHostGuiConfig). Each test loads the sample
 * profile, often changes its XML with Edited, and then drives the adapter through the fixture
 * helpers Set, Read and ReadFailure. Set and ReadFailure turn a thrown error into a value the test
 * can compare. The stored layout is checked directly: tagged group names numbered from 100 and
 * links added after the setting's other links. The tests also check replacing and purging, read
 * and argument failures, and that a save failing on a check or on memory leaves no half-written
 * rule. Saved text must match recorded fixtures exactly.
 */
#include "HostGuiconfig.h"

#include "ActionGroupZone.h"
#include "AdapterTags.h"
#include "AdapterTestKit.h"
#include "AppGroupZone.h"
#include "HalberdGlobalGroup.h"
#include "HalberdLocationZone.h"
#include "HalberdProfile.h"
#include "HalberdSecuritySettingZone.h"
#include "HostGroupZone.h"
#include "NothrowFailure.h"
#include "QorClassLoader.h"
#include "SampleProfile.h"
#include "SecurityRuleGroupZone.h"
#include "SecuritySetting.h"
#include "TestKit.h"
#include "TimeGroupZone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

using namespace adaptertest;
using namespace rbtest;
using Kind = Edit::Kind;

namespace {

// Builds the name the adapter gives a group of kind tag for rule number at a location, as a
// std::string. Every caller except the Home cases in the purge test uses the default location
// "Office".
std::string Tagged(const char* tag, uint32_t number, const char* location = "Office")
{
    return Text(rbadapt::tag::TaggedName(tag, CInlineString(location), number));
}

// XPath of the element of that kind whose Name (attribute) is the tagged name of rule number.
std::string NamedXPath(const char* element, const char* tag, uint32_t number)
{
    // The tagged name goes between single quotes in the XPath, so the predicate only matches while
    // that name holds no single quote.
    return std::string("//") + element + "[@Name='" + Tagged(tag, number) + "']";
}
// Selects the Office Setting's SecurityRuleGroupOnNI entries whose link text is the tagged
// rule-group name of number. Callers append /SecurityRuleGroupLink or /NetworkInterface to edit or
// remove a part of that entry.
std::string LinkXPath(uint32_t number)
{
    return "//SecuritySetting[@Name='Office Setting']/SecurityRuleGroupOnNI[SecurityRuleGroupLink='" +
           Tagged(rbadapt::tag::kAdvRuleGroup, number) + "']";
}

// Shared fixture. gtest builds a new instance for each test, so m_adapter and m_loaders never
// carry state from one test into the next.
class AdvancedRules : public ::testing::Test
{
protected:
    // TearDown compares the live class-loader count with this one, so a test whose adapter calls
    // leave a loader alive fails even when all its own checks pass.
    void SetUp() override { m_loaders = QorLiveClassLoaderCount(); }
    void TearDown() override { EXPECT_EQ(QorLiveClassLoaderCount(), m_loaders) << "a factory was not given back"; }

    // The sample profile with records saved to the location "Office", as text.
    std::string SavedText(const AdvRuleRecords& records)
    {
        // The EXPECT only reports a failed save; the profile text is returned either way, so a
        // later comparison against it fails too.
        auto profile = LoadedProfile::Load(SampleProfileText());
        EXPECT_EQ(Set(records, profile->Get()), std::nullopt);
        return profile->Text();
    }
    // Returns nullopt when the save returns without throwing, else what Catch caught. The location
    // defaults to "Office" like the other helpers.
    std::optional<Thrown> Set(const AdvRuleRecords& records, IHalberdProfile* profile, const char* location = "Office")
    {
        const CInlineString name(location);
        // refs is built from records and lives until Catch returns, which covers the whole adapter
        // call made through the reference-capturing lambda.
        const auto refs = RecordRefs(records);
        return Catch([&] { m_adapter.SetHostGuiConfig(refs, &name, profile); });
    }
    AdvRuleRecords Read(IHalberdProfile* profile, const char* location = "Office")
    {
        const CInlineString name(location);
        AdvRuleRecords records;
        // A read must both return 0 and not throw. The streamed message is only evaluated when the
        // EXPECT fails, so thrown is only dereferenced when it holds a value.
        const auto thrown = Catch([&] { EXPECT_EQ(m_adapter.GetHostGuiConfig(profile, &name, &records), 0); });
        EXPECT_EQ(thrown, std::nullopt) << thrown->message;
        return records;
    }
    // The message reading the profile's rules throws ("" when it reads them), with the list left empty.
    std::string ReadFailure(const std::string& profileText)
    {
        // A profile that does not load gives a placeholder text, so the case fails on its message
        // instead of dereferencing a null profile.
        auto profile = LoadedProfile::Load(profileText);
        if (!profile)
            return "<profile does not load>";
        const CInlineString office("Office");
        AdvRuleRecords records;
        const auto thrown = Catch([&] { m_adapter.GetHostGuiConfig(profile->Get(), &office, &records); });
        // A failed read must leave the out list empty, whatever it had read before the failure.
        EXPECT_TRUE(records.empty());
        return thrown ? thrown->message : "";
    }

    // Linear search of the security-setting zone by name; nullptr when no setting is called
    // "Office Setting". LinkNames dereferences the result unchecked, so every profile it is given
    // must hold that setting.
    static ISecuritySetting* OfficeSetting(IHalberdProfile* profile)
    {
        IHalberdSecuritySettingZone* zone = profile->GetGlobalGroup()->GetSecuritySettingZone();
        for (uint32_t i = 0; i < zone->GetCount(); ++i)
        {
            CInlineString name;
            zone->GetAt(i)->GetName(&name);
            if (Text(name) == "Office Setting")
                return zone->GetAt(i);
        }
        return nullptr;
    }
    // The setting's link names in list order, which the link test compares against the names from
    // before the save plus the new tagged ones.
    static std::vector<std::string> LinkNames(IHalberdProfile* profile)
    {
        std::vector<std::string> names;
        const ISecuritySetting* setting = OfficeSetting(profile);
        for (uint32_t i = 0; i < setting->GetSecurityRuleGroupOnNICount(); ++i)
            names.push_back(setting->GetSecurityRuleGroupOnNIAt(i)->GetSecurityRuleGroupLink());
        return names;
    }

    CHostGuiConfig m_adapter;
    int32_t m_loaders = 0;
};

// What a record reads back as after a save: its groups carry the tagged names of its number, and a rule
// without its own switch was written switched on.
std::string AsSaved(const CAdvHostGuiConfigRecord& record, uint32_t number)
{
    namespace tag = rbadapt::tag;
    // Works on a copy made by ImportFromConfig, so the record passed in keeps its own names.
    CAdvHostGuiConfigRecord saved;
    saved.ImportFromConfig(&record);
    // Host, time and application groups are optional and only renamed when present. The action
    // group is dereferenced unchecked, so every record passed here must have one.
    if (IHostGroup* group = saved.GetHostGroup())
        group->SetName(Tagged(tag::kAdvHostGroup, number).c_str());
    saved.GetActionGroup()->SetName(Tagged(tag::kAdvActionGroup, number).c_str());
    // GetTimeGroup also reports the schedule switch through its out parameter; the value is not
    // needed here.
    int32_t enable = 0;
    if (ITimeGroup* group = saved.GetTimeGroup(&enable))
        group->SetName(Tagged(tag::kAdvTimeGroup, number).c_str());
    if (IApplicationGroup* group = saved.GetApplicationGroup())
        group->SetName(Tagged(tag::kAdvApplicationGroup, number).c_str());
    // A nonzero return means the record holds no switch of its own. The copy is then given
    // enabled, still 1, as the save does.
    int32_t enabled = 1;
    if (saved.GetRuleEnabled(&enabled) != 0)
        saved.SetRuleEnabled(&enabled);
    return ExportText(saved);
}

TEST_F(AdvancedRules, SavedRulesReadBackAsTheyWere)
{
    // Record k is saved as rule number 100 + k, so the four sample records become rules 100 to
    // 103, the same numbers AsSaved gives them.
    const AdvRuleRecords records = SampleRecords();
    std::vector<std::string> expected;
    for (size_t k = 0; k < records.size(); ++k)
        expected.push_back(AsSaved(*records[k], 100 + static_cast<uint32_t>(k)));

    auto profile = LoadedProfile::Load(SampleProfileText());
    ASSERT_EQ(Set(records, profile->Get()), std::nullopt);
    EXPECT_EQ(ElementsOf(Read(profile->Get())), expected);

    // And so does the profile file the editor writes.
    const std::string text = profile->Text();
    // Reloading the written text must give the same records and write the same text again, so
    // nothing the save stored is lost or reordered in the file.
    auto reloaded = LoadedProfile::Load(text);
    EXPECT_EQ(ElementsOf(Read(reloaded->Get())), expected);
    EXPECT_EQ(reloaded->Text(), text);
}

TEST_F(AdvancedRules, EachRuleIsOneTaggedGroupBoundAfterTheOtherLinks)
{
    namespace tag = rbadapt::tag;
    auto profile = LoadedProfile::Load(SampleProfileText());
    const std::vector<std::string> before = LinkNames(profile->Get());
    const AdvRuleRecords records = SampleRecords();
    ASSERT_EQ(Set(records, profile->Get()), std::nullopt);

    // The tagged links must come after every link the setting already had, in record order 100,
    // 101, 102, 103.
    std::vector<std::string> links = before;
    for (uint32_t n = 100; n < 104; ++n)
        links.push_back(Tagged(tag::kAdvRuleGroup, n));
    EXPECT_EQ(LinkNames(profile->Get()), links);

    // Rule 100: everything; 101: a schedule switched off and no hosts; 102: only an action.
    const std::string text = profile->Text();
    const std::string rule100 = Tagged(tag::kAdvRule, 100);
    // Substring checks on the written text: the rule group carries the record's description, and
    // its link entry is enabled and is followed by a NetworkInterface naming eth0.
    for (const std::string& part : std::vector<std::string>{
             "<SecurityRuleGroup Name=\"" + Tagged(tag::kAdvRuleGroup, 100) + "\" Description=\"web out\">",
             "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>" + Tagged(tag::kAdvRuleGroup, 100) +
                 "</SecurityRuleGroupLink><NetworkInterface",
             "<NpNiName>eth0</NpNiName>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    const ISecurityRuleGroupZone* groups = profile->Get()->GetGlobalGroup()->GetSecurityRuleGroupZone();
    // New rule groups are appended to the zone, so with four records rule 100's group is the
    // fourth from the end. It must hold exactly one rule.
    const ISecurityRuleGroup* group = groups->GetAt(groups->GetCount() - 4);
    ASSERT_EQ(group->GetCount(), 1u);
    const ISecurityRule* rule = group->GetAt(0);
    CInlineString name;
    rule->GetName(&name);
    EXPECT_EQ(Text(name), rule100);
    rule->GetActions(&name);
    EXPECT_EQ(Text(name), Tagged(tag::kAdvActionGroup, 100));
    int32_t value = -1;
    // Priority 10, severity 3 and a switched-off rule are what the first sample record holds; the
    // save copies them onto the rule unchanged.
    EXPECT_EQ(rule->GetPriority(), 10);
    EXPECT_EQ(rule->GetSeverity(&value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(rule->GetEnable(&value), 0);
    EXPECT_EQ(value, 0);
    const ITriggerCondition* condition = rule->GetTriggerCondition();
    EXPECT_EQ(condition->GetTimes(&name), 0);
    EXPECT_EQ(Text(name), Tagged(tag::kAdvTimeGroup, 100));
    EXPECT_EQ(condition->GetLocalApplication(&name), 0);
    EXPECT_EQ(Text(name), Tagged(tag::kAdvApplicationGroup, 100));

    // The stored schedule ends with the marker: always, for one second, Enable the switch inverted.
    const ITimeGroupZone* times = profile->Get()->GetGlobalGroup()->GetTimeGroupZone();
    // The last two stored time groups each hold the record's one time item plus a marker at index
    // 1. One marker has Enable 0 and the other Enable 1, the inverse of each rule's schedule
    // switch.
    for (const auto& [offset, markerEnable] : {std::pair{2u, 0}, std::pair{1u, 1}})
    {
        const ITimeGroup* stored = times->GetAt(times->GetCount() - offset);
        ASSERT_EQ(stored->GetCount(), 2u);
        const ITimeItem* marker = stored->GetAt(1);
        EXPECT_EQ(marker->GetEnable(), markerEnable);
        EXPECT_EQ(marker->GetInclude(), 1);
        EXPECT_EQ(marker->GetTimeLast(), 1);
        TimeItemDateTime start{};
        marker->GetStartDateTime(&start, sizeof start);
        // The marker's start date and time are TIME_ANY in every field checked, and it lasts one
        // unit, so it takes the place of no real schedule.
        EXPECT_EQ(start.year, TIME_ANY);
        EXPECT_EQ(start.second, TIME_ANY);
    }

    // Rule 102 has neither schedule nor traffic condition, and is switched on since its record says
    // nothing.
    const ISecurityRule* onlyAction = groups->GetAt(groups->GetCount() - 2)->GetAt(0);
    const ITriggerCondition* bare = onlyAction->GetTriggerCondition();
    ITrafficCondition* traffic = nullptr;
    EXPECT_EQ(bare->GetTrafficCondition(&traffic), -2);
    EXPECT_EQ(bare->GetTimes(&name), -2);
    EXPECT_EQ(onlyAction->GetEnable(&value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(onlyAction->GetDescription(&name), 0);
    EXPECT_EQ(Text(name), "ask");
    // Rule 101 follows a rule with a description and has none.
    EXPECT_EQ(groups->GetAt(groups->GetCount() - 3)->GetAt(0)->GetDescription(&name), -2);
}

TEST_F(AdvancedRules, ASaveReplacesTheRulesAndAnEmptyListRemovesThem)
{
    auto profile = LoadedProfile::Load(SampleProfileText());
    const std::string original = profile->Text();
    ASSERT_EQ(Set(SampleRecords(), profile->Get()), std::nullopt);
    AdvRuleRecords two;
    // The two records are sample rules 3 and 0 in that order, so the read must give them back
    // numbered 100 and 101 in list order, not in sample order.
    two.push_back(RecordOf(SampleRuleElements()[3]));
    two.push_back(RecordOf(SampleRuleElements()[0]));
    ASSERT_EQ(Set(two, profile->Get()), std::nullopt);
    EXPECT_EQ(ElementsOf(Read(profile->Get())), (std::vector<std::string>{AsSaved(*two[0], 100), AsSaved(*two[1], 101)}));
    // An empty list must restore the loaded text byte for byte, so the purge removes every group
    // and link the earlier saves added.
    ASSERT_EQ(Set({}, profile->Get()), std::nullopt);
    EXPECT_EQ(profile->Text(), original);
    EXPECT_TRUE(Read(profile->Get()).empty());
}

// A save writes its rules over the ones that stand at the ends of their lists, and takes places away
// or adds them as the number of rules changes: whatever stood before, the profile is what a save over
// no rules writes.
TEST_F(AdvancedRules, ASaveOverOtherRulesWritesWhatASaveOverNoneWrites)
{
    // The sample rules, and one whose groups all carry descriptions (the action group's present but
    // empty), which a group written over must not keep.
    std::vector<std::string> elements = SampleRuleElements();
    // The fifth element, index 4, used below as the described rule.
    elements.push_back(
        "<AdvancedRule EnableTimeGroup=\"1\" Description=\"described\"><HostGroup Name=\"h\" Description=\"hosts\">"
        "<IpAddress>10.0.0.2</IpAddress></HostGroup><Services><RawUdp RemotePort=\"123\"/></Services>"
        "<ActionGroup Name=\"a\" Description=\"\"><Action PacketProcess=\"PASS\"/></ActionGroup>"
        "<TimeGroup Name=\"t\" Description=\"times\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" "
        "StartTime=\"*:*:*\" TimeLast=\"60\"/></TimeGroup><ApplicationGroup Name=\"p\" Description=\"apps\">"
        "<Executable>c.exe</Executable></ApplicationGroup></AdvancedRule>");
    // Builds a fresh list of records from the chosen element indexes, so every list owns its own
    // records.
    const auto records = [&](std::initializer_list<size_t> picks) {
        AdvRuleRecords list;
        for (const size_t pick : picks)
            list.push_back(RecordOf(elements[pick]));
        return list;
    };
    // None, two, all four, all four the other way round (every place takes another rule), and the
    // described rule in every place.
    const AdvRuleRecords lists[] = {records({}), records({3, 0}), records({0, 1, 2, 3}), records({3, 2, 1, 0}),
                                    records({4, 4, 4, 4})};
    for (const AdvRuleRecords& before : lists)
    {
        for (const AdvRuleRecords& after : lists)
        {
            auto profile = LoadedProfile::Load(SampleProfileText());
            ASSERT_EQ(Set(before, profile->Get()), std::nullopt);
            ASSERT_EQ(Set(after, profile->Get()), std::nullopt);
            EXPECT_EQ(profile->Text(), SavedText(after)) << before.size() << " rules, then " << after.size();
        }
    }
}

TEST_F(AdvancedRules, PurgeTakesEveryTaggedLinkButNoSharedGroup)
{
    namespace tag = rbadapt::tag;
    // Two advanced-rule links first (one of another location), and a hand-made tagged rule naming the
    // shared action group "Allow".
    const std::string home = Tagged(tag::kAdvRuleGroup, 100, "Home");
    // Tagged link names for Home rule 100 and Office rule 107. Both are put before the setting's
    // other links and both must be purged, although the save below is for Office.
    const std::string office = Tagged(tag::kAdvRuleGroup, 107);
    // The purge's contains-test counts letter case: a link in other letters is not an advanced rule.
    const std::string lower = "gui%guiconfig#srulegroup@advruleconfig#Office_100";
    // The Home rule names its own tagged action group, which is added too and must go. The Office
    // rule names the shared group Allow, which must stay.
    const std::string text = Edited(
        SampleProfileText(),
        {{"//SecuritySetting[@Name='Office Setting']", Kind::kPrependChild, "",
          "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>" + home +
              "</SecurityRuleGroupLink></SecurityRuleGroupOnNI><SecurityRuleGroupOnNI><SecurityRuleGroupLink>" +
              office + "</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"},
         {"//SecurityRuleGroupZone", Kind::kAppendChild, "",
          "<SecurityRuleGroup Name=\"" + home + "\"><SecurityRule Name=\"h\" Priority=\"1\"><Actions>" +
              Tagged(tag::kAdvActionGroup, 100, "Home") + "</Actions><TriggerCondition/></SecurityRule>"
              "</SecurityRuleGroup><SecurityRuleGroup Name=\"" + office +
              "\"><SecurityRule Name=\"o\" Priority=\"1\"><Actions>Allow</Actions><TriggerCondition/>"
              "</SecurityRule></SecurityRuleGroup>"},
         {"//ActionGroupZone", Kind::kAppendChild, "",
          "<ActionGroup Name=\"" + Tagged(tag::kAdvActionGroup, 100, "Home") + "\"/>"}});
    const std::string lowerLink = "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>" + lower +
                                  "</SecurityRuleGroupLink></SecurityRuleGroupOnNI>";
    // Both profiles get the same other-case link appended. After the purge the edited one must
    // equal the sample with only that link added, so the link survives and nothing else that was
    // added does.
    auto profile = LoadedProfile::Load(
        Edited(text, {{"//SecuritySetting[@Name='Office Setting']", Kind::kAppendChild, "", lowerLink}}));
    auto sample = LoadedProfile::Load(
        Edited(SampleProfileText(), {{"//SecuritySetting[@Name='Office Setting']", Kind::kAppendChild, "", lowerLink}}));
    ASSERT_EQ(Set({}, profile->Get()), std::nullopt);
    EXPECT_EQ(profile->Text(), sample->Text());
}

TEST_F(AdvancedRules, ReadingTakesRulesNumberedWithoutGaps)
{
    namespace tag = rbadapt::tag;
    // Starts from the sample records saved as rules 100 to 103, so every case alters a complete
    // stored set.
    const std::string saved = SavedText(SampleRecords());
    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
        size_t records;
    } const cases[] = {
        {"100, 101, 103", {{LinkXPath(102) + "/SecurityRuleGroupLink", Kind::kSetText, "",
                            Tagged(tag::kAdvRuleGroup, 103)}}, 2},
        {"101 before 100", {{LinkXPath(101) + "/SecurityRuleGroupLink", Kind::kSetText, "",
                             Tagged(tag::kAdvRuleGroup, 100)},
                            {LinkXPath(100) + "[1]/SecurityRuleGroupLink", Kind::kSetText, "",
                             Tagged(tag::kAdvRuleGroup, 101)}}, 1},
        {"no links", {{"//SecuritySetting[@Name='Office Setting']/SecurityRuleGroupOnNI", Kind::kRemove}}, 0},
        {"names in other letter case",
         {{LinkXPath(100) + "/SecurityRuleGroupLink", Kind::kSetText, "",
           "gui%guiconfig#srulegroup@advruleconfig#OFFICE_100"}}, 4},
    };
    for (const Case& c : cases)
    {
        auto profile = LoadedProfile::Load(Edited(saved, c.edits));
        EXPECT_EQ(Read(profile->Get()).size(), c.records) << c.name;
    }
    auto profile = LoadedProfile::Load(saved);
    // The location given to the read is matched regardless of letter case as well.
    EXPECT_EQ(Read(profile->Get(), "OFFICE").size(), 4u);
}

TEST_F(AdvancedRules, TheMarkerHoldsTheScheduleSwitchInverted)
{
    namespace tag = rbadapt::tag;
    const std::string saved = SavedText(SampleRecords());
    for (const auto& [markerEnable, enableTimeGroup] : {std::pair{"0", 1}, std::pair{"1", 0}})
    {
        // Time[2] of rule 100's schedule is the marker. Setting its Enable to "0" must read as the
        // schedule switched on, and "1" as switched off.
        auto profile = LoadedProfile::Load(
            Edited(saved, {{NamedXPath("TimeGroup", tag::kAdvTimeGroup, 100) + "/Time[2]", Kind::kSetAttribute,
                            "Enable", markerEnable}}));
        const AdvRuleRecords records = Read(profile->Get());
        ASSERT_EQ(records.size(), 4u);
        int32_t enable = -1;
        // The record's schedule comes back with only its one real item; the marker is not part of
        // it.
        const ITimeGroup* schedule = records[0]->GetTimeGroup(&enable);
        ASSERT_NE(schedule, nullptr);
        EXPECT_EQ(schedule->GetCount(), 1u);
        EXPECT_EQ(enable, enableTimeGroup);
    }
}

TEST_F(AdvancedRules, ReadFailuresNameTheFaultAndGiveNothing)
{
    namespace tag = rbadapt::tag;
    const std::string saved = SavedText(SampleRecords());
    // XPath of rule 100's group, reused by the cases that duplicate or strip its rule.
    const std::string ruleGroup100 = NamedXPath("SecurityRuleGroup", tag::kAdvRuleGroup, 100);
    struct Case
    {
        std::vector<Edit> edits;
        std::string message;
    } const cases[] = {
        {{{"//Location[@Name='Office']", Kind::kSetAttribute, "Name", "Elsewhere"}},
         "Profile error!!! I can't find the location Office in the profile."},
        {{{"//SecuritySettingZone/SecuritySetting", Kind::kRemove}},
         "Profile error!!! The number of securitysetting under securitysettingzone is 0."},
        {{{"//Location[@Name='Office']/LocalSecuritySettingLink", Kind::kSetText, "", "Missing"}},
         "Profile error!!! I can't find the securitysetting Missing in the profile. But the location "
         "Officeyou ask you to change has a link to the securitysetting."},
        {{{LinkXPath(100) + "/NetworkInterface", Kind::kRemove}},
         "When I try to get the No.2NetworkInterface, I get a NULL point"},
        {{{"//HostGroupZone/HostGroup", Kind::kRemove}}, "Profile error!!! The number of HostGroup is 0"},
        {{{"//ActionGroupZone/ActionGroup", Kind::kRemove}}, "Profile error!!! The number of ActionGroup is 0"},
        {{{NamedXPath("ActionGroup", tag::kAdvActionGroup, 101), Kind::kRemove}},
         "Profile error!!! I can't find ActionGroup who has name " + Tagged(tag::kAdvActionGroup, 101)},
        {{{NamedXPath("TimeGroup", tag::kAdvTimeGroup, 100) + "/Time[2]", Kind::kRemove}},
         "Error!!! The TimeGroup should have 2 TimeItem but it just have 1"},
        {{{"//SecurityRuleGroupZone/SecurityRuleGroup", Kind::kRemove}},
         "Profile error!!! The number of SecurityRuleGroup is 0"},
        {{{NamedXPath("SecurityRuleGroup", tag::kAdvRuleGroup, 101), Kind::kRemove}},
         "Profile error!!! I can't find SecurityRuleGroup who has name " + Tagged(tag::kAdvRuleGroup, 101)},
        {{{ruleGroup100 + "/SecurityRule", Kind::kDuplicate}},
         "Profile error!!! There should have and only have one SecurityRule under SecurityRuleGroup " +
             Tagged(tag::kAdvRuleGroup, 100)},
        {{{ruleGroup100 + "/SecurityRule/TriggerCondition", Kind::kRemove}},
         "When I try to get the TriggerCondition, I get a NULL point"},
    };
    // ReadFailure returns an empty string when the read succeeds, so a case that does not fail
    // shows up as a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(ReadFailure(Edited(saved, c.edits)), c.message);

    // A profile without locations does not load; one can lose them afterwards.
    auto profile = LoadedProfile::Load(saved);
    // The locations are removed after loading, since a profile without locations does not load at
    // all.
    profile->Get()->GetLocationZone()->RemoveAll();
    const CInlineString office("Office");
    AdvRuleRecords records;
    EXPECT_EQ(MessageOf([&] { m_adapter.GetHostGuiConfig(profile->Get(), &office, &records); }),
              "Profile error!!! The number of location under locationzone is 0.");
}

TEST_F(AdvancedRules, OnlyARuleNamingHostsNeedsAHostGroup)
{
    // Rules without remote hosts read from, and save over, a profile without host groups.
    AdvRuleRecords records;
    // Sample rules 1 and 2 name no remote hosts, so the profile's host groups can be removed. The
    // save, the read and a second save over the first must all still work.
    records.push_back(RecordOf(SampleRuleElements()[1]));
    records.push_back(RecordOf(SampleRuleElements()[2]));
    const std::string text = Edited(SampleProfileText(), {{"//HostGroupZone/HostGroup", Kind::kRemove}});
    auto profile = LoadedProfile::Load(text);
    ASSERT_EQ(Set(records, profile->Get()), std::nullopt);
    EXPECT_EQ(Read(profile->Get()).size(), 2u);
    EXPECT_EQ(Set(records, profile->Get()), std::nullopt);
}

TEST_F(AdvancedRules, ReadArguments)
{
    auto profile = LoadedProfile::Load(SampleProfileText());
    const CInlineString office("Office");
    AdvRuleRecords records;
    // A null profile, location or out list returns -1 without throwing.
    EXPECT_EQ(m_adapter.GetHostGuiConfig(nullptr, &office, &records), -1);
    EXPECT_EQ(m_adapter.GetHostGuiConfig(profile->Get(), nullptr, &records), -1);
    EXPECT_EQ(m_adapter.GetHostGuiConfig(profile->Get(), &office, nullptr), -1);
    const CInlineString empty;
    // An empty location name throws instead of returning a code.
    EXPECT_EQ(MessageOf([&] { m_adapter.GetHostGuiConfig(profile->Get(), &empty, &records); }),
              "Error!!!Location name can't be empty when you call HostGuiConfig backend");
    // An out list that already holds a record makes the read throw; the error names the adapter's
    // source file and carries reason 0.
    records.push_back(RecordOf(SampleRuleElements()[2]));
    const auto thrown = Catch([&] { m_adapter.GetHostGuiConfig(profile->Get(), &office, &records); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "Error!!!out list should be empty");
    EXPECT_EQ(thrown->file, "HostGuiconfig.cpp");
    EXPECT_EQ(thrown->reason, 0);
}

TEST_F(AdvancedRules, AFailedSaveLeavesTheProfileAsItWas)
{
    namespace tag = rbadapt::tag;
    AdvRuleRecords two;
    two.push_back(RecordOf(SampleRuleElements()[0]));
    two.push_back(RecordOf(SampleRuleElements()[1]));
    // Two saved rules, so the duplicate case below can target rule 101's group.
    const std::string saved = SavedText(two);

    AdvRuleRecords withoutAction = SampleRecords();
    // A bare record in second place fails the action-group check. The profile must still be
    // unchanged, so every record is checked before the first one is written.
    withoutAction.insert(withoutAction.begin() + 1, RecordOf("<AdvancedRule/>"));
    struct Case
    {
        std::vector<Edit> edits;
        const AdvRuleRecords* records;
        const char* location;
        std::string message;
    } const cases[] = {
        {{}, &withoutAction, "Office", "Error!!! you need assign a ActionGroup for this record"},
        {{}, &two, "Nowhere", "Profile error!!! I can't find the location Nowhere in the profile."},
        {{{NamedXPath("SecurityRuleGroup", tag::kAdvRuleGroup, 101) + "/SecurityRule", Kind::kDuplicate}}, &two,
         "Office",
         "Profile error!!! There should be have and only have 1 SecurityRule under SecurityRuleGroup " +
             Tagged(tag::kAdvRuleGroup, 101)},
        {{{"//ActionGroupZone/ActionGroup", Kind::kRemove}}, &two, "Office",
         "Profile error!!! The number of ActionGroup is 0"},
        {{{"//HostGroupZone/HostGroup", Kind::kRemove}}, &two, "Office",
         "Profile error!!! The number of HostGroup is 0"},
    };
    for (const Case& c : cases)
    {
        // Cases without edits load the saved text directly. Each case compares the profile text
        // from before and after the failed save.
        auto profile = LoadedProfile::Load(c.edits.empty() ? saved : Edited(saved, c.edits));
        const std::string before = profile->Text();
        const auto thrown = Set(*c.records, profile->Get(), c.location);
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(profile->Text(), before) << c.message;
    }

    auto profile = LoadedProfile::Load(saved);
    const CInlineString office("Office");
    // A null location or a null profile throws the same message, even with an empty record list.
    EXPECT_EQ(MessageOf([&] { m_adapter.SetHostGuiConfig({}, nullptr, profile->Get()); }),
              "Error!!! Call SetHostGuiConfig with NULL point");
    EXPECT_EQ(MessageOf([&] { m_adapter.SetHostGuiConfig({}, &office, nullptr); }),
              "Error!!! Call SetHostGuiConfig with NULL point");
}

// The checks come before anything changes (above); what can still fail once the old rules are gone is
// memory, and then no half-written rule is left: the profile is as it was (a failure before the purge)
// or holds none of the advanced rules (after it), and the next save writes them all. So it is whichever
// allocation fails, the nothrow ones or any, over rules that stand at the ends of their lists (written
// over in place) and over rules with other groups and links after them (purged first).
TEST_F(AdvancedRules, ASaveThatRunsOutOfMemoryLeavesNoHalfWrittenRule)
{
    AdvRuleRecords two;
    two.push_back(RecordOf(SampleRuleElements()[3]));
    two.push_back(RecordOf(SampleRuleElements()[2]));
    const std::string saved = SavedText(two);
    // Same two rules, plus a foreign link and an action group after them, so the save must purge
    // and then append instead of writing over the rules in place.
    const std::string behind = Edited(
        saved, {{"//SecuritySetting[@Name='Office Setting']", Kind::kAppendChild, "",
                 "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>VPN rules</SecurityRuleGroupLink>"
                 "</SecurityRuleGroupOnNI>"},
                {"//ActionGroupZone", Kind::kAppendChild, "", "<ActionGroup Name=\"After\"/>"}});
    const AdvRuleRecords records = SampleRecords();
    for (const std::string* layout : {&saved, &behind})
    {
        std::string original;
        std::string emptied;
        {
            auto profile = LoadedProfile::Load(*layout);
            original = profile->Text();
            ASSERT_EQ(Set({}, profile->Get()), std::nullopt);
            emptied = profile->Text();
        }
        // Both kinds of allocation are made to fail, first only the nothrow ones, then every
        // allocation.
        for (const bool everyAllocation : {false, true})
        {
            int unchanged = 0;
            int purged = 0;
            // The allocation after the first skip ones fails. The loop ends at the first skip
            // count where the save completes, meaning no allocation it made was made to fail.
            for (long skip = 0; skip < 100000; ++skip)
            {
                auto profile = LoadedProfile::Load(*layout);
                std::optional<Thrown> thrown;
                {
                    AllocationFailure failure(skip, everyAllocation ? AllocationFailure::Forms::kEvery
                                                                    : AllocationFailure::Forms::kNothrow);
                    try
                    {
                        thrown = Set(records, profile->Get());
                    }
                    catch (const std::bad_alloc&)
                    {
                        // A bad_alloc that leaves the adapter is treated like a thrown error, so
                        // the state check below still runs.
                        thrown = Thrown{"out of memory", "", 0};
                    }
                }
                if (!thrown)
                    break;
                const std::string text = profile->Text();
                if (text == original)
                    ++unchanged;
                else if (text == emptied)
                    ++purged;
                else
                    FAIL() << (everyAllocation ? "any" : "nothrow") << " allocation " << skip
                           << " failing: " << thrown->message << "\n" << text;
                // Whatever the failed save left behind, the next save must succeed and read back
                // every record.
                ASSERT_EQ(Set(records, profile->Get()), std::nullopt) << "after " << skip << " allocations";
                ASSERT_EQ(Read(profile->Get()).size(), records.size());
            }
            // Over all skip counts, failures must have happened both before the purge and after
            // it, or one of the two paths went untested.
            EXPECT_GT(unchanged, 0);
            EXPECT_GT(purged, 0);
        }
    }
}

}  // namespace

namespace {

// Reads a whole fixture file under RULEBOARD_FIXTURES/adapters. A missing file yields an empty
// string, so its comparison fails instead of crashing.
std::string FixtureText(const std::string& name)
{
    std::ifstream in(std::string(RULEBOARD_FIXTURES "/adapters/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save writes the same profile text as the editor always wrote: the records read back unchanged, after
// edits (a rule gone, one changed, one added), and over a profile whose other links and groups stand
// after the advanced rules. The fixtures hold what the earlier writer made of each.
TEST_F(AdvancedRules, ASaveWritesTheSameTextAsBefore)
{
    const std::string saved = SavedText(SampleRecords());
    // The saved rules followed by a foreign link, a host group and an action group, so the fixture
    // covers a save that purges and appends.
    const std::string behind = Edited(
        saved, {{"//SecuritySetting[@Name='Office Setting']", Kind::kAppendChild, "",
                 "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>VPN rules</SecurityRuleGroupLink>"
                 "</SecurityRuleGroupOnNI>"},
                {"//HostGroupZone", Kind::kAppendChild, "", "<HostGroup Name=\"After\"><IpAddress>10.9.9.9</IpAddress></HostGroup>"},
                {"//ActionGroupZone", Kind::kAppendChild, "", "<ActionGroup Name=\"After\"><Action PacketProcess=\"PASS\"/></ActionGroup>"}});
    struct Case
    {
        const char* fixture;
        const std::string* profile;
        bool edit;
    } const cases[] = {
        {"saved-unedited.xml", &saved, false},
        {"saved-edited.xml", &saved, true},
        {"saved-behind-others.xml", &behind, false},
    };
    for (const Case& c : cases)
    {
        auto profile = LoadedProfile::Load(*c.profile);
        AdvRuleRecords records = Read(profile->Get());
        ASSERT_EQ(records.size(), SampleRecords().size());
        // Drops rule 100; the third record gets a new description and the second (now first) is
        // switched off. Sample element 0 is added at the end, so the save both shortens and
        // changes the stored list.
        if (c.edit)
        {
            records.erase(records.begin());
            records[1]->SetDescription("changed");
            int32_t off = 0;
            records[0]->SetRuleEnabled(&off);
            records.push_back(RecordOf(SampleRuleElements()[0]));
        }
        ASSERT_EQ(Set(records, profile->Get()), std::nullopt);
        EXPECT_EQ(profile->Text(), FixtureText(c.fixture)) << c.fixture;
        // A second save of the same records changes nothing.
        ASSERT_EQ(Set(records, profile->Get()), std::nullopt);
        EXPECT_EQ(profile->Text(), FixtureText(c.fixture)) << c.fixture << ", saved again";
    }
}

}  // namespace
