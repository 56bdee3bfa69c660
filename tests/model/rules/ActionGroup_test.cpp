/*
 * Tests CActionGroup and CActionGroupZone through the rbtest kit. Objects are filled from XML
 * text, written back, copied, edited as lists and dumped. FailingDataMan wraps a parsed document
 * and fails one chosen operation with a given code, so each failure path can be reached. Each
 * failure test checks the thrown message and source file. It also checks what is left afterwards:
 * a reset object, a partial import, or an object that export and copy have not changed.
 */
#include "ActionGroup.h"
#include "ActionGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// A description and two actions, so the failure tables below can reach the Name and Description
// attributes, the child actions, and an attribute inside the second action.
const char* const kGroup =
    "<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\" Description=\"block\">"
    "<Action Enable=\"1\" PacketProcess=\"DROP\"/><Action LogRawTraffic=\"1\"/></ActionGroup>";

TEST(ActionGroup, RoundTrips)
{
    // With one argument the export must equal the input. The two-argument form below gives the
    // expected export.
    ExpectRoundTrip<CActionGroup>(kGroup);
    // Name is written even when it is empty.
    ExpectRoundTrip<CActionGroup>("<ActionGroup Name=\"\"/>");
    // An imported empty description is present and written again.
    ExpectRoundTrip<CActionGroup>("<ActionGroup Name=\"n\" Description=\"\"/>");
    // Every child element is an action, whatever its name.
    ExpectRoundTrip<CActionGroup>("<ActionGroup Name=\"n\"><Stray Alert=\"1\"/><Other/></ActionGroup>",
                                  "<ActionGroup Name=\"n\"><Action Alert=\"1\"/><Action/></ActionGroup>");
}

// A description counts as present only after import or copy. SetDescription on a new group stores
// nothing visible: GetDescription returns -2 and the export has no Description.
TEST(ActionGroup, DescriptionPresenceComesOnlyFromImportAndCopy)
{
    CActionGroup group;
    group.SetDescription("text");
    CInlineString out("old");
    // A -2 result still clears the output: "old" becomes "".
    EXPECT_EQ(group.GetDescription(&out), -2);
    EXPECT_EQ(Text(out), "");
    EXPECT_EQ(ExportText(group), "<ActionGroup Name=\"\"/>");
    EXPECT_EQ(Text(group.Dump()), "\nActionGroup dump:\nName: \nDescription: None");
    // A null output pointer gives -1 instead of a throw.
    EXPECT_EQ(group.GetDescription(nullptr), -1);

    // An empty imported value still makes the description present, so the SetDescription call
    // afterwards is exported.
    ImportText(group, "<ActionGroup Name=\"g\" Description=\"\"/>");
    EXPECT_EQ(group.GetDescription(&out), 0);
    EXPECT_EQ(Text(out), "");
    group.SetDescription("now");
    EXPECT_EQ(ExportText(group), "<ActionGroup Name=\"g\" Description=\"now\"/>");
    // A copy taken through the const interface carries both the value and its presence.
    EXPECT_EQ(ExportText(*CopyOf<CActionGroup>(static_cast<const IActionGroup&>(group))),
              "<ActionGroup Name=\"g\" Description=\"now\"/>");
    // Reset goes back to a new group's state, with an empty Name and no Description.
    group.Reset();
    EXPECT_EQ(ExportText(group), "<ActionGroup Name=\"\"/>");
}

