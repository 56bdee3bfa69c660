/*
 * Tests CTriggerCondition and CTrafficCondition. A trigger condition holds a ScreenSaverOn
 * attribute, a nested traffic condition, and LocalApplication and Times text children. A traffic
 * condition holds a host link, a service and a service group link. The tests cover round trips,
 * dump text, import failures injected through FailingDataMan, setters and copies that store
 * independent copies, and export failures that leave the condition unchanged.
 */
#include "TrafficCondition.h"
#include "TriggerCondition.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// One child of each kind, reused as the nested traffic condition in kTrigger.
const std::string kTraffic =
    "<TrafficCondition><Hosts Local=\"LAN\" Remote=\"Servers\"/><Services><RawTcp LocalPort=\"80\"/></Services>"
    "<ServiceGroupLink>Web</ServiceGroupLink></TrafficCondition>";
const std::string kTrigger = "<TriggerCondition ScreenSaverOn=\"0\">" + kTraffic +
                             "<LocalApplication>Browsers</LocalApplication><Times>Office hours</Times></TriggerCondition>";

TEST(TriggerCondition, RoundTripsWithAndWithoutItsChildren)
{
    // With every child present, with none of them, and with only Times.
    ExpectRoundTrip<CTriggerCondition>(kTrigger);
    ExpectRoundTrip<CTriggerCondition>("<TriggerCondition/>");
    ExpectRoundTrip<CTriggerCondition>("<TriggerCondition><Times>t</Times></TriggerCondition>");
    // Empty names are none; the children come in their own order.
    ExpectRoundTrip<CTriggerCondition>(
        "<TriggerCondition ScreenSaverOn=\"1\"><Times>t</Times><LocalApplication></LocalApplication>"
        "<TrafficCondition/></TriggerCondition>",
        "<TriggerCondition ScreenSaverOn=\"1\"><TrafficCondition/><Times>t</Times></TriggerCondition>");
}

TEST(TriggerCondition, Dumps)
{
    CTriggerCondition condition;
    ImportText(condition, "<TriggerCondition/>");
    // Absent fields dump as ANY. An empty nested traffic condition dumps as ANY on its own line.
    EXPECT_EQ(Text(condition.Dump()),
              "===========TriggerCondition Dump=============\nScreenSaver On:\tANY\nLocalApplication:\tANY\nTime:\tANY"
              "\nTrafficCondition:\t\nANY\n");
    ImportText(condition, kTrigger);
    ITrafficCondition* traffic = nullptr;
    ASSERT_EQ(condition.GetTrafficCondition(&traffic), 0);
    // A present traffic condition is dumped by its own Dump after a newline, followed by one more
    // newline.
    EXPECT_EQ(Text(condition.Dump()),
              "===========TriggerCondition Dump=============\nScreenSaver On:\tFALSE\nLocalApplication:\tBrowsers"
              "\nTime:\tOffice hours\nTrafficCondition:\t\n" +
                  Text(traffic->Dump()) + "\n");
}

// Each row fails one read in the trigger condition. The condition is filled first, so the reset to
// an empty condition can be seen, and no handle may stay open.
TEST(TriggerCondition, ImportFailures)
{
    const struct
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;
    } cases[] = {
        {Op::kGetAttribute, "ScreenSaverOn", DM_BAD_VALUE_FORMAT,
         "import <TriggerCondition>'s attribute ScreenSaverOn failed due to bad value"},
        {Op::kGetAttribute, "ScreenSaverOn", DM_EMPTY_VALUE,
         "import <TriggerCondition>'s attribute ScreenSaverOn failed due to bad value"},
        {Op::kGetElementValue, "LocalApplication", DM_ERROR, "get local application value failed"},
        {Op::kGetElementValue, "Times", DM_BAD_VALUE_FORMAT, "get time link value failed"},
    };
    for (const auto& c : cases)
    {
        DmPtr real = Parse(kTrigger);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CTriggerCondition condition;
        ImportText(condition, kTrigger);
        const auto thrown = Catch([&] { condition.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "TriggerCondition.cpp");
        EXPECT_EQ(ExportText(condition), "<TriggerCondition/>");
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
    // A failing traffic condition passes on; what was read before stays.
    CTriggerCondition condition;
    // A failing traffic condition passes its own message up unchanged. The expected export keeps
    // Times as well as ScreenSaverOn, so Times is read before the traffic condition.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(condition, "<TriggerCondition ScreenSaverOn=\"1\"><TrafficCondition><Services>"
                                        "<RawUdp LocalPort=\"\"/></Services></TrafficCondition>"
                                        "<Times>t</Times></TriggerCondition>");
              }),
              "invalid rawudp local port, can't be empty");
    EXPECT_EQ(ExportText(condition), "<TriggerCondition ScreenSaverOn=\"1\"><Times>t</Times></TriggerCondition>");
}

