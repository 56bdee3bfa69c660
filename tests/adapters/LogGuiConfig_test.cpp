/*
 * Tests CLogGuiConfig, which reads and writes one raw-traffic logging flag across the ActionGroups
 * of a GUI profile. A group counts when its name contains the upper-case GUI%GUICONFIG prefix and
 * it is not an advanced-rule group. GetLog gives 1 only when no counted group's action is quiet.
 * SetLog writes group by group, so a malformed group leaves the groups before it already changed.
 * Each case loads a fresh profile through LoadGui with its own Edits, then checks the value or the
 * exact error text.
 */
#include "LogGuiConfig.h"
#include "SettingsProfile.h"

#include "ActionGroup.h"
#include "HalberdConfig.h"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// This BLOCKALL group exists in the loaded GUI profile, and several cases turn logging on in its
// action.
const char kBlockAll[] = "GUI%GUICONFIG#ACTIONGROUP#BLOCKALL";

// For example, Group("X", "<Action/>") gives "<ActionGroup Name='X'><Action/></ActionGroup>".
std::string Group(const std::string& name, const std::string& actions)
{
    return "<ActionGroup Name='" + name + "'>" + actions + "</ActionGroup>";
}

Edit AddGroups(const std::string& groups)
{
    return {"//ActionGroupZone", Kind::kAppendChild, "", groups};
}

// Starting at -1 shows a GetLog that never wrote the value as -1 rather than a plausible 0. The
// call itself must also return 0.
int32_t LogOf(IHalberdProfile* profile)
{
    int32_t value = -1;
    EXPECT_EQ(CLogGuiConfig().GetLog(profile, &value), 0);
    return value;
}

