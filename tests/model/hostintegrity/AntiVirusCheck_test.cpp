/*
 * Tests CAntiVirusGroup and CAntiVirusCheck: a group holds antivirus entries and integrity
 * scripts, and a check holds groups. The fixture strings nest kProduct and kScript into kGroup,
 * and kGroup into kCheck. The test pairs below check byte-for-byte round trips, failed imports
 * resetting each object, index handling, copies, dumps and export failures. The two lists inside a
 * group handle bad indexes differently: antivirus entries throw, while scripts give NULL or do
 * nothing. Each import-failure case starts from a loaded object, so an empty export proves the old
 * content was cleared.
 */
#include "AntiVirusCheck.h"
#include "AntiVirusGroup.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// One antivirus entry with a data file, reused inside kGroup and in the expected list contents.
const std::string kProduct =
    "<AntiVirus NeedRunning=\"1\" Type=\"AV_NORTON\"><DataFile FileName=\"virusdefs.dat\" ValidDays=\"7\"/></AntiVirus>";
// CDATA keeps the script body as raw text through the round trip.
const std::string kScript = "<HostIntegrityScript35 Name=\"patch level\" Enable=\"1\">"
                            "<ZelScript Name=\"s\" FeedbackMethod=\"VNQ_FB_PROC_RET\"><![CDATA[exit 1]]></ZelScript>"
                            "</HostIntegrityScript35>";
// Description="" survives the round trip, so an empty attribute is kept rather than dropped.
const std::string kGroup = "<AntiVirusGroup Enable=\"1\" Name=\"Office\" Description=\"\">" + kProduct + kScript +
                           "</AntiVirusGroup>";

// Group

TEST(AntiVirusGroup, RoundTrips)
{
    // The full group, a group with only a name, and a bare group must each be written back
    // exactly.
    ExpectRoundTrip<CAntiVirusGroup>(kGroup);
    ExpectRoundTrip<CAntiVirusGroup>("<AntiVirusGroup Name=\"bare\"/>");
    ExpectRoundTrip<CAntiVirusGroup>("<AntiVirusGroup/>");
}

// Scripts are read from "HostIntegrityScript35" children; only without any, from the older name.
TEST(AntiVirusGroup, ScriptElementNames)
{
    const std::string old = "<HostIntegrityScript Name=\"old\"><ZelScript><![CDATA[o]]></ZelScript></HostIntegrityScript>";
    const std::string current =
        "<HostIntegrityScript35 Name=\"new\"><ZelScript><![CDATA[n]]></ZelScript></HostIntegrityScript35>";
    // Traces: old+old reads both, giving 2 "old". Any current element suppresses the old ones, so
    // old+current+old gives one "new". current+current gives 2 "new".
    struct Case
    {
        std::string children;
        uint32_t count;
        const char* first;
    } const cases[] = {
        {old + old, 2, "old"},
        {old + current + old, 1, "new"},
        {current + current, 2, "new"},
    };
    for (const Case& c : cases)
    {
        CAntiVirusGroup group;
        ImportText(group, "<AntiVirusGroup>" + c.children + "</AntiVirusGroup>");
        ASSERT_EQ(group.GetHostIntegrityScriptCount(), c.count) << c.children;
        EXPECT_STREQ(group.GetHostIntegrityScriptAt(0)->GetName(), c.first);
    }
    CAntiVirusGroup group;
    ImportText(group, "<AntiVirusGroup>" + old + "</AntiVirusGroup>");
    // The old element is written under the current name, with FeedbackMethod="VNQ_FB_QXHELPER"
    // added although the input had none.
    EXPECT_EQ(ExportText(group), "<AntiVirusGroup><HostIntegrityScript35 Name=\"old\"><ZelScript "
                                 "FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[o]]></ZelScript></HostIntegrityScript35>"
                                 "</AntiVirusGroup>");
}

