/*
 * Checks how CAdvHostGuiConfigRecord reads and writes an AdvancedRule element: five attributes and
 * five child groups, each child object created only when the text holds it or when Init makes the
 * missing ones. Records are filled either from text through the TestKit helpers or from another
 * record through ImportFromConfig, which copies every value, absence included. The object setters
 * throw until Init has run, and Init succeeds only once until Reset. A FailingDataMan wraps a
 * parsed document so that one named operation fails, and the tests check the thrown message, the
 * handles left open and the trace. The class loader count shows that each record gives back what
 * it took.
 */
#include "AdvHostGuiConfigRecord.h"

#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Each fixture is one child element in the form the record exports it.
const std::string kHostGroup = "<HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>";
const std::string kServices = "<Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>";
const std::string kActionGroup = "<ActionGroup Name=\"a\"><Action Enable=\"1\" PacketProcess=\"DROP\"/></ActionGroup>";
const std::string kTimeGroup =
    "<TimeGroup Name=\"t\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" StartTime=\"08:00:*\" "
    "TimeLast=\"28800\"/></TimeGroup>";
const std::string kAppGroup = "<ApplicationGroup Name=\"apps\"><Executable>a.exe</Executable></ApplicationGroup>";
// Attributes and children are listed in the order the export writes them, which is why the rule
// can be compared with its own export.
const std::string kFullRule = "<AdvancedRule EnableTimeGroup=\"1\" NPNicName=\"eth0\" Description=\"web\" "
                              "ScreenSaver=\"1\" RuleEnabled=\"0\">" +
                              kHostGroup + kServices + kActionGroup + kTimeGroup + kAppGroup + "</AdvancedRule>";

std::unique_ptr<CAdvHostGuiConfigRecord> Imported(const std::string& xml)
{
    // No Init is called, so after the import only the children the text held exist.
    auto record = std::make_unique<CAdvHostGuiConfigRecord>();
    ImportText(*record, xml);
    return record;
}

TEST(AdvHostGuiConfigRecord, RoundTrips)
{
    ExpectRoundTrip<CAdvHostGuiConfigRecord>(kFullRule);
    // A copy is initialised, so it always holds an action group.
    auto empty = Imported("<AdvancedRule/>");
    // The import of an empty element made no action group, so none is written.
    EXPECT_EQ(ExportText(*empty), "<AdvancedRule/>");
    EXPECT_EQ(ExportText(*CopyOf<CAdvHostGuiConfigRecord>(*empty)), "<AdvancedRule><ActionGroup Name=\"\"/></AdvancedRule>");
    // A time group switched off still writes its switch; children are looked up by name, in any order.
    ExpectRoundTrip<CAdvHostGuiConfigRecord>(
        "<AdvancedRule RuleEnabled=\"1\">" + kTimeGroup + kActionGroup + "</AdvancedRule>",
        "<AdvancedRule EnableTimeGroup=\"0\" RuleEnabled=\"1\">" + kActionGroup + kTimeGroup + "</AdvancedRule>");
}

TEST(AdvHostGuiConfigRecord, ImportCreatesOnlyTheObjectsFound)
{
    // Only the action group is in the text, so every other object pointer stays null and an
    // integer attribute that was never read returns -2.
    auto record = Imported("<AdvancedRule>" + kActionGroup + "</AdvancedRule>");
    EXPECT_NE(record->GetActionGroup(), nullptr);
    EXPECT_EQ(record->GetServices(), nullptr);
    EXPECT_EQ(record->GetHostGroup(), nullptr);
    // The sentinel 7 shows that the getter does not write its output when it returns -2.
    int32_t value = 7;
    EXPECT_EQ(record->GetRuleEnabled(&value), -2);
    EXPECT_EQ(value, 7);

    // The first record is destroyed here; the second holds services alone and, without Init,
    // writes no action group.
    record = Imported("<AdvancedRule>" + kServices + "</AdvancedRule>");
    EXPECT_EQ(record->GetActionGroup(), nullptr);
    EXPECT_EQ(ExportText(*record), "<AdvancedRule>" + kServices + "</AdvancedRule>");
    // Objects an import found survive a later Init; the missing ones are created.
    ISrService* services = record->GetServices();
    EXPECT_EQ(record->Init(), 0);
    EXPECT_EQ(record->GetServices(), services);
    ASSERT_NE(record->GetActionGroup(), nullptr);
}

