/*
 * Exercises the security setting, which holds a zone's switches and texts, its child protections,
 * rule-group bindings and plug-in store. The tests cover unset getters, the fixed writing order,
 * round trips and deep copies, and setters given null. They cover list edits, which children
 * survive export, and which read failures reset the whole setting while others keep what was read.
 * They also cover export failures, and how a ReverseDNS registry value injects a setting that is
 * never written. A fixture gives each test a registry store file in its own temporary folder.
 */
#include "SecuritySetting.h"

#include "NothrowFailure.h"
#include "Registry.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The key under HKEY_LOCAL_MACHINE where the tests write the ReverseDNS value that
// IsReverseDnsEnabledInRegistry reads.
const char kProductKey[] = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";

// Attributes in the order the setting writes them, which is neither the order it reads them nor the
// order of their presence bits.
const std::string kAttributes =
    "Name=\"Office\" Description=\"Office network\" MatchedRuleIdInTrafficLog=\"1\" EnableBackTracing=\"0\" "
    "IntrusionNotification=\"1\" AllowIpFragment=\"0\" EnableSmartDhcp=\"1\" EnableSmartDns=\"1\" "
    "EnableSmartArp=\"0\" EnableSmartWins=\"1\" EnableSmartAntiHijack=\"1\" EnableSmartNetbios=\"0\" "
    "EnablePortScanDetection=\"1\" EnableDosProtection=\"1\" AllowTokenRingTraffic=\"0\" "
    "EnableStealthModeBrowsing=\"1\" EnableIds=\"1\" EnableLocalAppBlockingNotification=\"1\" "
    "AskAppAdditionalText=\"Ask the help desk\" NotifyVpnEnforcerMessage=\"1\" "
    "VpnEnforcerMessageAdditionalText=\"Connect the VPN first\"";
// One of each child kind, in writing order, so kFull round-trips unchanged. There are three
// bindings, the last without Enable, and a plug-in store whose second plug-in has no Enable.
const std::string kChildren =
    "<TrojanProtection Enable=\"1\" PromptUser=\"0\" AutoTerminate=\"1\" AdditionalText=\"trojan\"/>"
    "<ReverseDNS Enable=\"1\" CacheSize=\"2048\" NoNameCacheSize=\"512\" WaitPacketNum=\"64\" RetryCount=\"3\" "
    "NameTTL=\"3600\" NoNameTTL=\"60\" RequestThreshold=\"100\" RecoveryInterval=\"90\"/>"
    "<DriverLevelProtection Enable=\"1\"/>"
    "<NetAppFileProtectionAlert Enable=\"0\" ActionGroupName=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\"/>"
    "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>Base rules</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI>"
    "<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>VPN rules</SecurityRuleGroupLink>"
    "</SecurityRuleGroupOnNI>"
    "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>Last rules</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"
    "<AppAuthenticationProtection Enable=\"1\" EnableDllAuthentication=\"0\" Action=\"ASK\"/>"
    "<UserNotification Enable=\"1\" Sound=\"0\" NotifyLocalAppBlocking=\"1\" NotifySecurityEvent=\"1\"/>"
    "<QorPluginStore Enable=\"1\"><QorPlugIn Name=\"Attacker Seal\" Enable=\"1\"/>"
    "<QorPlugIn Name=\"Anti IP spoofing\"/></QorPluginStore>";
const std::string kFull = "<SecuritySetting " + kAttributes + ">" + kChildren + "</SecuritySetting>";
// The name plus the three required attributes: the smallest element an import accepts.
const std::string kMinimal =
    "<SecuritySetting Name=\"Min\" MatchedRuleIdInTrafficLog=\"0\" EnableBackTracing=\"0\" "
    "EnableLocalAppBlockingNotification=\"0\"/>";
// What a new or reset setting exports: only an empty name.
const std::string kReset = "<SecuritySetting Name=\"\"/>";

// Cuts the closing "/>" (two characters) off kMinimal and reopens it, so the children sit inside
// the minimal element.
std::string WithChildren(const std::string& children)
{
    return kMinimal.substr(0, kMinimal.size() - 2) + ">" + children + "</SecuritySetting>";
}

// Every test reads the registry from a store of its own, empty unless the test writes to it.
class SecuritySettingTest : public ::testing::Test
{
protected:
    // mkdtemp replaces the X characters in place, hence the writable buffer; the store is then
    // pointed at a file inside the new folder.
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rbsetting.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        SetRegistryStoreFile((m_folder + "/registry").c_str());
    }
    void TearDown() override
    {
        // The store is detached before its folder is removed; the error_code overload keeps a
        // failed removal from throwing during teardown.
        SetRegistryStoreFile(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // Any test can turn reverse DNS on or off in the registry through this helper.
    static void SetReverseDnsDword(uint32_t value)
    {
        ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "ReverseDNS", value), 0);
    }

private:
    std::string m_folder;
};

