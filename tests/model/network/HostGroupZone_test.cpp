/*
 * Checks CHostGroupZone, a list of host groups read from and written to a <HostGroupZone> element:
 * round trips, index checks with their exact messages, removal of many indexes at once, name
 * lookup that ignores case, copies held by the list, and failure paths, where a failed import
 * leaves the zone empty, a failed export leaves it as it was, and every handle is closed either
 * way.
 */
#include "HostGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Used both as input and as the expected export, so its attribute order and self-closing groups
// are exactly what export writes.
const char* const kTwoGroups =
    "<HostGroupZone><HostGroup Name=\"Lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>"
    "<HostGroup Name=\"Web\" Description=\"d\"/></HostGroupZone>";

TEST(HostGroupZone, RoundTrips)
{
    ExpectRoundTrip<CHostGroupZone>(kTwoGroups);
    ExpectRoundTrip<CHostGroupZone>("<HostGroupZone/>");
    // Every child element is a host group, whatever its name.
    ExpectRoundTrip<CHostGroupZone>("<HostGroupZone><Other Name=\"x\"/></HostGroupZone>",
                                    "<HostGroupZone><HostGroup Name=\"x\"/></HostGroupZone>");
}

TEST(HostGroupZone, IndexesOutsideTheListThrow)
{
    CHostGroupZone zone;
    const auto thrown = Catch([&] { zone.GetAt(0); });
    ASSERT_TRUE(thrown);
    // The two messages space the '=' differently, and the exact strings are compared.
    EXPECT_EQ(thrown->message, "invalid index= 0, max=0");
    EXPECT_EQ(thrown->file, "HostGroupZone.cpp");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(0); }), "invalid index=0, max= 0");

    ImportText(zone, kTwoGroups);
    EXPECT_EQ(MessageOf([&] { zone.GetAt(2); }), "invalid index= 2, max=2");
    // 4294967295 is the largest uint32_t, the value -1 takes as an index; it is rejected rather
    // than wrapped round.
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(4294967295u); }), "invalid index=4294967295, max= 2");
    // Removing "Lan" at 0 leaves "Web" alone at index 0.
    zone.RemoveAt(0);
    ASSERT_EQ(zone.GetCount(), 1u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "Web");
}

// Removing many groups at once keeps the others in their order; indexes past the end are ignored.
TEST(HostGroupZone, RemoveAtEachKeepsTheOthersInOrder)
{
    // With a to e, indexes {1, 4, 9} remove b and e, and 9 is past the end, leaving a, c, d; {3,
    // 4} leaves a, b, c.
    struct Case
    {
        std::vector<uint32_t> indexes;
        std::vector<std::string> left;
    } const cases[] = {
        {{}, {"a", "b", "c", "d", "e"}},
        {{0, 2, 3}, {"b", "e"}},
        {{3, 4}, {"a", "b", "c"}},
        {{1, 4, 9}, {"a", "c", "d"}},
        {{7}, {"a", "b", "c", "d", "e"}},
        {{0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases)
    {
        CHostGroupZone zone;
        for (const char* name : {"a", "b", "c", "d", "e"})
        {
            // Each group is a local that ends with the loop body, so the zone must keep its own
            // copies.
            CHostGroup group;
            group.SetName(name);
            zone.Add(&group);
        }
        zone.RemoveAtEach(c.indexes);
        std::vector<std::string> left;
        for (uint32_t i = 0; i < zone.GetCount(); ++i)
            left.push_back(zone.GetAt(i)->GetName());
        // The index count tells the failing case apart.
        EXPECT_EQ(left, c.left) << c.indexes.size();
    }
}

TEST(HostGroupZone, FindIndexByNameIgnoresCase)
{
    CHostGroupZone zone;
    ImportText(zone, kTwoGroups);
    // The -5 sentinel shows the index is set on a hit (return 0) and left alone on a miss (return
    // -2).
    int32_t index = -5;
    EXPECT_EQ(zone.FindIndexByName("WEB", &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(zone.FindIndexByName("lan", &index), 0);
    EXPECT_EQ(index, 0);
    index = -5;
    EXPECT_EQ(zone.FindIndexByName("wan", &index), -2);
    EXPECT_EQ(index, -5);
}

TEST(HostGroupZone, ListHoldsCopies)
{
    CHostGroupZone zone;
    CHostGroup group;
    group.SetName("a");
    zone.Add(&group);
    group.SetName("b");
    // Inserting at 9 into a list of one appends, giving a, b; inserting c at 0 then gives c, a, b.
    // Later changes to group leave the zone's copies as they were.
    zone.InsertAt(9, &group);
    group.SetName("c");
    zone.InsertAt(0, &group);
    group.RemoveAll();
    ASSERT_EQ(zone.GetCount(), 3u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "c");
    EXPECT_STREQ(zone.GetAt(1)->GetName(), "a");
    EXPECT_STREQ(zone.GetAt(2)->GetName(), "b");

    // A copy that fails is traced and wrapped; the zone is unchanged.
    TraceCapture trace;
    // Each null copy is traced once and thrown with its own message.
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, nullptr); }), "failed to import");
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(trace.Lines().size(), 2u);
    EXPECT_EQ(zone.GetCount(), 3u);
}

