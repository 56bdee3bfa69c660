/*
 * Exercises the reverse DNS setting. Its setters clamp tuning values into ranges, and a new object
 * answers -1 from getters while still reporting defaults. Import clamps or skips bad tuning values
 * but throws on a bad Enable, and Reset and copying keep the tuning. The registry mark stays out
 * of export and dump, and the engine lookup functions fall back to defaults when any link from
 * configuration to setting is missing. Member-function pointers let one table drive all the
 * clamping cases.
 */
#include "ReverseDnsSetting.h"

#include "NothrowFailure.h"
#include "SecurityEngineConfig.h"
#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// All nine attributes, each inside its range and in the writing order, so the text round-trips
// unchanged.
const char* const kFull =
    "<ReverseDNS Enable=\"1\" CacheSize=\"2048\" NoNameCacheSize=\"512\" WaitPacketNum=\"64\" RetryCount=\"3\" "
    "NameTTL=\"3600\" NoNameTTL=\"60\" RequestThreshold=\"100\" RecoveryInterval=\"90\"/>";

using Setter = void (IReverseDnsSetting::*)(int32_t);
using Getter = int32_t (IReverseDnsSetting::*)(int32_t*) const;

TEST(ReverseDnsSetting, SettersClamp)
{
    // One clamping case: the setter, the matching getter, the value passed in and the value
    // expected back.
    struct Case
    {
        Setter set;
        Getter get;
        int32_t given;
        int32_t stored;
    } const cases[] = {
        {&IReverseDnsSetting::SetCacheSize, &IReverseDnsSetting::GetCacheSize, 70000, 65535},
        {&IReverseDnsSetting::SetCacheSize, &IReverseDnsSetting::GetCacheSize, 65535, 65535},
        {&IReverseDnsSetting::SetNoNameCacheSize, &IReverseDnsSetting::GetNoNameCacheSize, 65536, 65535},
        {&IReverseDnsSetting::SetWaitPacketNum, &IReverseDnsSetting::GetWaitPacketNum, 1024, 1023},
        {&IReverseDnsSetting::SetWaitPacketNum, &IReverseDnsSetting::GetWaitPacketNum, 0, 0},
        {&IReverseDnsSetting::SetRetryCount, &IReverseDnsSetting::GetRetryCount, -1, 6},
        {&IReverseDnsSetting::SetRetryCount, &IReverseDnsSetting::GetRetryCount, 6, 6},
        {&IReverseDnsSetting::SetNameTTL, &IReverseDnsSetting::GetNameTTL, 864000, 864000},
        {&IReverseDnsSetting::SetNameTTL, &IReverseDnsSetting::GetNameTTL, 864001, 864000},
        {&IReverseDnsSetting::SetNoNameTTL, &IReverseDnsSetting::GetNoNameTTL, INT32_MIN, 864000},
        {&IReverseDnsSetting::SetRequestThreshold, &IReverseDnsSetting::GetRequestThreshold, 99999, 65535},
        {&IReverseDnsSetting::SetRecoveryInterval, &IReverseDnsSetting::GetRecoveryInterval, -7, 65535},
        {&IReverseDnsSetting::SetEnable, &IReverseDnsSetting::GetEnable, -7, -7},
    };
    // A fresh setting for each case keeps one case's value from leaking into the next; a set value
    // makes the getter return 0.
    for (const Case& c : cases)
    {
        CReverseDnsSetting setting;
        (setting.*c.set)(c.given);
        int32_t out = 0;
        EXPECT_EQ((setting.*c.get)(&out), 0);
        // Out-of-range values go to the top of the range in both directions: 70000 gives 65535,
        // and -1 for RetryCount gives 6. Enable is not clamped, so -7 stays -7.
        EXPECT_EQ(out, c.stored) << c.given;
    }
}

// An unset getter returns -1 but still writes the default, such as 1024 for CacheSize, and nothing
// unset is exported.
TEST(ReverseDnsSetting, NewObject)
{
    CReverseDnsSetting setting;
    int32_t out = 0;
    EXPECT_EQ(setting.GetCacheSize(&out), -1);
    EXPECT_EQ(out, 1024);
    EXPECT_EQ(setting.GetNameTTL(&out), -1);
    EXPECT_EQ(out, 86400);
    EXPECT_EQ(setting.GetEnabledByRegistry(&out), -1);
    EXPECT_EQ(ExportText(setting), "<ReverseDNS/>");
    EXPECT_EQ(Text(setting.Dump()),
              "\n===========ReverseDNS============\n\nEnable:\t0\nCachenSize: 1024\nNoNameCacheSize: 1024"
              "\nWaitPacketNum: 128\nRetryCount: 2\nNameTTL: 86400\nNoNameTTL: 300\nRequestThreshold: 128"
              "\nRecoveryInterval: 180\n");
}