TEST_F(SecuritySettingTest, NewSetting)
{
    // Unset switches and texts return -2 and leave the output untouched, as 7 and "kept" show.
    CSecuritySetting setting;
    int32_t value = 7;
    CInlineString text("kept");
    EXPECT_EQ(setting.GetName(&text), -2);
    EXPECT_EQ(setting.GetEnableIds(&value), -2);
    EXPECT_EQ(setting.GetAllowTokenRingTraffic(&value), -2);
    EXPECT_EQ(setting.GetVpnEnforcerMessageAdditionalText(&text), -2);
    EXPECT_EQ(setting.GetDriverLevelProtectionEnable(&value), -2);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(Text(text), "kept");
    // A non-null marker pointer, never dereferenced, shows that this getter nulls its output while
    // the user-notification getter leaves it alone.
    ITrojanProtection* trojan = reinterpret_cast<ITrojanProtection*>(&value);
    EXPECT_EQ(setting.GetTrojanProtection(&trojan), -1);
    EXPECT_EQ(trojan, nullptr);
    IUserNotification* notification = reinterpret_cast<IUserNotification*>(&value);
    EXPECT_EQ(setting.GetUserNotification(&notification), -2);
    EXPECT_EQ(notification, reinterpret_cast<IUserNotification*>(&value));
    // No alert record exists, yet the dump still shows the alert with Enable at its default.
    EXPECT_EQ(setting.GetNetAppFileProtectionAlert(), nullptr);
    EXPECT_EQ(Text(setting.Dump()),
              "===============security setting dump=============\nName:\t\nDescription:\t"
              "\nMatchedRuleIdInTrafficLog:\tnot set\nEnableBackTracing:\tnot set"
              "\nEnableLocalAppBlockingNotification:\tnot set\nIntrusionNotification:   not set"
              "\nEnableIds:   not set\nAllowIpFragment:   not set\nEnableStealthModeBrowsing:   not set"
              "\nEnableSmartDhcp:   not set\nEnableSmartDns:   not set\nEnableSmartArp:   not set"
              "\nEnableSmartWins:   not set\nEnableSmartAntiHijack:   not set\nEnableSmartNetbios:   not set"
              "\nEnablePortScanDetection:   not set\nEnableDosProtection:   not set"
              "\nAllowTokenRingTraffic:   not set\nEnableNotifyVpnEnforcerMessage:   not set"
              "\nVpnEnforcerMessageAdditionalText:   not set"
              "\n===========NetAppFileProtectionAlert============\nActionGroupName:\t\nEnable:\tDefault(TRUE)\n\n");

    // A new setting writes only its empty name, which no import accepts.
    const std::string written = ExportText(setting);
    EXPECT_EQ(written, kReset);
    CSecuritySetting again;
    // The missing MatchedRuleIdInTrafficLog is what the import rejects first.
    EXPECT_EQ(MessageOf([&] { ImportText(again, written); }), "get securitysetting_atrribute_matchedruleid failed");
    // This getter throws on a null output instead of returning a code.
    EXPECT_EQ(MessageOf([&] { setting.GetDriverLevelProtectionEnable(nullptr); }),
              "Invalid Enable paramter (NULL) in DriverLevelProtection");
}

TEST_F(SecuritySettingTest, WritesAttributesInItsOwnOrder)
{
    // Read from the reverse of the writing order, the attributes come back in the writing order.
    const std::string shuffled =
        "<SecuritySetting VpnEnforcerMessageAdditionalText=\"Connect the VPN first\" NotifyVpnEnforcerMessage=\"1\" "
        "AskAppAdditionalText=\"Ask the help desk\" EnableLocalAppBlockingNotification=\"1\" EnableIds=\"1\" "
        "EnableStealthModeBrowsing=\"1\" AllowTokenRingTraffic=\"0\" EnableDosProtection=\"1\" "
        "EnablePortScanDetection=\"1\" EnableSmartNetbios=\"0\" EnableSmartAntiHijack=\"1\" EnableSmartWins=\"1\" "
        "EnableSmartArp=\"0\" EnableSmartDns=\"1\" EnableSmartDhcp=\"1\" AllowIpFragment=\"0\" "
        "IntrusionNotification=\"1\" EnableBackTracing=\"0\" MatchedRuleIdInTrafficLog=\"1\" "
        "Description=\"Office network\" Name=\"Office\"/>";
    // The second text is the expected export, which differs from the input only in attribute
    // order.
    ExpectRoundTrip<CSecuritySetting>(shuffled, "<SecuritySetting " + kAttributes + "/>");

    // The children too, whatever their order in the document.
    const std::string reversedChildren = WithChildren(
        "<QorPluginStore/><UserNotification Sound=\"1\"/><AppAuthenticationProtection Enable=\"1\" Action=\"ASK\"/>"
        "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>G</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"
        "<NetAppFileProtectionAlert ActionGroupName=\"A\"/><DriverLevelProtection Enable=\"0\"/>"
        "<ReverseDNS Enable=\"0\"/><TrojanProtection Enable=\"0\"/><Unknown Enable=\"1\"/>");
    // The unknown child is dropped, and the known ones are written in the setting's fixed order.
    ExpectRoundTrip<CSecuritySetting>(
        reversedChildren,
        WithChildren("<TrojanProtection Enable=\"0\"/><ReverseDNS Enable=\"0\"/><DriverLevelProtection Enable=\"0\"/>"
                     "<NetAppFileProtectionAlert ActionGroupName=\"A\"/>"
                     "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>G</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"
                     "<AppAuthenticationProtection Enable=\"1\" Action=\"ASK\"/><UserNotification Sound=\"1\"/>"
                     "<QorPluginStore/>"));
}

