/*
 * Tests CSecGuiConfig's read and write of a SecGuiConfigRecord, viewed here as 22 int32 fields in
 * memory order. Reads use the default location's security setting and writes go to Normal. A
 * missing optional element reads as a default value, while a missing required one throws with a
 * message. The tests also check that a failed read keeps the fields already set and that a write
 * over missing elements does not throw.
 */
#include "SecGuiConfig.h"
#include "SettingsProfile.h"

#include "HalberdConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using namespace settingstest;

const std::string kNormal = "//SecuritySetting[@Name='GUI%GUICONFIG#SSETTING#NORMAL']";

using Fields = std::array<int32_t, 22>;

// Field i is the record's i-th int32 in memory; AsRecord is the reverse copy.
Fields AsFields(const SecGuiConfigRecord& record)
{
    Fields fields;
    std::memcpy(fields.data(), &record, sizeof record);
    return fields;
}

SecGuiConfigRecord AsRecord(const Fields& fields)
{
    SecGuiConfigRecord record;
    std::memcpy(&record, fields.data(), sizeof record);
    return record;
}

Fields Read(IHalberdProfile* profile)
{
    SecGuiConfigRecord record;
    // Every byte is set to 0x7f, so a field the read never sets shows up as a large value instead
    // of a plausible 0 or 1.
    std::memset(&record, 0x7f, sizeof record);
    EXPECT_EQ(CSecGuiConfig().GetSecConfig(profile, &record), 0);
    return AsFields(record);
}

// The GUI profile's values, in record order.
const Fields kGuiValues = {0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 300, 0, 0, 0, 1, 0, 1};

// kGuiValues lists the GUI profile's values in record order; index 15 is AutoBlockPeriod, 300.
TEST(SecGuiConfig, ReadsTheSixHomes)
{
    auto profile = LoadGui();
    EXPECT_EQ(Read(profile->Get()), kGuiValues);
}

TEST(SecGuiConfig, WriteThenReadGivesWhatWasWritten)
{
    auto profile = LoadGui();
    Fields flipped = kGuiValues;
    // Every 0/1 flag is inverted; the period at 15 is then given its own value, since it is not a
    // flag.
    for (size_t i = 0; i < flipped.size(); ++i)
        flipped[i] = flipped[i] == 0 ? 1 : 0;
    flipped[15] = 45;  // AutoBlockPeriod
    const SecGuiConfigRecord record = AsRecord(flipped);
    CSecGuiConfig().SetSecConfig(profile->Get(), &record);
    Fields expected = flipped;
    expected[10] = 1;  // EnableSmartArp is always 1 and never written
    EXPECT_EQ(Read(profile->Get()), expected);
    // The profile text keeps EnableSmartArp="0" even though reading reports 1.
    EXPECT_NE(profile->Text().find("EnableSmartArp=\"0\""), std::string::npos);

    // A second write restores the first values, the profile's pre-start protection included.
    const SecGuiConfigRecord original = AsRecord(kGuiValues);
    CSecGuiConfig().SetSecConfig(profile->Get(), &original);
    EXPECT_EQ(Read(profile->Get()), kGuiValues);
}

