/*
 * Exercises the global group container. It always holds six required zones and may hold three
 * optional zones, which exist only after an import or a setter. Realistic zone texts are joined
 * into whole documents to check byte-exact round trips, zone order on export, resets after missing
 * or failing zones and failed copies, deep copies, the optional-zone setters and export failures.
 * Failing nothrow allocations in the constructor show how the object behaves when zones are
 * missing. QorLiveClassLoaderCount tracks the class loaders the object creates and releases.
 */
#include "HalberdGlobalGroup.h"

#include "NothrowFailure.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Realistic content for every zone, each as its zone writes it.
const std::string kActionZone =
    "<ActionGroupZone><ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\" Description=\"\">"
    "<Action Enable=\"1\" Alert=\"0\" LogEvent=\"1\" LogRawTraffic=\"0\" PacketProcess=\"DROP\"/></ActionGroup>"
    "<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#PASS\"><Action PacketProcess=\"PASS\"/></ActionGroup>"
    "</ActionGroupZone>";
const std::string kAppZone =
    "<ApplicationGroupZone><ApplicationGroup Name=\"AllowApps\"><Executable>a.exe</Executable></ApplicationGroup>"
    "<ApplicationGroup Name=\"Browsers\" Description=\"web\"/></ApplicationGroupZone>";
const std::string kHostZone =
    "<HostGroupZone><HostGroup Name=\"Lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>"
    "<HostGroup Name=\"Web\" Description=\"d\"/></HostGroupZone>";
const std::string kRuleZone =
    "<SecurityRuleGroupZone><SecurityRuleGroup Name=\"Base rules\" Description=\"Caf&#233;\">"
    "<SecurityRule Name=\"tcp\" Enable=\"1\" Id=\"00112233445566778899aabbccddeeff\" Priority=\"10\" Severity=\"3\">"
    "<TriggerCondition ScreenSaverOn=\"0\"><TrafficCondition><Hosts Local=\"Lan\" Remote=\"Web\"/>"
    "<Services><RawTcp LocalPort=\"8080\" IncomingCall=\"0\"/></Services></TrafficCondition>"
    "<LocalApplication>Browsers</LocalApplication><Times>Office hours</Times></TriggerCondition>"
    "<Actions>GUI%GUICONFIG#ACTIONGROUP#BLOCKALL</Actions></SecurityRule></SecurityRuleGroup></SecurityRuleGroupZone>";
const std::string kSettingZone =
    "<SecuritySettingZone><SecuritySetting Name=\"Office\" MatchedRuleIdInTrafficLog=\"1\" EnableBackTracing=\"0\" "
    "EnableIds=\"1\" EnableLocalAppBlockingNotification=\"1\"><DriverLevelProtection Enable=\"1\"/>"
    "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>Base rules</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI><UserNotification Enable=\"1\" Sound=\"0\"/></SecuritySetting>"
    "<SecuritySetting Name=\"Home\" MatchedRuleIdInTrafficLog=\"0\" EnableBackTracing=\"1\" "
    "EnableLocalAppBlockingNotification=\"0\"><DriverLevelProtection/>"
    "<NetAppFileProtectionAlert ActionGroupName=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\"/></SecuritySetting>"
    "</SecuritySettingZone>";
const std::string kTimeZone =
    "<TimeGroupZone><TimeGroup Name=\"Office hours\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" "
    "StartTime=\"08:00:*\" TimeLast=\"28800\" StartDayOfWeek=\"1-5\"/></TimeGroup></TimeGroupZone>";
const std::string kInterfaceZone =
    "<NetworkInterfaceGroupZone><NetworkInterfaceGroup Name=\"lan\" Description=\"office\">"
    "<NetworkInterface Include=\"1\" NetworkInterfaceType=\"VPN\"/></NetworkInterfaceGroup></NetworkInterfaceGroupZone>";
