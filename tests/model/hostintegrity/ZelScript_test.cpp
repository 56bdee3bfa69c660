/*
 * Checks how CZelScript, and the CHostIntegrityScript that holds one, read from and write to the
 * XML data manager, and what each keeps when a read, a set or an export fails. Most tests parse a
 * text, import it, export again and compare the strings, so the constants double as the exact
 * output of a full or a reset object. FailingDataMan wraps a parsed document and makes one named
 * call fail. The failing-read cases show that the body is read before Name; that Name,
 * Description, SafeScript, FileExtName and Type come before Launcher; and that FeedbackMethod
 * comes before MaxRunningTime.
 */
#include "HostIntegrityScript.h"
#include "ZelScript.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Sets every attribute, and its body holds a "<" that the CDATA section carries as is; importing
// then exporting it gives back this exact text, so it serves as the full starting state.
const char* const kFullScript =
    "<ZelScript Name=\"check\" Description=\"\" SafeScript=\"0\" FileExtName=\"vbs\" Type=\"VNQ_SCRIPT_CUSTOMIZED\" "
    "Launcher=\"cscript.exe\" ShowLauncherGui=\"1\" FeedbackMethod=\"VNQ_FB_PROC_RET\" MaxRunningTime=\"600\" "
    "TerminateWhenTimeout=\"0\"><![CDATA[If x < 1 Then WScript.Quit 0]]></ZelScript>";
// What a script without a body, and a reset one, writes.
const char* const kEmptyScript = "<ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[]]></ZelScript>";

// FeedbackMethod is part of the wrapper because export always writes it, with VNQ_FB_QXHELPER when
// none was set.
std::string ScriptWithBody(const std::string& body)
{
    return "<ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[" + body + "]]></ZelScript>";
}

// Script

TEST(ZelScript, RoundTrips)
{
    ExpectRoundTrip<CZelScript>(kFullScript);
    ExpectRoundTrip<CZelScript>(kEmptyScript);  // an empty body is a body
    // A body holding "]]>" is written as two sections and read back joined.
    ExpectRoundTrip<CZelScript>(ScriptWithBody("a]]]]><![CDATA[>b"));
    // FeedbackMethod is always written; absent values are not.
    ExpectRoundTrip<CZelScript>("<ZelScript Name=\"n\"><![CDATA[x]]></ZelScript>",
                                "<ZelScript Name=\"n\" FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[x]]></ZelScript>");

    CZelScript script;
    ImportText(script, ScriptWithBody("a]]]]><![CDATA[>b"));
    // Read directly, the "a]]" of the first section and the ">b" of the second join into "a]]>b".
    EXPECT_STREQ(script.GetScriptBody(), "a]]>b");
    ImportText(script, kEmptyScript);
    EXPECT_STREQ(script.GetScriptBody(), "");
}