// Both setters accept 1023 bytes and reject 1024 bytes or null with their own message, and a
// rejected call changes nothing.
TEST(ActionGroup, SettersTakeAtMost1023Bytes)
{
    struct Case
    {
        // A pointer to a member setter lets one loop drive SetName and SetDescription.
        void (IActionGroup::*set)(const char*);
        const char* message;
    } const cases[] = {
        {&IActionGroup::SetName, " set group name failed"},
        {&IActionGroup::SetDescription, " set group description failed"},
    };
    const std::string longest(1023, 'n');
    const std::string tooLong(1024, 'x');
    for (const Case& c : cases)
    {
        CActionGroup group;
        // The import makes Description present first. Without it, the description setter's value
        // would never be exported and the find below would fail.
        ImportText(group, "<ActionGroup Name=\"g\" Description=\"d\"/>");
        (group.*c.set)(longest.c_str());
        const std::string accepted = ExportText(group);
        EXPECT_NE(accepted.find(longest), std::string::npos);
        // Catch runs the lambda and returns the thrown error's message and file, or nothing if no
        // error was thrown.
        const auto thrown = Catch([&] { (group.*c.set)(tooLong.c_str()); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "ActionGroup.cpp");
        EXPECT_EQ(MessageOf([&] { (group.*c.set)(nullptr); }), c.message);
        // After the 1024-byte and null calls, the export still matches the state accepted with
        // 1023 bytes.
        EXPECT_EQ(ExportText(group), accepted);
    }
}

TEST(ActionGroup, ImportFailuresResetTheGroup)
{
    // Each row gives the operation to fail, the name it is called with, the code to return, and
    // the expected message. Description codes -104 and -108 give the same bad-value message. A
    // failure inside an action surfaces as the group's generic "Fail to import from profile".
    const FailingRead reads[] = {
        {Op::kGetAttribute, "Name", -1, "get action group name failed"},
        {Op::kGetAttribute, "Description", -104, "get action group description failed due to bad group description value"},
        {Op::kGetAttribute, "Description", -108, "get action group description failed due to bad group description value"},
        {Op::kOpenChild, "ActionGroup", 0, "get action handle failed"},
        {Op::kGetAttribute, "LogRawTraffic", -104, "Fail to import from profile"},
    };
    // The third argument is the export expected after every failure, which here is a fully reset
    // group.
    ExpectImportFailures<CActionGroup>(kGroup, reads, "<ActionGroup Name=\"\"/>");

    // Any other failure leaves the description absent.
    DmPtr real = Parse(kGroup);
    FailingDataMan dm(real.get());
    // -1 is neither -104 nor -108, so no error is thrown. The description stays absent and the
    // name and actions are still read.
    dm.FailOn(Op::kGetAttribute, "Description", -1);
    CActionGroup read;
    read.ImportFromDm(&dm, DM_ROOT_HANDLE);
    EXPECT_EQ(ExportText(read),
              "<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\"><Action Enable=\"1\" "
              "PacketProcess=\"DROP\"/><Action LogRawTraffic=\"1\"/></ActionGroup>");

    // The failing action's own message goes to the trace.
    TraceCapture trace;
    // The trace gets the action's detailed message, and the group throws only its own generic
    // text.
    CActionGroup group;
    EXPECT_EQ(MessageOf([&] { ImportText(group, "<ActionGroup Name=\"g\"><Action Alert=\"x\"/></ActionGroup>"); }),
              "Fail to import from profile");
    // Exactly one trace line, so the failure is not traced twice.
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("import action faild due to bad alert value in the profile"), std::string::npos);
}

TEST(ActionGroup, FailedExportLeavesTheGroupAsItWas)
{
    CActionGroup group;
    ImportText(group, kGroup);
    // The LogRawTraffic row fails inside the second action. As with import, an action's export
    // failure is reported under the group's generic message.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ActionGroup", "create action group element failed"},
        {Op::kSetAttribute, "Name", "set action group name failed"},
        {Op::kSetAttribute, "Description", "set action group description failed"},
        {Op::kSetAttribute, "LogRawTraffic", "Fail to export to profile"},
    };
    // ExpectExportFailures runs each failing call and expects the message, with the group's export
    // unchanged afterwards.
    ExpectExportFailures(group, calls);
}

TEST(ActionGroup, CopyFailures)
{
    CActionGroup group;
    ImportText(group, kGroup);
    // A null source throws and leaves the group as it was. Importing from itself also leaves it
    // unchanged.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), " Import config failed");
    EXPECT_EQ(ExportText(group), kGroup);
    group.ImportFromConfig(&group);
    EXPECT_EQ(ExportText(group), kGroup);

    // Names and descriptions longer than the setters take import, and copy as they are written.
    for (const std::string& xml : {"<ActionGroup Name=\"" + std::string(1024, 'n') + "\"/>",
                                   "<ActionGroup Name=\"n\" Description=\"" + std::string(1024, 'd') + "\"/>"})
        ExpectRoundTrip<CActionGroup>(xml);
}