const std::string kServiceZone =
    "<ServiceGroupZone><ServiceGroup Name=\"web\" Description=\"http\"><Services><RawTcp LocalPort=\"80\" "
    "IncomingCall=\"0\"/></Services></ServiceGroup></ServiceGroupZone>";
const std::string kArbitrationZone =
    "<ArbitrationRuleGroupZone><ArbitrationRuleGroup Name=\"g\" Description=\"d\">"
    "<ArbitrationRule Name=\"a\" Priority=\"1\" Feature=\"0x1\" Action=\"CLIENT\"/></ArbitrationRuleGroup>"
    "</ArbitrationRuleGroupZone>";

// The six required zones in the order the container exports them.
const std::string kRequired = kActionZone + kAppZone + kHostZone + kRuleZone + kSettingZone + kTimeZone;
// The optional zones are exported after the required ones, in this order.
const std::string kAll = "<GlobalGroups>" + kRequired + kInterfaceZone + kServiceZone + kArbitrationZone + "</GlobalGroups>";
// The export of a new or reset object: six empty required zones and no optional ones.
const std::string kEmpty =
    "<GlobalGroups><ActionGroupZone/><ApplicationGroupZone/><HostGroupZone/><SecurityRuleGroupZone/>"
    "<SecuritySettingZone/><TimeGroupZone/></GlobalGroups>";

std::string Groups(const std::string& zones)
{
    return "<GlobalGroups>" + zones + "</GlobalGroups>";
}

TEST(HalberdGlobalGroup, NewObjectHoldsSixEmptyZonesAndALoader)
{
    // The constructor makes two class loaders and the destructor releases both, so the count
    // returns to `loaders` once the block ends.
    const int32_t loaders = QorLiveClassLoaderCount();
    {
        CHalberdGlobalGroup groups;
        EXPECT_EQ(ExportText(groups), kEmpty);
        EXPECT_EQ(groups.GetNetworkInterfaceGroupZone(), nullptr);
        EXPECT_EQ(groups.GetServiceGroupZone(), nullptr);
        EXPECT_EQ(groups.GetArbitrationRuleGroupZone(), nullptr);
        // Dump is a header followed by each required zone's own dump, in export order.
        EXPECT_EQ(Text(groups.Dump()),
                  "===========Global Group Dump==========\n" + Text(groups.GetActionGroupZone()->Dump()) +
                      Text(groups.GetApplicationGroupZone()->Dump()) + Text(groups.GetHostGroupZone()->Dump()) +
                      Text(groups.GetSecurityRuleGroupZone()->Dump()) +
                      Text(groups.GetSecuritySettingZone()->Dump()) + Text(groups.GetTimeGroupZone()->Dump()));
        // Its own loader and its security-setting zone's.
        EXPECT_EQ(QorLiveClassLoaderCount(), loaders + 2);
        std::unique_ptr<IHalberdGlobalGroup> made(groups.CreateNew());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ExportText(*made), kEmpty);
    }
    EXPECT_EQ(QorLiveClassLoaderCount(), loaders);
}

TEST(HalberdGlobalGroup, AllNineZonesRoundTripByteForByte)
{
    // The expected text includes the XML declaration line that ExportToStream writes, so the
    // comparison is byte for byte.
    const std::string text = "<?xml version='1.0' encoding='UTF-8' ?>\n" + kAll;
    DmPtr in = Parse(text);
    ASSERT_NE(in, nullptr);
    CHalberdGlobalGroup groups;
    groups.ImportFromDm(in.get(), DM_ROOT_HANDLE);
    DmPtr out(CreateDataMan());
    ASSERT_NE(out, nullptr);
    groups.ExportToDm(out.get(), DM_NEW_DOCUMENT);
    CInlineString written;
    ASSERT_EQ(out->ExportToStream(written), DM_OK);
    EXPECT_EQ(Text(written), text);
    ExpectRoundTrip<CHalberdGlobalGroup>(kAll);

    // Any order of the zones reads the same; only the first of each name counts, other names are ignored.
    ExpectRoundTrip<CHalberdGlobalGroup>(
        Groups("<Note/>" + kArbitrationZone + kTimeZone + kServiceZone + kSettingZone + "<HostGroupZone/>" + kRuleZone +
               kHostZone + kInterfaceZone + kAppZone + kActionZone + "<TimeGroupZone/>"),
        Groups(kActionZone + kAppZone + "<HostGroupZone/>" + kRuleZone + kSettingZone + kTimeZone + kInterfaceZone +
               kServiceZone + kArbitrationZone));
    // An optional zone element makes its zone, whatever it holds.
    ExpectRoundTrip<CHalberdGlobalGroup>(Groups(kRequired + "<ServiceGroupZone/>"));
}

