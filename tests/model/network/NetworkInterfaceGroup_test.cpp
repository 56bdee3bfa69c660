/*
 * Tests for CNetworkInterfaceGroup, a named group with an optional description and an ordered list
 * of CNetworkInterface entries, and for CNetworkInterfaceGroupZone, an ordered list of such
 * groups. Import reads Name, then Description, then each child element, and FailingDataMan fails
 * one named call so that each stage's message can be reached. After any failed import the group
 * must hold no interfaces and no description, every data-manager handle must be closed, and
 * QorLiveClassLoaderCount must be back to zero. While a NothrowFailure is alive, creating a loader
 * or an interface fails, which checks that each list operation throws its own message.
 */
#include "NetworkInterfaceGroup.h"
#include "NetworkInterfaceGroupZone.h"

#include "NothrowFailure.h"
#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Two interfaces, one with attributes only and one with an IpAddress child, so that a round trip
// covers both shapes.
const char* const kGroup =
    "<NetworkInterfaceGroup Name=\"lan\" Description=\"office\">"
    "<NetworkInterface Include=\"1\" NetworkInterfaceType=\"VPN\"/>"
    "<NetworkInterface Include=\"0\"><IpAddress>10.0.0.1</IpAddress></NetworkInterface>"
    "</NetworkInterfaceGroup>";

// Builds an interface with the given Include. Tests use Include as a tag to tell list entries
// apart after inserts and removals.
std::unique_ptr<CNetworkInterface> Interface(int32_t include)
{
    auto ni = std::make_unique<CNetworkInterface>();
    ni->SetInclude(include);
    return ni;
}