// The cases show the matching rules. A quiet advanced-rule group leaves the result at 1. A quiet
// group with the prefix in the middle of its name pulls the result to 0. The same prefix in lower
// case is ignored. An action without Enable is treated as enabled, so the quiet BLOCKALL beside it
// still gives 0.
TEST(LogGuiConfig, CountsOnlyTaggedGroupsOtherThanAdvancedRules)
{
    struct Case
    {
        const char* what;
        std::vector<Edit> edits;
        int32_t expected;
    };
    const std::string logging = "<Action Enable='1' LogRawTraffic='1' PacketProcess='PASS'/>";
    const std::string quiet = "<Action Enable='1' PacketProcess='PASS'/>";
    const Case cases[] = {
        {"BLOCKALL without LogRawTraffic", {}, 0},
        {"BLOCKALL logging", {{Named("ActionGroup", kBlockAll) + "/Action", Kind::kSetAttribute, "LogRawTraffic", "1"}}, 1},
        {"a quiet advanced rule does not count",
         {{Named("ActionGroup", kBlockAll) + "/Action", Kind::kSetAttribute, "LogRawTraffic", "1"},
          AddGroups(Group("GUI%GUICONFIG#ACTIONGROUP@ADVRULECONFIG#Normal_100", quiet))},
         1},
        {"the prefix anywhere in the name counts",
         {{Named("ActionGroup", kBlockAll) + "/Action", Kind::kSetAttribute, "LogRawTraffic", "1"},
          AddGroups(Group("my GUI%GUICONFIG group", quiet))},
         0},
        {"the prefix in lower case does not count",
         {{Named("ActionGroup", kBlockAll) + "/Action", Kind::kSetAttribute, "LogRawTraffic", "1"},
          AddGroups(Group("gui%guiconfig#x", quiet))},
         1},
        {"an action without Enable counts as enabled", {AddGroups(Group("GUI%GUICONFIG#X", "<Action LogRawTraffic='1'/>"))}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto profile = LoadGui(c.edits);
        EXPECT_EQ(LogOf(profile->Get()), c.expected);
    }
}

// The APPCONFIG group logs and BLOCKALL does not, so the reading starts at 0. After SetLog(1) the
// serialized BLOCKALL action carries LogRawTraffic="1", and SetLog(0) brings the reading back to
// 0.
TEST(LogGuiConfig, SetWritesEveryCountedActionAndReadsBack)
{
    auto profile = LoadGui({AddGroups(Group("GUI%GUICONFIG#ACTIONGROUP@APPCONFIG#a.exe", "<Action LogRawTraffic='1'/>") +
                                      Group("GUI%GUICONFIG#ACTIONGROUP@ADVRULECONFIG#Normal_100",
                                            "<Action PacketProcess='PASS'/>"))});
    EXPECT_EQ(LogOf(profile->Get()), 0);
    CLogGuiConfig log;
    log.SetLog(profile->Get(), 1);
    EXPECT_EQ(LogOf(profile->Get()), 1);
    const std::string text = profile->Text();
    EXPECT_NE(text.find("<ActionGroup Name=\"GUI%GUICONFIG#ACTIONGROUP#BLOCKALL\"><Action Enable=\"1\" LogEvent=\"1\" "
                        "LogRawTraffic=\"1\""),
              std::string::npos);
    // The advanced rule's action is left alone.
    EXPECT_NE(text.find("ADVRULECONFIG#Normal_100\"><Action PacketProcess=\"PASS\"/>"), std::string::npos);
    log.SetLog(profile->Get(), 0);
    EXPECT_EQ(LogOf(profile->Get()), 0);
}

// Each malformed profile makes GetLog and SetLog throw the same text. The cases are a group with
// two actions, a group with none, a disabled action, BLOCKALL renamed to an advanced-rule name so
// an expected group goes missing, and every group removed.
TEST(LogGuiConfig, Failures)
{
    struct Case
    {
        std::vector<Edit> edits;
        std::string message;
    };
    const Case cases[] = {
        {{AddGroups(Group("GUI%GUICONFIG#X", "<Action/><Action/>"))},
         "Profile error!!! Any ActionGroup should just have 1 Action, but this profile have 2"},
        {{AddGroups(Group("GUI%GUICONFIG#X", ""))},
         "Profile error!!! Any ActionGroup should just have 1 Action, but this profile have 0"},
        {{AddGroups(Group("GUI%GUICONFIG#X", "<Action Enable='0'/>"))}, "Profile error!!! Action has been disabled."},
        {{{Named("ActionGroup", kBlockAll), Kind::kSetAttribute, "Name", "GUI%GUICONFIG#ACTIONGROUP@ADVRULECONFIG#N_100"}},
         "Profile error!!! I can't find any ActionGroup who should be there."},
        {{{"//ActionGroupZone/ActionGroup", Kind::kRemove, "", ""}},
         "Profile error!!! There are no ActionGroup under ActionGroupZone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto profile = LoadGui(c.edits);
        CLogGuiConfig log;
        int32_t value = 0;
        // Only the thrown message is compared; value is not checked.
        EXPECT_EQ(MessageOf([&] { log.GetLog(profile->Get(), &value); }), c.message);
        EXPECT_EQ(MessageOf([&] { log.SetLog(profile->Get(), 1); }), c.message);
    }
}

// The only added group has two actions, so SetLog throws. BLOCKALL still has LogRawTraffic 1
// afterwards, so it was written before the failing group was reached. "<nothing thrown>" is what
// MessageOf gives for a call that does not throw.
TEST(LogGuiConfig, SetChangesTheGroupsBeforeAFailingOne)
{
    auto profile = LoadGui({AddGroups(Group("GUI%GUICONFIG#X", "<Action/><Action/>"))});
    CLogGuiConfig log;
    EXPECT_NE(MessageOf([&] { log.SetLog(profile->Get(), 1); }), "<nothing thrown>");
    int32_t logs = 0;
    ActionGroupNamed(profile->Get(), kBlockAll)->GetAt(0)->GetLogRawTraffic(&logs);
    EXPECT_EQ(logs, 1);
}

}  // namespace