TEST(AdvHostGuiConfigRecord, ObjectSettersNeedInit)
{
    // A record that was never imported or initialised, so every object setter below, a null one
    // included, must throw before it stores anything.
    CAdvHostGuiConfigRecord record;
    CHostGroup hostGroup;
    CSrService services;
    CActionGroup actionGroup;
    CTimeGroup timeGroup;
    CApplicationGroup appGroup;
    const int32_t on = 1;
    // Each entry calls one setter; the last checks that null is refused in the same way.
    const std::function<void()> setters[] = {
        [&] { record.SetHostGroup(&hostGroup); },  [&] { record.SetServices(&services); },
        [&] { record.SetActionGroup(&actionGroup); }, [&] { record.SetTimeGroup(&timeGroup, &on); },
        [&] { record.SetApplicationGroup(&appGroup); }, [&] { record.SetHostGroup(nullptr); },
    };
    for (const auto& set : setters)
    {
        // Catch runs the setter and gives the thrown error's message, file and reason, or an empty
        // result when nothing was thrown.
        const auto thrown = Catch(set);
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, "You need to call init first");
        EXPECT_EQ(thrown->file, "HostGuiconfig.cpp");
        EXPECT_EQ(thrown->reason, 0);
    }
    // Init succeeds once; a second call returns -1 and keeps the action group the first call made,
    // so no owned object is replaced.
    EXPECT_EQ(record.Init(), 0);
    IActionGroup* owned = record.GetActionGroup();
    EXPECT_EQ(record.Init(), -1);
    EXPECT_EQ(record.GetActionGroup(), owned);
    // Reset drops the owned objects, after which Init can succeed again.
    record.Reset();
    EXPECT_EQ(record.GetActionGroup(), nullptr);
    EXPECT_EQ(record.Init(), 0);
}

TEST(AdvHostGuiConfigRecord, TextsRefuseEmptyAndNullMakesAbsent)
{
    struct Case
    {
        // Member pointers to a setter and its getter let one loop check both text attributes with
        // the same steps.
        void (CAdvHostGuiConfigRecord::*set)(const char*);
        int32_t (CAdvHostGuiConfigRecord::*get)(CInlineString&) const;
        const char* emptyMessage;
    } const cases[] = {
        {&CAdvHostGuiConfigRecord::SetNPNicName, &CAdvHostGuiConfigRecord::GetNPNicName,
         "Error!!! NpNicName can't be empty"},
        {&CAdvHostGuiConfigRecord::SetDescription, &CAdvHostGuiConfigRecord::GetDescription,
         "Error!!! Description can't be empty"},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case keeps one attribute's state out of the other's check.
        CAdvHostGuiConfigRecord record;
        (record.*c.set)("kept");
        // The empty string throws and leaves the earlier value in place.
        EXPECT_EQ(MessageOf([&] { (record.*c.set)(""); }), c.emptyMessage);
        CInlineString text("untouched");
        EXPECT_EQ((record.*c.get)(text), 0);
        EXPECT_EQ(Text(text), "kept");
        (record.*c.set)(nullptr);
        EXPECT_EQ((record.*c.get)(text), -2);
        EXPECT_EQ(Text(text), "kept");
    }
}

TEST(AdvHostGuiConfigRecord, NullIntegersGoBackToTheirDefaults)
{
    CAdvHostGuiConfigRecord record;
    const int32_t zero = 0;
    // Zero is written out, so a value that was set can be told apart from one that is absent.
    record.SetRuleEnabled(&zero);
    record.SetScreenSaver(&zero);
    EXPECT_EQ(ExportText(record), "<AdvancedRule ScreenSaver=\"0\" RuleEnabled=\"0\"/>");
    // Null brings each integer back to absent, not to zero, so neither attribute is exported.
    record.SetRuleEnabled(nullptr);
    record.SetScreenSaver(nullptr);
    int32_t value = 5;
    EXPECT_EQ(record.GetRuleEnabled(&value), -2);
    EXPECT_EQ(record.GetScreenSaver(&value), -2);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(ExportText(record), "<AdvancedRule/>");
}

