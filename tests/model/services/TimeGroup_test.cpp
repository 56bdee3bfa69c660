/*
 * Checks CTimeGroup, a named list of time items with an optional description, and CTimeGroupZone,
 * a list of such groups. It ends with a profile fragment holding an action zone and a time zone
 * that must be written back byte for byte. Both classes import every child element whatever its
 * name, and Add, InsertAt and ImportFromConfig store deep copies, so the source can change or be
 * cleared afterwards. Failure cases make one FailingDataMan call fail, sometimes after letting
 * earlier matches pass. They check the message, the file, how many items remain and that every
 * handle was closed. A failed export must leave the object as it was.
 */
#include "ActionGroupZone.h"
#include "TimeGroup.h"
#include "TimeGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The first item carries a day list; the second has none, and none is written for it, so the group
// text is also the exact export text.
const char* const kFirst =
    "<Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" StartTime=\"08:00:*\" TimeLast=\"28800\" "
    "StartDayOfWeek=\"1-5\"/>";
const char* const kSecond = "<Time Enable=\"0\" Include=\"0\" StartDate=\"12/24/*\" StartTime=\"*:*:*\" TimeLast=\"0\"/>";
const std::string kGroup =
    std::string("<TimeGroup Name=\"GUI%GUICONFIG#TIMEGROUP#RULE1\" Description=\"office hours\">") + kFirst + kSecond +
    "</TimeGroup>";
// These are the attributes a default item writes, and the expected output wherever an item gives
// only its required attributes.
const char* const kEmptyItem = "<Time Enable=\"0\" Include=\"0\" StartDate=\"*/*/*\" StartTime=\"*:*:*\" TimeLast=\"0\"/>";

TEST(TimeGroup, RoundTrips)
{
    ExpectRoundTrip<CTimeGroup>(kGroup);
    // The name is written even when it is empty.
    ExpectRoundTrip<CTimeGroup>("<TimeGroup Name=\"\"/>");
    // An empty description is not written; every child element is a time item, whatever its name.
    ExpectRoundTrip<CTimeGroup>(
        "<TimeGroup Name=\"n\" Description=\"\"><Other Enable=\"0\" Include=\"0\" TimeLast=\"0\"/></TimeGroup>",
        std::string("<TimeGroup Name=\"n\">") + kEmptyItem + "</TimeGroup>");
}

TEST(TimeGroup, TextsTakeAnyTextButNull)
{
    CTimeGroup group;
    ImportText(group, kGroup);
    // Null is ignored and the old texts stay, while the empty string set below is accepted.
    group.SetName(nullptr);
    group.SetDescription(nullptr);
    EXPECT_STREQ(group.GetName(), "GUI%GUICONFIG#TIMEGROUP#RULE1");
    EXPECT_STREQ(group.GetDescription(), "office hours");
    group.SetName("");
    group.SetDescription("");
    group.RemoveAll();
    // With no items and an empty description, the group writes only its name and closes itself.
    EXPECT_EQ(ExportText(group), "<TimeGroup Name=\"\"/>");
}

