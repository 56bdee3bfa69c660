/*
 * Checks CApplicationGroup, a named list of CApplicationItem objects with an optional Description.
 * Every child element is imported as an application. The group stores copies, so the item passed
 * to Add or InsertAt can be changed or destroyed afterwards. Failed imports close their handles
 * and leave the group with an empty name and no applications, while a failed copy from another
 * group empties the target. An index equal to the count makes GetAt return null, and RemoveAt and
 * SetEnableAt do nothing, instead of throwing.
 */
#include "ApplicationGroup.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// One element of each application kind, the Executables one carrying a DLL authentication child.
const char* const kThreeApps =
    "<ApplicationGroup Name=\"AllowApps\" Description=\"office\"><Executable Lockdown=\"1\">a.exe</Executable>"
    "<WindowName>Calculator</WindowName><Executables>b.exe<DllAuthentication Enable=\"0\"/></Executables>"
    "</ApplicationGroup>";
// A new group writes Name even when it is empty and leaves Description out.
const char* const kEmpty = "<ApplicationGroup Name=\"\"/>";

TEST(ApplicationGroup, RoundTrips)
{
    CApplicationGroup group;
    EXPECT_EQ(ExportText(group), kEmpty);
    ExpectRoundTrip<CApplicationGroup>(kThreeApps);
    ExpectRoundTrip<CApplicationGroup>(kEmpty);
    // An empty Description is dropped on export.
    ExpectRoundTrip<CApplicationGroup>("<ApplicationGroup Name=\"n\" Description=\"\"/>", "<ApplicationGroup Name=\"n\"/>");
}

TEST(ApplicationGroup, EveryChildIsAnApplication)
{
    CApplicationGroup group;
    // Program is not a known element name, yet it is read as an executable rather than skipped.
    ImportText(group, "<ApplicationGroup Name=\"g\"><Executable>a</Executable><WindowName>w</WindowName>"
                      "<Program>p</Program></ApplicationGroup>");
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(group.GetAt(0)->GetApplicationType(), APPLICATION_TYPE_EXECUTABLE);
    EXPECT_EQ(group.GetAt(1)->GetApplicationType(), APPLICATION_TYPE_WINDOWNAME);
    EXPECT_EQ(group.GetAt(2)->GetApplicationType(), APPLICATION_TYPE_EXECUTABLE);
    // Imported without Enable, each application dumps Enable: FALSE.
    EXPECT_EQ(Text(group.Dump()),
              "\napplication group dump:\nName: g\nDescription: "
              "\napplication element dump:\nType: APPLICATION_TYPE_EXECUTABLE\nAppName: a\nEnable: FALSE"
              "\napplication element dump:\nType: APPLICATION_TYPE_WINDOWNAME\nAppName: w\nEnable: FALSE"
              "\napplication element dump:\nType: APPLICATION_TYPE_EXECUTABLE\nAppName: p\nEnable: FALSE");
}

TEST(ApplicationGroup, ImportFailuresResetTheGroup)
{
    // Description fails with -104 and with -108; with -1 it does not fail at all, as the check
    // after the loop shows.
    struct Case
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;
    } const cases[] = {
        {Op::kGetAttribute, "Name", -1, "get application group name failed"},
        {Op::kGetAttribute, "Description", -104, "get <ApplicationGroup> description failed due to bad value"},
        {Op::kGetAttribute, "Description", -108, "get <ApplicationGroup> description failed due to bad value"},
        {Op::kOpenChild, "ApplicationGroup", 0, "get application handle failed"},
        {Op::kGetElementValue, "WindowName", -1, "fail to import"},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(kThreeApps);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CApplicationGroup group;
        const auto thrown = Catch([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        // Each case checks that the failure closed its handles, came from ApplicationGroup.cpp and
        // left the group as a new one.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "ApplicationGroup.cpp");
        EXPECT_EQ(ExportText(group), kEmpty) << c.message;
    }
    // A Description that cannot be read otherwise is left empty.
    DmPtr real = Parse(kThreeApps);
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "Description", -1);
    CApplicationGroup group;
    group.ImportFromDm(&dm, DM_ROOT_HANDLE);
    EXPECT_STREQ(group.GetDescription(), "");
    // All three applications are still imported.
    EXPECT_EQ(group.GetCount(), 3u);

    // An application without a name is traced and wrapped.
    TraceCapture trace;
    EXPECT_EQ(MessageOf([&] { ImportText(group, "<ApplicationGroup Name=\"g\"><Executable/></ApplicationGroup>"); }),
              "fail to import");
    // The application's own message is traced, and the group throws its own message.
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("Import fail!!! Application name can't be empty"), std::string::npos);
    // The group is left as a new one, and the name "g" is gone.
    EXPECT_EQ(ExportText(group), kEmpty);
}

