/*
 * Tests CAppAuthInfo, the ExecFileAuthInfo record: the 64-bit decimal helpers used for its
 * numbers, round trips of full, grouped and minimal documents, how setters change what is written,
 * the messages for missing and bad attributes, and how read and write failures injected by
 * FailingDataMan affect the record and its handles. The record may hold one ApplicationGroup, and
 * GetApplicationGroup returns 0 when one is held and -2 when none is. The copy tests show that
 * setting a group stores a copy, and how a group that cannot be copied is handled by the setter
 * and by ImportFromConfig.
 */
#include "AppAuthInfo.h"

#include "ElementKit.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Date is UINT64_MAX and Size is 2^32, so both numbers need more than 32 bits.
const char* const kFull =
    "<ExecFileAuthInfo FileName=\"c:\\a.exe\" FileDescription=\"Editor\" "
    "CheckSum=\"00112233445566778899aabbccddeeff\" Version=\"1.2\" Date=\"18446744073709551615\" "
    "FirstAccessTime=\"1\" LastAccessTime=\"2\" Size=\"4294967296\"/>";

// Adds one ApplicationGroup child and leaves out FileDescription and the optional numbers.
const char* const kWithGroup =
    "<ExecFileAuthInfo FileName=\"a.exe\" CheckSum=\"00000000000000000000000000000000\" Version=\"\" Date=\"7\">"
    "<ApplicationGroup Name=\"g\"><Executable>a.exe</Executable></ApplicationGroup></ExecFileAuthInfo>";

// What a record holding only a.exe writes: the required values, however empty.
const char* const kMinimal =
    "<ExecFileAuthInfo FileName=\"a.exe\" CheckSum=\"00000000000000000000000000000000\" Version=\"\" Date=\"0\"/>";

TEST(AppAuthInfo, Decimal64Texts)
{
    struct Case
    {
        const char* text;
        uint64_t value;
    } const cases[] = {
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", 0},   // wraps, never saturates
        {"18446744073709551617", 1},
        {"-1", UINT64_MAX},
        {"+12", 12},
        {" \t 42abc", 42},
        {"- 5", 0},
        {"abc", 0},
        {"", 0},
        {"007", 7},
    };
    // ParseDecimal64 skips leading blanks, takes one sign, stops at the first non-digit and wraps
    // modulo 2^64: "18446744073709551616" gives 0, "-1" gives UINT64_MAX, and "- 5" gives 0
    // because a blank follows the sign.
    for (const Case& c : cases)
        EXPECT_EQ(rbkit::ParseDecimal64(c.text), c.value) << c.text;
    EXPECT_EQ(rbkit::ParseDecimal64(nullptr), 0u);
    // Decimal64Text writes each value so that ParseDecimal64 reads it back exactly, across the
    // 32-bit boundary and up to UINT64_MAX.
    for (uint64_t value : {uint64_t{0}, uint64_t{1}, uint64_t{UINT32_MAX} + 1, UINT64_MAX})
        EXPECT_EQ(rbkit::ParseDecimal64(rbkit::Decimal64Text(value).GetText()), value);
}

