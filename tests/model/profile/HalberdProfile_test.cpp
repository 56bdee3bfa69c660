/*
 * Tests CHalberdProfile and its root CHalberdConfig through XML text with the same ImportText,
 * ExportText and MessageOf helpers. Each profile document ends with a fixed tail: the default
 * location, the export of a default global group and a one-location zone. This lets each case vary
 * only the values before that tail. ReadBack writes the profile again, so elements come out in the
 * export's order, which Written rebuilds slot by slot. Tables cover the import's value rules, the
 * parts it requires, the export's message for each failing data-manager call, and setters,
 * getters, copying and dumps.
 */
#include "HalberdConfig.h"

#include "QorClassLoader.h"
#include "SampleProfile.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Both button elements with the attributes the import requires; Written places them after the
// values that come before them in writing order.
const char kButtons[] = R"(<MasterSwitchButton Enable="1" ActiveTimer="0"/><AttackingSelfTestButton Enable="1"/>)";
// The smallest zone the import accepts: one location with its security link, since an empty
// <Locations/> is refused.
const char kLocations[] =
    R"(<Locations><Location Name="Office"><LocalSecuritySettingLink>S</LocalSecuritySettingLink></Location></Locations>)";

std::string GlobalGroups()
{
    // The export of a default global group serves as the required GlobalGroups element, so its
    // text never has to be spelled out here.
    return ExportText(CHalberdGlobalGroup());
}

// A profile document: the values before the global groups, and the children after the locations.
std::string ProfileXml(const std::string& values, const std::string& after = "")
{
    return "<Profile>" + values + "<DefaultLocation>Office</DefaultLocation>" + GlobalGroups() + kLocations + after +
           "</Profile>";
}

// What a profile reads from xml and writes back under the root <Test>, or the message its import threw.
std::string ReadBack(const std::string& xml)
{
    CHalberdProfile profile;
    const std::string message = MessageOf([&] { ImportText(profile, xml); });
    return message == "<nothing thrown>" ? ExportText(profile) : message;
}

// The profile element written for values (in writing order, the buttons included).
std::string Written(const std::string& before, const std::string& after = "", const std::string& children = "")
{
    // before goes ahead of the buttons, after sits between the default location and the global
    // groups, and children follow the locations; each case shows which slot its element lands in.
    return "<Profile>" + before + kButtons + "<DefaultLocation>Office</DefaultLocation>" + after + GlobalGroups() +
           kLocations + children + "</Profile>";
}

