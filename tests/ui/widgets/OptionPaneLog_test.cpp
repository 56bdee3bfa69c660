/*
 * Tests the log-settings pane in a PaneHost built from the demo profile. On load, the pane shows
 * the demo's size and day limits, its log switches and which boxes are enabled. Clicks on the
 * switches enable or disable their limit boxes. Save refuses out-of-range or non-integer text with
 * one error message and focuses the box concerned. A saved profile reloads to the same limits, and
 * a profile that lacks one limit makes Load return 0. Each pane comes from host.Make, which loads
 * the profile before showing the pane, so every check reads the loaded state.
 */
#include "LogSettingsPane.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "UiText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LogSettingsPane, ShowsTheLogsOfTheDemoProfile)
{
    PaneHost host;
    // Make builds the pane, calls Load and, when Load returns nonzero, resets the modified state
    // to 0; a loadResult of 1 means the demo profile loaded in full.
    auto* pane = host.Make<CLogSettingsPane>();
    ASSERT_EQ(host.loadResult, 1);
    // One row per limit box, with the text the demo profile gives it and whether it starts
    // enabled; the traffic and packet boxes start disabled, and their switches are unchecked in
    // the checks below.
    const struct
    {
        int id;
        const char* text;
        bool enabled;
    } boxes[] = {
        {ctrl::kSecurityLogSize, "2048", true}, {ctrl::kSecurityLogDays, "60", true},
        {ctrl::kSystemLogSize, "1024", true},   {ctrl::kSystemLogDays, "30", true},
        {ctrl::kTrafficLogSize, "4096", false}, {ctrl::kTrafficLogDays, "14", false},
        {ctrl::kPacketLogSize, "256", false},   {ctrl::kPacketLogDays, "7", false},
    };
    for (const auto& box : boxes) {
        // Streaming box.id into the failure message names the control whose text or state did not
        // match.
        EXPECT_EQ(TextOf(pane, box.id), box.text) << box.id;
        EXPECT_EQ(Enabled(pane, box.id), box.enabled) << box.id;
    }
    EXPECT_TRUE(Checked(pane, ctrl::kEnableSecurityLog));
    EXPECT_FALSE(Checked(pane, ctrl::kEnableTrafficLog));
    EXPECT_FALSE(Checked(pane, ctrl::kFullPacketLogging));
    Screenshot(pane, "pane-log");

    // Turning full packet logging on enables its size box, and turning the security log off
    // disables its days box; both clicks report a change, so the host's modified value becomes 1.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kFullPacketLogging), Qt::LeftButton);
    EXPECT_TRUE(Enabled(pane, ctrl::kPacketLogSize));
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kEnableSecurityLog), Qt::LeftButton);
    EXPECT_FALSE(Enabled(pane, ctrl::kSecurityLogDays));
    EXPECT_EQ(host.modified, 1);
}

TEST(LogSettingsPane, RefusesValuesOutOfRangeAndTextThatIsNoInteger)
{
    PaneHost host;
    auto* pane = host.Make<CLogSettingsPane>();
    // "63" is one below the smallest size accepted later ("64"), so Save returns 0, shows message
    // 5 as an error, and focuses the box with its text selected for retyping.
    SetText(pane, ctrl::kSecurityLogSize, "63");
    EXPECT_EQ(pane->Save(), 0);
    ASSERT_EQ(host.messages.shown.size(), 1u);
    EXPECT_EQ(host.messages.shown[0].text, uitext::LoadString(5));
    EXPECT_EQ(host.messages.shown[0].icon, MsgIcon::kError);
    auto* size = Control<QLineEdit>(pane, ctrl::kSecurityLogSize);
    EXPECT_EQ(pane->focusWidget(), size);
    EXPECT_EQ(size->selectedText(), "63");

    // Only the first in the check order is told.
    SetText(pane, ctrl::kSecurityLogSize, "64");
    // Both the days box at "0" and the packet size at "127" are out of range, yet Save stops at
    // the first failure in its check order and shows that one message only.
    SetText(pane, ctrl::kSecurityLogDays, "0");
    SetText(pane, ctrl::kPacketLogSize, "127");
    EXPECT_EQ(pane->Save(), 0);
    EXPECT_EQ(host.messages.shown.back().text, uitext::LoadString(8));

    // An empty box stops the save where it is.
    const std::string before = host.profile.Text();
    SetText(pane, ctrl::kPacketLogSize, "128");
    // An empty box gets the plain integer message instead of a range message, and the profile text
    // still equals the snapshot, so nothing was written before Save stopped.
    SetText(pane, ctrl::kSecurityLogDays, "");
    EXPECT_EQ(pane->Save(), 0);
    EXPECT_EQ(host.messages.shown.back().text, "Please enter an integer.");
    EXPECT_EQ(pane->focusWidget(), Control(pane, ctrl::kSecurityLogDays));
    EXPECT_EQ(host.profile.Text(), before);
}

TEST(LogSettingsPane, SaveThenReloadShowsTheSavedLimits)
{
    PaneHost host;
    auto* pane = host.Make<CLogSettingsPane>();
    SetText(pane, ctrl::kSecurityLogSize, "64");
    // The days box takes 65536 and the packet size takes 1048576; both are saved and reloaded.
    SetText(pane, ctrl::kTrafficLogDays, "65536");
    SetText(pane, ctrl::kPacketLogSize, "1048576");
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kEnableTrafficLog), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kFullPacketLogging), Qt::LeftButton);
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->IsModified(), 0);
    host.profile.Reload();
    const std::string text = host.profile.Text();
    // The size boxes are in units of 1024: "64" is stored as 64 × 1024 = 65536, and the packet
    // size 1048576 is stored as 1048576 × 1024 = 1073741824.
    EXPECT_TRUE(Contains(text, "MaxSecurityLogSize=\"65536\"")) << text;
    EXPECT_TRUE(Contains(text, "MaxRawTrafficLogSize=\"1073741824\"")) << text;
    EXPECT_TRUE(Contains(text, "EnableAddNewTrafficEvent=\"1\"")) << text;
    EXPECT_FALSE(Contains(text, "LogRawTraffic=\"0\"")) << text;
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_EQ(TextOf(pane, ctrl::kSecurityLogSize), "64");
    EXPECT_EQ(TextOf(pane, ctrl::kTrafficLogDays), "65536");
    EXPECT_TRUE(Checked(pane, ctrl::kEnableTrafficLog));
    EXPECT_TRUE(Checked(pane, ctrl::kFullPacketLogging));
    EXPECT_TRUE(Enabled(pane, ctrl::kPacketLogDays));
}

TEST(LogSettingsPane, AProfileWithoutALimitDoesNotLoad)
{
    std::string text = ReadFixture("ui/demo-profile.xml");
    // 22 is the length of MaxSystemLogDays="30" plus its trailing space (16 + 1 + 4 + 1), so the
    // attribute is cut out whole.
    text.erase(text.find("MaxSystemLogDays=\"30\" "), 22);
    PaneHost host(text);
    auto* pane = host.Make<CLogSettingsPane>();
    // Load returns 0 without showing any message, and the days box still reads "30".
    EXPECT_EQ(host.loadResult, 0);
    EXPECT_TRUE(host.messages.shown.empty());
    EXPECT_EQ(TextOf(pane, ctrl::kSystemLogDays), "30");
}

}  // namespace
