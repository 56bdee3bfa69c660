/*
 * Checks that WalkToSecuritySetting follows a location's link to its security setting under a
 * table of texts and match rules. The default table kLocationWalkTexts finds location and setting
 * names whatever their letter case. An adapter's table can require exact setting names, end a step
 * quietly where its text is null, or raise its own message. Each test loads the sample profile
 * afresh, edited or not, so no state carries between cases.
 */
#include "LocationWalk.h"

#include "AdapterTestKit.h"
#include "HalberdLocation.h"
#include "HalberdProfile.h"
#include "SampleProfile.h"
#include "SecuritySetting.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace adaptertest;
using namespace rbadapt;
using namespace rbtest;

namespace {

// A walk that found no setting gives the text of an empty name, so a failed step can still be
// compared as a string.
std::string SettingName(const LocationSetting& found)
{
    CInlineString name;
    if (found.setting != nullptr)
        found.setting->GetName(&name);
    return Text(name);
}

// The walk is asked for "hOME" and reaches the location stored as "Home". The setting's link "base
// RULES" is found at index 1 with kNoCase but not with kExact (-1), so the stored link differs
// from it in letter case only.
TEST(LocationWalk, FindsTheLocationsSettingIgnoringCase)
{
    auto profile = LoadedProfile::Load(SampleProfileText());
    const LocationSetting found = WalkToSecuritySetting(*profile->Get(), CInlineString("hOME"), kLocationWalkTexts);
    ASSERT_NE(found.location, nullptr);
    EXPECT_STREQ(found.location->GetName(), "Home");
    EXPECT_EQ(Text(found.settingName), "Home Setting");
    EXPECT_EQ(SettingName(found), "Home Setting");
    EXPECT_EQ(FindFirstLink(*found.setting, "base RULES", Match::kNoCase), 1);
    EXPECT_EQ(FindFirstLink(*found.setting, "base RULES", Match::kExact), -1);
}

// An adapter's own table: other texts, letter case counting for settings, and a step without a
// message that ends the walk quietly.
const LocationWalkTexts kStrictTexts{
    .noLocation = nullptr,
    .locationNotFound = [](const WalkNames& names) { return CInlineString("no location ") + names.location; },
    .noSecuritySetting = [](const WalkNames&) { return CInlineString("no settings"); },
    .settingNotFound = nullptr,
    .settingMatch = Match::kExact,
};

TEST(LocationWalk, EachAdapterRaisesItsOwnTexts)
{
    // The edited link text differs from the setting "Home Setting" only in letter case.
    const std::string caseChanged =
        Edited(SampleProfileText(), {{"//Location[@Name='Home']/LocalSecuritySettingLink", Edit::Kind::kSetText, "",
                                      "HOME SETTING"}});
    auto profile = LoadedProfile::Load(caseChanged);
    const CInlineString home("Home");
    EXPECT_EQ(SettingName(WalkToSecuritySetting(*profile->Get(), home, kLocationWalkTexts)), "Home Setting");
    // kStrictTexts matches settings exactly and has a null settingNotFound. The walk therefore
    // returns the location and the link text but no setting, and it does not throw.
    const LocationSetting quiet = WalkToSecuritySetting(*profile->Get(), home, kStrictTexts);
    EXPECT_NE(quiet.location, nullptr);
    EXPECT_EQ(quiet.setting, nullptr);
    EXPECT_EQ(Text(quiet.settingName), "HOME SETTING");

    // "Lab" names no location, so kStrictTexts' locationNotFound builds "no location Lab". The
    // caught error names this test file as its file.
    const auto thrown = Catch([&] { WalkToSecuritySetting(*profile->Get(), CInlineString("Lab"), kStrictTexts); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "no location Lab");
    EXPECT_EQ(thrown->file, "LocationWalk_test.cpp");
}

}  // namespace