// Each case starts from kFullScript, so left shows what a failed import keeps. A missing body, or
// an integer attribute that is non-numeric, empty or "-1", resets the whole script. A Type or
// FeedbackMethod text that does not match exactly (lower case, empty or unknown) throws only after
// the body and the earlier attributes were stored, and FeedbackMethod falls back to
// VNQ_FB_QXHELPER.
TEST(ZelScript, ImportFailures)
{
    struct Case
    {
        const char* xml;
        const char* message;
        const char* left;  // what the script exports afterwards
    } const cases[] = {
        {"<ZelScript Name=\"n\"/>", "fail to import from profile due to no ZelScript", kEmptyScript},
        {"<ZelScript Name=\"n\">text only</ZelScript>", "fail to import from profile due to no ZelScript",
         kEmptyScript},
        {"<ZelScript Name=\"n\" SafeScript=\"yes\"><![CDATA[x]]></ZelScript>",
         "import action faild due to bad safescript value in the ZelScript", kEmptyScript},
        {"<ZelScript ShowLauncherGui=\"\"><![CDATA[x]]></ZelScript>",
         "import faild due to bad ShowLauncherGui value in the ZelScript", kEmptyScript},
        {"<ZelScript MaxRunningTime=\"ten\"><![CDATA[x]]></ZelScript>",
         "import faild due to bad Maxrunningtime value in the ZelScript", kEmptyScript},
        {"<ZelScript TerminateWhenTimeout=\"-1\"><![CDATA[x]]></ZelScript>",
         "import faild due to bad TerminateWhenTimeout value in the ZelScript", kEmptyScript},
        // A bad Type or FeedbackMethod text keeps what was read before it.
        {"<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" Type=\"vnq_script_customized\" "
         "Launcher=\"l\"><![CDATA[x]]></ZelScript>",
         "get ZelScript Type attribute failed",
         "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" "
         "FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[x]]></ZelScript>"},
        {"<ZelScript Launcher=\"l\" ShowLauncherGui=\"1\" FeedbackMethod=\"VNQ_FB_OTHER\" MaxRunningTime=\"5\">"
         "<![CDATA[x]]></ZelScript>",
         "get ZelScript FeedbackMethod attribute failed",
         "<ZelScript Launcher=\"l\" ShowLauncherGui=\"1\" FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[x]]></ZelScript>"},
        {"<ZelScript Type=\"\"><![CDATA[x]]></ZelScript>", "get ZelScript Type attribute failed",
         "<ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[x]]></ZelScript>"},
    };
    for (const Case& c : cases)
    {
        CZelScript script;
        ImportText(script, kFullScript);
        EXPECT_EQ(MessageOf([&] { ImportText(script, c.xml); }), c.message) << c.xml;
        EXPECT_EQ(ExportText(script), c.left) << c.xml;
    }
}