// Add and InsertAt store copies, so later edits and the final Reset of action do not touch the
// stored entries. Trace: Add gives [A]. After ASK is set, InsertAt(5) appends: [A, A+ASK]. After
// Notification is set, InsertAt(0) gives [A+ASK+N, A, A+ASK].
TEST(ActionGroup, ListHoldsCopies)
{
    CActionGroup group;
    CAction action;
    action.SetAlert(1);
    group.Add(&action);
    action.SetPacketProcess(PACKET_PROCESS_ASK);
    group.InsertAt(5, &action);  // beyond the end: appended
    action.SetNotification(1);
    group.InsertAt(0, &action);
    // A null insert is ignored silently, while a null Add throws.
    group.InsertAt(0, nullptr);  // nothing
    EXPECT_EQ(MessageOf([&] { group.Add(nullptr); }), " add action failed");
    action.Reset();
    EXPECT_EQ(ExportText(group),
              "<ActionGroup Name=\"\"><Action Alert=\"1\" PacketProcess=\"ASK\" Notification=\"1\"/>"
              "<Action Alert=\"1\"/><Action Alert=\"1\" PacketProcess=\"ASK\"/></ActionGroup>");

    // An index equal to the count gives nullptr here, while the zone throws.
    EXPECT_EQ(group.GetAt(3), nullptr);
    // RemoveAt and SetEnableAt ignore an out-of-range index.
    group.RemoveAt(3);  // ignored
    group.SetEnableAt(3, 0);
    // Index 1 is the plain Alert action. After RemoveAt(0) it becomes first, with Enable="0".
    group.SetEnableAt(1, 0);
    group.RemoveAt(0);
    EXPECT_EQ(ExportText(group),
              "<ActionGroup Name=\"\"><Action Enable=\"0\" Alert=\"1\"/><Action Alert=\"1\" PacketProcess=\"ASK\"/>"
              "</ActionGroup>");
    // RemoveAll leaves an empty list with a count of zero.
    group.RemoveAll();
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(ActionGroup, Dump)
{
    CActionGroup group;
    ImportText(group, "<ActionGroup Name=\"g\" Description=\"d\"><Action PacketProcess=\"DENY\"/></ActionGroup>");
    // The DENY code dumps as REJECT. Attributes that were never set dump their defaults, with
    // Enable TRUE.
    EXPECT_EQ(Text(group.Dump()),
              "\nActionGroup dump:\nName: g\nDescription: d"
              "\nAction attribute dump:\nEnable: TRUE\nAlert: FALSE\nEnableConfirmOnceButton: FALSE"
              "\nEnableNotificationOnceButton: FALSE\nlogEvent: FALSE\nLogRawTraffic: FALSE\nNotification: FALSE"
              "\nPacket Processing: REJECT\n");
}

// The zone.

const char* const kZone =
    "<ActionGroupZone><ActionGroup Name=\"a\"><Action Alert=\"1\"/></ActionGroup>"
    "<ActionGroup Name=\"b\" Description=\"\"/></ActionGroupZone>";

// A zone reads every child as an ActionGroup whatever the element name, and writes it back as
// ActionGroup.
TEST(ActionGroupZone, RoundTrips)
{
    ExpectRoundTrip<CActionGroupZone>(kZone);
    ExpectRoundTrip<CActionGroupZone>("<ActionGroupZone/>");
    ExpectRoundTrip<CActionGroupZone>("<ActionGroupZone><Other Name=\"x\"/></ActionGroupZone>",
                                      "<ActionGroupZone><ActionGroup Name=\"x\"/></ActionGroupZone>");
}

// Out-of-range indexes throw in the zone, and the message reports the count as max. The spacing
// differs between the GetAt and RemoveAt messages, and the tests pin both.
TEST(ActionGroupZone, IndexesOutsideTheListThrow)
{
    CActionGroupZone zone;
    EXPECT_EQ(MessageOf([&] { zone.GetAt(0); }), "invalid index= 0, max=0");
    ImportText(zone, kZone);
    const auto thrown = Catch([&] { zone.GetAt(2); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "invalid index= 2, max=2");
    EXPECT_EQ(thrown->file, "ActionGroupZone.cpp");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(2); }), "invalid index=2, max= 2");
    // Removing index 0 shifts "b" down to index 0.
    zone.RemoveAt(0);
    ASSERT_EQ(zone.GetCount(), 1u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "b");
}

