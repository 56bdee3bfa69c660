/*
 * Tests CSSaverGuiConfig, which reads and writes the screensaver protection flag: the Enable
 * attribute on the SecurityRuleGroupOnNI link to the screensaver rule group. Reads use the named
 * location's security setting, while writes go to the Normal setting. Both walk the chain from
 * setting to link to rule group to rules to the block-all action group. Each broken link throws
 * its own message, and a throwing write leaves the profile text unchanged. LoadGui applies XPath
 * edits to the GUI profile to break one link at a time.
 */
#include "SSaverGuiConfig.h"
#include "SettingsProfile.h"

#include "HalberdConfig.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecuritySetting.h"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// Names the chain looks up: the screensaver rule group, its block rule and the block-all action
// group.
const char kGroup[] = "GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#";
const char kBlock[] = "GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK";
const char kBlockAll[] = "GUI%GUICONFIG#ACTIONGROUP#BLOCKALL";

std::string Rule(const std::string& name)
{
    return Named("SecurityRule", name);
}

// Returns the read state as decimal text, or the thrown message, so both outcomes compare as one
// string; location defaults to Normal.
std::string ReadMode(IHalberdProfile* profile, const char* location = "Normal")
{
    CSSaverGuiConfig adapter;
    int32_t state = -1;
    const std::string message = MessageOf([&] { EXPECT_EQ(adapter.GetSSaverConfig(profile, &state, location), 0); });
    return message == "<nothing thrown>" ? std::to_string(state) : message;
}

TEST(SSaverGuiConfig, ReadsAndWritesTheLinkEnable)
{
    auto profile = LoadGui();
    EXPECT_EQ(ReadMode(profile->Get()), "1");  // the link has no Enable
    // The location name is matched ignoring case.
    EXPECT_EQ(ReadMode(profile->Get(), "nORMAL"), "1");
    CSSaverGuiConfig adapter;
    adapter.SetSSaverConfig(profile->Get(), 0);
    EXPECT_EQ(ReadMode(profile->Get()), "0");
    // Writing 0 adds Enable="0" on the link element itself.
    EXPECT_NE(profile->Text().find("<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>" + std::string(kGroup)),
              std::string::npos);
    adapter.SetSSaverConfig(profile->Get(), 1);
    EXPECT_EQ(ReadMode(profile->Get()), "1");
}

TEST(SSaverGuiConfig, ReadsTheDefaultLocationsSettingButWritesNormal)
{
    // Office uses its own setting, given a screensaver link of its own.
    auto profile = LoadGui({{"//SecuritySetting[@Name='Office Setting']", Kind::kAppendChild, "",
                             "<SecurityRuleGroupOnNI Enable='0'><SecurityRuleGroupLink>" + std::string(kGroup) +
                                 "</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"}});
    // Office's own link has Enable 0. Writing 1 changes only Normal, so Office still reads 0
    // afterwards.
    EXPECT_EQ(ReadMode(profile->Get(), "Office"), "0");
    CSSaverGuiConfig().SetSSaverConfig(profile->Get(), 1);
    EXPECT_EQ(ReadMode(profile->Get(), "Office"), "0");
    EXPECT_EQ(ReadMode(profile->Get(), "Normal"), "1");
}