// Each case removes one required zone from kAll. The object starts filled, so the check for kEmpty
// shows that the failed import reset it.
TEST(HalberdGlobalGroup, MissingRequiredZoneLeavesTheObjectReset)
{
    const struct
    {
        const std::string& zone;
        const char* message;
    } cases[] = {
        {kSettingZone, "import HALBERD_SECURITYSETTING_ZONE element failed"},
        {kAppZone, "import QOR_APPGROUP_ZONE element failed"},
        {kActionZone, "import QOR_ACTIONGROUP_ZONE element failed"},
        {kRuleZone, "import QOR_SECURITYRULEGROUP_ZONE element failed"},
        {kHostZone, "import QOR_HOSTGROUP_ZONE element failed"},
        {kTimeZone, "import QOR_TIMEGROUP_ZONE element failed"},
    };
    for (const auto& entry : cases)
    {
        std::string xml = kAll;
        // Each zone text occurs once in kAll, so erasing at the first match removes exactly that
        // zone.
        xml.erase(xml.find(entry.zone), entry.zone.size());
        CHalberdGlobalGroup groups;
        ImportText(groups, kAll);
        EXPECT_EQ(MessageOf([&] { ImportText(groups, xml); }), entry.message);
        EXPECT_EQ(ExportText(groups), kEmpty);
    }
}

// The bad zone is placed before the required zones. The thrown message is the container's, and the
// zone's own reason goes to the trace.
TEST(HalberdGlobalGroup, FailingZoneImportLeavesTheObjectReset)
{
    const struct
    {
        std::string zone;
        const char* message;
        const char* traced;
    } cases[] = {
        {"<SecuritySettingZone><SecuritySetting/></SecuritySettingZone>", "fail to import security setting zone from DM",
         "get securitysetting_atrribute_matchedruleid failed"},
        {"<TimeGroupZone><TimeGroup Name=\"t\"><Time Enable=\"on\"/></TimeGroup></TimeGroupZone>",
         "fail to import timegroup zone from DM", nullptr},
        {"<NetworkInterfaceGroupZone><NetworkInterfaceGroup/></NetworkInterfaceGroupZone>",
         "fail to import NetworkInterfaceGroupZone from DM", nullptr},
        {"<ServiceGroupZone><ServiceGroup/></ServiceGroupZone>", "fail to import ServiceGroupZone from DM", nullptr},
        {"<ArbitrationRuleGroupZone><ArbitrationRuleGroup/></ArbitrationRuleGroupZone>",
         "fail to import ArbitraionRuleGroupZone from DM", nullptr},
    };
    for (const auto& entry : cases)
    {
        CHalberdGlobalGroup groups;
        ImportText(groups, kAll);
        TraceCapture trace;
        const std::string xml = Groups(entry.zone + kRequired);
        EXPECT_EQ(MessageOf([&] { ImportText(groups, xml); }), entry.message);
        EXPECT_EQ(ExportText(groups), kEmpty);
        ASSERT_FALSE(trace.Lines().empty()) << entry.message;
        if (entry.traced != nullptr)
        {
            EXPECT_NE(trace.Lines()[0].find(entry.traced), std::string::npos);
        }
    }
    // No memory for an optional zone fails the same way.
    CHalberdGlobalGroup groups;
    // Dropping the last 15 characters removes "</GlobalGroups>", so the interface zone is inserted
    // before the closing tag.
    DmPtr dm = Parse(kEmpty.substr(0, kEmpty.size() - 15) + kInterfaceZone + "</GlobalGroups>");
    NothrowFailure noMemory;
    EXPECT_EQ(MessageOf([&] { groups.ImportFromDm(dm.get(), DM_ROOT_HANDLE); }),
              "fail to import NetworkInterfaceGroupZone from DM");
}