TEST(TriggerCondition, SettersAndCopies)
{
    CTriggerCondition condition;
    const int32_t off = 0;
    // ScreenSaverOn is set through a pointer, and null makes it absent.
    condition.SetScreenSaverOn(&off);
    EXPECT_EQ(ExportText(condition), "<TriggerCondition ScreenSaverOn=\"0\"/>");
    EXPECT_NE(Text(condition.Dump()).find("ScreenSaver On:\tFALSE"), std::string::npos);
    condition.SetScreenSaverOn(nullptr);
    int32_t on = 7;
    // Unlike CAction's getters, an absent ScreenSaverOn returns -2 without writing to the output,
    // so 7 stays.
    EXPECT_EQ(condition.GetScreenSaverOn(&on), -2);
    EXPECT_EQ(on, 7);
    ITrafficCondition* traffic = nullptr;
    EXPECT_EQ(condition.GetTrafficCondition(&traffic), -2);

    const CInlineString group("Browsers");
    condition.SetLocalApplication(&group);
    CInlineString out;
    EXPECT_EQ(condition.GetLocalApplication(&out), 0);
    EXPECT_EQ(Text(out), "Browsers");
    // A null name makes LocalApplication absent again.
    condition.SetLocalApplication(nullptr);
    EXPECT_EQ(condition.GetLocalApplication(&out), -2);

    // The held traffic condition is a copy.
    CTrafficCondition source;
    ImportText(source, kTraffic);
    condition.SetTrafficCondition(&source);
    // Clearing the source's hosts after the set does not touch the stored copy.
    source.SetHosts(nullptr);
    ASSERT_EQ(condition.GetTrafficCondition(&traffic), 0);
    EXPECT_EQ(ExportText(*traffic), kTraffic);
    // Setting the condition's own traffic condition back into it keeps the same content.
    condition.SetTrafficCondition(traffic);  // its own condition
    ASSERT_EQ(condition.GetTrafficCondition(&traffic), 0);
    EXPECT_EQ(ExportText(*traffic), kTraffic);
    condition.SetTrafficCondition(nullptr);
    EXPECT_EQ(condition.GetTrafficCondition(&traffic), -2);

    ImportText(condition, kTrigger);
    // A null copy source resets the trigger condition without throwing, unlike CAction and
    // CActionGroup.
    condition.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(condition), "<TriggerCondition/>");
}

TEST(TriggerCondition, FailedExportsThrowAndLeaveTheCondition)
{
    CTriggerCondition condition;
    ImportText(condition, kTrigger);
    // Every element creation, element value and attribute write has its own message, and the
    // condition must export unchanged after each failure.
    const FailingCall calls[] = {
        {Op::kCreateElement, "TriggerCondition", "create triggercondition element failed"},
        {Op::kCreateElement, "TrafficCondition", "create trafficcondition element failed"},
        {Op::kCreateElement, "LocalApplication", "create local application element failed"},
        {Op::kSetElementValue, "LocalApplication", "set local application element value failed"},
        {Op::kCreateElement, "Times", "create time link element failed"},
        {Op::kSetElementValue, "Times", "set time link element value failed"},
        {Op::kSetAttribute, "ScreenSaverOn", "set trigger condition attribute failed"},
    };
    ExpectExportFailures(condition, calls);
}

TEST(TrafficCondition, RoundTripsAndReadsTheFirstChildOfEachName)
{
    ExpectRoundTrip<CTrafficCondition>(kTraffic);
    ExpectRoundTrip<CTrafficCondition>("<TrafficCondition/>");
    // Only the first Services and the first ServiceGroupLink are read, and later elements with the
    // same name are ignored. On writing, Services always comes before ServiceGroupLink.
    ExpectRoundTrip<CTrafficCondition>(
        "<TrafficCondition><ServiceGroupLink>b</ServiceGroupLink><Services><RawUdp/></Services><Services><RawTcp/>"
        "</Services><ServiceGroupLink>c</ServiceGroupLink></TrafficCondition>",
        "<TrafficCondition><Services><RawUdp/></Services><ServiceGroupLink>b</ServiceGroupLink></TrafficCondition>");

    CTrafficCondition condition;
    // An empty condition dumps only the header, and each getter returns -2.
    EXPECT_EQ(Text(condition.Dump()), "=========TrafficCondition Dump===========\n");
    IHostLink* hosts = nullptr;
    ISrService* service = nullptr;
    IServiceGroupLink* link = nullptr;
    EXPECT_EQ(condition.GetHosts(&hosts), -2);
    EXPECT_EQ(condition.GetServices(&service), -2);
    EXPECT_EQ(condition.GetServiceGroupLink(&link), -2);
    ImportText(condition, kTraffic);
    ASSERT_EQ(condition.GetHosts(&hosts), 0);
    ASSERT_EQ(condition.GetServices(&service), 0);
    ASSERT_EQ(condition.GetServiceGroupLink(&link), 0);
    // The dump is the header followed by the host link, service and group link dumps in that
    // order.
    EXPECT_EQ(Text(condition.Dump()),
              "=========TrafficCondition Dump===========\n" + Text(hosts->Dump()) + Text(service->Dump()) +
                  Text(link->Dump()));
}