TEST_F(SecuritySettingTest, FullSettingRoundTripsAndCopies)
{
    ExpectRoundTrip<CSecuritySetting>(kFull);
    ExpectRoundTrip<CSecuritySetting>(kMinimal);
    // Empty texts are not written.
    ExpectRoundTrip<CSecuritySetting>(
        "<SecuritySetting Name=\"N\" Description=\"\" MatchedRuleIdInTrafficLog=\"4294967295\" EnableBackTracing=\"1\" "
        "EnableLocalAppBlockingNotification=\"0\" AskAppAdditionalText=\"\" VpnEnforcerMessageAdditionalText=\"\"/>",
        "<SecuritySetting Name=\"N\" MatchedRuleIdInTrafficLog=\"4294967295\" EnableBackTracing=\"1\" "
        "EnableLocalAppBlockingNotification=\"0\"/>");

    CSecuritySetting setting;
    ImportText(setting, kFull);
    // CopyOf copies through the interface, so the copy is built by ImportFromConfig from the base
    // type.
    std::unique_ptr<ISecuritySetting> copy = CopyOf<CSecuritySetting>(static_cast<const ISecuritySetting&>(setting));
    // The copy owns copies: changing it leaves the source alone.
    copy->RemoveAllSecurityRuleGroupOnNIs();
    IUserNotification* notification = nullptr;
    ASSERT_EQ(copy->GetUserNotification(&notification), 0);
    const int32_t off = 0;
    // The copy has lost its bindings and its notification is off, yet the source still exports
    // kFull.
    notification->SetEnable(&off);
    EXPECT_EQ(ExportText(setting), kFull);
    EXPECT_EQ(Text(copy->Dump()).find("Base rules"), std::string::npos);

    CInlineString text;
    EXPECT_EQ(setting.GetName(&text), 0);
    EXPECT_EQ(Text(text), "Office");
    int32_t value = 0;
    EXPECT_EQ(setting.GetEnableSmartWins(&value), 0);
    EXPECT_EQ(value, 1);
    // All three bindings are read, and the third, which lacks Enable, keeps its link.
    EXPECT_EQ(setting.GetSecurityRuleGroupOnNICount(), 3u);
    EXPECT_STREQ(setting.GetSecurityRuleGroupOnNIAt(2)->GetSecurityRuleGroupLink(), "Last rules");

    // Self-copy changes nothing; a NULL source leaves the setting reset.
    setting.ImportFromConfig(&setting);
    EXPECT_EQ(ExportText(setting), kFull);
    setting.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(setting), kReset);
}

TEST_F(SecuritySettingTest, DumpShowsValuesAndChildren)
{
    CSecuritySetting setting;
    // Two children left empty and two fresh objects let the expected dump reuse the children's own
    // default dumps.
    ImportText(setting, WithChildren("<DriverLevelProtection/><NetAppFileProtectionAlert Enable=\"0\" ActionGroupName=\"A\"/>"
                                     "<UserNotification/><AppAuthenticationProtection/>"));
    const CInlineString name("Desk");
    // A stored -1 is dumped as -1, not as "not set".
    const int32_t minusOne = -1;
    setting.SetDescription(&name);
    setting.SetEnableIds(&minusOne);
    setting.SetVpnEnforcerMessageAdditionalText(&name);
    CUserNotification notification;
    CAppAuthenticationProtection protection;
    const std::string dump = Text(setting.Dump());
    // The dump lists the three required values with a tab, the other switches with three spaces,
    // then the alert, DriverLevelProtection, the notification and the authentication protection.
    EXPECT_NE(dump.find("Name:\tMin\nDescription:\tDesk\nMatchedRuleIdInTrafficLog:\t0\n"), std::string::npos);
    EXPECT_NE(dump.find("\nEnableIds:   -1\n"), std::string::npos);
    EXPECT_NE(dump.find("\nVpnEnforcerMessageAdditionalText:   Desk"
                        "\n===========NetAppFileProtectionAlert============\nActionGroupName:\tA\nEnable:\t0"
                        "\n===========DriverLevelProtection============\nEnable: not set" +
                        Text(notification.Dump()) + "\n" + Text(protection.Dump()) + "\n"),
              std::string::npos)
        << dump;
}

