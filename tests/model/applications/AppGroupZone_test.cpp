/*
 * Checks CAppGroupZone, a list of CApplicationGroup objects read from and written to an
 * ApplicationGroupZone element. Each child element is imported as a group whatever its name. The
 * list holds copies, so later changes to the group passed in do not reach it. Indexes at or past
 * the count throw, and name search ignores case. A failed import closes every handle it opened and
 * empties the zone; a copy that fails part way also empties the target, while a null source leaves
 * it as it was.
 */
#include "AppGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Two groups: one with an Executable child and no Description, one with a Description and no
// children.
const char* const kTwoGroups =
    "<ApplicationGroupZone><ApplicationGroup Name=\"AllowApps\"><Executable>a.exe</Executable></ApplicationGroup>"
    "<ApplicationGroup Name=\"Web\" Description=\"d\"/></ApplicationGroupZone>";

TEST(AppGroupZone, RoundTripsAndDumps)
{
    ExpectRoundTrip<CAppGroupZone>(kTwoGroups);
    ExpectRoundTrip<CAppGroupZone>("<ApplicationGroupZone/>");
    // Every child element is a group, whatever its name.
    ExpectRoundTrip<CAppGroupZone>("<ApplicationGroupZone><ApplicationGroup Name=\"a\"/><Other Name=\"b\"/>"
                                   "</ApplicationGroupZone>",
                                   "<ApplicationGroupZone><ApplicationGroup Name=\"a\"/><ApplicationGroup Name=\"b\"/>"
                                   "</ApplicationGroupZone>");
    CAppGroupZone zone;
    ImportText(zone, "<ApplicationGroupZone><ApplicationGroup Name=\"a\"/></ApplicationGroupZone>");
    // A group with no Description still dumps the label, with nothing after it.
    EXPECT_EQ(Text(zone.Dump()), "\nApplication group zone dump:\napplication group dump:\nName: a\nDescription: \n");
}

TEST(AppGroupZone, IndexesOutsideTheListThrow)
{
    CAppGroupZone zone;
    // Index 0 is refused on an empty zone; the index must be below the count.
    const auto thrown = Catch([&] { zone.GetAt(0); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "invalid index= 0, max=0");
    EXPECT_EQ(thrown->file, "AppGroupZone.cpp");
    // The two messages differ in where their spaces fall and are compared exactly.
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(0); }), "invalid index=0, max= 0");
    ImportText(zone, kTwoGroups);
    // With two groups, index 2 equals the count and is refused.
    EXPECT_EQ(MessageOf([&] { zone.GetAt(2); }), "invalid index= 2, max=2");
    // Removing the first group moves Web down to index 0.
    zone.RemoveAt(0);
    ASSERT_EQ(zone.GetCount(), 1u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "Web");
}

TEST(AppGroupZone, FindIndexByNameIgnoresCase)
{
    CAppGroupZone zone;
    ImportText(zone, kTwoGroups);
    uint32_t index = 9;
    // Matching ignores case; the index found is written out and 0 is returned.
    EXPECT_EQ(zone.FindIndexByName("allowapps", &index), 0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(zone.FindIndexByName("WEB", &index), 0);
    EXPECT_EQ(index, 1u);
    index = 9;
    // A name that is not found returns -2 and leaves index as it was, still 9.
    EXPECT_EQ(zone.FindIndexByName("Mail", &index), -2);
    EXPECT_EQ(index, 9u);
}

TEST(AppGroupZone, ImportFailuresResetTheZone)
{
    struct Case
    {
        Op op;
        const char* name;
        const char* message;
    } const cases[] = {
        {Op::kOpenChild, "ApplicationGroupZone", "failed to enum element"},
        {Op::kGetAttribute, "Description", "failed to import from DM"},
        {Op::kGetElementValue, "Executable", "failed to import from DM"},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(kTwoGroups);
        FailingDataMan dm(real.get());
        // Attribute reads are failed with -104, the other calls with -1.
        dm.FailOn(c.op, c.name, c.op == Op::kGetAttribute ? -104 : -1);
        CAppGroupZone zone;
        ImportText(zone, kTwoGroups);
        EXPECT_EQ(MessageOf([&] { zone.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // Even failed imports must close every handle they opened, and the zone, which held two
        // groups, ends empty.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        EXPECT_EQ(zone.GetCount(), 0u) << c.message;
    }
}

TEST(AppGroupZone, FailedExportLeavesTheZoneAsItWas)
{
    CAppGroupZone zone;
    ImportText(zone, kTwoGroups);
    // Each entry names the failing operation and its target with the message the export must
    // report; the Description and Executable failures happen inside a group, and both report the
    // same text.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ApplicationGroupZone", "create application group element failed"},
        {Op::kSetAttribute, "Description", "Fail to export to profile"},
        {Op::kCreateElement, "Executable", "Fail to export to profile"},
    };
    ExpectExportFailures(zone, calls);
}

TEST(AppGroupZone, ListHoldsCopiesAndCopiesFail)
{
    CAppGroupZone zone;
    CApplicationGroup group;
    group.SetName("a");
    // The same group object is added three times under new names. The list keeps a, then b
    // appended because 7 is past the end, then c put first, giving c, a, b.
    zone.Add(&group);
    group.SetName("b");
    zone.InsertAt(7, &group);
    group.SetName("c");
    zone.InsertAt(0, &group);
    ASSERT_EQ(zone.GetCount(), 3u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "c");
    EXPECT_STREQ(zone.GetAt(2)->GetName(), "b");

    // A group holding an application that cannot be copied: a failed copy left it reset, nameless.
    CApplicationItem named;
    const CInlineString name("x");
    named.SetExecutable(&name);
    group.Add(&named);
    const CApplicationItem nameless;
    // The copy from a nameless application throws, which MessageOf absorbs. It leaves the group's
    // application reset and nameless, so the group itself can no longer be copied.
    MessageOf([&] { group.GetAt(0)->ImportFromConfig(&nameless); });
    TraceCapture trace;
    // Add and InsertAt report different messages for the same failing copy.
    EXPECT_EQ(MessageOf([&] { zone.Add(&group); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, &group); }), "failed to import");
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    // The group traces its application, the zone the group (NULL fails in the group alone).
    EXPECT_EQ(trace.Lines().size(), 5u);
    // None of the failed additions changed the count.
    EXPECT_EQ(zone.GetCount(), 3u);

    // Copies: NULL keeps the groups, a failing group empties the zone.
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(zone.GetCount(), 3u);
    CAppGroupZone copy;
    // A copy of good groups exports the same text as its source.
    copy.ImportFromConfig(&zone);
    EXPECT_EQ(ExportText(copy), ExportText(zone));
    // The second group in the zone gets the same broken application, so copying the zone now fails
    // part way.
    zone.GetAt(1)->Add(&named);
    MessageOf([&] { zone.GetAt(1)->GetAt(0)->ImportFromConfig(&nameless); });
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&zone); }), "failed to import");
    // The copy, which held three groups, is emptied rather than kept.
    EXPECT_EQ(copy.GetCount(), 0u);
}

}  // namespace