TEST(AntiVirusGroup, ImportFailuresLeaveItEmpty)
{
    struct Case
    {
        std::string xml;
        const char* message;
    } const cases[] = {
        {"<AntiVirusGroup Enable=\"x\" Name=\"n\"/>", "get <Antivirus> attribute Enable failed due to bad value"},
        // An antivirus entry's exception goes on unchanged; a script's is replaced.
        {"<AntiVirusGroup Name=\"n\"><AntiVirus Type=\"AV_X\"/></AntiVirusGroup>", "invalid type of <AntiVirus>"},
        {"<AntiVirusGroup Name=\"n\"><HostIntegrityScript35 Name=\"s\"/></AntiVirusGroup>",
         "Fail to import from profile"},
    };
    for (const Case& c : cases)
    {
        // Loaded with kGroup first, so the empty export proves the failed import cleared it.
        CAntiVirusGroup group;
        ImportText(group, kGroup);
        EXPECT_EQ(MessageOf([&] { ImportText(group, c.xml); }), c.message) << c.xml;
        EXPECT_EQ(ExportText(group), "<AntiVirusGroup/>") << c.xml;
    }
    ExpectImportFailures<CAntiVirusGroup>(
        kGroup,
        {
            FailingRead{Op::kGetAttribute, "Name", -1, "get <Antivirus > attribute Name failed", 1},
            FailingRead{Op::kGetAttribute, "Description", -1, "get <Antivirus > attribute Description failed", 1},
            FailingRead{Op::kOpenChild, "AntiVirusGroup", -1, "get AntiVirus handle failed"},
            FailingRead{Op::kOpenChild, "AntiVirusGroup", -1, "get HostIntegrityScript handle failed", 1},
        },
        "<AntiVirusGroup/>");
}

