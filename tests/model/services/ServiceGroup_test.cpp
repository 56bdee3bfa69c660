/*
 * Tests the service group, a named element with an optional description and a list of services,
 * and the zone that lists groups. Each child element of a group holds one service, read by that
 * service's own class. The checks cover round trips, the message for each failing read or write,
 * and how a failed import empties a group. They also check what Reset keeps and the dump layout.
 * Several checks require the live class loader count and the open handle count to return to zero,
 * so failure paths must release what they acquire.
 */
#include "ServiceGroup.h"
#include "ServiceGroupZone.h"

#include "NothrowFailure.h"
#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

// The group's list, copies and limits come from the same kit piece as the network interface group's
// (tested there); these tests cover what is the service group's own.
namespace {

// Two services, each wrapped in its own Services element; the RawTcp and RawUdp inside are read by
// their own classes.
const char* const kGroup =
    "<ServiceGroup Name=\"web\" Description=\"http\"><Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>"
    "<Services><RawUdp RemotePort=\"53\"/></Services></ServiceGroup>";

TEST(ServiceGroup, RoundTrips)
{
    ExpectRoundTrip<CServiceGroup>(kGroup);
    ExpectRoundTrip<CServiceGroup>("<ServiceGroup Name=\"n\"/>");
    ExpectRoundTrip<CServiceGroup>("<ServiceGroup Name=\"n\" Description=\"\"/>");
    // The live class loader count must be back to zero once the round trips are done.
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(ServiceGroup, Messages)
{
    // Each case fails one data-manager call on the named element or attribute with code -1; where
    // the name is "-", the message comes from the xml itself.
    struct Case
    {
        const char* xml;
        Op op;
        const char* name;
        const char* message;
    } const cases[] = {
        {"<ServiceGroup/>", Op::kCreateElement, "-", "Import ServiceGroup attribute Name failed, you mustn't let it be empty"},
        {"<ServiceGroup Name=\"\"/>", Op::kCreateElement, "-",
         "Import ServiceGroup attribute Name failed, you mustn't let it be empty"},
        {kGroup, Op::kGetAttribute, "Name", "Import ServiceGroup attribute Name failed"},
        {kGroup, Op::kGetAttribute, "Description", "Import <ServiceGroup> attribute description failed due to bad value"},
        {kGroup, Op::kOpenChild, "ServiceGroup", "failed to enum element"},
        // A child of any name is read as a service; one that the service cannot read fails inside it.
        {"<ServiceGroup Name=\"n\"><Other><RawTcp LocalPort=\"\"/></Other></ServiceGroup>", Op::kCreateElement, "-",
         "failed to import from DM"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        DmPtr real = Parse(c.xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1);
        CServiceGroup group;
        // Filling the group from kGroup first lets the checks below show what a failed import
        // leaves behind.
        ImportText(group, kGroup);
        EXPECT_EQ(MessageOf([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        // Whatever step fails, the group ends with no services, no description and no handle left
        // open in the data manager.
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(group.GetDescription(), nullptr);
        EXPECT_EQ(dm.OpenHandles(), 0);
    }

    CServiceGroup group;
    ImportText(group, kGroup);
    // Failing the Services element's creation surfaces as the generic export message, not one
    // naming the element.
    ExpectExportFailures(group, {
                                    {Op::kCreateElement, "ServiceGroup", "create ServiceGroup element failed"},
                                    {Op::kSetAttribute, "Name", "Export ServiceGroup attribute Name failed"},
                                    {Op::kSetAttribute, "Description", "Export ServiceGroup attribute Description failed"},
                                    {Op::kCreateElement, "Services", "Fail to export to profile"},
                                });
    // An empty name is refused only at export time; the two services stay in the group.
    group.SetName("");
    EXPECT_EQ(MessageOf([&] { ExportText(group); }), "ServiceGroup name is null");
    EXPECT_EQ(group.GetCount(), 2u);
    // 1024 characters is too long for both the name and the description; both setter messages
    // begin with a space.
    EXPECT_EQ(MessageOf([&] { group.SetName(std::string(1024, 'n').c_str()); }), " set ServiceGroup name failed");
    EXPECT_EQ(MessageOf([&] { group.SetDescription(std::string(1024, 'd').c_str()); }),
              " set ServiceGroup description failed due to bad length");
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    // With two services, index 2 is one past the end for both GetAt and RemoveAt; the two messages
    // differ only in spacing.
    EXPECT_EQ(MessageOf([&] { group.GetAt(2); }), "invalid index= 2, max=2");
    EXPECT_EQ(MessageOf([&] { group.RemoveAt(2); }), "invalid index=2, max= 2");
    {
        // While NothrowFailure is in scope, Add throws "failed to add new one" and InsertAt throws
        // "failed to import", and the count is still 2 afterwards.
        NothrowFailure noMemory;
        EXPECT_EQ(MessageOf([&] { group.Add(group.GetAt(0)); }), "failed to add new one");
        EXPECT_EQ(MessageOf([&] { group.InsertAt(0, group.GetAt(0)); }), "failed to import");
    }
    EXPECT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(ServiceGroup, ResetAndDump)
{
    CServiceGroup group;
    ImportText(group, kGroup);
    // The dump is the header, Name and Description lines, then each service's own dump followed by
    // a newline.
    EXPECT_EQ(Text(group.Dump()), "====== ServiceGroup Dump ======\nName: web\nDescription: http\n" +
                                      Text(group.GetAt(0)->Dump()) + "\n" + Text(group.GetAt(1)->Dump()) + "\n");
    // Reset drops the description and the services but keeps the name; a missing description dumps
    // as None.
    group.Reset();
    EXPECT_STREQ(group.GetName(), "web");
    EXPECT_EQ(group.GetDescription(), nullptr);
    EXPECT_EQ(Text(group.Dump()), "====== ServiceGroup Dump ======\nName: web\nDescription: None\n");
}

TEST(ServiceGroupZone, RoundTripsMessagesAndDump)
{
    // A zone holding the two-service group and a second group with only a name.
    const std::string zoneXml = std::string("<ServiceGroupZone>") + kGroup + "<ServiceGroup Name=\"dns\"/></ServiceGroupZone>";
    ExpectRoundTrip<CServiceGroupZone>(zoneXml);
    ExpectRoundTrip<CServiceGroupZone>("<ServiceGroupZone/>");

    CServiceGroupZone zone;
    // The second group has no name, so the whole zone import fails and the first group is not kept
    // either.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(zone, "<ServiceGroupZone><ServiceGroup Name=\"a\"/><ServiceGroup/></ServiceGroupZone>");
              }),
              "failed to import ServiceGroup from DM");
    EXPECT_EQ(zone.GetCount(), 0u);
    ImportText(zone, zoneXml);
    ExpectExportFailures(zone, {
                                   {Op::kCreateElement, "ServiceGroupZone", "create ServiceGroupZone element failed"},
                                   {Op::kSetAttribute, "Name", "Fail to export to profile"},
                               });
    EXPECT_EQ(MessageOf([&] { zone.GetAt(2); }), "invalid index= 2, max=2");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(2); }), "invalid index=2, max= 2");
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    // The zone dump is its header followed by each group's dump and a newline, with no lines of
    // its own.
    EXPECT_EQ(Text(zone.Dump()), "====== ServiceGroupZone Dump ======\n" + Text(zone.GetAt(0)->Dump()) + "\n" +
                                     Text(zone.GetAt(1)->Dump()) + "\n");
}

}  // namespace
