#include "CommandIds.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "UiText.h"

#include <gtest/gtest.h>

namespace {

// The option panes in the main window: a change saved with Save Policy is what the next start shows,
// and a refused value writes nothing.
TEST(OptionPanesInTheMainWindow, SavePolicyWritesWhatTheNextStartShows)
{
    StagedProgram program;
    ScriptedWorld world;
    {
        CRuleboardDlg dlg(world.Services(program.dir.Path()));
        ASSERT_TRUE(dlg.Initialize());
        ASSERT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text;
        QWidget* log = dlg.Pane(panes::kLog);
        SetText(log, ctrl::kSystemLogDays, "45");
        QWidget* security = dlg.Pane(panes::kSecurity);
        SetText(security, ctrl::kAutoBlockPeriod, "");
        dlg.OnCommand(cmd::kSavePolicy);
        ASSERT_EQ(world.messages.Texts(), std::vector<std::string> {uitext::LoadString(67)});
        EXPECT_FALSE(std::filesystem::exists(program.profile + ".bak"));
        SetText(security, ctrl::kAutoBlockPeriod, "90");
        dlg.OnCommand(cmd::kSavePolicy);
        EXPECT_EQ(world.messages.shown.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(program.profile + ".bak"));
    }
    CRuleboardDlg again(world.Services(program.dir.Path()));
    ASSERT_TRUE(again.Initialize());
    EXPECT_EQ(TextOf(again.Pane(panes::kLog), ctrl::kSystemLogDays), "45");
    EXPECT_EQ(TextOf(again.Pane(panes::kSecurity), ctrl::kAutoBlockPeriod), "90");
    again.SelectPane(panes::kSecurity);
    again.show();
    Screenshot(&again, "main-window-security");
}

}  // namespace