TEST(SecGuiConfig, MissingHomesReadAsDefaults)
{
    struct Case
    {
        const char* what;
        std::vector<Edit> edits;
        std::vector<std::pair<size_t, int32_t>> changed;  // fields that differ from kGuiValues
    };
    // Each case lists only the fields that differ from kGuiValues. Without the plug-in store, its
    // four flags read 0 and the period reads 60. A DefaultLocation naming no location reads the
    // same values as Normal.
    const Case cases[] = {
        {"no plug-in store", {{kNormal + "/QorPluginStore", Kind::kRemove, "", ""}},
         {{2, 0}, {4, 0}, {5, 0}, {6, 0}, {15, 60}}},
        {"a seal without period", {{kNormal + "//AttackerSeal", Kind::kRemoveAttribute, "DefaultAbusePeriod", ""}}, {{15, 60}}},
        {"pre-start without Enable", {{"//PrestartingProtection", Kind::kRemoveAttribute, "Enable", ""}}, {{14, 0}, {18, 1}}},
        {"no pre-start", {{"//PrestartingProtection", Kind::kRemove, "", ""}}, {{14, 0}, {18, 1}}},
        {"no UPnP rule", {{Named("SecurityRule", "Block UPnP Traffic"), Kind::kSetAttribute, "Name", "x"}}, {{17, 1}}},
        {"UPnP rule without Enable",
         {{Named("SecurityRule", "Block UPnP Traffic"), Kind::kRemoveAttribute, "Enable", ""}}, {{17, 1}}},
        {"no DLL authentication", {{"//Executable[.='C:\\run.exe']/DllAuthentication", Kind::kRemove, "", ""}}, {{16, 1}}},
        {"setting flags absent",
         {{kNormal, Kind::kRemoveAttribute, "EnableIds", ""}, {kNormal, Kind::kRemoveAttribute, "EnableSmartWins", ""},
          {kNormal + "/DriverLevelProtection", Kind::kRemove, "", ""}},
         {{0, 1}, {11, 0}, {13, 1}}},
        {"no location of the default name", {{"//DefaultLocation", Kind::kSetText, "", "Nowhere"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto profile = LoadGui(c.edits);
        Fields expected = kGuiValues;
        // Overlays the changed fields on the unedited values.
        for (const auto& [field, value] : c.changed)
            expected[field] = value;
        EXPECT_EQ(Read(profile->Get()), expected);
    }
}

TEST(SecGuiConfig, ReadingFailures)
{
    struct Case
    {
        std::vector<Edit> edits;
        std::string message;
    };
    // Plug-in and setting names are matched case by case: lowercase variants are reported as not
    // found.
    const Case cases[] = {
        {{{Named("QorPlugIn", "Stealth mode browsing"), Kind::kRemove, "", ""}},
         "Profile error!!! I can't find the QorPluginStore Stealth mode browsing in the profile."},
        {{{Named("QorPlugIn", "Anti-Mac spoofing"), Kind::kSetAttribute, "Name", "anti-mac spoofing"}},
         "Profile error!!! I can't find the QorPluginStore Anti-Mac spoofing in the profile."},
        {{{kNormal + "//AttackerSeal", Kind::kRemove, "", ""}},
         "Profile error!!! I can't find the QorPluginStore Attacker Seal in the profile."},
        {{{kNormal + "/AppAuthenticationProtection", Kind::kRemove, "", ""}},
         "Profile error!!! I can't find the AppAuthenticationProtection in the profile."},
        {{{kNormal, Kind::kSetAttribute, "Name", "gui%guiconfig#ssetting#normal"}},
         "Profile error!!! I can't find the securitysetting GUI%GUICONFIG#SSETTING#NORMAL in the profile."},
        {{{"//SecuritySetting", Kind::kRemove, "", ""}},
         "Profile error!!! There are no SecuritySetting under SecuritySettingZone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto profile = LoadGui(c.edits);
        SecGuiConfigRecord record{};
        EXPECT_EQ(MessageOf([&] { CSecGuiConfig().GetSecConfig(profile->Get(), &record); }), c.message);
    }
}

TEST(SecGuiConfig, AFailedReadKeepsWhatItStored)
{
    auto profile = LoadGui({{Named("QorPlugIn", "Stealth mode browsing"), Kind::kRemove, "", ""}});
    SecGuiConfigRecord record;
    std::memset(&record, 0, sizeof record);
    record.StealthModeBrowsing = 7;
    EXPECT_NE(MessageOf([&] { CSecGuiConfig().GetSecConfig(profile->Get(), &record); }), "<nothing thrown>");
    // Fields read before the plug-in store are filled in before the throw, so they hold the
    // profile's values, not the zeros set above.
    EXPECT_EQ(record.AntiIpSpoofing, 1);
    EXPECT_EQ(record.AutoBlockPeriod, 300);
    EXPECT_EQ(record.StealthModeBrowsing, 0);  // reset with the plug-in fields before the store is read
}

TEST(SecGuiConfig, WritingSkipsMissingHomes)
{
    auto profile = LoadGui({{kNormal + "/AppAuthenticationProtection", Kind::kRemove, "", ""},
                            {Named("QorPlugIn", "Stealth mode browsing"), Kind::kRemove, "", ""},
                            {Named("SecurityRule", "Block UPnP Traffic"), Kind::kSetAttribute, "Name", "x"},
                            {"//PrestartingProtection", Kind::kRemove, "", ""}});
    const std::string before = profile->Text();
    // Writing with several elements missing does not throw. Anti IP spoofing is written as 0, and
    // the PrestartingProtection removed above appears again, while the renamed UPnP rule is not
    // recreated.
    SecGuiConfigRecord record = AsRecord(kGuiValues);
    record.AntiIpSpoofing = 0;
    record.BlockUpnpTraffic = 1;
    CSecGuiConfig().SetSecConfig(profile->Get(), &record);
    const std::string after = profile->Text();
    EXPECT_NE(after.find("<QorPlugIn Name=\"Anti IP spoofing\" Enable=\"0\"/>"), std::string::npos);
    EXPECT_NE(after.find("<PrestartingProtection Enable=\"1\" AllowInitTraffic=\"0\"/>"), std::string::npos);
    EXPECT_EQ(after.find("Block UPnP Traffic"), std::string::npos);
}

TEST(SecGuiConfig, ReadsTheDefaultLocationsSettingWritesNormal)
{
    // The lowercase default "office" selects Office Setting; its plug-in store is removed so that
    // the read still succeeds.
    auto profile = LoadGui({{"//DefaultLocation", Kind::kSetText, "", "office"},
                            {"//SecuritySetting[@Name='Office Setting']/QorPluginStore", Kind::kRemove, "", ""}});
    const Fields office = Read(profile->Get());
    EXPECT_EQ(office[0], 1);  // Office Setting's EnableIds
    EXPECT_EQ(office[9], 1);  // and EnableSmartDhcp
    SecGuiConfigRecord record = AsRecord(office);
    record.EnableIds = 0;
    record.EnableSmartDhcp = 0;
    // The write goes to Normal, so Office's EnableIds and EnableSmartDhcp still read 1.
    CSecGuiConfig().SetSecConfig(profile->Get(), &record);
    EXPECT_EQ(Read(profile->Get())[0], 1);
    EXPECT_EQ(Read(profile->Get())[9], 1);
}

}  // namespace