TEST(TrafficCondition, ImportFailures)
{
    // A failing host link or service passes on, keeping what was read before it.
    CTrafficCondition condition;
    // The failing service's message passes through, and Hosts, read before it, stays.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(condition, "<TrafficCondition><Hosts Local=\"a\"/><Services><RawIcmp IcmpType=\"\"/>"
                                        "</Services></TrafficCondition>");
              }),
              "icmp type is empty");
    EXPECT_EQ(ExportText(condition), "<TrafficCondition><Hosts Local=\"a\"/></TrafficCondition>");

    // A failing service group link is traced and reported as the condition's own failure; it resets.
    DmPtr real = Parse(kTraffic);
    FailingDataMan dm(real.get());
    // A ServiceGroupLink failure is traced with its own text and thrown with the condition's
    // message. The condition resets and closes every handle.
    dm.FailOn(Op::kGetElementValue, "ServiceGroupLink", DM_ERROR);
    const TraceCapture trace;
    const auto thrown = Catch([&] { condition.ImportFromDm(&dm, DM_ROOT_HANDLE); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "failed to import ServiceGroupLink from DM");
    EXPECT_EQ(thrown->file, "TrafficCondition.cpp");
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("import ServiceGroupLink failed because no character name"), std::string::npos);
    EXPECT_EQ(ExportText(condition), "<TrafficCondition/>");
    EXPECT_EQ(dm.OpenHandles(), 0);

    // Lookups the data manager answers with a bad value.
    const struct
    {
        // The number of matching OpenChild calls let through before the failure. 0 fails the Hosts
        // lookup and 1 fails the Services lookup.
        int skip;
        const char* message;
    } lookups[] = {
        {0, "get <TrafficCondition>'s sub element <Hosts> failed due to bad value"},
        {1, "get <TrafficCondition>'s sub element <Service> failed due to bad value"},
    };
    for (const auto& c : lookups)
    {
        FailingDataMan bad(real.get());
        bad.FailOn(Op::kOpenChild, "TrafficCondition", DM_BAD_VALUE_FORMAT, c.skip);
        // The condition is filled again on each pass, so every reset can be seen.
        ImportText(condition, kTraffic);
        EXPECT_EQ(MessageOf([&] { condition.ImportFromDm(&bad, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(ExportText(condition), "<TrafficCondition/>");
    }
}

TEST(TrafficCondition, SettersHoldCopies)
{
    CTrafficCondition source;
    ImportText(source, kTraffic);
    CTrafficCondition condition;
    // ImportFromConfig copies deeply. Changing the source's host link afterwards leaves this
    // condition's export unchanged.
    condition.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(condition), kTraffic);

    IHostLink* hosts = nullptr;
    ASSERT_EQ(source.GetHosts(&hosts), 0);
    const CInlineString other("Other");
    hosts->SetLocal(&other);
    EXPECT_EQ(ExportText(condition), kTraffic);

    CHostLink sourceHosts;
    const CInlineString name("a");
    sourceHosts.SetSource(&name);
    // SetHosts and SetServices store copies, and a null ServiceGroupLink removes it.
    condition.SetHosts(&sourceHosts);
    CSrService service;
    service.SetPortScan(1);
    condition.SetServices(&service);
    condition.SetServiceGroupLink(nullptr);
    EXPECT_EQ(ExportText(condition),
              "<TrafficCondition><Hosts Source=\"a\"/><Services><PortScan/></Services></TrafficCondition>");
    // As with the trigger condition, a null source resets without throwing.
    condition.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(condition), "<TrafficCondition/>");
}

TEST(TrafficCondition, FailedExportsThrowAndLeaveTheCondition)
{
    CTrafficCondition condition;
    ImportText(condition, kTraffic);
    // The ServiceGroupLink text write fails with its own message. The condition must still export
    // unchanged.
    const FailingCall calls[] = {
        {Op::kCreateElement, "TrafficCondition", "create trafficcondition element failed"},
        {Op::kCreateElement, "Hosts", "create hostlink element failed"},
        {Op::kCreateElement, "Services", "create services element failed"},
        {Op::kSetElementValue, "ServiceGroupLink", "set ServiceGroupLink character data failed"},
    };
    ExpectExportFailures(condition, calls);
}

}  // namespace