TEST_F(SecuritySettingTest, SettersAndNullArguments)
{
    CSecuritySetting setting;
    const int32_t one = 1;
    const int32_t zero = 0;
    int32_t value = 7;
    // A null pointer clears the value back to -2, while 0 counts as set.
    setting.SetEnableIds(&one);
    setting.SetEnableIds(nullptr);
    EXPECT_EQ(setting.GetEnableIds(&value), -2);
    setting.SetEnableIds(&zero);
    EXPECT_EQ(setting.GetEnableIds(&value), 0);
    EXPECT_EQ(value, 0);

    const CInlineString text("hello");
    setting.SetAskAppAdditionalText(&text);
    setting.SetAskAppAdditionalText(nullptr);
    CInlineString out;
    EXPECT_EQ(setting.GetAskAppAdditionalText(&out), -2);
    // Even after the name is cleared, export still writes Name="" as the next export shows.
    setting.SetName(&text);
    setting.SetName(nullptr);
    EXPECT_EQ(setting.GetName(&out), -2);

    // DriverLevelProtection comes and goes with its Enable.
    setting.SetDriverLevelProtectionEnable(&zero);
    EXPECT_EQ(ExportText(setting), "<SecuritySetting Name=\"\" EnableIds=\"0\"><DriverLevelProtection Enable=\"0\"/>"
                                   "</SecuritySetting>");
    setting.SetDriverLevelProtectionEnable(nullptr);
    EXPECT_EQ(setting.GetDriverLevelProtectionEnable(&value), -2);
    EXPECT_EQ(ExportText(setting), "<SecuritySetting Name=\"\" EnableIds=\"0\"/>");
    EXPECT_EQ(Text(setting.Dump()).find("DriverLevelProtection"), std::string::npos);
}

TEST_F(SecuritySettingTest, DriverLevelProtectionFirstElementOnly)
{
    // A protection without Enable is written back empty, by the setting and by its copy.
    CSecuritySetting setting;
    // Only the first DriverLevelProtection is read; the second one's Enable 1 is ignored.
    ImportText(setting, WithChildren("<DriverLevelProtection/><DriverLevelProtection Enable=\"1\"/>"));
    EXPECT_EQ(ExportText(setting), WithChildren("<DriverLevelProtection/>"));
    EXPECT_EQ(ExportText(*CopyOf<CSecuritySetting>(static_cast<const ISecuritySetting&>(setting))),
              WithChildren("<DriverLevelProtection/>"));
    ExpectRoundTrip<CSecuritySetting>(WithChildren("<DriverLevelProtection/>"));

    // Removing it through its Enable also removes it from later copies.
    setting.SetDriverLevelProtectionEnable(nullptr);
    // The copy is taken after the removal, so it holds no protection and exports as kMinimal.
    EXPECT_EQ(ExportText(*CopyOf<CSecuritySetting>(static_cast<const ISecuritySetting&>(setting))), kMinimal);
}

TEST_F(SecuritySettingTest, AlertSurvivesSaveAndCopy)
{
    const std::string alert = "<NetAppFileProtectionAlert Enable=\"1\" ActionGroupName=\"Block all\"/>";
    // An alert is kept when it has Enable or ActionGroupName; one with neither is dropped.
    ExpectRoundTrip<CSecuritySetting>(WithChildren(alert));
    ExpectRoundTrip<CSecuritySetting>(WithChildren("<NetAppFileProtectionAlert ActionGroupName=\"Block all\"/>"));
    ExpectRoundTrip<CSecuritySetting>(WithChildren("<NetAppFileProtectionAlert Enable=\"0\"/>"));
    // An alert with nothing in it has nothing to keep.
    ExpectRoundTrip<CSecuritySetting>(WithChildren("<NetAppFileProtectionAlert/>"), kMinimal);

    CSecuritySetting setting;
    ImportText(setting, WithChildren("<NetAppFileProtectionAlert ActionGroupName=\"Block all\"/>"));
    // Enable was absent in the document, yet the record holds 1.
    const NetAppFileProtectionAlertRecord* record = setting.GetNetAppFileProtectionAlert();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Enable, 1);
    EXPECT_EQ(Text(record->ActionGroupName), "Block all");

    // With Enable 0 and an empty group, the getter gives nullptr while export still writes
    // Enable="0"; a null record then removes the alert.
    const NetAppFileProtectionAlertRecord off{0, CInlineString("")};
    setting.SetNetAppFileProtectionAlert(&off);
    EXPECT_EQ(setting.GetNetAppFileProtectionAlert(), nullptr);
    EXPECT_EQ(ExportText(setting), WithChildren("<NetAppFileProtectionAlert Enable=\"0\"/>"));
    setting.SetNetAppFileProtectionAlert(nullptr);
    EXPECT_EQ(ExportText(setting), kMinimal);
}

