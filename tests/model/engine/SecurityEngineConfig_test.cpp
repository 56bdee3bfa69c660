/*
 * Tests CSecurityEngineConfig through the test kit's text import and export and through
 * FailingDataMan. A configuration always writes six fixed children: the action, time, host and
 * application zones, the security setting and the rule group zone. It writes the network
 * interface, service and arbitration zones only when it holds them, after the fixed ones. The
 * tests check import in any child order, that a missing or failing child resets the configuration,
 * and that bad parameters change nothing. They also cover the optional zone setters, copies
 * between configurations, failed element creation on export, and a configuration whose constructor
 * ran out of memory.
 */
#include "SecurityEngineConfig.h"

#include "NothrowFailure.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Each fragment is one complete child element; kFixed joins the fixed children in written order
// and kFull adds the optional zones in the order export writes them.
const std::string kAction = "<ActionGroupZone><ActionGroup Name=\"Block\"><Action PacketProcess=\"DROP\"/></ActionGroup>"
                            "</ActionGroupZone>";
const std::string kTime = "<TimeGroupZone><TimeGroup Name=\"Always\"/></TimeGroupZone>";
const std::string kHost = "<HostGroupZone><HostGroup Name=\"Lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup></HostGroupZone>";
const std::string kApp = "<ApplicationGroupZone><ApplicationGroup Name=\"AllowApps\"/></ApplicationGroupZone>";
const std::string kSetting =
    "<SecuritySetting Name=\"Engine\" MatchedRuleIdInTrafficLog=\"1\" EnableBackTracing=\"0\" "
    "EnableLocalAppBlockingNotification=\"1\"><ReverseDNS Enable=\"1\"/></SecuritySetting>";
const std::string kRules = "<SecurityRuleGroupZone><SecurityRuleGroup Name=\"Base\"/></SecurityRuleGroupZone>";
const std::string kInterfaces =
    "<NetworkInterfaceGroupZone><NetworkInterfaceGroup Name=\"lan\"/></NetworkInterfaceGroupZone>";
const std::string kServices = "<ServiceGroupZone><ServiceGroup Name=\"web\"/></ServiceGroupZone>";
const std::string kArbitration = "<ArbitrationRuleGroupZone><ArbitrationRuleGroup Name=\"g\"/></ArbitrationRuleGroupZone>";

const std::string kFixed = kAction + kTime + kHost + kApp + kSetting + kRules;
const std::string kFull = "<SecurityEngineConfig>" + kFixed + kInterfaces + kServices + kArbitration +
                          "</SecurityEngineConfig>";
// What a new configuration writes: empty fixed zones, a setting with an empty name and no optional
// zones.
const std::string kEmpty =
    "<SecurityEngineConfig><ActionGroupZone/><TimeGroupZone/><HostGroupZone/><ApplicationGroupZone/>"
    "<SecuritySetting Name=\"\"/><SecurityRuleGroupZone/></SecurityEngineConfig>";

std::string Config(const std::string& children)
{
    return "<SecurityEngineConfig>" + children + "</SecurityEngineConfig>";
}

TEST(SecurityEngineConfig, NewConfiguration)
{
    CSecurityEngineConfig config;
    const std::string written = ExportText(config);
    EXPECT_EQ(written, kEmpty);
    // That element cannot be read back: its security setting lacks the values every setting must carry.
    CSecurityEngineConfig again;
    EXPECT_EQ(MessageOf([&] { ImportText(again, written); }), "fail to import security setting from profile");
    // The out-parameter starts at a marker address that is only compared, showing that a lookup
    // with no zone held returns -1 and leaves it untouched.
    IServiceGroupZone* zone = reinterpret_cast<IServiceGroupZone*>(&again);
    EXPECT_EQ(config.GetServiceGroupZone(&zone), -1);
    EXPECT_EQ(zone, reinterpret_cast<IServiceGroupZone*>(&again));
    // A dump is the header followed by the dumps of the six fixed children in written order.
    EXPECT_EQ(Text(config.Dump()),
              "\nSecurityEngine config dump:" + Text(config.GetActionGroupZone()->Dump()) +
                  Text(config.GetTimeGroupZone()->Dump()) + Text(config.GetHostGroupZone()->Dump()) +
                  Text(config.GetApplicationGroupZone()->Dump()) + Text(config.GetSecuritySetting()->Dump()) +
                  Text(config.GetSecurityRuleGroupZone()->Dump()));
    // The caller owns what CreateNew returns, and it writes as a new configuration.
    std::unique_ptr<ISecurityEngineConfig> made(config.CreateNew());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ExportText(*made), kEmpty);
}