TEST(AntiVirusGroup, TheTwoListsIndexRules)
{
    CAntiVirusGroup group;
    // Antivirus entries: a bad index throws.
    EXPECT_EQ(MessageOf([&] { group.GetAntiVirusAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { group.RemoveAntiVirusAt(0); }), "invalid index=0, max= 0");
    // Scripts: a bad index gives NULL or does nothing.
    EXPECT_EQ(group.GetHostIntegrityScriptAt(0), nullptr);
    group.RemoveHostIntegrityScriptAt(0);

    CAntiVirusGroup source;
    ImportText(source, kGroup);
    // Both inserts use index 5 on empty lists and append. The following Adds make each list two
    // long.
    group.InsertAntiVirusAt(5, source.GetAntiVirusAt(0));
    group.InsertHostIntegrityScriptAt(5, source.GetHostIntegrityScriptAt(0));
    group.AddAntiVirus(source.GetAntiVirusAt(0));
    group.AddHostIntegrityScript(source.GetHostIntegrityScriptAt(0));
    EXPECT_EQ(group.GetAntiVirusCount(), 2u);
    EXPECT_EQ(group.GetHostIntegrityScriptCount(), 2u);
    // The group stores copies of the source's objects.
    EXPECT_NE(group.GetAntiVirusAt(0), source.GetAntiVirusAt(0));  // its own copies
    EXPECT_EQ(MessageOf([&] { group.GetAntiVirusAt(2); }), "invalid index= 2, max=2");
    EXPECT_EQ(group.GetHostIntegrityScriptAt(2), nullptr);
    // Removing past the end of the script list leaves its count at 2.
    group.RemoveHostIntegrityScriptAt(2);
    EXPECT_EQ(group.GetHostIntegrityScriptCount(), 2u);
    // Removing index 1 leaves each list with its first copy, so the export equals the source's
    // content.
    group.RemoveAntiVirusAt(1);
    group.RemoveHostIntegrityScriptAt(1);
    EXPECT_EQ(ExportText(group), "<AntiVirusGroup>" + kProduct + kScript + "</AntiVirusGroup>");

    // A failing copy: wrapped for antivirus entries, passed on for scripts; the lists stay.
    EXPECT_EQ(MessageOf([&] { group.AddAntiVirus(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { group.InsertAntiVirusAt(0, nullptr); }), "failed to import");
    // A new entry's script has nothing in it, so it cannot be copied.
    const CHostIntegrityScript empty;
    // The script's own copy failure passes through unchanged for both Add and Insert.
    EXPECT_EQ(MessageOf([&] { group.AddHostIntegrityScript(&empty); }), "fail to import ZelScript from another config");
    EXPECT_EQ(MessageOf([&] { group.InsertHostIntegrityScriptAt(0, &empty); }),
              "fail to import ZelScript from another config");
    // The failing calls left both lists at one item each.
    EXPECT_EQ(group.GetAntiVirusCount(), 1u);
    EXPECT_EQ(group.GetHostIntegrityScriptCount(), 1u);

    group.RemoveAllAntiVirus();
    group.RemoveAllHostIntegrityScripts();
    EXPECT_EQ(ExportText(group), "<AntiVirusGroup/>");
}

TEST(AntiVirusGroup, CopyAndDump)
{
    CAntiVirusGroup group;
    ImportText(group, kGroup);
    // The empty Description prints as nothing after its label. Each list item's dump follows, with
    // a newline.
    EXPECT_EQ(Text(group.Dump()), "====== AntiVirus Group   Dump ======\n\nEnable: 1\nName: Office\nDescription: " +
                                      Text(group.GetAntiVirusAt(0)->Dump()) + "\n" +
                                      Text(group.GetHostIntegrityScriptAt(0)->Dump()) + "\n");

    TraceCapture trace;
    CAntiVirusGroup broken;
    // Built from a copy of a good script, then its ZelScript is reset so it can no longer be
    // copied.
    broken.AddHostIntegrityScript(group.GetHostIntegrityScriptAt(0));
    broken.GetHostIntegrityScriptAt(0)->GetZelScript()->Reset();  // no longer copyable
    // The failing copy resets the group receiving it.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(&broken); }), "Fail to import from another config");
    EXPECT_EQ(ExportText(group), "<AntiVirusGroup/>");
    // One trace line each from the script, the entry and the group, as the copy failure passes up.
    EXPECT_EQ(trace.Lines().size(), 3u);  // the script's failure, the entry's and the group's

    ImportText(group, kGroup);
    // The NULL source resets the group, so every attribute dumps as " not set".
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(Text(group.Dump()), "====== AntiVirus Group   Dump ======\n\nEnable:  not set\nName:  not set\n"
                                  "Description:  not set");
}

TEST(AntiVirusGroup, ExportFailuresLeaveItUnchanged)
{
    CAntiVirusGroup group;
    ImportText(group, kGroup);
    // Each listed operation is made to fail in turn, and the export must throw its message.
    ExpectExportFailures(group, {
                                    FailingCall{Op::kCreateElement, "AntiVirusGroup", "create Antivirus  element failed"},
                                    FailingCall{Op::kSetAttribute, "Enable", "set Enable attribute failed"},
                                    FailingCall{Op::kSetAttribute, "Name", "set Name   attribute failed"},
                                    FailingCall{Op::kSetAttribute, "Description", "set Description   attribute failed"},
                                    FailingCall{Op::kCreateElement, "AntiVirus", "Fail to export antivirus to profile"},
                                    FailingCall{Op::kCreateElement, "HostIntegrityScript35", "Fail to export to profile"},
                                });
}

// Check

const std::string kCheck = "<AntiVirusCheck Enable=\"1\" EnablePrompt=\"0\" AdditionalText=\"Update your scanner\" "
                           "MaxHistoryTime=\"4294967295\" CheckProfileOnHistoryExpired=\"0\">" +
                           kGroup + "<AntiVirusGroup Name=\"Lab\"/></AntiVirusCheck>";
// What a check writes after any failed import or a reset.
const char* const kResetCheck = "<AntiVirusCheck/>";

TEST(AntiVirusCheck, RoundTrips)
{
    // MaxHistoryTime at the uint32 maximum, 4294967295, must come back unchanged.
    ExpectRoundTrip<CAntiVirusCheck>(kCheck);
    ExpectRoundTrip<CAntiVirusCheck>("<AntiVirusCheck AdditionalText=\"\"><AntiVirusGroup/></AntiVirusCheck>");
    // Every child element is a group, whatever its name.
    ExpectRoundTrip<CAntiVirusCheck>("<AntiVirusCheck Enable=\"0\"><Other Name=\"x\"/></AntiVirusCheck>",
                                     "<AntiVirusCheck Enable=\"0\"><AntiVirusGroup Name=\"x\"/></AntiVirusCheck>");
}

// Several groups, each with products, data files and scripts (old and new element names), byte for byte.
TEST(AntiVirusCheck, WholeFragmentRoundTrip)
{
    const std::string script2 =
        "<HostIntegrityScript35 Name=\"firewall\" Description=\"d\"><ZelScript Name=\"fw\" SafeScript=\"1\" "
        "FileExtName=\"js\" Type=\"VNQ_SCRIPT_CUSTOMIZED\" Launcher=\"wscript.exe\" ShowLauncherGui=\"0\" "
        "FeedbackMethod=\"VNQ_FB_QXHELPER\" MaxRunningTime=\"30\" TerminateWhenTimeout=\"1\">"
        "<![CDATA[if (a[b[0]]]]><![CDATA[>1) WScript.Quit(0);]]></ZelScript></HostIntegrityScript35>";
    // "&lt;" and "&amp;" in AdditionalText must be written back as the same escapes, with the bare
    // ">" left as it is.
    const std::string fragment =
        "<AntiVirusCheck Enable=\"1\" AdditionalText=\"&lt;check> &amp; fix\" MaxHistoryTime=\"3600\">"
        "<AntiVirusGroup Enable=\"1\" Name=\"Office\">" +
        kProduct +
        "<AntiVirus Enable=\"1\" ExecutableName=\"C:\\scan\\av.exe\" Type=\"AV_CUSTOMIZED\">"
        "<DataFile FileName=\"a.dat\" ValidDate=\"2004/01/31\"/><DataFile FileName=\"b.dat\"/></AntiVirus>" +
        kScript + script2 +
        "</AntiVirusGroup><AntiVirusGroup Name=\"Lab\" Description=\"old scripts\"><AntiVirus Type=\"AV_PANDA\"/>"
        "<HostIntegrityScript35 Name=\"legacy\"><ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[]]>"
        "</ZelScript></HostIntegrityScript35></AntiVirusGroup></AntiVirusCheck>";
    ExpectRoundTrip<CAntiVirusCheck>(fragment);

    CAntiVirusCheck check;
    ImportText(check, fragment);
    // Both groups and, in the first, both products and both scripts are read.
    ASSERT_EQ(check.GetAntiVirusGroupCount(), 2u);
    EXPECT_EQ(check.GetAntiVirusGroupAt(0)->GetAntiVirusCount(), 2u);
    EXPECT_EQ(check.GetAntiVirusGroupAt(0)->GetHostIntegrityScriptCount(), 2u);
    EXPECT_STREQ(check.GetAntiVirusGroupAt(0)->GetHostIntegrityScriptAt(1)->GetZelScript()->GetScriptBody(),
                 "if (a[b[0]]>1) WScript.Quit(0);");
}

TEST(AntiVirusCheck, ImportFailuresLeaveItEmpty)
{
    struct Case
    {
        std::string xml;
        const char* message;
    } const cases[] = {
        {"<AntiVirusCheck Enable=\"1\"/>", "failed to enum element"},
        {"<AntiVirusCheck Enable=\"1\">text only</AntiVirusCheck>", "failed to enum element"},
        {"<AntiVirusCheck Enable=\"on\"><AntiVirusGroup/></AntiVirusCheck>",
         "get <AntivirusCheck> attribute Enable failed due to bad value"},
        {"<AntiVirusCheck EnablePrompt=\"\"><AntiVirusGroup/></AntiVirusCheck>",
         "get <AntivirusCheck> attribute EnablePrompt failed due to bad value"},
        {"<AntiVirusCheck MaxHistoryTime=\"-1\"><AntiVirusGroup/></AntiVirusCheck>",
         "get <AntivirusCheck> attribute MaxHistoryTime failed due to bad value"},
        {"<AntiVirusCheck CheckProfileOnHistoryExpired=\"x\"><AntiVirusGroup/></AntiVirusCheck>",
         "get <AntivirusCheck> attribute CheckProfileOnHistoryExpired failed due to bad value"},
        // A group's exception goes on unchanged.
        {"<AntiVirusCheck><AntiVirusGroup Name=\"a\"/><AntiVirusGroup Enable=\"x\"/></AntiVirusCheck>",
         "get <Antivirus> attribute Enable failed due to bad value"},
    };
    for (const Case& c : cases)
    {
        CAntiVirusCheck check;
        ImportText(check, kCheck);
        EXPECT_EQ(MessageOf([&] { ImportText(check, c.xml); }), c.message) << c.xml;
        // Loaded with kCheck first, so this proves the failed import cleared it.
        EXPECT_EQ(ExportText(check), kResetCheck) << c.xml;
    }
    ExpectImportFailures<CAntiVirusCheck>(
        kCheck,
        {
            FailingRead{Op::kGetAttribute, "AdditionalText", -1, "get <AntivirusCheck > attribute AdditionalText failed",
                        1},
            FailingRead{Op::kOpenChild, "AntiVirusCheck", -1, "get AntiVirusGroup handle failed"},
        },
        kResetCheck);
}

TEST(AntiVirusCheck, ValuesAndDump)
{
    CAntiVirusCheck check;
    // On a new check, every attribute dumps as " not set".
    EXPECT_EQ(Text(check.Dump()), "====== AntiVirus Check   Dump ======\n\nEnable:  not set\nEnablePrompt:  not set\n"
                                  "AdditionalText:  not set\nMaxHistoryTime:  not set\n"
                                  "CheckProfileOnHistoryExpired:  not set");
    const int32_t minusOne = -1;
    const uint32_t most = 4294967295u;
    // -1 is dumped as -1 but exported as 4294967295.
    check.SetEnable(&minusOne);
    check.SetMaxHistoryTime(&most);
    uint32_t time = 0;
    EXPECT_EQ(check.GetMaxHistoryTime(&time), 0);
    EXPECT_EQ(time, most);
    int32_t value = 5;
    // An unset value is reported as -2, and the preset 5 stays untouched.
    EXPECT_EQ(check.GetCheckProfileOnHistoryExpired(&value), -2);
    EXPECT_EQ(value, 5);
    CAntiVirusGroup group;
    const CInlineString name("g");
    group.SetName(&name);
    // The check stores a copy, whose dump matches the original group's, followed by a newline.
    check.AddAntiVirusGroup(&group);
    EXPECT_EQ(Text(check.Dump()), "====== AntiVirus Check   Dump ======\n\nEnable: -1\nEnablePrompt:  not set\n"
                                  "AdditionalText:  not set\nMaxHistoryTime: 4294967295\n"
                                  "CheckProfileOnHistoryExpired:  not set" +
                                      Text(group.Dump()) + "\n");
    EXPECT_EQ(ExportText(check), "<AntiVirusCheck Enable=\"4294967295\" MaxHistoryTime=\"4294967295\">"
                                 "<AntiVirusGroup Name=\"g\"/></AntiVirusCheck>");

    const CInlineString text("read me");
    check.SetAdditionalText(&text);
    // NULL clears the text again, so the getter reports -2 and leaves out as "kept".
    check.SetAdditionalText(nullptr);
    CInlineString out("kept");
    EXPECT_EQ(check.GetAdditionalText(&out), -2);
    EXPECT_EQ(Text(out), "kept");
}

TEST(AntiVirusCheck, GroupListIndexRules)
{
    CAntiVirusCheck check;
    // An empty group list throws for both get and remove at index 0.
    EXPECT_EQ(MessageOf([&] { check.GetAntiVirusGroupAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { check.RemoveAntiVirusGroupAt(0); }), "invalid index=0, max= 0");
    CAntiVirusGroup group;
    for (const char* name : {"b", "c", "a"})
    {
        const CInlineString text(name);
        group.SetName(&text);
        // The same group object is renamed and inserted each time, which only works if each insert
        // stores a copy. Trace: b appended, giving [b]. c at 3 appended, giving [b,c]. a at 0,
        // giving [a,b,c].
        check.InsertAntiVirusGroupAt(*name == 'a' ? 0 : 3, &group);  // at or past the end: appended
    }
    EXPECT_EQ(ExportText(check), "<AntiVirusCheck><AntiVirusGroup Name=\"a\"/><AntiVirusGroup Name=\"b\"/>"
                                 "<AntiVirusGroup Name=\"c\"/></AntiVirusCheck>");
    // The count is 3, so index 3 is out of range and throws.
    EXPECT_EQ(MessageOf([&] { check.GetAntiVirusGroupAt(3); }), "invalid index= 3, max=3");
    EXPECT_EQ(MessageOf([&] { check.RemoveAntiVirusGroupAt(3); }), "invalid index=3, max= 3");
    EXPECT_EQ(MessageOf([&] { check.AddAntiVirusGroup(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { check.InsertAntiVirusGroupAt(1, nullptr); }), "failed to import");
    // Removes "b", leaving two groups.
    check.RemoveAntiVirusGroupAt(1);
    EXPECT_EQ(check.GetAntiVirusGroupCount(), 2u);
    check.RemoveAllAntiVirusGroups();
    EXPECT_EQ(ExportText(check), kResetCheck);
}

TEST(AntiVirusCheck, Copies)
{
    CAntiVirusCheck check;
    ImportText(check, kCheck);
    // CopyOf makes a separate check from check, and the copy must write kCheck exactly.
    const std::unique_ptr<IAntiVirusCheck> copy = CopyOf<CAntiVirusCheck>(static_cast<const IAntiVirusCheck&>(check));
    EXPECT_EQ(ExportText(*copy), kCheck);
    // Importing a check into itself keeps its content.
    check.ImportFromConfig(&check);
    EXPECT_EQ(ExportText(check), kCheck);

    // A group that cannot be copied leaves the copy reset.
    CAntiVirusCheck broken;
    ImportText(broken, kCheck);
    // Resetting one script deep inside the first group makes the whole check uncopyable.
    broken.GetAntiVirusGroupAt(0)->GetHostIntegrityScriptAt(0)->GetZelScript()->Reset();
    // The failed copy resets the receiving check.
    EXPECT_EQ(MessageOf([&] { check.ImportFromConfig(&broken); }), "failed to import");
    EXPECT_EQ(ExportText(check), kResetCheck);
    // A NULL source throws and resets the copy.
    EXPECT_EQ(MessageOf([&] { copy->ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(*copy), kResetCheck);
}

TEST(AntiVirusCheck, ExportFailuresLeaveItUnchanged)
{
    CAntiVirusCheck check;
    ImportText(check, kCheck);
    // Each listed data-manager operation is made to fail once, and the export must throw the
    // matching message.
    ExpectExportFailures(
        check, {
                   FailingCall{Op::kCreateElement, "AntiVirusCheck", "create Antivirus  element failed"},
                   FailingCall{Op::kSetAttribute, "Enable", "set Enable attribute failed"},
                   FailingCall{Op::kSetAttribute, "EnablePrompt", "set EnablePrompt attribute failed"},
                   FailingCall{Op::kSetAttribute, "AdditionalText", "set AdditioanlText attribute failed"},
                   FailingCall{Op::kSetAttribute, "MaxHistoryTime", "set MaxHistoryTime attribute failed"},
                   FailingCall{Op::kSetAttribute, "CheckProfileOnHistoryExpired",
                               "set CheckProfileOnHistoryExpired attribute failed"},
                   FailingCall{Op::kCreateElement, "AntiVirusGroup", "Fail to export antivirus group to profile"},
               });
}

}  // namespace