// The zone also stores copies. Trace: Add gives [a]. InsertAt(4) is beyond the end and appends b:
// [a, b]. InsertAt(0) gives [c, a, b].
TEST(ActionGroupZone, ListHoldsCopiesAndFailedCopiesChangeNothing)
{
    CActionGroupZone zone;
    CActionGroup group;
    group.SetName("a");
    zone.Add(&group);
    group.SetName("b");
    zone.InsertAt(4, &group);
    group.SetName("c");
    zone.InsertAt(0, &group);
    ASSERT_EQ(zone.GetCount(), 3u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "c");
    EXPECT_STREQ(zone.GetAt(2)->GetName(), "b");

    TraceCapture trace;
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, nullptr); }), "failed to import");
    // Each rejected null writes one trace line and also throws, and the count stays at 3.
    EXPECT_EQ(trace.Lines().size(), 2u);
    EXPECT_EQ(zone.GetCount(), 3u);
    zone.RemoveAll();
    EXPECT_EQ(zone.GetCount(), 0u);
}

TEST(ActionGroupZone, ImportAndCopyFailuresLeaveTheZoneEmpty)
{
    // Failing the zone's child enumeration and a bad Alert deep inside a group's action both reset
    // the zone to empty, each with the zone's own message.
    const FailingRead reads[] = {
        {Op::kOpenChild, "ActionGroupZone", -1, "failed to enum element"},
        {Op::kGetAttribute, "Alert", -108, "failed to import from DM"},
    };
    ExpectImportFailures<CActionGroupZone>(kZone, reads, "<ActionGroupZone/>");

    CActionGroupZone zone;
    ImportText(zone, kZone);
    // A null copy source throws and leaves the zone as it was.
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(zone), kZone);

    // A name longer than the 1024-byte setter limit still imports beside a normal group and
    // round-trips.
    const std::string longName =
        "<ActionGroupZone><ActionGroup Name=\"ok\"/><ActionGroup Name=\"" + std::string(1024, 'n') + "\"/></ActionGroupZone>";
    ExpectRoundTrip<CActionGroupZone>(longName);
}

TEST(ActionGroupZone, FailingGroupExportPassesOnAndChangesNothing)
{
    CActionGroupZone zone;
    ImportText(zone, kZone);
    DmPtr real = NewDocument();
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kCreateElement, "ActionGroup", -1, 1);  // the second group
    // The group's own message and file pass through the zone unchanged.
    const auto thrown = Catch([&] { zone.ExportToDm(&dm, DM_ROOT_HANDLE); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "create action group element failed");
    EXPECT_EQ(thrown->file, "ActionGroup.cpp");
    // No data-manager handle is left open after the throw.
    EXPECT_EQ(dm.OpenHandles(), 0);
    EXPECT_EQ(ExportText(zone), kZone);

    // Failing to create the zone element reuses the text "create action group element failed".
    const FailingCall calls[] = {{Op::kCreateElement, "ActionGroupZone", "create action group element failed"}};
    ExpectExportFailures(zone, calls);
}

TEST(ActionGroupZone, Dump)
{
    CActionGroupZone zone;
    ImportText(zone, "<ActionGroupZone><ActionGroup Name=\"G\"/></ActionGroupZone>");
    // The zone header comes first, followed by each group's dump. A group without a description
    // shows None.
    EXPECT_EQ(Text(zone.Dump()), "\naction group zone dump:\nActionGroup dump:\nName: G\nDescription: None\n");
}

}  // namespace