TEST_F(SecuritySettingTest, BindingListEdges)
{
    CSecuritySetting setting;
    // An empty list answers nullptr, and removing from it is ignored.
    EXPECT_EQ(setting.GetSecurityRuleGroupOnNIAt(0), nullptr);
    setting.RemoveSecurityRuleGroupOnNIAt(0);
    CSecurityRuleGroupOnNI binding;
    binding.SetSecurityRuleGroupLink("A");
    // Each add copies the binding as it stands, so renaming it afterwards does not change A. The
    // nulls are ignored, index 7 appends C, and index 1 puts D second: A,D,B,C.
    setting.AddSecurityRuleGroupOnNI(&binding);
    binding.SetSecurityRuleGroupLink("B");
    setting.AddSecurityRuleGroupOnNI(&binding);
    setting.AddSecurityRuleGroupOnNI(nullptr);
    setting.InsertSecurityRuleGroupOnNIAt(0, nullptr);
    binding.SetSecurityRuleGroupLink("C");
    setting.InsertSecurityRuleGroupOnNIAt(7, &binding);
    binding.SetSecurityRuleGroupLink("D");
    setting.InsertSecurityRuleGroupOnNIAt(1, &binding);
    ASSERT_EQ(setting.GetSecurityRuleGroupOnNICount(), 4u);
    std::string order;
    for (uint32_t i = 0; i < 4; ++i)
        order += setting.GetSecurityRuleGroupOnNIAt(i)->GetSecurityRuleGroupLink();
    EXPECT_EQ(order, "ADBC");
    EXPECT_EQ(setting.GetSecurityRuleGroupOnNIAt(4), nullptr);
    // With four items, index 4 is ignored; removing index 1 drops D, so B moves to index 1.
    setting.RemoveSecurityRuleGroupOnNIAt(4);
    setting.RemoveSecurityRuleGroupOnNIAt(1);
    EXPECT_STREQ(setting.GetSecurityRuleGroupOnNIAt(1)->GetSecurityRuleGroupLink(), "B");
    setting.RemoveAllSecurityRuleGroupOnNIs();
    EXPECT_EQ(setting.GetSecurityRuleGroupOnNIAt(0), nullptr);
}

TEST_F(SecuritySettingTest, ChildSetters)
{
    CSecuritySetting setting;
    ImportText(setting, kFull);
    const std::string before = ExportText(setting);

    // Handing a child back to its own setter keeps an equal copy.
    IUserNotification* own = nullptr;
    ASSERT_EQ(setting.GetUserNotification(&own), 0);
    // Passing the setting's own child back to its setter leaves the export unchanged.
    setting.SetUserNotification(own);
    IUserNotification* replaced = nullptr;
    ASSERT_EQ(setting.GetUserNotification(&replaced), 0);
    EXPECT_EQ(ExportText(setting), before);

    // A copy that fails (a plug-in cannot be made) leaves the setting as it was.
    IQorPluginStore* store = nullptr;
    ASSERT_EQ(setting.GetQorPluginStore(&store), 0);
    {
        NothrowFailure noMemory;
        EXPECT_EQ(MessageOf([&] { setting.SetQorPluginStore(store); }), "Fail to import QorPlugIn from another config");
    }
    EXPECT_EQ(ExportText(setting), before);

    // A null argument removes each of these children, so the trojan getter returns -1 and neither
    // element is written.
    setting.SetTrojanProtection(nullptr);
    setting.SetAppAuthenticationProtection(nullptr);
    setting.SetQorPluginStore(nullptr);
    setting.SetUserNotification(nullptr);
    setting.SetReverseDns(nullptr);
    ITrojanProtection* trojan = nullptr;
    EXPECT_EQ(setting.GetTrojanProtection(&trojan), -1);
    EXPECT_EQ(ExportText(setting).find("Trojan"), std::string::npos);
    EXPECT_EQ(ExportText(setting).find("QorPluginStore"), std::string::npos);
}

TEST_F(SecuritySettingTest, FailedCopyLeavesTheSettingAsItWas)
{
    // The target holds different content first, so an unchanged export proves the failed copy left
    // nothing half-applied.
    CSecuritySetting source;
    ImportText(source, kFull);
    CSecuritySetting copy;
    const std::string before =
        WithChildren("<TrojanProtection Enable=\"0\"/><DriverLevelProtection Enable=\"0\"/>"
                     "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>Kept</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"
                     "<UserNotification Enable=\"0\"/>");
    ImportText(copy, before);
    TraceCapture trace;
    {
        NothrowFailure noMemory;
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&source); }), "Fail to import qor_plugin_store from profile");
    }
    EXPECT_EQ(ExportText(copy), before);
    // The plug-in's own message is traced once, while the thrown message names the store.
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("Fail to import QorPlugIn from another config"), std::string::npos);
}