// Reads the data manager fails: texts keep what was read before them, the body resets.
TEST(ZelScript, FailingReads)
{
    struct Case
    {
        Op op;
        const char* name;
        int skip;
        const char* message;
        const char* left;
    } const cases[] = {
        {Op::kGetElementCDATA, "ZelScript", 1, "fail to import from profile due to fail to get ZelScript",
         kEmptyScript},
        {Op::kGetAttribute, "Name", 1, "get ZelScript Name attribute failed",
         "<ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[body]]></ZelScript>"},
        {Op::kGetAttribute, "Description", 1, "get ZelScript description attribute failed",
         "<ZelScript Name=\"n\" FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[body]]></ZelScript>"},
        {Op::kGetAttribute, "FileExtName", 1, "get ZelScript FileExtName attribute failed",
         "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FeedbackMethod=\"VNQ_FB_QXHELPER\">"
         "<![CDATA[body]]></ZelScript>"},
        {Op::kGetAttribute, "Launcher", 1, "get ZelScript Launcher attribute failed",
         "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" Type=\"VNQ_SCRIPT_CUSTOMIZED\" "
         "FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[body]]></ZelScript>"},
        // A Type or FeedbackMethod that cannot be read is left as if absent.
        {Op::kGetAttribute, "Type", 1, "<nothing thrown>",
         "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" Launcher=\"l\" "
         "FeedbackMethod=\"VNQ_FB_PROC_RET\" MaxRunningTime=\"9\"><![CDATA[body]]></ZelScript>"},
        {Op::kGetAttribute, "FeedbackMethod", 1, "<nothing thrown>",
         "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" Type=\"VNQ_SCRIPT_CUSTOMIZED\" "
         "Launcher=\"l\" FeedbackMethod=\"VNQ_FB_QXHELPER\" MaxRunningTime=\"9\"><![CDATA[body]]></ZelScript>"},
    };
    // Every attribute but ShowLauncherGui and TerminateWhenTimeout is present, so each case shows
    // which earlier values survive. A failed Name read keeps only the body, and a failed
    // FileExtName read keeps Name, Description and SafeScript.
    const std::string xml =
        "<ZelScript Name=\"n\" Description=\"d\" SafeScript=\"0\" FileExtName=\"js\" Type=\"VNQ_SCRIPT_CUSTOMIZED\" "
        "Launcher=\"l\" FeedbackMethod=\"VNQ_FB_PROC_RET\" MaxRunningTime=\"9\"><![CDATA[body]]></ZelScript>";
    for (const Case& c : cases)
    {
        DmPtr real = Parse(xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1, c.skip);
        CZelScript script;
        // In the "<nothing thrown>" rows the import carries on past the unread Type or
        // FeedbackMethod, so later values such as MaxRunningTime 9 still arrive.
        EXPECT_EQ(MessageOf([&] { script.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message) << c.name;
        EXPECT_EQ(ExportText(script), c.left) << c.name;
    }
}

// The setter's limit is the import's: 16,777,215 characters pass both ways, one more neither.
TEST(ZelScript, LargestBody)
{
    std::string body(CZelScript::kMaxBodyLength, 'b');
    CZelScript script;
    script.SetScriptBody(body.c_str());
    const std::string written = ExportText(script);
    // The export is the empty wrapper plus the body with nothing added, so the body is written as
    // one CDATA section without escaping.
    EXPECT_EQ(written.size(), ScriptWithBody("").size() + body.size());
    CZelScript again;
    ImportText(again, written);
    EXPECT_EQ(std::string(again.GetScriptBody()).size(), body.size());

    body += 'b';
    // One character over makes SetScriptBody throw, and the check that follows shows the old body
    // of kMaxBodyLength characters stays.
    EXPECT_EQ(MessageOf([&] { script.SetScriptBody(body.c_str()); }),
              "fail to set ZelScriptbody due to the Max length is greater than 16Mbytes");
    EXPECT_EQ(std::string(script.GetScriptBody()).size(), CZelScript::kMaxBodyLength);
    // Import rejects the same length with the message for a missing body and resets the script, as
    // the kEmptyScript export shows.
    EXPECT_EQ(MessageOf([&] { ImportText(again, ScriptWithBody(body)); }),
              "fail to import from profile due to no ZelScript");
    EXPECT_EQ(ExportText(again), kEmptyScript);
}

// Each row pairs a getter with its setter and gives what a never-set value reads as. SafeScript
// and TerminateWhenTimeout give 1 with result -1, ShowLauncherGui 0 with -1, MaxRunningTime -1
// with -2, and Type 0 with -2. The sentinel 77 shows the getter writes that default into the
// output even while reporting absence, and setting a null pointer returns the value to absent.
TEST(ZelScript, IntegerGettersStoreTheirDefaultWhenAbsent)
{
    struct Case
    {
        int32_t (CZelScript::*get)(int32_t*) const;
        void (CZelScript::*set)(const int32_t*);
        int32_t absentValue;
        int32_t absentResult;
        const char* nullMessage;
    } const cases[] = {
        {&CZelScript::GetSafeScript, &CZelScript::SetSafeScript, 1, -1, "get ZelScript SafeScript pointer is NULL!"},
        {&CZelScript::GetShowLauncherGui, &CZelScript::SetShowLauncherGui, 0, -1,
         "get ZelScript ShowLauncherGui pointer is NULL!"},
        {&CZelScript::GetTerminateWhenTimeout, &CZelScript::SetTerminateWhenTimeout, 1, -1,
         "get ZelScript TerminalWhenTimeout pointer is NULL!"},
        {&CZelScript::GetMaxRunningTime, &CZelScript::SetMaxRunningTime, -1, -2,
         "get ZelScript MaxRunningTime pointer is NULL!"},
        {&CZelScript::GetType, &CZelScript::SetType, 0, -2, "get ZelScript Type pointer is NULL!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nullMessage);
        CZelScript script;
        int32_t value = 77;
        EXPECT_EQ((script.*c.get)(&value), c.absentResult);
        EXPECT_EQ(value, c.absentValue);
        EXPECT_EQ(MessageOf([&] { (script.*c.get)(nullptr); }), c.nullMessage);
        const int32_t zero = 0;
        (script.*c.set)(&zero);
        value = 77;
        EXPECT_EQ((script.*c.get)(&value), 0);
        EXPECT_EQ(value, 0);
        (script.*c.set)(nullptr);
        EXPECT_EQ((script.*c.get)(&value), c.absentResult);
        EXPECT_EQ(value, c.absentValue);
    }
}

TEST(ZelScript, TextGetters)
{
    CZelScript script;
    CInlineString out("kept");
    EXPECT_EQ(script.GetLauncher(&out), -2);
    EXPECT_EQ(Text(out), "");  // emptied even when absent
    const CInlineString launcher("wscript.exe");
    script.SetLauncher(&launcher);
    EXPECT_EQ(script.GetLauncher(&out), 0);
    EXPECT_EQ(Text(out), "wscript.exe");
    // A null pointer clears the launcher, so the getter reports absence again with -2.
    script.SetLauncher(nullptr);
    EXPECT_EQ(script.GetLauncher(&out), -2);
    EXPECT_EQ(MessageOf([&] { script.GetName(nullptr); }), "get ZelScript Name pointer is NULL!");
    EXPECT_EQ(MessageOf([&] { script.GetDescription(nullptr); }), "get ZelScript Description pointer is NULL!");
    EXPECT_EQ(MessageOf([&] { script.GetFileExtName(nullptr); }), "get ZelScript FileExtName pointer is NULL!");
    EXPECT_EQ(MessageOf([&] { script.GetLauncher(nullptr); }), "get ZelScript Launcher pointer is NULL!");
}

// Each refused value or null pointer throws, and the full export that follows proves none of them
// changed the script. Type 1 and FeedbackMethod 2 are rejected, while FeedbackMethod 0 is accepted
// and reads back as VNQ_FB_QXHELPER.
TEST(ZelScript, RefusedValuesChangeNothing)
{
    CZelScript script;
    ImportText(script, kFullScript);
    const int32_t one = 1;
    const int32_t two = 2;
    EXPECT_EQ(MessageOf([&] { script.SetType(&one); }), "set ZelScript type failed");
    EXPECT_EQ(MessageOf([&] { script.SetFeedbackMethod(&two); }), "set FeedbackMethod failed");
    EXPECT_EQ(MessageOf([&] { script.SetFeedbackMethod(nullptr); }), "FeedbackMethod pointer is NULL");
    EXPECT_EQ(MessageOf([&] { script.SetScriptBody(nullptr); }), "fail to set ZelScriptbody due to bad point");
    EXPECT_EQ(ExportText(script), kFullScript);

    const int32_t zero = 0;
    EXPECT_EQ(script.SetFeedbackMethod(&zero), 0);
    EXPECT_EQ(*script.GetFeedbackMethod(), VNQ_FB_QXHELPER);
    // The setter receives a pointer into the very body it replaces, and the text must survive
    // that.
    script.SetScriptBody(script.GetScriptBody());  // its own body
    EXPECT_STREQ(script.GetScriptBody(), "If x < 1 Then WScript.Quit 0");

    CZelScript empty;
    // A script that never had a body throws from GetScriptBody rather than returning any text.
    EXPECT_EQ(MessageOf([&] { empty.GetScriptBody(); }), "fail to get ZelScriptbody, this is a invalid object");
}

TEST(ZelScript, Copies)
{
    CZelScript script;
    ImportText(script, kFullScript);
    // Copying through the interface reference reproduces the full export.
    EXPECT_EQ(ExportText(*CopyOf<CZelScript>(static_cast<const IZelScript&>(script))), kFullScript);

    // A null source throws, and the export that follows shows the script keeps everything it had.
    EXPECT_EQ(MessageOf([&] { script.ImportFromConfig(nullptr); }),
              "fail to import ZelScript from another config due to bad pointer");
    EXPECT_EQ(ExportText(script), kFullScript);

    // A source without a body is no valid script: the copy ends reset.
    TraceCapture trace;
    CZelScript bodiless;
    const CInlineString name("n");
    bodiless.SetName(&name);
    // The single captured trace line carries the invalid-object message that GetScriptBody throws.
    // The copy then throws its own message, and the target ends reset.
    EXPECT_EQ(MessageOf([&] { script.ImportFromConfig(&bodiless); }),
              "fail to import ZelScript body from another config");
    EXPECT_EQ(ExportText(script), kEmptyScript);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("fail to get ZelScriptbody, this is a invalid object"), std::string::npos);
}

TEST(ZelScript, Dump)
{
    CZelScript script;
    // A never-set script dumps None for absent fields, "No Type exist" for Type, and the default
    // feedback method. Separators differ between fields and states, for example "Description: "
    // with a space for an empty description against "Description:\tNone", so the literals must
    // match byte for byte.
    EXPECT_EQ(Text(script.Dump()),
              "\n====== ZelScript Dump ======\nName:\tNone\nDescription:\tNone\nSafeScript:\tNone\nFileExtName: None"
              "\nType:   No Type exist\nLauncher:\tNone\nShowLauncherGui:\tNone\nFeedBackMethod:\tVNQ_FB_QXHELPER"
              "\nMaxRunningTime:\tNone\nTerminateWhenTimeout:\tNone\nNo ZelScript body");
    ImportText(script, kFullScript);
    EXPECT_EQ(Text(script.Dump()),
              "\n====== ZelScript Dump ======\nName:\tcheck\nDescription: \nSafeScript:\t0\nFileExtName:\tvbs"
              "\nType:   VNQ_SCRIPT_CUSTOMIZED\nLauncher:\tcscript.exe\nShowLauncherGui:\t1"
              "\nFeedBackMethod:\tVNQ_FB_PROC_RET\nMaxRunningTime:\t600\nTerminateWhenTimeout:\t0"
              "\nZelScript body:If x < 1 Then WScript.Quit 0");
}

TEST(ZelScript, ExportFailures)
{
    CZelScript script;
    ImportText(script, kFullScript);
    // Each entry makes one data-manager call fail, picked by operation and by element or attribute
    // name, and the export must throw the paired message. Setting the body has a failure message
    // of its own, apart from creating the element.
    ExpectExportFailures(
        script, {
                    FailingCall{Op::kCreateElement, "ZelScript",
                                "fail to export to ZelScript since the element can't be opened."},
                    FailingCall{Op::kSetElementCDATA, "ZelScript", "set ZelScript body failed"},
                    FailingCall{Op::kSetAttribute, "Name", "set ZelScript Name attribute failed"},
                    FailingCall{Op::kSetAttribute, "Description", "set ZelScript Description attribute failed"},
                    FailingCall{Op::kSetAttribute, "SafeScript", "set ZelScript SafeScript attribute failed"},
                    FailingCall{Op::kSetAttribute, "FileExtName", "set ZelScript FileExtName attribute failed"},
                    FailingCall{Op::kSetAttribute, "Type", "set ZelScript type attribute failed"},
                    FailingCall{Op::kSetAttribute, "Launcher", "set ZelScript Launcher attribute failed"},
                    FailingCall{Op::kSetAttribute, "ShowLauncherGui", "set ZelScript ShowLauncherGui attribute failed"},
                    FailingCall{Op::kSetAttribute, "FeedbackMethod", "set ZelScript feedbackMethod attribute failed"},
                    FailingCall{Op::kSetAttribute, "MaxRunningTime", "set ZelScript MaxRunningTime attribute failed"},
                    FailingCall{Op::kSetAttribute, "TerminateWhenTimeout",
                                "set ZelScript TerminateWhenTimeout attribute failed"},
                });
    DmPtr dm = NewDocument();
    // An invalid handle and a null data manager both throw the same parameter message.
    EXPECT_EQ(MessageOf([&] { script.ExportToDm(dm.get(), static_cast<uint32_t>(DM_INVALID_HANDLE)); }),
              "fail to export to profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { script.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
}

// Host-integrity script

const char* const kEntry = "<HostIntegrityScript35 Name=\"AV running\" Description=\"checks\" Enable=\"0\">"
                           "<ZelScript Name=\"s\" FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[exit 0]]></ZelScript>"
                           "</HostIntegrityScript35>";
// What a reset entry writes.
const char* const kResetEntry =
    "<HostIntegrityScript35 Name=\"\"><ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[]]></ZelScript>"
    "</HostIntegrityScript35>";

// A reset entry still writes Name as an empty attribute and an empty script. The older element
// name HostIntegrityScript is read like HostIntegrityScript35 and written as the latter. When two
// ZelScript children exist, only the first is imported, as "one" shows.
TEST(HostIntegrityScript, RoundTrips)
{
    ExpectRoundTrip<CHostIntegrityScript>(kEntry);
    // The older element name reads alike and is written as the current one.
    ExpectRoundTrip<CHostIntegrityScript>(
        "<HostIntegrityScript Name=\"old\"><ZelScript><![CDATA[x]]></ZelScript></HostIntegrityScript>",
        "<HostIntegrityScript35 Name=\"old\"><ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[x]]></ZelScript>"
        "</HostIntegrityScript35>");
    // The first of two scripts is read.
    CHostIntegrityScript entry;
    ImportText(entry, "<HostIntegrityScript35 Name=\"n\"><ZelScript><![CDATA[one]]></ZelScript>"
                      "<ZelScript><![CDATA[two]]></ZelScript></HostIntegrityScript35>");
    EXPECT_STREQ(entry.GetZelScript()->GetScriptBody(), "one");
}

// An entry read without Name still writes Name="", yet GetName throws as for an invalid object. A
// missing Enable reads as 1 with result -1, and a missing Description empties the output and
// returns -2.
TEST(HostIntegrityScript, WithoutNameOrEnable)
{
    CHostIntegrityScript entry;
    ImportText(entry, "<HostIntegrityScript35><ZelScript><![CDATA[x]]></ZelScript></HostIntegrityScript35>");
    EXPECT_EQ(ExportText(entry), "<HostIntegrityScript35 Name=\"\"><ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\">"
                                 "<![CDATA[x]]></ZelScript></HostIntegrityScript35>");
    EXPECT_EQ(MessageOf([&] { entry.GetName(); }), "fail to get IHostIntegrityScript Name, this is a invalid object");
    int32_t enable = 7;
    EXPECT_EQ(entry.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(MessageOf([&] { entry.GetEnable(nullptr); }), "get HostIntegrityScript Enable pointer is NULL!");
    CInlineString description("kept");
    EXPECT_EQ(entry.GetDescription(&description), -2);
    EXPECT_EQ(Text(description), "");
    EXPECT_EQ(MessageOf([&] { entry.GetDescription(nullptr); }),
              "get HostIntegrityScript Description pointer is NULL!");
}

// Each case starts from kEntry and must end as kResetEntry: no ZelScript child, a non-numeric
// Enable, or an empty ZelScript element each resets the whole entry.
TEST(HostIntegrityScript, ImportFailures)
{
    struct Case
    {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<HostIntegrityScript35 Name=\"n\"/>", "fail to import from profile due to no ZelScript"},
        {"<HostIntegrityScript35 Name=\"n\" Enable=\"on\"><ZelScript><![CDATA[x]]></ZelScript></HostIntegrityScript35>",
         "import faild due to bad Enable value in the HostIntegrityScript"},
        {"<HostIntegrityScript35 Name=\"n\"><ZelScript/></HostIntegrityScript35>",
         "fail to import ZelScript from profile"},
    };
    for (const Case& c : cases)
    {
        CHostIntegrityScript entry;
        ImportText(entry, kEntry);
        EXPECT_EQ(MessageOf([&] { ImportText(entry, c.xml); }), c.message) << c.xml;
        EXPECT_EQ(ExportText(entry), kResetEntry) << c.xml;
    }

    // A text that cannot be read keeps what was read before it.
    ExpectImportFailures<CHostIntegrityScript>(
        kEntry, {FailingRead{Op::kGetAttribute, "Name", -1, "get HostIntegrityScript Name attribute failed", 1}},
        kResetEntry);
    // A failed Description read keeps the Name already read, while the script ends reset with an
    // empty body.
    ExpectImportFailures<CHostIntegrityScript>(
        kEntry,
        {FailingRead{Op::kGetAttribute, "Description", -1, "get HostIntegrityScript description attribute failed", 1}},
        "<HostIntegrityScript35 Name=\"AV running\"><ZelScript FeedbackMethod=\"VNQ_FB_QXHELPER\"><![CDATA[]]>"
        "</ZelScript></HostIntegrityScript35>");
}

TEST(HostIntegrityScript, Copies)
{
    CHostIntegrityScript entry;
    ImportText(entry, kEntry);
    EXPECT_EQ(MessageOf([&] { entry.ImportFromConfig(nullptr); }),
              "fail to import HostIntegrityScript from another config due to bad pointer");
    EXPECT_EQ(ExportText(entry), kEntry);

    // A source read without a name, or with an empty one, copies as it is written.
    for (const char* name : {"", " Name=\"\""})
    {
        CHostIntegrityScript nameless;
        std::string xml = kEntry;
        // 18 is the length of ` Name="AV running"`: one space, four letters, "=", two quotes and
        // the ten characters of the value. The loop removes it or swaps in an empty Name.
        xml.replace(xml.find(" Name=\"AV running\""), 18, name);
        ImportText(nameless, xml);
        // Either way the copy must export exactly what the source exports, Name="" included.
        EXPECT_EQ(ExportText(*CopyOf<CHostIntegrityScript>(static_cast<const IHostIntegrityScript&>(nameless))),
                  ExportText(nameless));
    }

    // A source whose script has no body.
    CHostIntegrityScript bodiless;
    // The default source has no script body, so the copy throws and the target ends as
    // kResetEntry.
    EXPECT_EQ(MessageOf([&] { entry.ImportFromConfig(&bodiless); }), "fail to import ZelScript from another config");
    EXPECT_EQ(ExportText(entry), kResetEntry);
}

TEST(HostIntegrityScript, Dump)
{
    // The entry's dump ends with its script's dump, so the expected text appends a default
    // script's dump. Name shows nothing when unset, unlike the None of Enable and Description.
    const std::string defaultScript = Text(CZelScript().Dump());
    CHostIntegrityScript entry;
    EXPECT_EQ(Text(entry.Dump()), "\n====== HostIntegrityScript Dump ======\nEnable:\tNone\nName:\t\nDescription:\tNone" +
                                      defaultScript);
    const int32_t zero = 0;
    entry.SetEnable(&zero);
    entry.SetName("n");
    const CInlineString description("d");
    entry.SetDescription(&description);
    EXPECT_EQ(Text(entry.Dump()),
              "\n====== HostIntegrityScript Dump ======\nEnable:\t0\nName:\tn\nDescription: d" + defaultScript);
}

TEST(HostIntegrityScript, ExportFailures)
{
    CHostIntegrityScript entry;
    ImportText(entry, kEntry);
    // Creating the child ZelScript element is listed last, and its failure surfaces as the entry's
    // own message rather than the script's.
    ExpectExportFailures(
        entry, {
                   FailingCall{Op::kCreateElement, "HostIntegrityScript35",
                               "fail to export to HostIntegrityScript since the element can't be opened."},
                   FailingCall{Op::kSetAttribute, "Name", "set HostIntegrityScript Name attribute failed"},
                   FailingCall{Op::kSetAttribute, "Description", "set HostIntegrityScript Description attribute failed"},
                   FailingCall{Op::kSetAttribute, "Enable", "set HostIntegrityScript Enable attribute failed"},
                   FailingCall{Op::kCreateElement, "ZelScript", "failed to export ZelScript"},
               });
    // A null data manager throws the same parameter message as a bare script does.
    EXPECT_EQ(MessageOf([&] { entry.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
}

}  // namespace