TEST(AdvHostGuiConfigRecord, TimeGroupCarriesItsSwitchOnlyWhilePresent)
{
    CAdvHostGuiConfigRecord record;
    // Init is needed before SetTimeGroup can be called.
    ASSERT_EQ(record.Init(), 0);
    CTimeGroup group;
    ImportText(group, kTimeGroup);
    const int32_t on = 1;
    // The group is stored together with its switch, which GetTimeGroup reports through its
    // pointer.
    record.SetTimeGroup(&group, &on);
    int32_t enable = 0;
    ASSERT_NE(record.GetTimeGroup(&enable), nullptr);
    EXPECT_EQ(enable, 1);
    // Clearing the group also sets the switch to 0, although on is passed, so the export has
    // neither TimeGroup nor EnableTimeGroup, only the action group that Init made.
    record.SetTimeGroup(nullptr, &on);
    enable = 7;
    EXPECT_EQ(record.GetTimeGroup(&enable), nullptr);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(ExportText(record), "<AdvancedRule><ActionGroup Name=\"\"/></AdvancedRule>");
}

TEST(AdvHostGuiConfigRecord, SettersCopyAndNullResets)
{
    CAdvHostGuiConfigRecord record;
    ASSERT_EQ(record.Init(), 0);
    CHostGroup hosts;
    ImportText(hosts, kHostGroup);
    record.SetHostGroup(&hosts);
    // Renaming the source after the call leaves the record's group as it was, so the setter stores
    // a copy.
    hosts.SetName("changed");
    ASSERT_NE(record.GetHostGroup(), nullptr);
    EXPECT_STREQ(record.GetHostGroup()->GetName(), "lan");
    record.SetHostGroup(nullptr);
    EXPECT_EQ(record.GetHostGroup(), nullptr);
    // The action group refuses NULL through its own copy.
    EXPECT_EQ(MessageOf([&] { record.SetActionGroup(nullptr); }), " Import config failed");
}

TEST(AdvHostGuiConfigRecord, CopyIsIndependentAndWholeRecord)
{
    auto source = Imported(kFullRule);
    CAdvHostGuiConfigRecord copy;
    // ImportFromConfig copies every value and object of the source, so both records export the
    // same text.
    copy.ImportFromConfig(source.get());
    EXPECT_EQ(ExportText(copy), ExportText(*source));
    // Distinct pointers, and the rename that follows, show that the copy holds its own host group.
    EXPECT_NE(copy.GetHostGroup(), source->GetHostGroup());
    copy.GetHostGroup()->SetName("other");
    EXPECT_STREQ(source->GetHostGroup()->GetName(), "lan");

    // A copy replaces every value, also with absence.
    copy.ImportFromConfig(Imported("<AdvancedRule>" + kActionGroup + "</AdvancedRule>").get());
    EXPECT_EQ(ExportText(copy), "<AdvancedRule>" + kActionGroup + "</AdvancedRule>");

    // A null source throws instead of clearing the record.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }),
              "Import failed in HostGuiConfig since CAdvHostGuiConfigRecord pointer is NULL");
}

TEST(AdvHostGuiConfigRecord, CopyOfARecordWithoutActionGroupLeavesItReset)
{
    auto withAction = Imported(kFullRule);
    auto without = Imported("<AdvancedRule>" + kServices + "</AdvancedRule>");
    // The source made no action group, so the target keeps an action group but reset: an empty
    // name and no actions. Its services are taken from the source.
    withAction->ImportFromConfig(without.get());
    ASSERT_NE(withAction->GetActionGroup(), nullptr);
    EXPECT_STREQ(withAction->GetActionGroup()->GetName(), "");
    EXPECT_EQ(withAction->GetActionGroup()->GetCount(), 0u);
    EXPECT_EQ(withAction->GetServices()->GetServiceType(), 1);
}