// The setters store deep copies. A failed setter leaves the object unchanged, unlike a failed
// ImportFromConfig.
TEST(HalberdGlobalGroup, OptionalZoneSetters)
{
    CHalberdGlobalGroup source;
    ImportText(source, kAll);
    CHalberdGlobalGroup groups;
    groups.SetServiceGroupZone(source.GetServiceGroupZone());
    groups.SetNetworkInterfaceGroupZone(source.GetNetworkInterfaceGroupZone());
    groups.SetArbitrationRuleGroupZone(source.GetArbitrationRuleGroupZone());
    const std::string optional = kInterfaceZone + kServiceZone + kArbitrationZone;
    EXPECT_EQ(ExportText(groups), kEmpty.substr(0, kEmpty.size() - 15) + optional + "</GlobalGroups>");
    // Copies: the source's zone can change or go.
    source.GetServiceGroupZone()->RemoveAll();
    source.SetServiceGroupZone(nullptr);
    // The copy survives after the source's zone is emptied and removed.
    EXPECT_NE(groups.GetServiceGroupZone(), nullptr);

    // Given its own zone, a setter keeps an equal copy.
    const std::string before = ExportText(groups);
    // Setting a zone from itself must copy before it replaces, because the export is equal
    // afterwards.
    groups.SetArbitrationRuleGroupZone(groups.GetArbitrationRuleGroupZone());
    EXPECT_EQ(ExportText(groups), before);

    // A copy that fails (no memory for a service group's loader) leaves the object as it was.
    CHalberdGlobalGroup other;
    ImportText(other, kAll);
    {
        NothrowFailure noMemory(1);
        EXPECT_EQ(MessageOf([&] { groups.SetServiceGroupZone(other.GetServiceGroupZone()); }), "failed to import");
    }
    EXPECT_EQ(ExportText(groups), before);

    // A null zone removes the optional zone, so its element disappears from the export.
    groups.SetArbitrationRuleGroupZone(nullptr);
    EXPECT_EQ(groups.GetArbitrationRuleGroupZone(), nullptr);
    EXPECT_EQ(ExportText(groups).find("ArbitrationRuleGroupZone"), std::string::npos);
    // Reset drops the remaining optional zones as well.
    groups.Reset();
    EXPECT_EQ(ExportText(groups), kEmpty);
}

TEST(HalberdGlobalGroup, Copies)
{
    CHalberdGlobalGroup source;
    ImportText(source, kAll);
    CHalberdGlobalGroup copy;
    copy.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(copy), kAll);
    // The copy is deep: clearing its host zone leaves the source's kAll export intact.
    copy.GetHostGroupZone()->RemoveAll();
    EXPECT_EQ(ExportText(source), kAll);
    // Copying from itself keeps the cleared host zone rather than restoring it.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(copy.GetHostGroupZone()->GetCount(), 0u);

    // A source without optional zones leaves none in the copy.
    CHalberdGlobalGroup plain;
    ImportText(plain, Groups(kRequired));
    // Optional zones in the copy that the source lacks are removed.
    copy.ImportFromConfig(&plain);
    EXPECT_EQ(ExportText(copy), Groups(kRequired));

    copy.ImportFromConfig(&source);
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }),
              "fail to import because the object import from is a bad object who has NULL point");
    // A null source throws and resets the copy to kEmpty.
    EXPECT_EQ(ExportText(copy), kEmpty);
}