TEST(SecurityEngineConfig, RoundTripsInAnyChildOrder)
{
    ExpectRoundTrip<CSecurityEngineConfig>(kFull);
    ExpectRoundTrip<CSecurityEngineConfig>(Config(kFixed));
    // Import reorders children into written order and drops the unknown Note element. The result
    // keeps the first ActionGroupZone's groups, so the later empty duplicate does not replace
    // them.
    ExpectRoundTrip<CSecurityEngineConfig>(
        Config(kArbitration + kRules + "<Note/>" + kSetting + kApp + kHost + kTime + kAction + kServices + kInterfaces +
               "<ActionGroupZone/>"),
        kFull);
    CSecurityEngineConfig config;
    // Only the service zone is given, so the interface zone lookup still reports none held.
    ImportText(config, Config(kFixed + kServices));
    IServiceGroupZone* services = nullptr;
    ASSERT_EQ(config.GetServiceGroupZone(&services), 0);
    EXPECT_EQ(services->GetCount(), 1u);
    INetworkInterfaceGroupZone* interfaces = nullptr;
    EXPECT_EQ(config.GetNetworkInterfaceGroupZone(&interfaces), -1);
}

TEST(SecurityEngineConfig, MissingOrFailingChildLeavesItReset)
{
    const struct
    {
        const std::string& child;
        const char* message;
    } missing[] = {
        {kAction, "fail to import from profile because no action group zone"},
        {kApp, "fail to import from profile because no application group zone"},
        {kHost, "fail to import from profile because no host group zone"},
        {kRules, "fail to import from profile because no securityrule group zone"},
        {kSetting, "fail to import from profile because no securitysetting group zone"},
        {kTime, "fail to import from profile because no time group zone"},
    };
    for (const auto& entry : missing)
    {
        // Erasing the exact fragment removes one fixed child and leaves everything else in kFull.
        std::string xml = kFull;
        xml.erase(xml.find(entry.child), entry.child.size());
        CSecurityEngineConfig config;
        // The configuration is filled first, so the later check shows a failed import resets it
        // instead of keeping earlier content.
        ImportText(config, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(config, xml); }), entry.message);
        EXPECT_EQ(ExportText(config), kEmpty);
    }

    const struct
    {
        std::string child;
        const char* message;
    } failing[] = {
        {"<ActionGroupZone><ActionGroup Name=\"a\"><Action Alert=\"x\"/></ActionGroup></ActionGroupZone>",
         "fail to import action group zone from profile"},
        {"<SecuritySetting/>", "fail to import security setting from profile"},
        {"<NetworkInterfaceGroupZone><NetworkInterfaceGroup/></NetworkInterfaceGroupZone>",
         "fail to import NetworkInterfaceGroupZone from profile"},
        {"<ServiceGroupZone><ServiceGroup/></ServiceGroupZone>", "fail to import ServiceGroupZone from profile"},
        {"<ArbitrationRuleGroupZone><ArbitrationRuleGroup/></ArbitrationRuleGroupZone>",
         "fail to import ArbitrationRuleGroupZone from profile"},
    };
    for (const auto& entry : failing)
    {
        CSecurityEngineConfig config;
        ImportText(config, kFull);
        TraceCapture trace;
        // The bad child comes before kFixed, so for the action zone and the setting it is the
        // first element of its name that is read.
        EXPECT_EQ(MessageOf([&] { ImportText(config, Config(entry.child + kFixed)); }), entry.message);
        EXPECT_EQ(ExportText(config), kEmpty);
        // A failed child import also writes at least one trace line.
        EXPECT_FALSE(trace.Lines().empty());
    }

    // A lookup the data manager cannot answer is a bad value, not a missing zone.
    for (const auto& [skip, message] : {std::pair{6, "get NetworkInterfaceGroupZone failed due to bad value"},
                                        std::pair{7, "get ServiceGroupZone failed due to bad value"},
                                        std::pair{8, "get ArbitrationRuleGroupZone failed due to bad value"}})
    {
        // The skip values 6, 7 and 8 pair with the interface, service and arbitration zones, the
        // lookups that come after the six fixed children.
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kOpenChild, "SecurityEngineConfig", DM_NO_CHILD_NODES, skip);
        CSecurityEngineConfig config;
        EXPECT_EQ(MessageOf([&] { config.ImportFromDm(&dm, DM_ROOT_HANDLE); }), message);
        // No data manager handle may stay open after the failure.
        EXPECT_EQ(dm.OpenHandles(), 0);
        EXPECT_EQ(ExportText(config), kEmpty);
    }
}