TEST(HostGroupZone, ImportFailuresResetTheZone)
{
    struct Case
    {
        Op op;
        const char* name;
        int skip;
        const char* message;
    } const cases[] = {
        {Op::kOpenChild, "HostGroupZone", 1, "failed to enum element"},
        {Op::kGetAttribute, "Name", 1, "failed to import from DM"},
        {Op::kOpenChild, "HostGroup", 0, "failed to import from DM"},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(kTwoGroups);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1, c.skip);
        CHostGroupZone zone;
        EXPECT_EQ(MessageOf([&] { zone.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // The first group was read before the failure, yet the zone ends empty.
        EXPECT_EQ(zone.GetCount(), 0u) << c.message;
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
    }
}

TEST(HostGroupZone, FailedExportLeavesTheZoneAsItWas)
{
    struct Case
    {
        Op op;
        const char* name;
        const char* message;
    } const cases[] = {
        {Op::kCreateElement, "HostGroupZone", "create host group element failed"},
        {Op::kSetAttribute, "Description", "Fail to export to profile"},
        {Op::kCreateElement, "IpAddress", "Fail to export to profile"},
    };
    for (const Case& c : cases)
    {
        CHostGroupZone zone;
        ImportText(zone, kTwoGroups);
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1);
        EXPECT_EQ(MessageOf([&] { zone.ExportToDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        EXPECT_EQ(ExportText(zone), kTwoGroups);
    }
}

TEST(HostGroupZone, Copy)
{
    CHostGroupZone zone;
    ImportText(zone, kTwoGroups);
    // The cast makes CopyOf copy through IHostGroupZone.
    EXPECT_EQ(ExportText(*CopyOf<CHostGroupZone>(static_cast<const IHostGroupZone&>(zone))), kTwoGroups);
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    // A null source throws and leaves both groups in place.
    EXPECT_EQ(zone.GetCount(), 2u);

    // A group without a name, as any child of another name reads, copies as it is written.
    CHostGroupZone nameless;
    ImportText(nameless, "<HostGroupZone><HostGroup Name=\"a\"/><HostGroup/><Other/></HostGroupZone>");
    zone.ImportFromConfig(&nameless);
    EXPECT_EQ(ExportText(zone), ExportText(nameless));
    // The unnamed group and "Other" both read as groups with an empty name, so each writes Name=""
    // under the name HostGroup.
    EXPECT_EQ(ExportText(zone),
              "<HostGroupZone><HostGroup Name=\"a\"/><HostGroup Name=\"\"/><HostGroup Name=\"\"/></HostGroupZone>");
}

TEST(HostGroupZone, Dump)
{
    CHostGroupZone zone;
    EXPECT_EQ(Text(zone.Dump()), "\nhost group zone dump:");
    ImportText(zone, "<HostGroupZone><HostGroup Name=\"a\"/></HostGroupZone>");
    // An empty zone dumps only its heading; each group adds its own block with its name and
    // description, an empty description leaving nothing after the colon.
    EXPECT_EQ(Text(zone.Dump()), "\nhost group zone dump:\n============host group dump========\nName: a\nDescription: \n");
}

}  // namespace