TEST(ApplicationGroup, FailedExportLeavesTheGroupAsItWas)
{
    CApplicationGroup group;
    ImportText(group, kThreeApps);
    // The last two entries fail inside applications; the group reports both with one message of
    // its own.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ApplicationGroup", "create application group element failed"},
        {Op::kSetAttribute, "Name", "set application group name failed"},
        {Op::kSetAttribute, "Description", "set application group description failed"},
        {Op::kCreateElement, "WindowName", "fail to export to DM"},
        {Op::kCreateElement, "DllAuthentication", "fail to export to DM"},
    };
    ExpectExportFailures(group, calls);
}

TEST(ApplicationGroup, NamesAndDescriptions)
{
    CApplicationGroup group;
    group.SetName("g");
    // Null is ignored and keeps "g", while an empty string is stored.
    group.SetName(nullptr);  // ignored
    EXPECT_STREQ(group.GetName(), "g");
    group.SetName("");
    EXPECT_STREQ(group.GetName(), "");
    group.SetDescription("d");
    // Descriptions follow the same rule: null keeps "d".
    group.SetDescription(nullptr);
    EXPECT_STREQ(group.GetDescription(), "d");
}

TEST(ApplicationGroup, ListHoldsCopies)
{
    CApplicationGroup group;
    auto app = std::make_unique<CApplicationItem>();
    const CInlineString a("a");
    app->SetExecutable(&a);
    // One item is changed between insertions, and the list keeps each version as it was when
    // added. Executable a comes first, then WindowName b is appended since 6 is past the end, then
    // Executables c is put first, giving Executables, Executable, WindowName.
    group.Add(app.get());
    const CInlineString b("b");
    app->SetWindowName(&b);
    group.InsertAt(1 + 5, app.get());  // beyond the end: appended
    const CInlineString c("c");
    app->SetExecutables(&c);
    group.InsertAt(0, app.get());
    // Destroying the source leaves the three stored copies intact.
    app.reset();
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(group.GetAt(0)->GetApplicationType(), APPLICATION_TYPE_EXECUTABLES);
    EXPECT_EQ(group.GetAt(1)->GetApplicationType(), APPLICATION_TYPE_EXECUTABLE);
    EXPECT_EQ(group.GetAt(2)->GetApplicationType(), APPLICATION_TYPE_WINDOWNAME);

    // Index 3 equals the count: GetAt returns null, and RemoveAt and SetEnableAt do nothing.
    EXPECT_EQ(group.GetAt(3), nullptr);
    group.RemoveAt(3);  // ignored
    group.SetEnableAt(3, 0);  // ignored
    group.SetEnableAt(0, 0);
    int32_t enable = 7;
    // SetEnableAt stores 0 as a present value, so GetEnable returns 0, not -1.
    EXPECT_EQ(group.GetAt(0)->GetEnable(&enable), 0);
    EXPECT_EQ(enable, 0);
    // Removing index 0 shifts the Executable down to it.
    group.RemoveAt(0);
    ASSERT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(group.GetAt(0)->GetApplicationType(), APPLICATION_TYPE_EXECUTABLE);

    // A copy that fails goes on to the caller and adds nothing.
    CApplicationItem nameless;
    // The item's own exception reaches the caller unwrapped.
    EXPECT_EQ(MessageOf([&] { group.Add(&nameless); }), " Fail to set Executable!!! Application Name can't be empty!!!");
    EXPECT_EQ(group.GetCount(), 2u);
    group.RemoveAll();
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(ApplicationGroup, Copies)
{
    CApplicationGroup group;
    ImportText(group, kThreeApps);
    auto copy = CopyOf<CApplicationGroup>(group);
    copy->RemoveAt(0);
    copy->SetName("other");
    EXPECT_EQ(ExportText(group), kThreeApps);

    // A failing application empties the copy.
    CApplicationGroup withNameless;
    withNameless.SetName("n");
    // The group receives a copy of the first application of kThreeApps.
    withNameless.Add(group.GetAt(0));
    // A copy of a nameless application fails and leaves the application it was copied into reset.
    CApplicationItem empty;
    EXPECT_EQ(MessageOf([&] { withNameless.GetAt(0)->ImportFromConfig(&empty); }),
              " Fail to set Executable!!! Application Name can't be empty!!!");
    TraceCapture trace;
    // A copy failing on one application throws and resets the target: the name "other" and the
    // applications kept in it are gone.
    EXPECT_EQ(MessageOf([&] { copy->ImportFromConfig(&withNameless); }), "fail to import from another object");
    EXPECT_EQ(ExportText(*copy), kEmpty);

    // NULL is refused and changes nothing; a self-copy changes nothing.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    // Copying from itself keeps all three applications.
    group.ImportFromConfig(&group);
    EXPECT_EQ(ExportText(group), kThreeApps);
}

}  // namespace