TEST(SecurityEngineConfig, BadParametersChangeNothing)
{
    CSecurityEngineConfig config;
    ImportText(config, kFull);
    DmPtr dm = NewDocument();
    // A handle value the calls reject as a bad parameter.
    const rbkit::DmHandle invalid = static_cast<rbkit::DmHandle>(-6);
    EXPECT_EQ(MessageOf([&] { config.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { config.ExportToDm(dm.get(), invalid); }), "fail to export to profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { config.ImportFromDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to import from profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { config.ImportFromDm(dm.get(), invalid); }),
              "fail to import from profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { config.ImportFromConfig(nullptr); }),
              "fail to import security engine from another config due to bad point");
    // Every rejected call leaves the full configuration in place, unlike the import failures
    // above, which reset it.
    EXPECT_EQ(ExportText(config), kFull);
}

TEST(SecurityEngineConfig, OptionalZoneSettersAndCopies)
{
    CSecurityEngineConfig source;
    ImportText(source, kFull);
    CSecurityEngineConfig config;
    // Setting null when no zone is held is accepted.
    config.SetServiceGroupZone(nullptr);
    IServiceGroupZone* services = nullptr;
    ASSERT_EQ(source.GetServiceGroupZone(&services), 0);
    config.SetServiceGroupZone(services);
    // The source zone is emptied after the set, yet the held zone still has its one group, so the
    // setter keeps its own copy.
    services->RemoveAll();
    IServiceGroupZone* held = nullptr;
    ASSERT_EQ(config.GetServiceGroupZone(&held), 0);
    EXPECT_EQ(held->GetCount(), 1u);
    config.SetServiceGroupZone(nullptr);
    EXPECT_EQ(config.GetServiceGroupZone(&held), -1);

    // A failing copy keeps the zone held before.
    CSecurityEngineConfig withGroup;
    // This service group has content to copy, which is what the allocation failure below
    // interrupts.
    ImportText(withGroup, Config(kFixed + "<ServiceGroupZone><ServiceGroup Name=\"dns\"><Services><RawUdp "
                                          "RemotePort=\"53\"/></Services></ServiceGroup></ServiceGroupZone>"));
    ImportText(config, kFull);
    ASSERT_EQ(withGroup.GetServiceGroupZone(&services), 0);
    {
        NothrowFailure noMemory;
        // A failed set throws and keeps the previous configuration whole.
        EXPECT_EQ(MessageOf([&] { config.SetServiceGroupZone(services); }), "failed to import");
    }
    EXPECT_EQ(ExportText(config), kFull);

    CSecurityEngineConfig copy;
    copy.ImportFromConfig(&source);
    source.SetArbitrationRuleGroupZone(nullptr);
    // Twenty-three characters is the length of "</SecurityEngineConfig>". Removing them from the
    // source, which now lacks the arbitration zone, and appending kArbitration gives what the
    // earlier copy still holds.
    EXPECT_EQ(ExportText(copy), ExportText(source).substr(0, ExportText(source).size() - 23) + kArbitration +
                                    "</SecurityEngineConfig>");
    // Copying a configuration from itself must not throw.
    copy.ImportFromConfig(&copy);
    // A source without optional zones leaves none in the copy.
    CSecurityEngineConfig plain;
    ImportText(plain, Config(kFixed));
    // The copy drops the optional zones the source lacks.
    copy.ImportFromConfig(&plain);
    EXPECT_EQ(ExportText(copy), Config(kFixed));

    // A failing copy leaves the configuration reset.
    ImportText(copy, kFull);
    {
        NothrowFailure noMemory;
        // Unlike the failed set above, a failed whole copy leaves the configuration reset.
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&withGroup); }), "fail to import service group zone from another config");
    }
    EXPECT_EQ(ExportText(copy), kEmpty);
}