TEST(HalberdGlobalGroup, FailedCopiesLeaveTheObjectReset)
{
    CHalberdGlobalGroup source;
    ImportText(source, kAll);
    CHalberdGlobalGroup copy;
    {
        // The service group's own loader cannot be made.
        NothrowFailure noMemory(2);
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&source); }), "fail to import from another object");
    }
    EXPECT_EQ(ExportText(copy), kEmpty);

    CHalberdGlobalGroup arbitration;
    // This object has empty required zones and only the arbitration zone, so its failure message
    // names that zone.
    arbitration.SetArbitrationRuleGroupZone(source.GetArbitrationRuleGroupZone());
    {
        NothrowFailure noMemory;
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&arbitration); }),
                  "fail to import ArbitrationRuleGroup Zone from another object");
    }
    EXPECT_EQ(ExportText(copy), kEmpty);
}

TEST(HalberdGlobalGroup, ExportFailuresLeaveTheObjectAsItWas)
{
    CHalberdGlobalGroup groups;
    ImportText(groups, kAll);
    ExpectExportFailures(
        groups,
        {
            FailingCall{Op::kCreateElement, "GlobalGroups", "create global group element failed"},
            FailingCall{Op::kCreateElement, "ActionGroupZone", "fail to export action group zone to DM"},
            FailingCall{Op::kCreateElement, "ApplicationGroupZone", "fail to export application group zone to DM"},
            FailingCall{Op::kCreateElement, "HostGroupZone", "fail to export host group zone to DM"},
            FailingCall{Op::kCreateElement, "SecurityRuleGroupZone", "fail to export security rule zone to DM"},
            FailingCall{Op::kCreateElement, "SecuritySettingZone", "fail to export security setting zone to DM"},
            FailingCall{Op::kCreateElement, "TimeGroupZone", "fail to export time group zone to DM"},
            FailingCall{Op::kCreateElement, "NetworkInterfaceGroupZone", "fail to export NetworkInterfaceGroupZone to DM"},
            FailingCall{Op::kCreateElement, "ServiceGroupZone", "fail to export ServiceGroupZone to DM"},
            FailingCall{Op::kCreateElement, "ArbitrationRuleGroupZone", "fail to export ArbitrationRuleGroupZone to DM"},
        });
}

TEST(HalberdGlobalGroup, ZonesTheLoaderCouldNotMake)
{
    // Nothrow allocations of the constructor: loader, action, host, security rule, security-setting zone
    // and its loader, time, application; every one after the first `skip` fails. Reset meets the zones
    // in the order action, host, security rule, time, application, security setting.
    const struct
    {
        int skip;
        const char* message;
    } cases[] = {
        {0, "fail to get ActionGroupZone point"},   {2, "fail to get HostGroupZone point"},
        {3, "fail to get SecurityGroupZone point"}, {4, "fail to get TimeGroupZone point"},
        {7, "fail to get ApplicationGroupZone point"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.skip);
        std::unique_ptr<CHalberdGlobalGroup> groups;
        {
            NothrowFailure noMemory(entry.skip);
            groups = std::make_unique<CHalberdGlobalGroup>();
        }
        // Reset, import and export all throw for the first missing zone.
        EXPECT_EQ(MessageOf([&] { groups->Reset(); }), entry.message);
        EXPECT_EQ(MessageOf([&] { ImportText(*groups, kAll); }), entry.message);
        // rfind at position 0 only tests that the message starts with "fail to get ".
        EXPECT_EQ(MessageOf([&] { ExportText(*groups); }).rfind("fail to get ", 0), 0u);
        CHalberdGlobalGroup whole;
        // A copy from the broken object reports the null-pointer message.
        EXPECT_EQ(MessageOf([&] { whole.ImportFromConfig(groups.get()); }),
                  "fail to import because the object import from is a bad object who has NULL point");
        // Dump still starts with its header.
        EXPECT_EQ(Text(groups->Dump()).rfind("===========Global Group Dump==========\n", 0), 0u);
    }
}

}  // namespace