TEST_F(SecuritySettingTest, RequiredAttributes)
{
    for (const char* attribute :
         {"MatchedRuleIdInTrafficLog", "EnableBackTracing", "EnableLocalAppBlockingNotification"})
    {
        SCOPED_TRACE(attribute);
        // attribute[6] is the letter after "Enable": 'B' selects back tracing, and 'L' falls
        // through to local app blocking.
        const std::string message = std::string("get securitysetting_atrribute_") +
                                    (attribute[0] == 'M'   ? "matchedruleid"
                                     : attribute[6] == 'B' ? "enablebacktracing"
                                                           : "enablelocalappblockingnotification") +
                                    " failed";
        std::string xml = kFull;
        const std::string missing = std::string(attribute) + "=\"";
        xml.erase(xml.find(missing), missing.size() + 3);  // name, =", one digit, ", blank
        CSecuritySetting setting;
        EXPECT_EQ(MessageOf([&] { ImportText(setting, xml); }), message);
        // A missing required attribute leaves the setting reset, not half read.
        EXPECT_EQ(ExportText(setting), kReset);
        // A bad value fails the same way.
        for (const int32_t code : {-104, -108})
        {
            DmPtr real = Parse(kFull);
            FailingDataMan dm(real.get());
            // With no skip count, the first read of the attribute fails with the given code.
            dm.FailOn(Op::kGetAttribute, attribute, code);
            // The same setting is imported again, showing that a setting left reset by a failure
            // can still take a new import.
            EXPECT_EQ(MessageOf([&] { setting.ImportFromDm(&dm, DM_ROOT_HANDLE); }), message);
            EXPECT_EQ(dm.OpenHandles(), 0);
        }
    }
}

TEST_F(SecuritySettingTest, BadValuesResetAndThrow)
{
    // Each entry fails one call while kFull is read and expects its message, with the setting left
    // as kReset. The optional last number is how many matching calls pass before the failure.
    ExpectImportFailures<CSecuritySetting>(
        kFull,
        {
            // The optional switches, -104 and -108 alike.
            {Op::kGetAttribute, "IntrusionNotification", -104,
             "import <SecuritySetting> atrribute IntrusionNotification failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableIds", -108,
             "import <SecuritySetting> atrribute EnableIds failed due to bad value or no value"},
            {Op::kGetAttribute, "AllowIpFragment", -104,
             "import <SecuritySetting> atrribute AllowIpFragment failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartDhcp", -108,
             "import <SecuritySetting> atrribute EnableSmartDhcp failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartDns", -104,
             "import <SecuritySetting> atrribute EnableSmartDns failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartArp", -108,
             "import <SecuritySetting> atrribute EnableSmartArp failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartWins", -104,
             "import <SecuritySetting> atrribute EnableSmartWins failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartAntiHijack", -108,
             "import <SecuritySetting> atrribute EnableSmartAntiHijack failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableSmartNetbios", -104,
             "import <SecuritySetting> atrribute EnableSmartNetbios failed due to bad value or no value"},
            {Op::kGetAttribute, "EnablePortScanDetection", -108,
             "import <SecuritySetting> atrribute EnablePortScanDetection failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableDosProtection", -104,
             "import <SecuritySetting> atrribute EnableDosProtection failed due to bad value or no value"},
            {Op::kGetAttribute, "AllowTokenRingTraffic", -108,
             "import <SecuritySetting> atrribute AllowTokenRingTraffic failed due to bad value or no value"},
            {Op::kGetAttribute, "EnableStealthModeBrowsing", -104,
             "import <SecuritySetting> atrribute EnableStealthModeBrowsing failed due to bad value or no value"},
            {Op::kGetAttribute, "NotifyVpnEnforcerMessage", -108,
             "import <SecuritySetting> atrribute NotifyVpnEnforcerMessage failed due to bad value or no value"},
            // Texts: the name fails on any failed read, the others on bad values.
            {Op::kGetAttribute, "Name", -1, "get securitysetting_atrribute_name failed", 1},
            {Op::kGetAttribute, "Description", -104,
             "import <SecuritySetting> atrribute Description failed due to bad value or no value", 1},
            {Op::kGetAttribute, "VpnEnforcerMessageAdditionalText", -108,
             "get <Securitysetting> attribute VpnEnforcerMessageAdditionalText failed due to bad value", 1},
            {Op::kGetAttribute, "AskAppAdditionalText", -104,
             "get <Securitysetting> attribute AdditionalText failed due to bad value", 1},
            // Enable is read by DriverLevelProtection, the alert, TrojanProtection and ReverseDNS in turn.
            {Op::kGetAttribute, "Enable", -104, "get <DriverLevelProtection> enable attribute failed due to bad value"},
            {Op::kGetAttribute, "Enable", -108,
             "get <SecuritySetting> subelement <NetAppFileProtectionAlert> failed due to bad value", 1},
            {Op::kGetAttribute, "Enable", -104, "Fail to import reverse_dns_setting from profile", 3},
            {Op::kGetAttribute, "PromptUser", -104, "Fail to import trojan_protection from profile"},
            // The first binding (after looking for four children by name), and a failing one.
            {Op::kOpenChild, "SecuritySetting", -1, "get SecurityRulegroupOnNI handle failed", 4},
            {Op::kOpenChild, "SecurityRuleGroupOnNI", -1, "Fail to import from profile"},
            {Op::kOpenChild, "QorPluginStore", -1, "Fail to import qor_plugin_store from profile"},
        },
        kReset);
    // Missing optional values simply stay absent.
    CSecuritySetting setting;
    // Optional switches absent from the document stay unset, with no error.
    ImportText(setting, kMinimal);
    int32_t value = 0;
    EXPECT_EQ(setting.GetEnableIds(&value), -2);
}

