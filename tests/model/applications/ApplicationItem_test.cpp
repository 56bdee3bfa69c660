/*
 * Checks CApplicationItem, an application entry whose element name fixes its type: Executable,
 * WindowName or Executables, matched without case, with any other name read as Executable. Only
 * items of the Executable type carry Version, FileSize, FileLastModifiedDate, FileMd5Checksum,
 * Lockdown and Type. Switching the type through a setter hides these values, and switching back
 * restores them unless a setter cleared one meanwhile. Most bad values and failed reads throw and
 * reset the item to a new, nameless executable; some failed reads only leave one attribute absent,
 * and a refused Type keeps what was read before it. Refused setters change nothing, most getters
 * throw on a null out pointer, and copies are deep.
 */
#include "ApplicationItem.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// A new item is an unnamed Executable with nothing set; unlike a group, it is written with an open
// and a close tag.
const char* const kNew = "<Executable></Executable>";

// Every executable attribute, a non-default Type and a DLL authentication child.
const char* const kFull =
    "<Executable Enable=\"1\" Version=\"5.1\" FileSize=\"1024\" FileLastModifiedDate=\"12/31/2004\" "
    "FileMd5Checksum=\"00112233445566778899aabbccddeeff\" Lockdown=\"0\" Type=\"DRIVER\">c:\\app.exe"
    "<DllAuthentication Enable=\"1\" AllowNewDll=\"0\"/></Executable>";

// Wraps a date text as the only attribute of a named executable, so each date case is read or
// written alone.
std::string WithDate(const std::string& date)
{
    return "<Executable FileLastModifiedDate=\"" + date + "\">a.exe</Executable>";
}

CInlineString Name(const char* text)
{
    return CInlineString(text);
}

TEST(ApplicationItem, NewApplication)
{
    CApplicationItem app;
    EXPECT_EQ(ExportText(app), kNew);
    EXPECT_EQ(app.GetApplicationType(), APPLICATION_TYPE_EXECUTABLE);
    int32_t value = 7;
    // No Enable gives -1, and unlike the protection getters, the out value keeps its 7.
    EXPECT_EQ(app.GetEnable(&value), -1);
    EXPECT_EQ(value, 7);
    // The dump reports Enable TRUE while the attribute is absent.
    EXPECT_EQ(Text(app.Dump()), "\napplication element dump:\nType: APPLICATION_TYPE_EXECUTABLE\nAppName: \nEnable: TRUE");
    IDllAuthentication* dll = nullptr;
    // A new item has no DLL authentication, so the getter returns -2.
    EXPECT_EQ(app.GetDllAuthentication(&dll), -2);
}

TEST(ApplicationItem, RoundTrips)
{
    ExpectRoundTrip<CApplicationItem>(kFull);
    ExpectRoundTrip<CApplicationItem>("<WindowName Enable=\"0\">Calculator</WindowName>");
    // An Executables name with two paths separated by a semicolon comes back as one text.
    ExpectRoundTrip<CApplicationItem>(
        "<Executables>a.exe;b.exe<DllAuthentication AllowDllChange=\"1\" AllowKnownNewDll=\"0\"/></Executables>");
    // A present Version may be empty; an unset date field is written as "*".
    ExpectRoundTrip<CApplicationItem>("<Executable Version=\"\" FileLastModifiedDate=\"*/5/2004\">a.exe</Executable>");
    // Names are UTF-8 paths.
    ExpectRoundTrip<CApplicationItem>("<Executable>C:\\Programme\\Gr&#252;n.exe</Executable>");
}

TEST(ApplicationItem, ElementNameGivesTheType)
{
    struct Case
    {
        const char* element;
        int32_t type;
        const char* exported;
    } const cases[] = {
        {"Executable", APPLICATION_TYPE_EXECUTABLE, "Executable"},
        {"EXECUTABLE", APPLICATION_TYPE_EXECUTABLE, "Executable"},
        {"windowname", APPLICATION_TYPE_WINDOWNAME, "WindowName"},
        {"ExecutableS", APPLICATION_TYPE_EXECUTABLES, "Executables"},
        {"Program", APPLICATION_TYPE_EXECUTABLE, "Executable"},
    };
    // Each element is read with Lockdown="1". The type follows the element name, ignoring case,
    // and the export uses the canonical spelling, so "Program" comes back as Executable.
    for (const Case& c : cases)
    {
        CApplicationItem app;
        ImportText(app, std::string("<") + c.element + " Lockdown=\"1\">n</" + c.element + ">");
        EXPECT_EQ(app.GetApplicationType(), c.type) << c.element;
        // Only executables read and write their file values.
        const std::string attributes = c.type == APPLICATION_TYPE_EXECUTABLE ? " Lockdown=\"1\"" : "";
        EXPECT_EQ(ExportText(app), std::string("<") + c.exported + attributes + ">n</" + c.exported + ">");
    }
}