TEST(ReverseDnsSetting, ImportClampsTuningAndSkipsBadTuning)
{
    ExpectRoundTrip<CReverseDnsSetting>(kFull);
    // RetryCount 9 is clamped to 6, while Enable keeps 4294967295 as given; export puts Enable
    // first whatever the input order.
    ExpectRoundTrip<CReverseDnsSetting>("<ReverseDNS RetryCount=\"9\" Enable=\"4294967295\"/>",
                                        "<ReverseDNS Enable=\"4294967295\" RetryCount=\"6\"/>");
    CReverseDnsSetting setting;
    // Unreadable tuning values, "big" and an empty string, are skipped without error, so CacheSize
    // stays unset with its default and NoNameTTL is not written.
    ImportText(setting, "<ReverseDNS CacheSize=\"big\" NoNameTTL=\"\" RetryCount=\"1\"/>");
    int32_t out = 0;
    EXPECT_EQ(setting.GetCacheSize(&out), -1);
    EXPECT_EQ(out, 1024);
    EXPECT_EQ(ExportText(setting), "<ReverseDNS RetryCount=\"1\"/>");
}

TEST(ReverseDnsSetting, BadEnableResetsOnlyEnable)
{
    // Unlike tuning values, a bad Enable throws; Enable ends unset and the document's CacheSize is
    // not stored, while RetryCount set beforehand survives.
    for (const char* bad : {"on", ""})
    {
        CReverseDnsSetting setting;
        setting.SetEnable(1);
        setting.SetRetryCount(4);
        const std::string xml = std::string("<ReverseDNS Enable=\"") + bad + "\" CacheSize=\"5\"/>";
        const auto thrown = Catch([&] { ImportText(setting, xml); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, "get <SecuritySetting> subelement <ReverseDNS Enable = ?> failed due to bad value");
        // The file field records which source file raised the error.
        EXPECT_EQ(thrown->file, "ReverseDnsSetting.cpp");
        EXPECT_EQ(ExportText(setting), "<ReverseDNS RetryCount=\"4\"/>");
    }
}

TEST(ReverseDnsSetting, ResetAndCopyKeepTuning)
{
    CReverseDnsSetting setting;
    ImportText(setting, kFull);
    // Reset clears only Enable, so every tuning value is still written afterwards.
    setting.Reset();
    EXPECT_EQ(ExportText(setting),
              "<ReverseDNS CacheSize=\"2048\" NoNameCacheSize=\"512\" WaitPacketNum=\"64\" RetryCount=\"3\" "
              "NameTTL=\"3600\" NoNameTTL=\"60\" RequestThreshold=\"100\" RecoveryInterval=\"90\"/>");

    // Values the source lacks stay as they are.
    CReverseDnsSetting source;
    source.SetEnable(1);
    source.SetRetryCount(5);
    // Only what the source has set is copied: Enable 1 and RetryCount 5 replace their values, and
    // the rest of the tuning stays.
    setting.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(setting),
              "<ReverseDNS Enable=\"1\" CacheSize=\"2048\" NoNameCacheSize=\"512\" WaitPacketNum=\"64\" "
              "RetryCount=\"5\" NameTTL=\"3600\" NoNameTTL=\"60\" RequestThreshold=\"100\" RecoveryInterval=\"90\"/>");
    // A null source leaves Enable unset.
    setting.ImportFromConfig(nullptr);
    int32_t out = 0;
    EXPECT_EQ(setting.GetEnable(&out), -1);
}

TEST(ReverseDnsSetting, RegistryMarkIsNeverWrittenAndCopiesAsItIs)
{
    // Collects trace output so the single line written by setting the mark can be checked.
    TraceCapture trace;
    CReverseDnsSetting marked;
    marked.SetEnabledByRegistry(1);
    int32_t out = 0;
    EXPECT_EQ(marked.GetEnabledByRegistry(&out), 0);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0], "new dns setaid :\n");
    // The mark is neither exported nor dumped, so a marked setting looks like a new one in both.
    EXPECT_EQ(ExportText(marked), "<ReverseDNS/>");
    EXPECT_EQ(marked.Dump(), CReverseDnsSetting().Dump());

    CReverseDnsSetting copy;
    // Copying takes the source's mark as it is: set from the marked source, then cleared to -1
    // from the unmarked one.
    copy.ImportFromConfig(&marked);
    EXPECT_EQ(copy.GetEnabledByRegistry(&out), 0);
    EXPECT_EQ(out, 1);
    const CReverseDnsSetting unmarked;
    copy.ImportFromConfig(&unmarked);
    EXPECT_EQ(copy.GetEnabledByRegistry(&out), -1);
}