// In these cases the import throws but keeps the children read before the failure. The kept and
// notRead texts show the reading order: DriverLevelProtection, the alert, then TrojanProtection,
// and the plug-in store before application authentication, which comes before user notification.
TEST_F(SecuritySettingTest, FailuresThatKeepWhatWasRead)
{
    // The alert's action group, the application authentication and the user notification fail without
    // emptying the setting.
    const struct
    {
        FailingRead read;
        const char* kept;     // the last child read
        const char* notRead;  // a child read after the failure
    } cases[] = {
        {{Op::kGetAttribute, "ActionGroupName", -1, "get netappfileprotectionalert_atrribute_actiongroupname failed",
          1},
         "<DriverLevelProtection Enable=\"1\"/><NetAppFileProtectionAlert Enable=\"0\"/>", "<TrojanProtection"},
        {{Op::kGetAttribute, "EnableDllAuthentication", -104,
          "import appauth protection failed due to bad enable dllAuthentication value in the enable"},
         "</QorPluginStore>", "<AppAuthenticationProtection"},
        {{Op::kGetAttribute, "NotifySecurityEvent", -104,
          "get <UserNotification> attribute NotifySecurityEvent failed due to bad value"},
         "<AppAuthenticationProtection", "<UserNotification"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.read.message);
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        // Only the named call fails; the skip count passes earlier matching calls through.
        dm.FailOn(entry.read.op, entry.read.name, entry.read.code, entry.read.skip);
        CSecuritySetting setting;
        EXPECT_EQ(MessageOf([&] { setting.ImportFromDm(&dm, DM_ROOT_HANDLE); }), entry.read.message);
        EXPECT_EQ(dm.OpenHandles(), 0);
        const std::string written = ExportText(setting);
        // The child read just before the failure is present in the export, and the one that failed
        // or came after it is absent.
        EXPECT_NE(written.find(entry.kept), std::string::npos) << written;
        EXPECT_EQ(written.find(entry.notRead), std::string::npos) << written;
    }
}

TEST_F(SecuritySettingTest, ExportFailuresLeaveTheSettingAsItWas)
{
    CSecuritySetting setting;
    ImportText(setting, kFull);
    TraceCapture trace;
    ExpectExportFailures(
        setting,
        {
            FailingCall{Op::kCreateElement, "SecuritySetting", "create security setting element failed"},
            FailingCall{Op::kSetAttribute, "Name", "set security setting name failed"},
            FailingCall{Op::kSetAttribute, "Description", "set security setting description failed"},
            FailingCall{Op::kSetAttribute, "MatchedRuleIdInTrafficLog", "set security setting match rule id failed"},
            FailingCall{Op::kSetAttribute, "EnableBackTracing", "set security setting enablebacktracing failed"},
            FailingCall{Op::kSetAttribute, "IntrusionNotification", "set security setting intrusionnotification failed"},
            FailingCall{Op::kSetAttribute, "AllowIpFragment", "set security setting allowipfragment failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartDhcp", "set security setting EnableSmartDhcp failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartDns", "set security setting EnableSmartDns failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartArp", "set security setting EnableSmartArp failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartWins", "set security setting EnableSmartWins failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartAntiHijack", "set security setting EnableSmartAntiHijack failed"},
            FailingCall{Op::kSetAttribute, "EnableSmartNetbios", "set security setting EnableSmartNetbios failed"},
            FailingCall{Op::kSetAttribute, "EnablePortScanDetection",
                        "set security setting EnablePortScanDetection failed"},
            FailingCall{Op::kSetAttribute, "EnableDosProtection", "set security setting EnableDosProtection failed"},
            FailingCall{Op::kSetAttribute, "AllowTokenRingTraffic", "set security setting AllowTokenRingTraffic failed"},
            FailingCall{Op::kSetAttribute, "EnableStealthModeBrowsing",
                        "set security setting EnableStealthModeBrowsing failed"},
            FailingCall{Op::kSetAttribute, "EnableIds", "set security setting enableIds failed"},
            FailingCall{Op::kSetAttribute, "EnableLocalAppBlockingNotification",
                        "set security setting enablelocalappblockingnotification failed"},
            FailingCall{Op::kSetAttribute, "AskAppAdditionalText", "set Ask Applicatrion additional text failed"},
            FailingCall{Op::kSetAttribute, "NotifyVpnEnforcerMessage",
                        "set security setting NotifyVpnEnforcerMessage failed"},
            FailingCall{Op::kSetAttribute, "VpnEnforcerMessageAdditionalText",
                        "set  VpnEnforcer Message Additional Text failed"},
            FailingCall{Op::kCreateElement, "TrojanProtection", "Fail to export TrojanProtection to profile"},
            FailingCall{Op::kCreateElement, "ReverseDNS", "Failed to export ReverseDNS settings to profile"},
            FailingCall{Op::kCreateElement, "DriverLevelProtection", "create DriverLevelProtection element failed"},
            FailingCall{Op::kSetAttribute, "Enable", "Fail to export TrojanProtection to profile"},
            FailingCall{Op::kCreateElement, "NetAppFileProtectionAlert",
                        "create NetAppFileProtectionAlert element failed"},
            FailingCall{Op::kSetAttribute, "ActionGroupName",
                        "set NetAppFileProtectionAlert actiongroupname attribute failed"},
            FailingCall{Op::kCreateElement, "SecurityRuleGroupOnNI", "Fail to export to profile"},
            FailingCall{Op::kCreateElement, "AppAuthenticationProtection",
                        "Create AppAuthenticationProtection element failed"},
            FailingCall{Op::kCreateElement, "UserNotification", "Create UserNotification element failed"},
            FailingCall{Op::kCreateElement, "QorPluginStore", "Fail to export QorPlugInStore to profile"},
        });
    // The Enable attributes written by the setting itself, after those of TrojanProtection and ReverseDNS.
    for (const auto& [skip, message] : {std::pair{2, "set DriverLevelProtection enable attribute failed"},
                                        std::pair{3, "set NetAppFileProtectionAlert enable attribute failed"}})
    {
        // Each export goes to a new empty document, so only the skipped Enable writes come before
        // the failing one.
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kSetAttribute, "Enable", -1, skip);
        EXPECT_EQ(MessageOf([&] { setting.ExportToDm(&dm, DM_ROOT_HANDLE); }), message);
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
    // After every failed export, the setting still writes kFull.
    EXPECT_EQ(ExportText(setting), kFull);
}