TEST(SecurityEngineConfig, ExportFailuresLeaveItAsItWas)
{
    CSecurityEngineConfig config;
    ImportText(config, kFull);
    // Each entry makes creating the named element fail and expects its message.
    ExpectExportFailures(
        config, {
                    FailingCall{Op::kCreateElement, "SecurityEngineConfig",
                                "fail to export to profile because can't open element"},
                    FailingCall{Op::kCreateElement, "ActionGroupZone", "fail to export ActionGroupZone"},
                    FailingCall{Op::kCreateElement, "TimeGroupZone", "fail to export TimeGroupZone"},
                    FailingCall{Op::kCreateElement, "HostGroupZone", "fail to export HostGroupZone"},
                    FailingCall{Op::kCreateElement, "ApplicationGroupZone", "fail to export AppGroupZone"},
                    FailingCall{Op::kCreateElement, "SecuritySetting", "fail to export SecuritySetting"},
                    FailingCall{Op::kCreateElement, "SecurityRuleGroupZone", "fail to export SecurityRuleGroupZone"},
                    FailingCall{Op::kCreateElement, "NetworkInterfaceGroupZone",
                                "fail to export NetworkInterfaceGroupZone"},
                    FailingCall{Op::kCreateElement, "ServiceGroupZone", "fail to export ServiceGroupZone"},
                    FailingCall{Op::kCreateElement, "ArbitrationRuleGroupZone", "fail to export ArbitrationRuleGroupZone"},
                });
}

TEST(SecurityEngineConfig, ChildrenMemoryCouldNotBeFoundFor)
{
    // The fixed children are made in the order action, time, application, host, rule group, setting; every
    // one after the first `skip` is missing.
    const struct
    {
        int skip;
        const char* exported;
        const char* imported;
    } cases[] = {
        {0, "fail to get ActionGroupZone point", "fail to get ActionGroupZone point"},
        {2, "fail to get HostGroupZone point", "fail to get AppGroupZone point"},
        {5, "fail to get SecuritySetting point", "fail to get SecuritySetting point"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.skip);
        std::unique_ptr<CSecurityEngineConfig> config;
        {
            // The first skip allocations succeed and the rest fail, and the constructor does not
            // throw.
            NothrowFailure noMemory(entry.skip);
            config = std::make_unique<CSecurityEngineConfig>();
        }
        // Reset must not throw on a partly built configuration.
        config->Reset();
        // With skip 2, both the application and host zones are missing; export meets the host zone
        // first and import meets the application zone first.
        EXPECT_EQ(MessageOf([&] { ExportText(*config); }), entry.exported);
        EXPECT_EQ(MessageOf([&] { ImportText(*config, kFull); }), entry.imported);
        CSecurityEngineConfig whole;
        EXPECT_EQ(MessageOf([&] { whole.ImportFromConfig(config.get()); }),
                  "fail to import action group zone from another config");
        // The dump header is still written when children are missing.
        EXPECT_EQ(Text(config->Dump()).rfind("\nSecurityEngine config dump:", 0), 0u);
    }
}

}  // namespace