TEST(ApplicationItem, DateTexts)
{
    // Message shared by the cases with too many or too few fields, or a field that is too long.
    const char* const badFormat = "Error!!! The format of FileLastModifiedDate should be like MM/DD/YYYY";
    struct Case
    {
        const char* text;
        const char* exported;  // the date written back, or nullptr when none is
        const char* message;   // what the import throws, or nullptr
    } const cases[] = {
        {"12/31/2004", "12/31/2004", nullptr},
        {"01/05/2004", "1/5/2004", nullptr},
        {"*/5/2004", "*/5/2004", nullptr},
        {"*x/*/*", "*/*/*", nullptr},
        {" 7/+8/99", "7/8/99", nullptr},
        {"12345/1/1", "12/1/1", nullptr},  // at most two digits are read
        {"0/0/2004", "0/0/2004", nullptr},
        {"12/31/20041", nullptr, nullptr},  // longer than ten characters: left out
        {"13/01/2004", nullptr, "Error!!! The month should between 0-12"},
        {"-1/01/2004", nullptr, "Error!!! The month should between 0-12"},
        {"1/32/2004", nullptr, "Error!!! The day should between 0-31"},
        {"1/2/3/4", nullptr, badFormat},
        {"1/2/3/", nullptr, badFormat},
        {"123456/1/1", nullptr, badFormat},
        {"12/31", nullptr, badFormat},
        {"", nullptr, "Can't get Month info of FileLastModifiedDate. It can't be "},
        {"x/1/2004", nullptr, "Can't get Month info of FileLastModifiedDate. It can't be x"},
        {"12//2004", nullptr, "Can't get day info of FileLastModifiedDate. It can't be "},
        {"1/1/y", nullptr, "Can't get year info of FileLastModifiedDate. It can't be y"},
    };
    // Range checks refuse months 13 and -1 and day 32. A field that cannot be read names the text
    // it could not read, which is empty for "" and for the missing day in "12//2004".
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CApplicationItem app;
        const auto thrown = Catch([&] { ImportText(app, WithDate(c.text)); });
        if (c.message != nullptr)
        {
            ASSERT_TRUE(thrown);
            EXPECT_EQ(thrown->message, c.message);
            EXPECT_EQ(thrown->file, "ApplicationItem.cpp");
            // A throwing date resets the whole item, name included.
            EXPECT_EQ(ExportText(app), kNew);
            continue;
        }
        // Other dates must import. "12/31/20041", eleven characters long, is dropped without an
        // error, and the item keeps its name.
        ASSERT_FALSE(thrown) << thrown->message;
        EXPECT_EQ(ExportText(app), c.exported != nullptr ? WithDate(c.exported) : "<Executable>a.exe</Executable>");
    }
}

TEST(ApplicationItem, VersionOfAnyLengthSurvivesAReload)
{
    // Lengths count UTF-8 bytes: "\xC3\xBC" is two.
    std::string fits = "a";
    std::string tooLong;
    for (int i = 0; i < 127; ++i)
        fits += "&#252;";
    for (int i = 0; i < 128; ++i)
        tooLong += "&#252;";
    CApplicationItem app;
    ImportText(app, "<Executable Version=\"" + fits + "\">a</Executable>");
    CInlineString read;
    EXPECT_EQ(app.GetVersion(&read), 0);
    EXPECT_EQ(read.GetLength(), 255u);
    EXPECT_EQ(ExportText(app), "<Executable Version=\"" + fits + "\">a</Executable>");
    // A longer one is read whole, so that the next save does not lose it.
    ExpectRoundTrip<CApplicationItem>("<Executable Version=\"" + tooLong + "\">a</Executable>");
}