TEST_F(SecuritySettingTest, RegistryValue)
{
    // With no value written yet, the store reports reverse DNS off.
    EXPECT_FALSE(IsReverseDnsEnabledInRegistry());
    CSecuritySetting setting;
    const struct
    {
        const char* what;
        uint32_t type;
        uint32_t value;
        bool on;
    } cases[] = {
        {"DWORD 1", REG_DWORD, 1, true},
        {"DWORD 0x100", REG_DWORD, 0x100, true},
        {"DWORD 0", REG_DWORD, 0, false},
        {"string", REG_SZ, 0x31, false},
        {"binary", REG_BINARY, 1, false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Creating the key each round overwrites the previous round's value.
        RegistryStoreKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kProductKey), 0);
        ASSERT_EQ(key.SetValue("ReverseDNS", entry.type, &entry.value, sizeof entry.value), 0);
        EXPECT_EQ(IsReverseDnsEnabledInRegistry(), entry.on);

        // Without a ReverseDNS element the registry decides; the injected setting is never written.
        ImportText(setting, kMinimal);
        IReverseDnsSetting* reverseDns = nullptr;
        EXPECT_EQ(setting.GetReverseDns(&reverseDns), entry.on ? 0 : -1);
        if (entry.on)
        {
            int32_t size = 0;
            EXPECT_EQ(reverseDns->GetCacheSize(&size), -1);
            EXPECT_EQ(size, 1024);
        }
        EXPECT_EQ(ExportText(setting), kMinimal);
        // With one, it is read and written back whatever the registry says.
        ExpectRoundTrip<CSecuritySetting>(kFull);
    }
}

// Reverse DNS is on, so kMinimal gets an injected child while kFull brings its own.
TEST_F(SecuritySettingTest, RegistryMarkOfCopiesAndSetter)
{
    SetReverseDnsDword(1);
    CSecuritySetting loaded;
    ImportText(loaded, kFull);
    CSecuritySetting injected;
    ImportText(injected, kMinimal);

    // A copy is written exactly when its source is.
    EXPECT_EQ(ExportText(*CopyOf<CSecuritySetting>(static_cast<const ISecuritySetting&>(loaded))), kFull);
    // The copy of the injected setting has a reverse DNS child, but like its source it does not
    // write it.
    const auto injectedCopy = CopyOf<CSecuritySetting>(static_cast<const ISecuritySetting&>(injected));
    IReverseDnsSetting* reverseDns = nullptr;
    ASSERT_EQ(injectedCopy->GetReverseDns(&reverseDns), 0);
    EXPECT_EQ(ExportText(*injectedCopy), kMinimal);

    // The setter marks what it is given while the registry turns reverse DNS on.
    ASSERT_EQ(loaded.GetReverseDns(&reverseDns), 0);
    // While the registry is on, the setter marks the child it is given, even the setting's own, so
    // it drops out of export; with the registry off, the plain setting is written.
    loaded.SetReverseDns(reverseDns);
    EXPECT_EQ(ExportText(loaded).find("<ReverseDNS"), std::string::npos);
    SetReverseDnsDword(0);
    CReverseDnsSetting plain;
    loaded.SetReverseDns(&plain);
    EXPECT_NE(ExportText(loaded).find("<ReverseDNS"), std::string::npos);
}

}  // namespace