TEST(NetworkInterfaceGroup, RoundTrips)
{
    ExpectRoundTrip<CNetworkInterfaceGroup>(kGroup);
    ExpectRoundTrip<CNetworkInterfaceGroup>("<NetworkInterfaceGroup Name=\"n\"/>");
    // A present empty description stays present.
    ExpectRoundTrip<CNetworkInterfaceGroup>("<NetworkInterfaceGroup Name=\"n\" Description=\"\"/>");
    // Every child element is an interface, whatever its name.
    ExpectRoundTrip<CNetworkInterfaceGroup>(
        "<NetworkInterfaceGroup Name=\"n\"><Stray Include=\"2\"/></NetworkInterfaceGroup>",
        "<NetworkInterfaceGroup Name=\"n\"><NetworkInterface Include=\"2\"/></NetworkInterfaceGroup>");
    // Every loader the imports created must have been released by now.
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(NetworkInterfaceGroup, ImportFailuresResetTheGroup)
{
    // code is what the failed call returns. In rows that fail kCreateElement on "-", the error
    // comes from the XML itself: a missing or empty Name, or a second NetworkInterface without
    // Include.
    struct Case
    {
        const char* xml;
        Op op;
        const char* name;
        int32_t code;
        const char* message;
    } const cases[] = {
        {"<NetworkInterfaceGroup/>", Op::kCreateElement, "-", 0,
         "get NetworkInterfaceGroup attribute Name failed, you mustn't let it be empty"},
        {"<NetworkInterfaceGroup Name=\"\"/>", Op::kCreateElement, "-", 0,
         "get NetworkInterfaceGroup attribute Name failed, you mustn't let it be empty"},
        {kGroup, Op::kGetAttribute, "Name", -1, "get NetworkInterfaceGroup attribute Name failed"},
        {kGroup, Op::kGetAttribute, "Description", -1,
         "get <CNetworkInterfaceGroup> attribute description failed due to bad value"},
        {kGroup, Op::kOpenChild, "NetworkInterfaceGroup", 0, "failed to enum NetworkInterface element"},
        {"<NetworkInterfaceGroup Name=\"n\" Description=\"d\"><NetworkInterface Include=\"1\"/><NetworkInterface/>"
         "</NetworkInterfaceGroup>",
         Op::kCreateElement, "-", 0, "failed to import NetworkInterface from DM"},
    };
    // Before each import the group gets a name, a description and one interface, so the checks
    // show what the failure cleared.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        DmPtr real = Parse(c.xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CNetworkInterfaceGroup group;
        group.SetName("kept");
        group.SetDescription("gone");
        // The temporary interface is freed at the end of this statement, yet the list is read
        // later in these tests, so the group must keep its own copy.
        group.Add(Interface(1).get());
        EXPECT_EQ(MessageOf([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // After any failure the interfaces and the description are gone, and every handle the
        // import opened has been closed.
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(group.GetDescription(), nullptr);
        EXPECT_EQ(dm.OpenHandles(), 0);
        EXPECT_EQ(QorLiveClassLoaderCount(), 0);
    }
}

TEST(NetworkInterfaceGroup, FailedExportLeavesTheGroupAsItWas)
{
    CNetworkInterfaceGroup group;
    ImportText(group, kGroup);
    // The rows fail the group element, its two attributes and then the first child's export, in
    // turn. A child's failure surfaces as the generic profile message.
    ExpectExportFailures(group, {
                                    {Op::kCreateElement, "NetworkInterfaceGroup", "create element NetworkInterfaceGroup failed"},
                                    {Op::kSetAttribute, "Name", "set NetworkInterfaceGroup attribute Name failed"},
                                    {Op::kSetAttribute, "Description", "set NetworkInterfaceGroup attribute Description failed"},
                                    {Op::kCreateElement, "NetworkInterface", "Fail to export to profile"},
                                });

    // An empty name is refused, and the interfaces and description stay.
    group.SetName("");
    // The setter accepted the empty name; only export refuses it, and nothing else in the group is
    // touched.
    EXPECT_EQ(MessageOf([&] { ExportText(group); }), "NetworkInterfaceGroup name is null");
    EXPECT_EQ(group.GetCount(), 2u);
    EXPECT_STREQ(group.GetDescription(), "office");
}

TEST(NetworkInterfaceGroup, ResetKeepsTheName)
{
    CNetworkInterfaceGroup group;
    ImportText(group, kGroup);
    // Reset clears the description and the interfaces but not the name.
    group.Reset();
    EXPECT_STREQ(group.GetName(), "lan");
    EXPECT_EQ(group.GetDescription(), nullptr);
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(NetworkInterfaceGroup, NameAndDescriptionLimits)
{
    CNetworkInterfaceGroup group;
    // 1023 bytes is the longest name accepted. 1024 bytes or null throws and leaves the previous
    // name in place.
    group.SetName(std::string(1023, 'n').c_str());
    EXPECT_EQ(std::string(group.GetName()).size(), 1023u);
    EXPECT_EQ(MessageOf([&] { group.SetName(std::string(1024, 'n').c_str()); }), " set NetworkInterfaceGroup name failed");
    EXPECT_EQ(MessageOf([&] { group.SetName(nullptr); }), " set NetworkInterfaceGroup name failed");
    EXPECT_EQ(std::string(group.GetName()).size(), 1023u);
    group.SetName("");
    EXPECT_STREQ(group.GetName(), "");

    group.SetDescription("d");
    // Unlike the name, a too-long description clears the old one before throwing. 1023 bytes is
    // accepted.
    EXPECT_EQ(MessageOf([&] { group.SetDescription(std::string(1024, 'd').c_str()); }),
              " set NetworkInterfaceGroup description failed due to bad length");
    EXPECT_EQ(group.GetDescription(), nullptr);
    group.SetDescription(std::string(1023, 'd').c_str());
    EXPECT_EQ(std::string(group.GetDescription()).size(), 1023u);
    // Null removes the description, which then reads back as nullptr. An empty string is a present
    // value (see RoundTrips).
    group.SetDescription(nullptr);
    EXPECT_EQ(group.GetDescription(), nullptr);
}

TEST(NetworkInterfaceGroup, ListEdges)
{
    CNetworkInterfaceGroup group;
    // On an empty group, index 0 is out of range both for reading and for removing.
    EXPECT_EQ(MessageOf([&] { group.GetAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { group.RemoveAt(0); }), "invalid index=0, max= 0");
    // An index past the end appends. In the empty list index 5 lands at 0, then index 1 appends
    // after it, then index 0 goes first, giving the Include order 0, 1, 2.
    group.InsertAt(5, Interface(1).get());
    group.InsertAt(1, Interface(2).get());
    group.InsertAt(0, Interface(0).get());
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(group.GetAt(0)->GetInclude(), 0);
    EXPECT_EQ(group.GetAt(2)->GetInclude(), 2);
    EXPECT_EQ(MessageOf([&] { group.GetAt(3); }), "invalid index= 3, max=3");
    // Removing the middle entry shifts the last one down to index 1.
    group.RemoveAt(1);
    EXPECT_EQ(group.GetAt(1)->GetInclude(), 2);

    // Null is refused with each operation's own message, and the count stays at 2.
    EXPECT_EQ(MessageOf([&] { group.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { group.InsertAt(0, nullptr); }), "failed to import");
    EXPECT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(NetworkInterfaceGroup, CopyAndDump)
{
    CNetworkInterfaceGroup group;
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }),
              "failed to import NetworkInterfaceGroup due to bad point");
    ImportText(group, kGroup);
    // A copy from NULL throws before any reset.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }),
              "failed to import NetworkInterfaceGroup due to bad point");
    EXPECT_EQ(group.GetCount(), 2u);
    // Copying a group onto itself keeps every value, as the export shows.
    group.ImportFromConfig(&group);
    EXPECT_EQ(ExportText(group), kGroup);

    CNetworkInterfaceGroup absent;
    absent.SetName("a");
    // An absent description stays absent in a copy instead of becoming empty.
    EXPECT_EQ(CopyOf<CNetworkInterfaceGroup>(absent)->GetDescription(), nullptr);

    CNetworkInterfaceGroup small;
    small.SetName("s");
    small.Add(Interface(1).get());
    // Dump gives the name, the description (None when absent), then each interface's own dump, and
    // a closing newline.
    EXPECT_EQ(Text(small.Dump()), "====== Halberd NetworkInterfaceGroup Dump ======\nName: s\nDescription: None" +
                                      Text(Interface(1)->Dump()) + "\n");
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

// Where no loader or no interface can be made, each operation throws its own message.
TEST(NetworkInterfaceGroup, NoMemoryThrowsTheOperationsMessage)
{
    // For each skip value, a failed Add or InsertAt leaves only the one interface already held.
    for (int skip : {0, 1})
    {
        SCOPED_TRACE(skip);
        CNetworkInterfaceGroup group;
        group.SetName("g");
        group.Add(Interface(1).get());
        NothrowFailure noMemory(skip);
        EXPECT_EQ(MessageOf([&] { group.Add(Interface(2).get()); }), "failed to add new one");
        EXPECT_EQ(MessageOf([&] { group.InsertAt(0, Interface(2).get()); }), "failed to import");
        EXPECT_EQ(group.GetCount(), 1u);
    }
    for (int skip : {0, 1})
    {
        CNetworkInterfaceGroup source;
        ImportText(source, kGroup);
        CNetworkInterfaceGroup group;
        DmPtr dm = Parse(kGroup);
        NothrowFailure noMemory(skip);
        // A failed copy or import leaves the group empty, and the failed import also drops the
        // description.
        EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(&source); }), "failed to import");
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(MessageOf([&] { group.ImportFromDm(dm.get(), DM_ROOT_HANDLE); }),
                  "failed to import NetworkInterface from DM");
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(group.GetDescription(), nullptr);
    }
    // A group without children needs no loader, so it imports all the same.
    CNetworkInterfaceGroup group;
    DmPtr childless = Parse("<NetworkInterfaceGroup Name=\"n\" Description=\"d\"/>");
    {
        NothrowFailure noMemory;
        group.ImportFromDm(childless.get(), DM_ROOT_HANDLE);
    }
    // The description shows that the import ran to its end.
    EXPECT_STREQ(group.GetDescription(), "d");
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

// Zone with the two-interface group and a bare one, so import and export go through more than one
// group.
const std::string kZone = std::string("<NetworkInterfaceGroupZone>") + kGroup +
                          "<NetworkInterfaceGroup Name=\"wan\"/></NetworkInterfaceGroupZone>";

TEST(NetworkInterfaceGroupZone, RoundTripsAndFailures)
{
    ExpectRoundTrip<CNetworkInterfaceGroupZone>(kZone);
    ExpectRoundTrip<CNetworkInterfaceGroupZone>("<NetworkInterfaceGroupZone/>");

    CNetworkInterfaceGroupZone zone;
    ImportText(zone, kZone);
    EXPECT_EQ(MessageOf([&] {
                  // The second group has no Name, so the zone import fails and leaves the zone
                  // empty.
                  ImportText(zone, "<NetworkInterfaceGroupZone><NetworkInterfaceGroup Name=\"a\"/>"
                                   "<NetworkInterfaceGroup/></NetworkInterfaceGroupZone>");
              }),
              "failed to import NetworkInterfaceGroup from DM");
    EXPECT_EQ(zone.GetCount(), 0u);

    ImportText(zone, kZone);
    // Failing the Name attribute hits the first group's export, which the zone reports with the
    // generic message.
    ExpectExportFailures(zone, {
                                   {Op::kCreateElement, "NetworkInterfaceGroupZone", "create NetworkInterfaceGroupZone element failed"},
                                   {Op::kSetAttribute, "Name", "Fail to export to profile"},
                               });
    // A null source is refused without clearing, so both groups remain.
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(zone.GetCount(), 2u);
    EXPECT_EQ(MessageOf([&] { zone.GetAt(2); }), "invalid index= 2, max=2");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(2); }), "invalid index=2, max= 2");
    // Inserting the zone's own first group past the end appends a copy at index 2.
    zone.InsertAt(9, zone.GetAt(0));
    EXPECT_STREQ(zone.GetAt(2)->GetName(), "lan");
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(zone.GetCount(), 3u);
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(NetworkInterfaceGroupZone, Dump)
{
    CNetworkInterfaceGroupZone zone;
    CNetworkInterfaceGroup group;
    group.SetName("g");
    zone.Add(&group);
    // A zone dump is its header, then each group's dump followed by a newline.
    EXPECT_EQ(Text(zone.Dump()), "====== Halberd NetworkInterfaceGroupZone Dump ======\n" + Text(group.Dump()) + "\n");
}

}  // namespace