TEST(AdvHostGuiConfigRecord, ChildImportFailuresNameTheChild)
{
    // hostGroupKept is false only for HostGroup: that child is read before each of the others, so
    // a failure on a later child leaves the host group already imported.
    struct Case
    {
        const char* element;
        const char* message;
        bool hostGroupKept;
    } const cases[] = {
        {"HostGroup", "failed to get RemoteHostGroup in Import Advance Rule GUI configuration record", false},
        {"Services", "failed to get SrService in Import Advance Rule GUI configuration record", true},
        {"ActionGroup", "failed to get ActionGroup in Import Advance Rule GUI configuration record", true},
        {"TimeGroup", "failed to get TimeGroup in Import Advance Rule GUI configuration record", true},
        {"ApplicationGroup", "failed to get ApplicationGroup in Import Advance Rule GUI configuration record", true},
    };
    for (const Case& c : cases)
    {
        // Each case parses a fresh document and wraps it so that opening the named child returns
        // -1.
        DmPtr real = Parse(kFullRule);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kOpenChild, c.element, -1);
        TraceCapture trace;
        CAdvHostGuiConfigRecord record;
        const auto thrown = Catch([&] { record.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        ASSERT_TRUE(thrown) << c.element;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "HostGuiconfig.cpp");
        // No handle stays open after the throw, so the import closes what it opened on its failure
        // path too.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.element;
        EXPECT_EQ(record.GetHostGroup() != nullptr, c.hostGroupKept) << c.element;
        // The failure is traced as well as thrown.
        EXPECT_FALSE(trace.Lines().empty()) << c.element;
    }
}

TEST(AdvHostGuiConfigRecord, AnEmptyTextAttributeRefusesTheElement)
{
    CAdvHostGuiConfigRecord record;
    // An empty attribute in the text goes through the same check as the setter and throws the same
    // message.
    EXPECT_EQ(MessageOf([&] { ImportText(record, "<AdvancedRule Description=\"\"/>"); }),
              "Error!!! Description can't be empty");
}

TEST(AdvHostGuiConfigRecord, ExportFailures)
{
    auto record = Imported(kFullRule);
    // The five attribute writes share one message, so it does not name the attribute whose write
    // failed.
    const char* const attributeFailed = "SetAttributeValue failed in CAdvHostGuiConfigRecord ";
    // Each entry makes one data manager operation on the named element or attribute fail and
    // expects the export to throw the paired message.
    ExpectExportFailures(*record, {
                                      {Op::kCreateElement, "AdvancedRule", "create AdvancedRule   element failed"},
                                      {Op::kCreateElement, "HostGroup", "create RemoteHostGroup  element failed"},
                                      {Op::kCreateElement, "Services", "create Service   element failed"},
                                      {Op::kCreateElement, "ActionGroup", "create Action Group  element failed"},
                                      {Op::kCreateElement, "TimeGroup", "create TimeGroup  element failed"},
                                      {Op::kCreateElement, "ApplicationGroup", "create ApplicationGroup element failed"},
                                      {Op::kSetAttribute, "EnableTimeGroup", attributeFailed},
                                      {Op::kSetAttribute, "NPNicName", attributeFailed},
                                      {Op::kSetAttribute, "Description", attributeFailed},
                                      {Op::kSetAttribute, "ScreenSaver", attributeFailed},
                                      {Op::kSetAttribute, "RuleEnabled", attributeFailed},
                                  });
}

TEST(AdvHostGuiConfigRecord, DumpListsWhatIsPresent)
{
    // Description and RuleEnabled are absent, so the dump leaves them out; the time group's own
    // dump sits inside the record's, and its switch comes last.
    auto record = Imported("<AdvancedRule EnableTimeGroup=\"1\" NPNicName=\"eth0\" ScreenSaver=\"1\">" + kTimeGroup +
                           "</AdvancedRule>");
    TraceCapture trace;
    const std::string dump = Text(record->Dump());
    CTimeGroup group;
    ImportText(group, kTimeGroup);
    EXPECT_EQ(dump, "AdvHostGuiConfigRecord: \nNpNicName: eth0\nScreenSaver:  1\n" + Text(group.Dump()) +
                        "\nTimeGroupEnable : 1\n");
    // The dump is also traced, once as its text and once as a separator line.
    ASSERT_EQ(trace.Lines().size(), 2u);
    EXPECT_EQ(trace.Lines()[0], dump + "\n");
    EXPECT_EQ(trace.Lines()[1], "-------------------------------------------\n");
}

TEST(AdvHostGuiConfigRecord, GivesItsFactoryBack)
{
    // The counter tracks live class loaders; the record and its copy add two, and both are given
    // back when they leave the scope.
    const int32_t before = QorLiveClassLoaderCount();
    {
        auto record = Imported(kFullRule);
        CAdvHostGuiConfigRecord copy;
        copy.ImportFromConfig(record.get());
        EXPECT_EQ(QorLiveClassLoaderCount(), before + 2);
    }
    EXPECT_EQ(QorLiveClassLoaderCount(), before);
}

}  // namespace