TEST(AppAuthInfo, RoundTripsAndDumps)
{
    // With one text, ExpectRoundTrip expects the export to equal the input.
    ExpectRoundTrip<CAppAuthInfo>(kFull);
    ExpectRoundTrip<CAppAuthInfo>(kWithGroup);
    // Optional numbers that are empty, 0 or missing are not written; signs and blanks are read.
    ExpectRoundTrip<CAppAuthInfo>("<ExecFileAuthInfo FileName=\"a.exe\" CheckSum=\"\" Version=\"\" Date=\" -1\" "
                                  "Size=\"\" FirstAccessTime=\"0\" Other=\"x\"/>",
                                  "<ExecFileAuthInfo FileName=\"a.exe\" CheckSum=\"00000000000000000000000000000000\" "
                                  "Version=\"\" Date=\"18446744073709551615\"/>");
    // A short checksum fills the leading bytes.
    CAppAuthInfo info;
    // "0a0b0c0d" fills bytes 0 to 3, so byte 3 is 0x0d and byte 4 stays 0.
    ImportText(info, "<ExecFileAuthInfo FileName=\"a\" CheckSum=\"0a0b0c0d\" Version=\"\" Date=\"1\"/>");
    const CChecksum checksum = info.GetCheckSum();
    EXPECT_EQ(checksum.bytes[3], 0x0d);
    EXPECT_EQ(checksum.bytes[4], 0);

    ImportText(info, kFull);
    EXPECT_EQ(info.GetDate(), UINT64_MAX);
    EXPECT_EQ(info.GetSize(), uint64_t{1} << 32);
    // The dump shows the checksum in upper case and leaves out the access times.
    EXPECT_EQ(Text(info.Dump()), "===========ExecFileAuthInfo dump========\nFileName:\tc:\\a.exe\nVersion:  1.2\n"
                                 "Date:  18446744073709551615\nSize:  4294967296\n"
                                 "MD5 checksum: 00112233445566778899AABBCCDDEEFF\nFileDescription: Editor");
    ImportText(info, kWithGroup);
    // With no description, its dump line is empty and the group's own dump follows.
    EXPECT_NE(Text(info.Dump()).find("FileDescription: \napplication group dump:\nName: g"), std::string::npos);
}

TEST(AppAuthInfo, NewRecordsAndSetters)
{
    CAppAuthInfo info;
    // A new record has no file name, so export throws, naming AppAuthInfo.cpp as the file.
    const auto thrown = Catch([&] { ExportText(info); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "Invalid Value: ExecFileAuthInfo-FileName");
    EXPECT_EQ(thrown->file, "AppAuthInfo.cpp");

    info.SetFileName("a.exe");
    // CheckSum, Version and Date are required, so they are written even when zero or empty.
    EXPECT_EQ(ExportText(info), kMinimal);
    // SetFileDescription("") marks the description present, so it is written as an empty
    // attribute; SetVersion(nullptr) leaves Version empty.
    info.SetFileDescription("");
    EXPECT_TRUE(info.HasFileDescription());
    info.SetVersion(nullptr);
    EXPECT_EQ(ExportText(info), "<ExecFileAuthInfo FileName=\"a.exe\" FileDescription=\"\" "
                                "CheckSum=\"00000000000000000000000000000000\" Version=\"\" Date=\"0\"/>");
    // A null description unmarks it, and a null file name reads back as "".
    info.SetFileDescription(nullptr);
    EXPECT_FALSE(info.HasFileDescription());
    info.SetFileName(nullptr);
    EXPECT_STREQ(info.GetFileName(), "");
}

TEST(AppAuthInfo, MissingAndBadValues)
{
    struct Case
    {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<ExecFileAuthInfo CheckSum=\"\" Version=\"\" Date=\"1\"/>", "get ExecFileAuthInfo-FileName length failed"},
        {"<ExecFileAuthInfo FileName=\"a\" Version=\"\" Date=\"1\"/>", "get ExecFileAuthInfo-CheckSum failed"},
        {"<ExecFileAuthInfo FileName=\"a\" CheckSum=\"zz\" Version=\"\" Date=\"1\"/>",
         "get ExecFileAuthInfo-CheckSum failed"},
        {"<ExecFileAuthInfo FileName=\"a\" CheckSum=\"00112233445566778899aabbccddeeff00\" Version=\"\" Date=\"1\"/>",
         "get ExecFileAuthInfo-CheckSum failed"},
        {"<ExecFileAuthInfo FileName=\"a\" CheckSum=\"\" Date=\"1\"/>", "get ExecFileAuthInfo-Version failed"},
        {"<ExecFileAuthInfo FileName=\"a\" CheckSum=\"\" Version=\"\"/>", "get ExecFileAuthInfo-Date length failed"},
        {"<ExecFileAuthInfo FileName=\"a\" CheckSum=\"\" Version=\"\" Date=\"1\"><ApplicationGroup>"
         "<Executable/></ApplicationGroup></ExecFileAuthInfo>",
         "fail to import ApplicationGroup from DM"},
    };
    // Each case first imports kFull, so the emptied FileName and Size show that a failed import
    // resets the whole record; a non-hex checksum or one of 17 bytes fails like a missing one.
    for (const Case& c : cases)
    {
        CAppAuthInfo info;
        ImportText(info, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(info, c.xml); }), c.message);
        EXPECT_STREQ(info.GetFileName(), "") << c.xml;
        EXPECT_EQ(info.GetSize(), 0u) << c.xml;
    }
    // A missing FileName keeps the group read before it.
    CAppAuthInfo info;
    EXPECT_EQ(MessageOf([&] {
                  ImportText(info, "<ExecFileAuthInfo CheckSum=\"\" Version=\"\" Date=\"1\"><ApplicationGroup Name=\"g\"/>"
                                   "</ExecFileAuthInfo>");
              }),
              "get ExecFileAuthInfo-FileName length failed");
    IApplicationGroup* group = nullptr;
    EXPECT_EQ(info.GetApplicationGroup(&group), 0);
}