TEST(SSaverGuiConfig, EveryBrokenLinkOfTheChainHasItsMessage)
{
    const std::string normal = "//SecuritySetting[@Name='GUI%GUICONFIG#SSETTING#NORMAL']";
    const std::string group = Named("SecurityRuleGroup", kGroup);
    const std::string blockAll = Named("ActionGroup", kBlockAll);
    struct Case
    {
        std::vector<Edit> edits;
        std::string message;
    };
    // Each case breaks one link and expects the same message from a read and from a write.
    // Removing or duplicating "Screensaver 1", setting ScreenSaverOn to 0 or removing it, and
    // setting PacketProcess to ASK or removing it each give one shared message.
    const Case cases[] = {
        {{{"//SecuritySetting", Kind::kRemove, "", ""}},
         "Profile error!!! The number of SecuritySetting under SecuritySettingZone is 0."},
        {{{normal, Kind::kSetAttribute, "Name", "other"}},
         "Profile error!!! We can't find SecuritySetting GUI%GUICONFIG#SSETTING#NORMAL"},
        {{{normal + "/SecurityRuleGroupOnNI", Kind::kRemove, "", ""}},
         "Profile error!!! The number of SecurityRuleGroupLinkOnNi under SecuritySetting is 0."},
        {{{normal + "/SecurityRuleGroupOnNI[1]", Kind::kRemove, "", ""}},
         "Profile error!!! We can't find SecurityRuleGroupOnNi GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#"},
        {{{"//SecurityRuleGroup", Kind::kRemove, "", ""}},
         "Profile error!!! The number of SecurityRuleGroup under SecurityRuleGroupZone is 0."},
        {{{group, Kind::kSetAttribute, "Name", "x"}},
         "Profile error!!! We can't find SecurityRuleGroup GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#"},
        {{{Rule("Screensaver 1"), Kind::kRemove, "", ""}},
         "Profile error!!! There are more than 5 or 0 SecurtiyRuleGroup without name which is invalid."},
        {{{Rule("Screensaver 1"), Kind::kDuplicate, "", ""}},
         "Profile error!!! There are more than 5 or 0 SecurtiyRuleGroup without name which is invalid."},
        {{{Rule(kBlock), Kind::kSetAttribute, "Name", "x"}},
         "Profile error!!! We can't find SecurityRule GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK"},
        {{{Rule(kBlock) + "/Actions", Kind::kSetText, "", "Allow"}},
         "Profile error!!! The SecurityRule GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK have a wrong ActionGroup link"},
        {{{Rule(kBlock), Kind::kRemoveAttribute, "Severity", ""}},
         "Profile error!!! Can not get severity of SecurityRule GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK"},
        {{{Rule(kBlock) + "/TriggerCondition", Kind::kSetAttribute, "ScreenSaverOn", "0"}},
         "Profile error!!! The ScreenSaverOn of SecurityRule GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK is not correct"},
        {{{Rule(kBlock) + "/TriggerCondition", Kind::kRemove, "", ""}},
         "Profile error!!! The ScreenSaverOn of SecurityRule GUI%GUICONFIG#SRULE@SSAVERCONFIG#BLOCK is not correct"},
        {{{"//ActionGroup", Kind::kRemove, "", ""}},
         "Profile error!!! The number of ActionGroup under ActionGroupZone is 0."},
        {{{blockAll, Kind::kSetAttribute, "Name", "x"}},
         "Profile error!!! Can't find required ActionGroup GUI%GUICONFIG#ACTIONGROUP#BLOCKALL"},
        {{{blockAll + "/Action", Kind::kDuplicate, "", ""}},
         "Profile error!!! The number of Action under ActionGroup GUI%GUICONFIG#ACTIONGROUP#BLOCKALLis not correct"},
        {{{blockAll + "/Action", Kind::kSetAttribute, "Enable", "0"}},
         "Profile error!!! The Action under ActionGroup GUI%GUICONFIG#ACTIONGROUP#BLOCKALL has been disabled"},
        {{{blockAll + "/Action", Kind::kSetAttribute, "PacketProcess", "ASK"}},
         "Profile error!!! The Action under ActionGroup GUI%GUICONFIG#ACTIONGROUP#BLOCKALL is incorrent"},
        {{{blockAll + "/Action", Kind::kRemoveAttribute, "PacketProcess", ""}},
         "Profile error!!! The Action under ActionGroup GUI%GUICONFIG#ACTIONGROUP#BLOCKALL is incorrent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto profile = LoadGui(c.edits);
        ASSERT_TRUE(profile);
        EXPECT_EQ(ReadMode(profile->Get()), c.message);
        const std::string before = profile->Text();
        // The text is compared with the one saved before, so a failing write changes nothing.
        EXPECT_EQ(MessageOf([&] { CSSaverGuiConfig().SetSSaverConfig(profile->Get(), 0); }), c.message);
        EXPECT_EQ(profile->Text(), before);
    }
}

TEST(SSaverGuiConfig, ChainDetails)
{
    // An action without Enable passes.
    auto profile = LoadGui({{Named("ActionGroup", kBlockAll) + "/Action", Kind::kRemoveAttribute, "Enable", ""}});
    EXPECT_EQ(ReadMode(profile->Get()), "1");
    // Home has a setting but no screensaver link. An empty location and an unknown one give two
    // different messages.
    EXPECT_EQ(ReadMode(profile->Get(), "Home"), "Profile error!!! We can't find SecurityRuleGroupOnNi " + std::string(kGroup));
    EXPECT_EQ(ReadMode(profile->Get(), ""), "Location error!!! Unknow current location in GetSSaverConfig.");
    EXPECT_EQ(ReadMode(profile->Get(), "Nowhere"), "Profile error! Can not found current location in the profile.");
}

}  // namespace