TEST(ReverseDnsSetting, ExportFailuresLeaveItUnchanged)
{
    CReverseDnsSetting setting;
    ImportText(setting, kFull);
    // Each listed call fails in turn and must raise its own message without changing the setting.
    ExpectExportFailures(
        setting, {
                     FailingCall{Op::kCreateElement, "ReverseDNS", "create REVERSEDNS_KEYWORD element failed"},
                     FailingCall{Op::kSetAttribute, "Enable", "set REVERSEDNS_ATRRIBUTE_ENABLE failed"},
                     FailingCall{Op::kSetAttribute, "CacheSize", "set REVERSEDNS_ATRRIBUTE_CACHESIZE failed"},
                     FailingCall{Op::kSetAttribute, "NoNameCacheSize",
                                 "set REVERSEDNS_ATRRIBUTE_NONAMECACHESIZE failed"},
                     FailingCall{Op::kSetAttribute, "WaitPacketNum", "set REVERSEDNS_ATRRIBUTE_WAITPACKETNUM failed"},
                     FailingCall{Op::kSetAttribute, "RetryCount", "set REVERSEDNS_ATRRIBUTE_RETRYCOUNT failed"},
                     FailingCall{Op::kSetAttribute, "NameTTL", "set REVERSEDNS_ATRRIBUTE_NAMETTL failed"},
                     FailingCall{Op::kSetAttribute, "NoNameTTL", "set REVERSEDNS_ATRRIBUTE_NONAMETTL failed"},
                     FailingCall{Op::kSetAttribute, "RequestThreshold",
                                 "set REVERSEDNS_ATRRIBUTE_REQUESTTHRESHOLD failed"},
                     FailingCall{Op::kSetAttribute, "RecoveryInterval",
                                 "set REVERSEDNS_ATRRIBUTE_RECOVERYINTERVAL failed"},
                 });
}

TEST(ReverseDnsSetting, EngineLookups)
{
    // A normal configuration, whose security setting holds no reverse DNS child.
    CSecurityEngineConfig noChild;
    std::unique_ptr<CSecurityEngineConfig> noSetting;
    {
        // The configuration's sixth child, its security setting, cannot be made.
        NothrowFailure noMemory(5);
        noSetting = std::make_unique<CSecurityEngineConfig>();
    }
    ASSERT_EQ(noSetting->GetSecuritySetting(), nullptr);
    // A null configuration, one without a security setting and one without a reverse DNS child all
    // give the same defaults a new setting reports.
    for (ISecurityEngineConfig* config : {static_cast<ISecurityEngineConfig*>(nullptr),
                                          static_cast<ISecurityEngineConfig*>(noSetting.get()),
                                          static_cast<ISecurityEngineConfig*>(&noChild)})
    {
        EXPECT_EQ(GetEngineReverseDnsEnable(config), 0);
        EXPECT_EQ(GetEngineReverseDnsCacheSize(config), 1024);
        EXPECT_EQ(GetEngineReverseDnsNoNameCacheSize(config), 1024);
        EXPECT_EQ(GetEngineReverseDnsWaitPacketNum(config), 128);
        EXPECT_EQ(GetEngineReverseDnsRetryCount(config), 2);
        EXPECT_EQ(GetEngineReverseDnsNameTTL(config), 86400);
        EXPECT_EQ(GetEngineReverseDnsNoNameTTL(config), 300);
        EXPECT_EQ(GetEngineReverseDnsRequestThreshold(config), 128);
        EXPECT_EQ(GetEngineReverseDnsRecoveryInterval(config), 180);
    }

    CSecurityEngineConfig config;
    {
        CReverseDnsSetting reverseDns;
        // The setter stores its own copy, because the local setting is destroyed before the
        // lookups below.
        config.GetSecuritySetting()->SetReverseDns(&reverseDns);
    }
    IReverseDnsSetting* held = nullptr;
    // Fetches the copy the security setting holds, so later changes to it reach the lookups.
    ASSERT_EQ(config.GetSecuritySetting()->GetReverseDns(&held), 0);
    CReverseDnsSetting& reverseDns = static_cast<CReverseDnsSetting&>(*held);
    EXPECT_EQ(GetEngineReverseDnsEnable(&config), 0);
    // With Enable unset, the lookup answers with the registry mark; once Enable is set to 3, that
    // value wins over the mark.
    reverseDns.SetEnabledByRegistry(1);
    EXPECT_EQ(GetEngineReverseDnsEnable(&config), 1);
    reverseDns.SetEnable(3);
    EXPECT_EQ(GetEngineReverseDnsEnable(&config), 3);
    // Importing into the held copy changes every lookup to the kFull values.
    ImportText(reverseDns, kFull);
    EXPECT_EQ(GetEngineReverseDnsCacheSize(&config), 2048);
    EXPECT_EQ(GetEngineReverseDnsNoNameCacheSize(&config), 512);
    EXPECT_EQ(GetEngineReverseDnsWaitPacketNum(&config), 64);
    EXPECT_EQ(GetEngineReverseDnsRetryCount(&config), 3);
    EXPECT_EQ(GetEngineReverseDnsNameTTL(&config), 3600);
    EXPECT_EQ(GetEngineReverseDnsNoNameTTL(&config), 60);
    EXPECT_EQ(GetEngineReverseDnsRequestThreshold(&config), 100);
    EXPECT_EQ(GetEngineReverseDnsRecoveryInterval(&config), 90);
}

}  // namespace