TEST(ApplicationItem, ImportedValuesAndDump)
{
    CApplicationItem app;
    ImportText(app, kFull);
    CInlineString text;
    app.GetExecutable(&text);
    EXPECT_EQ(Text(text), "c:\\app.exe");
    ApplicationFileDate date;
    // reserved[1] is set to 0 so the check below shows the getter overwriting it with 9999.
    date.reserved[1] = 0;
    // A size one byte short of the structure is refused with the same message as a null pointer.
    EXPECT_EQ(MessageOf([&] { app.GetFileLastModifiedDate(&date, sizeof date - 1); }),
              "Get executeable FileLastModifiedDate use a NULL point or buffer size is not correct");
    ASSERT_EQ(app.GetFileLastModifiedDate(&date, sizeof date), 0);
    EXPECT_EQ(date.year, 2004);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(date.reserved[1], 9999);
    int32_t type = -1;
    EXPECT_EQ(app.GetType(&type), 0);
    EXPECT_EQ(type, EXECUTABLE_TYPE_DRIVER);
    // The dump prints the checksum in upper case, while the export writes it in lower case.
    EXPECT_EQ(Text(app.Dump()),
              "\napplication element dump:\nType: APPLICATION_TYPE_EXECUTABLE\nAppName: c:\\app.exe\nEnable: TRUE"
              "\nVersion: 5.1\nFileSize: 1024\nFileLastModifiedDate: 12/31/2004"
              "\nFileMd5Checksum: 00112233445566778899AABBCCDDEEFF\nLockdown: FALSE"
              "\n=======DllAuthentication Dump======\n\nEnable: TRUE\nAllowNewDll: FALSE\nAllowDllChange: false");

    // Without Enable the value read is 0, still absent; unset date fields dump as 9999.
    ImportText(app, "<Executable FileLastModifiedDate=\"*/7/2004\">a</Executable>");
    int32_t enable = 7;
    // Reading an absent Enable still returns -1.
    EXPECT_EQ(app.GetEnable(&enable), -1);
    // Of the file values only the date is set, so only its line follows Enable, with the unset
    // month shown as 9999.
    EXPECT_EQ(Text(app.Dump()), "\napplication element dump:\nType: APPLICATION_TYPE_EXECUTABLE\nAppName: a"
                                "\nEnable: FALSE\nFileLastModifiedDate: 9999/7/2004");
}

TEST(ApplicationItem, BadValuesResetAndThrow)
{
    // Each case imports kFull first and must end with a new item, so any failure drops everything
    // read before it, including the DLL authentication child. A missing name is refused even with
    // a DLL child, and an empty Enable is refused like a wrong one.
    struct Case
    {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<Executable/>", "Import fail!!! Application name can't be empty"},
        {"<Executable><DllAuthentication/></Executable>", "Import fail!!! Application name can't be empty"},
        {"<Executable Enable=\"yes\">c:\\a.exe</Executable>", "invalid ENABLE attribute in app <c:\\a.exe>"},
        {"<WindowName Enable=\"\">w</WindowName>", "invalid ENABLE attribute in app <w>"},
        {"<Executable FileSize=\"-1\">a</Executable>",
         "Import fail!!! Application filesize eighter is empty or has wrong data type"},
        {"<Executable Lockdown=\"\">a</Executable>",
         "Import fail!!! Application lockdown eighter is empty or has wrong data type"},
        {"<Executable>a<DllAuthentication Enable=\"x\"/></Executable>",
         "Fail to import DllAuthentication from profile"},
    };
    for (const Case& c : cases)
    {
        TraceCapture trace;
        CApplicationItem app;
        ImportText(app, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(app, c.xml); }), c.message);
        EXPECT_EQ(ExportText(app), kNew) << c.xml;
    }
    // A failing DLL authentication is traced before it is wrapped.
    TraceCapture trace;
    CApplicationItem app;
    EXPECT_EQ(MessageOf([&] { ImportText(app, "<Executable>a<DllAuthentication Enable=\"x\"/></Executable>"); }),
              "Fail to import DllAuthentication from profile");
    // Only the DLL authentication's own message is traced; the item then throws its own message.
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("get DllAuthentication attribute enable failed due to bad value"),
              std::string::npos);
}