TEST(HalberdProfile, ValueRulesOfTheImport)
{
    // A nonzero log size below 65535 is refused, while 0 and 65535 are kept as written.
    const char* smallLog = "fail to import from profile because maxsystemlogsize is small than 65535";
    const std::string digest = "00112233445566778899aabbccddeeff";
    // The older form: the digest's 32 characters and a NUL, as bytes.
    std::string older;
    // Each character becomes two hex digits, so the 32 characters give 64 digits; "00" for the NUL
    // makes 66.
    for (char c : digest)
    {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        older += hex;
    }
    older += "00";
    // An empty MaxSystemLogSize is dropped and EnableAddNewTrafficEvent 5 is written as 1. Prompt
    // answers are written in uppercase, and a digest in lowercase; the older 33-byte form becomes
    // the 32-character digest. A version needs three parts within 255, 255 and 65535. A serial
    // number of 128 characters is refused.
    const struct
    {
        std::string values;
        std::string expected;  // the profile written back, or the message
    } cases[] = {
        {R"(<Log MaxSystemLogSize="0"/>)", Written(R"(<Log MaxSystemLogSize="0"/>)")},
        {R"(<Log MaxSystemLogSize="65535" MaxRawTrafficLogDays="4294967295"/>)",
         Written(R"(<Log MaxSystemLogSize="65535" MaxRawTrafficLogDays="4294967295"/>)")},
        {R"(<Log MaxSystemLogSize="1000"/>)", smallLog},
        {R"(<Log MaxSystemLogSize="65534"/>)", smallLog},
        {R"(<Log MaxTrafficLogSize="1"/>)", "fail to import from profile because maxtrafficlogsize is small than 65535"},
        {R"(<Log MaxSystemLogSize="x"/>)", "fail to import from profile because maxsystemlogsize has bad value"},
        {R"(<Log MaxSystemLogSize="" EnableAddNewTrafficEvent="5"/>)", Written(R"(<Log EnableAddNewTrafficEvent="1"/>)")},
        {R"(<Log MaxRawTrafficLogDamperPeriod="-1"/>)",
         "fail to import from profile because MaxRawDamperPeriod has bad value"},
        {R"(<SilentMode Enable="" DefaultFileAuthPromptAnswer="NO"/>)",
         "fail to import from profile because sliendmode enable is not a dword or no value was set"},
        {R"(<SilentMode DefaultFileAuthPromptAnswer="yes" DefaultTrafficPromptAnswer="No"/>)",
         Written("", R"(<SilentMode DefaultFileAuthPromptAnswer="YES" DefaultTrafficPromptAnswer="NO"/>)")},
        {R"(<SilentMode DefaultTrafficPromptAnswer="maybe"/>)",
         "fail to import from profile because sliendmode DefaultTrafficPromptAnswer value is not correct"},
        {"<AdminPassword>" + digest + "</AdminPassword>", Written("<AdminPassword>" + digest + "</AdminPassword>")},
        {R"(<AdminPassword UINeedPassword="0">00112233445566778899AABBCCDDEEFF</AdminPassword>)",
         Written(R"(<AdminPassword UINeedPassword="0">)" + digest + "</AdminPassword>")},
        {"<AdminPassword>" + older + "</AdminPassword>", Written("<AdminPassword>" + digest + "</AdminPassword>")},
        {"<AdminPassword>0011223344</AdminPassword>", "fail to import from profile because adminpassword has bad value"},
        {"<AdminPassword>not hexadecimal</AdminPassword>",
         "fail to import from profile because adminpassword has bad value"},
        {"<AdminPassword/>", "fail to import from profile because adminpassword is empty"},
        {R"(<AdminPassword ExitNeedPassword="">)" + digest + "</AdminPassword>",
         "fail to import from profile because Exitneedpassword is not a dword or no value was set"},
        {"<Version>1.2.3</Version>", Written("<Version>1.2.3</Version>")},
        {"<Version>255.255.65535</Version>", Written("<Version>255.255.65535</Version>")},
        {"<Version>1.2</Version>", "fail to import from profile because version has bad value"},
        {"<Version>1.256.0</Version>", "fail to import from profile because version has bad value"},
        {"<Version>-1.0.0</Version>", "fail to import from profile because version has bad value"},
        {"<Version>4294967297.2.3</Version>", "fail to import from profile because version has bad value"},
        {"<Version>1.2.99999999999999999999999</Version>", "fail to import from profile because version has bad value"},
        {"<Version/>", "fail to import from profile due to version is empty"},
        {"<EnableAutoLocationSwitching>0</EnableAutoLocationSwitching><RememberLastLocation>1</RememberLastLocation>",
         Written("", "", "").replace(Written("", "", "").find(GlobalGroups()), 0,
                                     "<EnableAutoLocationSwitching>0</EnableAutoLocationSwitching>"
                                     "<RememberLastLocation>1</RememberLastLocation>")},
        {"<EnableAutoLocationSwitching>2</EnableAutoLocationSwitching>",
         "fail to import from profile due to enableautoswitching is not a valid value, it's 2"},
        {"<EnableAutoLocationSwitching>yes</EnableAutoLocationSwitching>",
         "fail to import from profile due to enableautoswitching is empty or has wrong data type"},
        {"<RememberLastLocation/>",
         "fail to import from profile due to RememberLastLocation is empty or has wrong data type"},
        {R"(<SerialNumber>RB-1</SerialNumber>)", Written("", "<SerialNumber>RB-1</SerialNumber>")},
        {"<SerialNumber>" + std::string(128, 's') + "</SerialNumber>",
         "fail to import from profile because serialnumber string is empty"},
        {R"(<SelfProtection/>)", Written("<SelfProtection/>")},
        {R"(<SelfProtection Enable="x"/>)", "import selfprotection failed due to bad value in the enable"},
        {R"(<SilentModeEx/>)", Written("", "", "<SilentModeEx/>")},
        {R"(<SilentModeEx AbsoluteSilent=""/>)", "fail to import SliendModeEx AbsoluteSilent from profile."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBack(ProfileXml(kButtons + c.values)), c.expected) << c.values;
}

TEST(HalberdProfile, RequiredPartsAndTheElementItself)
{
    // Each required part is removed or broken in turn: the button attributes, a non-empty default
    // location, the global groups and a non-empty zone. An unknown <Other/> child is skipped, and
    // a root tag other than Profile is refused outright.
    const struct
    {
        std::string xml;
        const char* message;
    } cases[] = {
        {ProfileXml(R"(<AttackingSelfTestButton Enable="1"/>)"),
         "fail to import from profile due to no masterswitchsetting"},
        {ProfileXml(R"(<MasterSwitchButton Enable="1"/><AttackingSelfTestButton Enable="1"/>)"),
         "fail to import from profile because no masterswitchsettingactivetimer setting"},
        {ProfileXml(R"(<MasterSwitchButton Enable="x" ActiveTimer="0"/><AttackingSelfTestButton Enable="1"/>)"),
         "fail to import from profile because no masterswitchsettingenable setting"},
        {ProfileXml(R"(<MasterSwitchButton Enable="1" ActiveTimer="0"/><AttackingSelfTestButton/>)"),
         "fail to import from profile because no attackingselftestbuttonenable setting"},
        {"<Profile>" + std::string(kButtons) + "<DefaultLocation/>" + GlobalGroups() + kLocations + "</Profile>",
         "fail to import from profile due to no defaultlocation"},
        {"<Profile>" + std::string(kButtons) + "<DefaultLocation>Office</DefaultLocation>" + kLocations + "</Profile>",
         "fail to import from profile due to no GlobalGroupZone"},
        {ProfileXml(kButtons).replace(ProfileXml(kButtons).find("<Locations>"), 0, "<Other/>"),
         "<nothing thrown>"},
        {"<Profile>" + std::string(kButtons) + "<DefaultLocation>Office</DefaultLocation>" + GlobalGroups() +
             "<Locations/></Profile>",
         "fail to import location zone from profile"},
        {ProfileXml(kButtons, R"(<EmailNotification Enable="x"/>)"), "fail to import email notification from profile"},
        {ProfileXml(kButtons, R"(<Arbitration Enable="x"/>)"), "get Arbitration attribute Enable failed"},
        {"<Options>" + std::string(kButtons) + "</Options>",
         "fail to import from profile because it's not a good profile"},
    };
    for (const auto& c : cases)
    {
        CHalberdProfile profile;
        // The log size set before the import shows whether the profile was reset; only the refusal
        // of the root element keeps it.
        profile.SetMaxSystemLogSize(70000);
        const std::string message = MessageOf([&] { ImportText(profile, c.xml); });
        EXPECT_EQ(message, c.message) << c.xml;
        if (message != "<nothing thrown>")
        {
            // Nothing half-loaded: a refused element leaves the profile untouched, anything else reset.
            const bool untouched = message.find("not a good profile") != std::string::npos;
            EXPECT_EQ(profile.HasLog(), untouched ? 1 : 0) << c.xml;
            // The zone count is 0 in both outcomes.
            EXPECT_EQ(profile.GetLocationZone()->GetCount(), 0u);
        }
    }
    // The order of the children does not matter.
    EXPECT_EQ(ReadBack("<Profile><DefaultLocation>Office</DefaultLocation>" + std::string(kLocations) + GlobalGroups() +
                       kButtons + "</Profile>"),
              Written(""));
}

TEST(HalberdProfile, ExportFailuresLeaveTheProfileAsItWas)
{
    // LoadSampleProfile gives a root whose values cover the rows below.
    std::unique_ptr<CHalberdConfig> root = LoadSampleProfile();
    // Rows follow the export's writing order, from the HalberdConfig root down to Arbitration;
    // each row fails one data-manager call and names the message expected.
    const FailingCall calls[] = {
        {Op::kCreateElement, "HalberdConfig", "create halberd config element failed"},
        {Op::kCreateElement, "Profile", "fail to export to profile because can't open element"},
        {Op::kCreateElement, "Version", "create Version element failed"},
        {Op::kSetElementValue, "Version", "set Version value failed"},
        {Op::kSetElementValue, "AdminPassword", "Set AdminPassword value failed"},
        {Op::kSetAttribute, "UninstallNeedPassword", "set UninstallNeedPassword failed"},
        {Op::kCreateElement, "SelfProtection", "create SelfProtection element failed"},
        {Op::kSetAttribute, "MaxSecurityLogDays", "set MaxSecurityLogDays failed"},
        {Op::kSetAttribute, "MaxRawTrafficLogDamperIdleTime", "set MaxRawDamperIdleTime failed"},
        {Op::kSetAttribute, "EnableAddNewSecurityEvent", "set EnableSecurityLogEvent failed"},
        {Op::kSetAttribute, "ActiveTimer", "set masterswitchsetting activetimer attribute failed"},
        {Op::kCreateElement, "AttackingSelfTestButton", "create attackingselftestbutton element failed"},
        {Op::kSetElementValue, "DefaultLocation", "set defaultlocation failed"},
        {Op::kCreateElement, "SerialNumber", "create SerialNumber element failed"},
        {Op::kSetAttribute, "DefaultTrafficPromptAnswer", "set SilentMode attribute DefaultTrafficPromptAnswer failed"},
        {Op::kCreateElement, "EnableAutoLocationSwitching", "create EnableAutoLocationSwitching element failed"},
        {Op::kSetElementValue, "RememberLastLocation", "set RememberLastLocation value failed"},
        {Op::kCreateElement, "GlobalGroups", "fail to export global group"},
        {Op::kCreateElement, "Locations", "fail to export LocationZone"},
        {Op::kCreateElement, "EmailNotification", "fail to export emailNotification"},
        {Op::kCreateElement, "AntiVirusCheck", "fail to export AntiVirusCheck to profile"},
        {Op::kCreateElement, "ZelServiceProtection", "Fail to export ZelServiceProtection to profile"},
        {Op::kCreateElement, "PrestartingProtection", "Fail to export PrestartingProtection to profile"},
        {Op::kSetAttribute, "AbsoluteSilent", "set SilentModeEx attribute AbsoluteSilent failed"},
        {Op::kCreateElement, "Arbitration", "Fail to export m_pArbitration to profile"},
    };
    ExpectExportFailures(*root, calls);

    CHalberdProfile fresh;
    // A fresh profile has no default location, which the export refuses; with a null data manager,
    // the bad parameter is reported instead.
    EXPECT_EQ(MessageOf([&] { ExportText(fresh); }), "fail to export to profile because no default location");
    EXPECT_EQ(MessageOf([&] { fresh.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
}

TEST(HalberdProfile, SettersGettersAndTheirLimits)
{
    CHalberdProfile profile;
    profile.SetDefaultLocation("Office");
    // The setters refuse values below the minimum, including 0 for the raw traffic size.
    EXPECT_EQ(MessageOf([&] { profile.SetMaxSystemLogSize(65534); }),
              "fail to set maxsystemlogsize because the value is small than spec");
    EXPECT_EQ(MessageOf([&] { profile.SetMaxRawTrafficLogSize(0); }),
              "fail to set maxrawtrafficlogsize because the value is small than spec");
    EXPECT_EQ(profile.HasLog(), 0);
    const int32_t thirty = 30;
    profile.SetMaxSystemLogDamperIdleTime(&thirty);  // not a reason to write "Log"
    EXPECT_EQ(profile.HasLog(), 0);
    EXPECT_EQ(ExportText(profile).find("<Log"), std::string::npos);
    // Setting a log size makes HasLog 1, and the damper idle time set earlier is then written
    // beside it.
    profile.SetMaxSystemLogSize(65535);
    EXPECT_EQ(profile.HasLog(), 1);
    EXPECT_NE(ExportText(profile).find(R"(<Log MaxSystemLogSize="65535" MaxSystemLogDamperIdleTime="30"/>)"),
              std::string::npos);

    int32_t value = 99;
    // An unset value returns -2 and leaves the out-value at 99; for RememberLastLocation the
    // return is 1168.
    EXPECT_EQ(profile.GetMaxSecurityLogDamperPeriod(&value), -2);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(profile.GetRememberLastLocationSetting(&value), 1168);
    EXPECT_EQ(profile.getSelfProtectionEnable(&value), -2);
    // Passing null leaves UINeedPassword unset, so its getter returns -2.
    profile.SetUINeedPassword(nullptr);
    EXPECT_EQ(profile.GetUINeedPassword(&value), -2);

    // 127 characters is the longest serial number; 128 throws and the stored value stays the
    // 127-character one.
    EXPECT_EQ(MessageOf([&] { profile.SetSerialNumber(std::string(127, 's').c_str()); }), "<nothing thrown>");
    EXPECT_EQ(MessageOf([&] { profile.SetSerialNumber(std::string(128, 's').c_str()); }), "SerialNum is too long");
    EXPECT_EQ(std::string(profile.GetSerialNumber()).size(), 127u);

    const uint8_t digest[16] = {1, 2, 3};
    const int32_t one = 1;
    profile.SetAdminPassword(digest);
    profile.SetExitNeedPassword(&one);
    // Clearing the admin password with null does not clear ExitNeedPassword, whose getter still
    // returns 0.
    profile.SetAdminPassword(nullptr);
    EXPECT_EQ(profile.GetAdminPassword(), nullptr);
    EXPECT_EQ(profile.GetExitNeedPassword(&value), 0);

    EXPECT_EQ(profile.HasSilentMode(), 0);
    // Setting only the enable value is enough to make silent mode present.
    profile.SetSilentModeEnable(&one);
    EXPECT_EQ(profile.HasSilentMode(), 1);

    CZelServiceProtection service;
    profile.SetZelServiceProtection(&service);
    // Null after a real object clears it: the getter returns -2 and leaves the out-pointer as it
    // was, while GetArbitration also returns -2 but writes null.
    profile.SetZelServiceProtection(nullptr);
    IZelServiceProtection* held = reinterpret_cast<IZelServiceProtection*>(&value);
    EXPECT_EQ(profile.GetZelServiceProtection(&held), -2);
    EXPECT_EQ(held, reinterpret_cast<IZelServiceProtection*>(&value));
    IArbitration* arbitration = reinterpret_cast<IArbitration*>(&value);
    EXPECT_EQ(profile.GetArbitration(&arbitration), -2);
    EXPECT_EQ(arbitration, nullptr);

    // Each of these throws on a null pointer instead of returning a code; the last row throws
    // because a fresh profile has no default location.
    const struct
    {
        std::function<void()> call;
        const char* message;
    } refused[] = {
        {[&] { profile.GetExitNeedPassword(nullptr); }, "in GetExitNeedPassword,  yesno  pointer is NULL!"},
        {[&] { profile.GetUninstallNeedPassword(nullptr); }, "in GetUninstallNeedPassword,  yesno  pointer is NULL!"},
        {[&] { profile.GetMaxSystemLogDamperIdleTime(nullptr); }, "SysDamperIdleTime pointer is NULL!"},
        {[&] { profile.GetMaxRawTrafficLogDamperPeriod(nullptr); }, "RawDamperPeriod pointer is NULL!"},
        {[&] { profile.GetRememberLastLocationSetting(nullptr); }, "GetRememberLastLocationSetting pointer is NULL!"},
        {[&] { profile.getSelfProtectionEnable(nullptr); }, "Invalid paramter (NULL) in getSelfProtectionEnable"},
        {[&] { profile.SetDefaultLocation(nullptr); }, "fail to set defaultlocation due to bad point"},
        {[&] { profile.SetEmailNotification(nullptr); }, "Attemp to set NULL EmailNotification"},
        {[&] { CHalberdProfile().GetDefaultLocation(); }, "fail to get defaultlocation, this is a invalid object"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(MessageOf(r.call), r.message);
    // None of the refused calls above changed the default location.
    EXPECT_STREQ(profile.GetDefaultLocation(), "Office");
}

TEST(HalberdProfile, CopyTakesEveryValueTheImportTakes)
{
    CHalberdProfile source;
    // The source sets a self protection, a zero system log size and a SilentModeEx, which the copy
    // must carry too.
    ImportText(source, ProfileXml(std::string(kButtons) + R"(<SelfProtection/><Log MaxSystemLogSize="0"/>)",
                                  "<SilentModeEx/>"));
    CHalberdProfile copy;
    CArbitration arbitration;
    // Arbitration and email notification are set on the copy first; after ImportFromConfig the
    // exports match, arbitration reads -2 and email reads -1.
    copy.SetArbitration(&arbitration);
    CEmailNotification email;
    copy.SetEmailNotification(&email);
    copy.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(copy), ExportText(source));
    IArbitration* held = nullptr;
    EXPECT_EQ(copy.GetArbitration(&held), -2);
    IEmailNotification* mail = nullptr;
    EXPECT_EQ(copy.GetEmailNotification(&mail), -1);

    // A null source throws and leaves the copy's export unchanged.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }),
              "fail to import profile from another config due to bad point");
    EXPECT_EQ(ExportText(copy), ExportText(source));
    TraceCapture trace;
    const CHalberdProfile unset;
    // A source without a default location throws after exactly one trace line and leaves the copy
    // without one, so the copy's export then fails.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&unset); }),
              "fail to import from another config because no defaultlocation");
    EXPECT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(MessageOf([&] { ExportText(copy); }), "fail to export to profile because no default location");
    // Importing from itself comes last and is expected not to throw.
    copy.ImportFromConfig(&copy);
}

TEST(HalberdProfile, DumpOfADefaultProfile)
{
    CHalberdProfile profile;
    // A default profile's dump has the invalid-object line, both buttons enabled with timer 0,
    // then the global group and zone dumps with nothing between.
    EXPECT_EQ(Text(profile.Dump()),
              "\n====== Halberd Profile Dump ======\nThis is not a vaild object\nMasterSwitchButton Enable =TRUE "
              "ActiveTimer = 0\nAttackingSelfTestButton Enable =TRUE" +
                  Text(profile.GetGlobalGroup()->Dump()) + Text(profile.GetLocationZone()->Dump()));
    CHalberdConfig root;
    // The root's dump is its header followed by its profile's dump.
    EXPECT_EQ(Text(root.Dump()), "=======Halberd Config Dump======\n" + Text(root.GetProfile()->Dump()));
}

TEST(HalberdConfig, ReadsTheFirstChildAndIsMadeByTheFactory)
{
    const std::string profile = ProfileXml(kButtons);
    CHalberdConfig root;
    // Only the first Profile child is read; the second one, without buttons, would otherwise fail.
    ImportText(root, "<HalberdConfig>" + profile + ProfileXml("") + "</HalberdConfig>");
    EXPECT_STREQ(root.GetProfile()->GetDefaultLocation(), "Office");
    // The first child must be a Profile: an unknown first child fails the import and leaves the
    // profile with no default location.
    EXPECT_EQ(MessageOf([&] { ImportText(root, "<HalberdConfig><Other/>" + profile + "</HalberdConfig>"); }),
              "fail to import from profile because it's not a good profile");
    EXPECT_EQ(MessageOf([&] { root.GetProfile()->GetDefaultLocation(); }),
              "fail to get defaultlocation, this is a invalid object");
    // A root with no child fails while enumerating.
    EXPECT_EQ(MessageOf([&] { ImportText(root, "<HalberdConfig/>"); }), "failed to enum profile element");

    // The factory's config makes a new config whose dump equals its own, and DeleteHalberdConfig
    // accepts null without throwing.
    IHalberdConfig* made = CreateHalberdConfig();
    ASSERT_NE(made, nullptr);
    std::unique_ptr<IHalberdConfig> fresh(made->CreateNew());
    EXPECT_EQ(Text(fresh->Dump()), Text(made->Dump()));
    DeleteHalberdConfig(made);
    DeleteHalberdConfig(nullptr);
}

}  // namespace