TEST(AppAuthInfo, ReadFailuresResetAndCloseEveryHandle)
{
    struct Case
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;
    } const cases[] = {
        {Op::kOpenChild, "ExecFileAuthInfo", -102, "get element <ApplicationGroup> failed due to bad value"},
        {Op::kOpenChild, "ExecFileAuthInfo", -107, "get element <ApplicationGroup> failed due to bad value"},
        {Op::kGetAttribute, "FileName", -1, "get ExecFileAuthInfo-FileName failed"},
        {Op::kGetAttribute, "FileDescription", -1, "Import FileDescription failed"},
        {Op::kGetAttribute, "Version", -108, "get ExecFileAuthInfo-Version failed"},
        {Op::kGetAttribute, "Date", -1, "get ExecFileAuthInfo-Date failed"},
        {Op::kGetAttribute, "FirstAccessTime", -1, "Import FirstAccessTime failed"},
        {Op::kGetAttribute, "LastAccessTime", -104, "Import LastAccessTime failed"},
        {Op::kGetAttribute, "Size", -1, "Import Size failed"},
    };
    const std::string source =
        "<ExecFileAuthInfo FileName=\"a\" FileDescription=\"d\" CheckSum=\"\" Version=\"\" Date=\"1\" "
        "FirstAccessTime=\"1\" LastAccessTime=\"1\" Size=\"1\"><ApplicationGroup Name=\"g\"/></ExecFileAuthInfo>";
    // One call fails per case; -102 and -107 on opening the group child both report a bad value,
    // and every failure closes all handles and leaves no group and an empty file name.
    for (const Case& c : cases)
    {
        DmPtr real = Parse(source);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CAppAuthInfo info;
        EXPECT_EQ(MessageOf([&] { info.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        IApplicationGroup* group = nullptr;
        EXPECT_EQ(info.GetApplicationGroup(&group), -2) << c.message;
        EXPECT_STREQ(info.GetFileName(), "") << c.message;
    }
    // Other results of the group lookup: no group.
    DmPtr real = Parse(source);
    FailingDataMan dm(real.get());
    // A -1 from the group lookup counts as no group: the import succeeds and the rest of the
    // record, including the description, is read.
    dm.FailOn(Op::kOpenChild, "ExecFileAuthInfo", -1);
    CAppAuthInfo info;
    info.ImportFromDm(&dm, DM_ROOT_HANDLE);
    IApplicationGroup* group = nullptr;
    EXPECT_EQ(info.GetApplicationGroup(&group), -2);
    EXPECT_STREQ(info.GetFileDescription(), "d");
}

TEST(AppAuthInfo, FailedExportLeavesTheRecordAsItWas)
{
    CAppAuthInfo info;
    ImportText(info, kFull);
    IApplicationGroup* none = nullptr;
    ASSERT_EQ(info.GetApplicationGroup(&none), -2);
    CApplicationGroup group;
    group.SetName("g");
    info.SetApplicationGroup(&group);
    // Each row pairs a call to fail with the message the export must throw; a group is set first
    // so the ApplicationGroup row is reached.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ExecFileAuthInfo", "create ExecFileAuthInfo failed"},
        {Op::kCreateElement, "ApplicationGroup", "fail to Export Application group from profile"},
        {Op::kSetAttribute, "FileName", "create ExecFileAuthInfo-FileName failed"},
        {Op::kSetAttribute, "FileDescription", "create ExecFileAuthInfo-FileDescription failed"},
        {Op::kSetAttribute, "CheckSum", "create ExecFileAuthInfo-CheckSum failed"},
        {Op::kSetAttribute, "Version", "create ExecFileAuthInfo-Version failed"},
        {Op::kSetAttribute, "Date", "create ExecFileAuthInfo-Date failed"},
        {Op::kSetAttribute, "FirstAccessTime", "create ExecFileAuthInfo-FirstAccessTime failed"},
        {Op::kSetAttribute, "LastAccessTime", "create ExecFileAuthInfo-LastAccessTime failed"},
        {Op::kSetAttribute, "Size", "create ExecFileAuthInfo-Size failed"},
    };
    ExpectExportFailures(info, calls);
}

TEST(AppAuthInfo, Copies)
{
    // The copy keeps FileDescription absent where the source has none.
    CAppAuthInfo info;
    ImportText(info, kWithGroup);
    // The copy's export equals kWithGroup, so FileDescription stays absent in the copy.
    EXPECT_EQ(ExportText(*CopyOf<CAppAuthInfo>(info)), kWithGroup);
    IApplicationGroup* group = nullptr;
    ASSERT_EQ(info.GetApplicationGroup(&group), 0);

    // The group is a copy; setting it again replaces it.
    CApplicationGroup other;
    other.SetName("second");
    // Setting the same group twice and then renaming the source shows that the held group is an
    // independent copy.
    info.SetApplicationGroup(&other);
    info.SetApplicationGroup(&other);
    other.SetName("changed");
    ASSERT_EQ(info.GetApplicationGroup(&group), 0);
    EXPECT_STREQ(group->GetName(), "second");

    // A group that cannot be copied: the setter keeps the held group, a copy of the record resets it.
    CApplicationItem named;
    const CInlineString name("x");
    named.SetExecutable(&name);
    other.Add(&named);
    CAppAuthInfo source;
    source.SetFileName("s");
    source.SetApplicationGroup(&other);
    ASSERT_EQ(source.GetApplicationGroup(&group), 0);
    const CApplicationItem nameless;
    // The failed import's message is dropped; it leaves the first item of the held group nameless,
    // so that group can no longer be copied.
    MessageOf([&] { group->GetAt(0)->ImportFromConfig(&nameless); });  // a failed copy leaves it nameless
    {
        TraceCapture trace;
        // The setter throws and keeps the earlier group named "second".
        EXPECT_EQ(MessageOf([&] { info.SetApplicationGroup(group); }), "fail to import from another object");
        ASSERT_EQ(info.GetApplicationGroup(&group), 0);
        EXPECT_STREQ(group->GetName(), "second");
        CAppAuthInfo copy;
        copy.SetFileName("kept?");
        // Copying the whole record fails as well, and the failure resets the copy: its file name
        // is emptied and it holds no group.
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&source); }), "fail to import application group");
        EXPECT_STREQ(copy.GetFileName(), "");
        EXPECT_EQ(copy.GetApplicationGroup(&group), -2);
    }

    // Importing from itself leaves the record unchanged; importing from nullptr resets it,
    // emptying the file name.
    info.ImportFromConfig(&info);
    EXPECT_STREQ(info.GetFileName(), "a.exe");
    info.ImportFromConfig(nullptr);
    EXPECT_STREQ(info.GetFileName(), "");
}

}  // namespace