TEST(TimeGroup, ImportFailures)
{
    struct Case
    {
        Op op;
        const char* name;
        // This is the error code the failing call returns; Description with -104 or -108 throws,
        // while -1 counts as an absent description.
        int32_t code;
        // This is how many matching calls succeed before the failing one; 1 on TimeLast lets the
        // first item read and fails the second.
        int skip;
        const char* message;  // nullptr: no failure, the description is left empty
        // Compare the TimeLast case, 0 items, with the handle case, 1 item: a failure inside an
        // item clears the whole group, while a missing child handle keeps the items read before
        // it.
        uint32_t itemsLeft;
    } const cases[] = {
        {Op::kGetAttribute, "Name", -1, 0, "get time group name failed", 0},
        {Op::kGetAttribute, "Description", -104, 0, "get <TimeGroup> attribute Description failed due to bad value", 0},
        {Op::kGetAttribute, "Description", -108, 0, "get <TimeGroup> attribute Description failed due to bad value", 0},
        {Op::kGetAttribute, "Description", -1, 0, nullptr, 2},
        {Op::kGetAttribute, "TimeLast", -1, 1, "Fail to import from profile", 0},
        // A missing handle keeps the items read before it.
        {Op::kOpenChild, "TimeGroup", 0, 1, "get time handle failed", 1},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(kGroup);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code, c.skip);
        CTimeGroup group;
        TraceCapture trace;
        const auto thrown = Catch([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        // Handles must be closed in every case, including the one that does not throw.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.name;
        EXPECT_EQ(group.GetCount(), c.itemsLeft) << c.name;
        if (c.message == nullptr)
        {
            EXPECT_FALSE(thrown);
            // With -1 the description is absent, so both items are still read and the description
            // stays empty.
            EXPECT_STREQ(group.GetDescription(), "");
            continue;
        }
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "TimeGroup.cpp");
    }

    CTimeGroup group;
    ImportText(group, kGroup);
    DmPtr real = Parse(kGroup);
    FailingDataMan dm(real.get());
    // The first child handle opens and the second fails, so only kFirst is read.
    dm.FailOn(Op::kOpenChild, "TimeGroup", 0, 1);
    EXPECT_EQ(MessageOf([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "get time handle failed");
    // The group already held both items before this import, yet only the first remains, so the
    // earlier contents are not merged back in.
    EXPECT_EQ(ExportText(group), std::string("<TimeGroup Name=\"GUI%GUICONFIG#TIMEGROUP#RULE1\" "
                                             "Description=\"office hours\">") +
                                     kFirst + "</TimeGroup>");
}

TEST(TimeGroup, FailedExportLeavesTheGroupAsItWas)
{
    CTimeGroup group;
    ImportText(group, kGroup);
    TraceCapture trace;
    const FailingCall calls[] = {
        {Op::kCreateElement, "TimeGroup", "create time group element failed"},
        {Op::kSetAttribute, "Name", "set time group name failed"},
        {Op::kSetAttribute, "Description", "set time group description failed"},
        {Op::kSetAttribute, "StartDayOfWeek", "Fail to export to profile"},
    };
    ExpectExportFailures(group, calls);
    // Every export failure leaves both items in place.
    EXPECT_EQ(group.GetCount(), 2u);
}

TEST(TimeGroup, CopyAndList)
{
    CTimeGroup group;
    ImportText(group, kGroup);
    const auto copy = CopyOf<CTimeGroup>(static_cast<const ITimeGroup&>(group));
    // Clearing the source after the copy must not touch the copy, so the copy is deep.
    group.RemoveAll();
    EXPECT_EQ(ExportText(*copy), kGroup);
    // Copying from itself must keep its contents rather than clear them.
    copy->ImportFromConfig(copy.get());
    EXPECT_EQ(ExportText(*copy), kGroup);
    EXPECT_EQ(MessageOf([&] { copy->ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(*copy), kGroup);

    // One item is reused as a template; each Add and InsertAt stores a copy of its current state,
    // so the later SetTimeLast and Reset calls do not reach the list.
    CTimeItem item;
    item.SetTimeLast(1);
    group.Add(&item);
    item.SetTimeLast(2);
    // Trace: after Add the list is [1]; index 5 is past a count of 1, so 2 is appended, giving
    // [1,2]; inserting 3 at 0 gives [3,1,2].
    group.InsertAt(5, &item);  // beyond the end: appended
    item.SetTimeLast(3);
    group.InsertAt(0, &item);
    item.Reset();
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(group.GetAt(0)->GetTimeLast(), 3);
    EXPECT_EQ(group.GetAt(1)->GetTimeLast(), 1);
    EXPECT_EQ(group.GetAt(2)->GetTimeLast(), 2);
    // An index past the end gives null here, while the zone's GetAt throws.
    EXPECT_EQ(group.GetAt(3), nullptr);

    // A failing copy leaves the list unchanged.
    EXPECT_EQ(MessageOf([&] { group.Add(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(MessageOf([&] { group.InsertAt(0, nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(group.GetCount(), 3u);

    // Index 3 equals the count, so nothing changes and nothing is thrown.
    group.SetEnableAt(3, 1);  // ignored
    group.SetEnableAt(1, 1);
    EXPECT_EQ(group.GetAt(1)->GetEnable(), 1);
    group.RemoveAt(3);  // ignored
    // Removing index 0 drops the item with 3, leaving [1,2].
    group.RemoveAt(0);
    ASSERT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(group.GetAt(0)->GetTimeLast(), 1);
}

TEST(TimeGroup, Dump)
{
    CTimeGroup group;
    ImportText(group, std::string("<TimeGroup Name=\"g\" Description=\"d\">") + kEmptyItem + "</TimeGroup>");
    // A default item dumps its wildcard date and time parts as 9999 and its flags as FALSE.
    EXPECT_EQ(Text(group.Dump()),
              "\n==============time group dump==========:\nName: g\nDescription: d"
              "\n==============time element dump==========\nEnable: FALSE\nInclude:\tFALSE"
              "\nStartDate:\t9999/9999/9999\nStartTime:\t9999:9999:9999\nTimeLast:\t0");
}

// The zone.

const std::string kZone = "<TimeGroupZone>" + kGroup + "<TimeGroup Name=\"b\"/></TimeGroupZone>";

TEST(TimeGroupZone, RoundTrips)
{
    ExpectRoundTrip<CTimeGroupZone>(kZone);
    ExpectRoundTrip<CTimeGroupZone>("<TimeGroupZone/>");
    // A child with another name is still read as a group and is written back as TimeGroup.
    ExpectRoundTrip<CTimeGroupZone>("<TimeGroupZone><Other Name=\"x\"/></TimeGroupZone>",
                                    "<TimeGroupZone><TimeGroup Name=\"x\"/></TimeGroupZone>");
}

TEST(TimeGroupZone, ListEdges)
{
    CTimeGroupZone zone;
    // Unlike the group, the zone throws for a bad index; the two messages differ in spacing and
    // are matched exactly.
    EXPECT_EQ(MessageOf([&] { zone.GetAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(0); }), "invalid index=0, max= 0");
    ImportText(zone, kZone);
    const auto thrown = Catch([&] { zone.GetAt(2); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "invalid index= 2, max=2");
    EXPECT_EQ(thrown->file, "TimeGroupZone.cpp");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(2); }), "invalid index=2, max= 2");

    CTimeGroup group;
    group.SetName("c");
    // Trace: [RULE1, b] becomes [c, RULE1, b]; index 9 is past the end, so d is appended; removing
    // index 1 gives [c, b, d].
    zone.InsertAt(0, &group);
    group.SetName("d");
    zone.InsertAt(9, &group);
    zone.RemoveAt(1);
    ASSERT_EQ(zone.GetCount(), 3u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "c");
    EXPECT_STREQ(zone.GetAt(1)->GetName(), "b");
    EXPECT_STREQ(zone.GetAt(2)->GetName(), "d");

    TraceCapture trace;
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, nullptr); }), "failed to import");
    // Each of the two refused copies is traced once, and the count stays 3.
    EXPECT_EQ(trace.Lines().size(), 2u);
    EXPECT_EQ(zone.GetCount(), 3u);
    zone.RemoveAll();
    EXPECT_EQ(zone.GetCount(), 0u);
}

TEST(TimeGroupZone, ImportAndCopyFailures)
{
    const FailingRead reads[] = {
        {Op::kOpenChild, "TimeGroupZone", -1, "failed to enum element"},
        {Op::kGetAttribute, "Enable", -1, "failed to import from DM"},
    };
    // After each failed read the zone must export as an empty zone.
    ExpectImportFailures<CTimeGroupZone>(kZone, reads, "<TimeGroupZone/>");

    CTimeGroupZone zone;
    ImportText(zone, kZone);
    // A null source throws and leaves the zone intact.
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(zone), kZone);
    const auto copy = CopyOf<CTimeGroupZone>(static_cast<const ITimeGroupZone&>(zone));
    zone.RemoveAll();
    EXPECT_EQ(ExportText(*copy), kZone);
}

TEST(TimeGroupZone, FailedExportLeavesTheZoneAsItWas)
{
    CTimeGroupZone zone;
    ImportText(zone, kZone);
    TraceCapture trace;
    const FailingCall calls[] = {
        {Op::kCreateElement, "TimeGroupZone", "create time group element failed"},
        {Op::kSetAttribute, "Description", "Fail to export to profile"},
    };
    ExpectExportFailures(zone, calls);
    EXPECT_EQ(zone.GetCount(), 2u);
}

TEST(TimeGroupZone, Dump)
{
    CTimeGroupZone zone;
    ImportText(zone, "<TimeGroupZone><TimeGroup Name=\"a\"/><TimeGroup Name=\"b\"/></TimeGroupZone>");
    // The zone dump is a header followed by each group's dump; the groups here have no items, so
    // only name and description appear.
    EXPECT_EQ(Text(zone.Dump()),
              "\ntime group zone dump:\n==============time group dump==========:\nName: a\nDescription: \n"
              "\n==============time group dump==========:\nName: b\nDescription: \n");
}

// A fragment of the profile's global groups, read and written again byte for byte.
TEST(ActionAndTimeZones, ProfileFragmentRoundTripsByteForByte)
{
    // The text includes the XML declaration, actions that give only some attributes, and a group
    // with no description, and all of it must come back unchanged.
    const std::string text =
        "<?xml version='1.0' encoding='UTF-8' ?>\n<GlobalGroups>"
        "<ActionGroupZone>"
        "<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\" Description=\"\">"
        "<Action Enable=\"1\" Alert=\"0\" LogEvent=\"1\" LogRawTraffic=\"0\" PacketProcess=\"DROP\"/></ActionGroup>"
        "<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#PASS\"><Action PacketProcess=\"PASS\"/>"
        "<Action Enable=\"1\" PacketProcess=\"ASK\" EnableConfirmOnceButton=\"1\" Notification=\"1\" "
        "EnableNotificationOnceButton=\"0\"/></ActionGroup>"
        "</ActionGroupZone>"
        "<TimeGroupZone>" +
        kGroup +
        "<TimeGroup Name=\"weekend\"><Time Enable=\"1\" Include=\"0\" StartDate=\"*/*/*\" StartTime=\"00:00:00\" "
        "TimeLast=\"86400\" StartDayOfWeek=\"6,0\"/></TimeGroup>"
        "</TimeGroupZone>"
        "</GlobalGroups>";
    DmPtr in = Parse(text);
    ASSERT_NE(in, nullptr);
    CActionGroupZone actions;
    CTimeGroupZone times;
    // The lookup finds the named zone under the root and returns its handle; the caller closes it
    // once the import is done.
    const auto zoneHandle = [&](const char* name) {
        uint32_t index = 0;
        int32_t handle = 0;
        EXPECT_EQ(in->EnumElement(DM_ROOT_HANDLE, nullptr, name, &index, &handle), DM_OK);
        return static_cast<uint32_t>(handle);
    };
    const uint32_t actionsHandle = zoneHandle("ActionGroupZone");
    actions.ImportFromDm(in.get(), actionsHandle);
    in->CloseElement(actionsHandle);
    const uint32_t timesHandle = zoneHandle("TimeGroupZone");
    times.ImportFromDm(in.get(), timesHandle);
    in->CloseElement(timesHandle);

    // A new document is built with a GlobalGroups root, and the action zone is exported before the
    // time zone so the element order matches the input.
    const auto write = [](const IActionGroupZone& a, const ITimeGroupZone& t) {
        DmPtr out(CreateDataMan());
        int32_t root = 0;
        EXPECT_EQ(out->CreateElement(DM_NEW_DOCUMENT, "GlobalGroups", &root), DM_OK);
        EXPECT_EQ(a.ExportToDm(out.get(), static_cast<uint32_t>(root)), DM_OK);
        t.ExportToDm(out.get(), static_cast<uint32_t>(root));
        CInlineString written;
        EXPECT_EQ(out->ExportToStream(written), DM_OK);
        return Text(written);
    };
    EXPECT_EQ(write(actions, times), text);
    CActionGroupZone actionsCopy;
    CTimeGroupZone timesCopy;
    // Copies made through ImportFromConfig must produce the same bytes as the imported zones.
    actionsCopy.ImportFromConfig(&actions);
    timesCopy.ImportFromConfig(&times);
    EXPECT_EQ(write(actionsCopy, timesCopy), text);
}

}  // namespace