TEST(ApplicationItem, ReadFailures)
{
    // The source sets every attribute that is read except FileSize and Enable, so each case shows
    // which one went missing.
    const std::string source = "<Executable Version=\"v\" FileLastModifiedDate=\"1/1/2000\" FileMd5Checksum=\"01\" "
                               "Lockdown=\"1\" Type=\"WINAPP\">a</Executable>";
    // -108 on Version, FileLastModifiedDate or FileMd5Checksum throws and resets the item; -104 or
    // -1 drops just that attribute, and the import goes on. The checksum "01" is written back
    // padded with 30 zeros to 32 hex digits.
    struct Case
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;   // nullptr: no failure
        const char* exported;  // what the application writes afterwards
    } const cases[] = {
        {Op::kGetElementName, "Executable", -1, "get application keyword failed", kNew},
        {Op::kGetAttribute, "Version", -108, "Import fail!!! Application version can't be empty", kNew},
        {Op::kGetAttribute, "FileLastModifiedDate", -108, "Import fail!!! Application FileLastModifiedDate can't be empty",
         kNew},
        {Op::kGetAttribute, "FileMd5Checksum", -108, "Import fail!!! Application FileMd5Checksum can't be empty", kNew},
        // Other results leave the value absent.
        {Op::kGetAttribute, "Version", -104, nullptr,
         "<Executable FileLastModifiedDate=\"1/1/2000\" FileMd5Checksum=\"01000000000000000000000000000000\" "
         "Lockdown=\"1\" Type=\"WINAPP\">a</Executable>"},
        {Op::kGetAttribute, "FileLastModifiedDate", -1, nullptr,
         "<Executable Version=\"v\" FileMd5Checksum=\"01000000000000000000000000000000\" Lockdown=\"1\" "
         "Type=\"WINAPP\">a</Executable>"},
        {Op::kGetAttribute, "FileMd5Checksum", -104, nullptr,
         "<Executable Version=\"v\" FileLastModifiedDate=\"1/1/2000\" Lockdown=\"1\" Type=\"WINAPP\">a</Executable>"},
        {Op::kGetAttribute, "Type", -1, nullptr,
         "<Executable Version=\"v\" FileLastModifiedDate=\"1/1/2000\" "
         "FileMd5Checksum=\"01000000000000000000000000000000\" Lockdown=\"1\">a</Executable>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        DmPtr real = Parse(source);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CApplicationItem app;
        const auto thrown = Catch([&] { app.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        // Every path, failing or not, closes its handles.
        EXPECT_EQ(dm.OpenHandles(), 0);
        // An empty message stands for no exception.
        EXPECT_EQ(thrown ? thrown->message : "", c.message != nullptr ? c.message : "");
        EXPECT_EQ(ExportText(app), c.exported);
    }
    // A name that cannot be read keeps the type only.
    DmPtr real = Parse("<WindowName Enable=\"0\">w</WindowName>");
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetElementValue, "WindowName", -1);
    CApplicationItem app;
    EXPECT_EQ(MessageOf([&] { app.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "get application value failed");
    // The type, taken from the element name, survives the failed value read; nothing else is set.
    EXPECT_EQ(ExportText(app), "<WindowName></WindowName>");
}

TEST(ApplicationItem, UnknownTypeTextKeepsWhatWasRead)
{
    CApplicationItem app;
    // The Type text is matched with its case, so "winapp" is refused.
    EXPECT_EQ(MessageOf([&] { ImportText(app, "<Executable Lockdown=\"1\" Type=\"winapp\">a</Executable>"); }),
              "get Executable Type attribute failed");
    // Unlike the other import failures, this one keeps what was read before Type, Lockdown and the
    // name, and drops only Type.
    EXPECT_EQ(ExportText(app), "<Executable Lockdown=\"1\">a</Executable>");
}

TEST(ApplicationItem, FailedExportThrowsAndLeavesTheObject)
{
    CApplicationItem app;
    ImportText(app, kFull);
    // Each entry names the failing operation and its target with the message the export must
    // carry; the last two fail inside the DLL authentication child and are reported with the
    // item's own message.
    const FailingCall calls[] = {
        {Op::kCreateElement, "Executable", "create application element failed"},
        {Op::kSetAttribute, "Enable", "set application attribute failed"},
        {Op::kSetElementValue, "Executable", "set application value failed"},
        {Op::kSetAttribute, "Version", "set executeable version fail"},
        {Op::kSetAttribute, "FileSize", "set executeable filesize fail"},
        {Op::kSetAttribute, "FileLastModifiedDate", "set executeable filelastmodifieddate fail"},
        {Op::kSetAttribute, "FileMd5Checksum", "set executeable filemd5checksum fail"},
        {Op::kSetAttribute, "Lockdown", "set executeable lockdown fail"},
        {Op::kSetAttribute, "Type", "set executable type attribute failed"},
        {Op::kCreateElement, "DllAuthentication", "Fail to export DllAuthentication to profile"},
        {Op::kSetAttribute, "AllowNewDll", "Fail to export DllAuthentication to profile"},
    };
    ExpectExportFailures(app, calls);
}

TEST(ApplicationItem, ExecutableValuesHideForOtherTypesAndComeBack)
{
    CApplicationItem app;
    ImportText(app, kFull);
    const CInlineString window = Name("Calculator");
    // Setting a window name turns the executable into a window-name item.
    app.SetWindowName(&window);
    uint32_t size = 0;
    CInlineString version("kept");
    ApplicationFileDate date;
    CChecksum checksum;
    int32_t value = 7;
    // Each executable value getter now returns -2 and leaves its out value untouched, as the
    // "kept" version shows.
    EXPECT_EQ(app.GetFileSize(&size), -2);
    EXPECT_EQ(app.GetVersion(&version), -2);
    EXPECT_EQ(Text(version), "kept");
    EXPECT_EQ(app.GetFileLastModifiedDate(&date, sizeof date), -2);
    EXPECT_EQ(app.GetFileMd5Checksum(&checksum), -2);
    EXPECT_EQ(app.GetLockdown(&value), -2);
    EXPECT_EQ(app.GetType(&value), 0);  // the executable type answers for every type
    // The export shows only Enable, the name and the DLL authentication, and the dump has no
    // FileSize.
    EXPECT_EQ(ExportText(app),
              "<WindowName Enable=\"1\">Calculator<DllAuthentication Enable=\"1\" AllowNewDll=\"0\"/></WindowName>");
    EXPECT_EQ(Text(app.Dump()).find("FileSize"), std::string::npos);

    // Setters of another type clear the value.
    const uint32_t newSize = 5;
    // On a window-name item, this SetFileSize clears the 1024 read from kFull instead of storing
    // 5.
    app.SetFileSize(&newSize);
    const CInlineString exe = Name("c:\\app.exe");
    // Back as an executable, Version, date, checksum, Lockdown and Type return with their kFull
    // values, but FileSize stays absent.
    app.SetExecutable(&exe);
    EXPECT_EQ(app.GetFileSize(&size), -2);
    EXPECT_EQ(app.GetVersion(&version), 0);
    EXPECT_EQ(Text(version), "5.1");
    EXPECT_EQ(ExportText(app),
              "<Executable Enable=\"1\" Version=\"5.1\" FileLastModifiedDate=\"12/31/2004\" "
              "FileMd5Checksum=\"00112233445566778899aabbccddeeff\" Lockdown=\"0\" Type=\"DRIVER\">c:\\app.exe"
              "<DllAuthentication Enable=\"1\" AllowNewDll=\"0\"/></Executable>");
}

TEST(ApplicationItem, NullOutPointersThrow)
{
    CApplicationItem app;
    const CInlineString window = Name("w");
    // On a window-name item the executable getters do not apply, yet a null pointer is still
    // reported first.
    app.SetWindowName(&window);  // checked before the type
    EXPECT_EQ(MessageOf([&] { app.GetVersion(nullptr); }), "Get executeable version use a NULL point");
    EXPECT_EQ(MessageOf([&] { app.GetFileSize(nullptr); }), "Get executeable FileSize use a NULL point");
    EXPECT_EQ(MessageOf([&] { app.GetFileLastModifiedDate(nullptr, 24); }),
              "Get executeable FileLastModifiedDate use a NULL point or buffer size is not correct");
    EXPECT_EQ(MessageOf([&] { app.GetFileMd5Checksum(nullptr); }), "Get executeable FileMd5Checksum use a NULL pointer");
    EXPECT_EQ(MessageOf([&] { app.GetLockdown(nullptr); }), "Get executeable Lockdown use a NULL point");
    EXPECT_EQ(MessageOf([&] { app.GetType(nullptr); }), "get Execuable type pointer processing failed");
    // These two return -1 for null instead of throwing.
    EXPECT_EQ(app.GetEnable(nullptr), -1);
    EXPECT_EQ(app.GetDllAuthentication(nullptr), -1);
}

TEST(ApplicationItem, RefusedSettersChangeNothing)
{
    CApplicationItem app;
    ImportText(app, kFull);
    const std::string before = ExportText(app);

    const CInlineString empty;
    // Empty or null names are refused with one message for all three kinds.
    EXPECT_EQ(MessageOf([&] { app.SetExecutable(&empty); }),
              " Fail to set Executable!!! Application Name can't be empty!!!");
    EXPECT_EQ(MessageOf([&] { app.SetWindowName(&empty); }),
              " Fail to set Executable!!! Application Name can't be empty!!!");
    EXPECT_EQ(MessageOf([&] { app.SetExecutables(nullptr); }),
              " Fail to set Executable!!! Application Name can't be empty!!!");

    // Month is checked before day and year, so {-5, 0, 1} reports the month. Years 0 and -5 are
    // refused, and so is month 9999, the value an imported "*" dumps as.
    struct DateCase
    {
        int32_t year, month, day;
        const char* message;
    } const dates[] = {
        {2004, 0, 1, "Import fail!!! Application FileLastModifiedDate's month can't be 0"},
        {2004, 13, 1, "Import fail!!! Application FileLastModifiedDate's month can't be 13"},
        {2004, 9999, 1, "Import fail!!! Application FileLastModifiedDate's month can't be 9999"},
        {2004, 1, 0, "Import fail!!! Application FileLastModifiedDate's day can't be 0"},
        {2004, 1, 32, "Import fail!!! Application FileLastModifiedDate's day can't be 32"},
        {0, 1, 1, "Import fail!!! Application FileLastModifiedDate's year can't be 0"},
        {-5, 0, 1, "Import fail!!! Application FileLastModifiedDate's month can't be 0"},
        {-5, 1, 1, "Import fail!!! Application FileLastModifiedDate's year can't be -5"},
    };
    for (const DateCase& c : dates)
    {
        ApplicationFileDate date;
        date.year = c.year;
        date.month = c.month;
        date.day = c.day;
        EXPECT_EQ(MessageOf([&] { app.SetFileLastModifiedDate(&date); }), c.message);
    }
    // Type 2 is refused.
    const int32_t badType = 2;
    EXPECT_EQ(MessageOf([&] { app.SetType(&badType); }), "set Executable type failed");
    // None of the refused calls changed the export.
    EXPECT_EQ(ExportText(app), before);
}

TEST(ApplicationItem, SettersStoreAndClear)
{
    CApplicationItem app;
    const CInlineString name = Name("a.exe");
    app.SetExecutable(&name);
    ApplicationFileDate date;
    date.year = 2004;
    date.month = 3;
    date.day = 7;
    // The 1 set in reserved[0] is not kept; the getter reports 9999 there.
    date.reserved[0] = 1;
    app.SetFileLastModifiedDate(&date);
    const CInlineString version;
    // An empty version counts as set and is written as Version="".
    app.SetVersion(&version);
    const int32_t winapp = EXECUTABLE_TYPE_WINAPP;
    app.SetType(&winapp);
    CChecksum checksum;
    // The last byte, the only one that is not zero, is written as the final two hex digits, "ab",
    // in lower case.
    checksum.bytes[15] = 0xAB;
    app.SetFileMd5Checksum(&checksum);
    EXPECT_EQ(ExportText(app),
              "<Executable Version=\"\" FileLastModifiedDate=\"3/7/2004\" "
              "FileMd5Checksum=\"000000000000000000000000000000ab\" Type=\"WINAPP\">a.exe</Executable>");
    ApplicationFileDate stored;
    ASSERT_EQ(app.GetFileLastModifiedDate(&stored, sizeof stored), 0);
    EXPECT_EQ(stored.reserved[0], 9999);

    // Null clears each of these values, and SetEnable with zero makes Enable present as 0.
    app.SetFileLastModifiedDate(nullptr);
    app.SetVersion(nullptr);
    app.SetType(nullptr);
    app.SetFileMd5Checksum(nullptr);
    const int32_t zero = 0;
    app.SetEnable(&zero);
    EXPECT_EQ(ExportText(app), "<Executable Enable=\"0\">a.exe</Executable>");
    app.SetEnable(nullptr);  // absent, the value kept
    EXPECT_EQ(ExportText(app), "<Executable>a.exe</Executable>");
    // The dump still prints the kept 0 as FALSE.
    EXPECT_NE(Text(app.Dump()).find("\nEnable: FALSE"), std::string::npos);
}

TEST(ApplicationItem, CopiesAreDeepAndKeepTheDate)
{
    CApplicationItem window;
    ImportText(window, "<WindowName>Calculator<DllAuthentication Enable=\"0\"/></WindowName>");
    // The copy has its own DLL authentication: enabling it leaves the source's Enable="0".
    auto copy = CopyOf<CApplicationItem>(window);
    EXPECT_EQ(copy->GetApplicationType(), APPLICATION_TYPE_WINDOWNAME);
    IDllAuthentication* dll = nullptr;
    ASSERT_EQ(copy->GetDllAuthentication(&dll), 0);
    const int32_t one = 1;
    dll->SetEnable(&one);
    EXPECT_EQ(ExportText(window), "<WindowName>Calculator<DllAuthentication Enable=\"0\"/></WindowName>");

    // A date with an unset field is copied as it is.
    CApplicationItem app;
    ImportText(app, "<Executable FileLastModifiedDate=\"*/7/2004\">a</Executable>");
    EXPECT_EQ(ExportText(*CopyOf<CApplicationItem>(app)), "<Executable FileLastModifiedDate=\"*/7/2004\">a</Executable>");

    // An absent Enable is copied with its value: 0 after an import without it, 1 on a new application.
    EXPECT_EQ(Text(CopyOf<CApplicationItem>(app)->Dump()), Text(app.Dump()));
    CApplicationItem fresh;
    const CInlineString name = Name("b.exe");
    fresh.SetExecutable(&name);
    EXPECT_EQ(Text(CopyOf<CApplicationItem>(fresh)->Dump()), Text(fresh.Dump()));
    int32_t enable = 7;
    // The copy's Enable stays absent.
    EXPECT_EQ(CopyOf<CApplicationItem>(app)->GetEnable(&enable), -1);

    // A nameless source cannot be copied; NULL leaves the application reset; a self-copy changes nothing.
    CApplicationItem nameless;
    // A nameless source throws with the same message as setting an empty name.
    EXPECT_EQ(MessageOf([&] { app.ImportFromConfig(&nameless); }),
              " Fail to set Executable!!! Application Name can't be empty!!!");
    // The failed copy reset app, so kFull is imported again before the self-copy.
    ImportText(app, kFull);
    app.ImportFromConfig(&app);
    EXPECT_EQ(ExportText(app), kFull);
    app.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(app), kNew);
}

TEST(ApplicationItem, DllAuthenticationSetterHoldsACopy)
{
    CApplicationItem app;
    CDllAuthentication dll;
    const int32_t zero = 0;
    dll.SetAllowNewDll(&zero);
    // SetDllAuthentication stores a copy: clearing AllowNewDll on dll afterwards leaves the held
    // 0.
    app.SetDllAuthentication(&dll);
    dll.SetAllowNewDll(nullptr);
    IDllAuthentication* held = nullptr;
    ASSERT_EQ(app.GetDllAuthentication(&held), 0);
    int32_t value = 7;
    EXPECT_EQ(held->GetAllowNewDll(&value), 0);
    EXPECT_EQ(value, 0);
    // Passing the held child back in keeps its values.
    app.SetDllAuthentication(held);  // its own child
    ASSERT_EQ(app.GetDllAuthentication(&held), 0);
    EXPECT_EQ(held->GetAllowNewDll(&value), 0);
    // Null removes the DLL authentication, so the getter returns -2.
    app.SetDllAuthentication(nullptr);
    EXPECT_EQ(app.GetDllAuthentication(&held), -2);
}

}  // namespace
