#include "CommandIds.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "UiText.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>
#include <deque>
#include <functional>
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

// Scripted answers that also look at the window as each message shows.
struct WitnessMessages : ScriptedMessages
{
    std::function<void()> onShow;
    int MessageBoxWithDetail(const std::string& text, const std::string& detail, const std::string& caption,
                             MsgButtons buttons, MsgIcon icon) override
    {
        if (onShow)
            onShow();
        return ScriptedMessages::MessageBoxWithDetail(text, detail, caption, buttons, icon);
    }
};

// A value an option pane refuses on save brings that pane up, its tree item selected and the field its
// message names focused, before the message shows; whatever pane was on show goes.
TEST(OptionPanesInTheMainWindow, ARefusalBringsUpItsPaneWithTheFieldFocused)
{
    const struct
    {
        int from;
        int pane;
        int field;
        const char* text;
        uint32_t message;
    } cases[] = {
        {panes::kLog, panes::kSecurity, ctrl::kAutoBlockPeriod, "99999999999999", 67},
        {panes::kSecurity, panes::kLog, ctrl::kSecurityLogSize, "63", 5},
        {panes::kAdvancedRules, panes::kSecurity, ctrl::kAutoBlockPeriod, "0", 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StagedProgram program;
        ScriptedWorld world;
        WitnessMessages messages;
        RuleboardServices services = world.Services(program.dir.Path());
        services.messages = &messages;
        CRuleboardDlg dlg(services);
        ASSERT_TRUE(dlg.Initialize());
        dlg.SelectPane(c.from);
        dlg.show();
        QApplication::processEvents();
        QWidget* field = Control(dlg.Pane(c.pane), c.field);
        SetText(dlg.Pane(c.pane), c.field, c.text);

        const auto pane = [&dlg](int index) { return dlg.Pane(index)->isVisible(); };
        const auto treePane = [&dlg] { return dlg.Tree()->currentItem()->data(0, Qt::UserRole).toInt(); };
        bool paneUp = false;
        bool fromGone = false;
        int selected = -1;
        QWidget* focused = nullptr;
        messages.onShow = [&] {
            paneUp = pane(c.pane);
            fromGone = !pane(c.from);
            selected = treePane();
            focused = dlg.focusWidget();
        };
        dlg.OnCommand(cmd::kSavePolicy);
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{uitext::LoadString(c.message)});
        EXPECT_TRUE(paneUp);
        EXPECT_TRUE(fromGone);
        EXPECT_EQ(selected, c.pane);
        EXPECT_EQ(focused, field);
        // And so it stays once the message is answered, with the option panes' menu.
        EXPECT_TRUE(pane(c.pane));
        EXPECT_EQ(treePane(), c.pane);
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_EQ(dlg.Renderer()->MenuTitles(), (QStringList{"&File", "&Help"}));
        EXPECT_FALSE(std::filesystem::exists(program.profile + ".bak"));
    }
}

// With the editor's own message boxes: the box leaves the field it names in sight.
TEST(OptionPanesInTheMainWindow, ARefusalLeavesItsFieldInSight)
{
    StagedProgram program;
    ScriptedWorld world;
    RuleboardServices services = world.Services(program.dir.Path());
    services.messages = nullptr;  // the real boxes
    CRuleboardDlg dlg(services);
    ASSERT_TRUE(dlg.Initialize());
    dlg.SelectPane(panes::kLog);
    dlg.show();
    QApplication::processEvents();
    QWidget* field = Control(dlg.Pane(panes::kSecurity), ctrl::kAutoBlockPeriod);
    SetText(dlg.Pane(panes::kSecurity), ctrl::kAutoBlockPeriod, "99999999999999");
    bool inSight = false;
    MessageBoxScript script({[&](QMessageBox& box) {
        inSight = field->isVisible() &&
                  !box.frameGeometry().intersects(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()));
        Screenshot(&dlg, "main-window-refusal");
        box.button(QMessageBox::Ok)->click();
    }});
    dlg.OnCommand(cmd::kSavePolicy);
    ASSERT_EQ(script.texts, std::vector<std::string>{uitext::LoadString(67)});
    EXPECT_TRUE(inSight);
    EXPECT_EQ(dlg.focusWidget(), field);
}

// Alt+F twice and an address typed, with an edit not saved: no control of the pane takes the F of the
// File menu, so both go to the menu; there the address's "x" runs Exit, and no letter typed next
// answers the save question, whose No would drop the edit and whose Yes would save it: the editor
// stays open with the edit under the question, and nothing is written. (With the F shared, the first
// Alt+F went to a field of the pane or to nothing, the next opened File, its "e" ran Exit and its "n"
// answered No.)
TEST(OptionPanesInTheMainWindow, AnAddressTypedAfterAltFTwiceKeepsTheEdit)
{
    const struct
    {
        int pane;
        int field;
        const char* typed;
        int grayed;  // a field that shows nothing for Alt+F, or 0
    } cases[] = {
        {panes::kEmailNotification, ctrl::kEmailSubject, "Alert", 0},
        {panes::kLog, ctrl::kSystemLogDays, "45", ctrl::kTrafficLogDays},  // the traffic log off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StagedProgram program;
        ScriptedWorld world;
        CRuleboardDlg dlg(WithRealMessageBoxes(world.Services(program.dir.Path())));
        ASSERT_TRUE(ShowOn(dlg, c.pane));
        CConfigPane* pane = dlg.Pane(c.pane);
        auto* field = Control<QLineEdit>(pane, c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        ASSERT_EQ(pane->IsModified(), 1);
        if (c.grayed != 0) {
            ASSERT_FALSE(Control<QWidget>(pane, c.grayed)->isEnabled());
        }

        // The first Alt+F opens the File menu.
        QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu != nullptr ? menu->title().toStdString() : "no menu", "&File");
        // The address, then the letters of the question's answers (the address holds neither after its "x").
        std::deque<Typist::Key> keys = Typist::Keys("ernie@example.comny");
        keys.push_front({Qt::Key_F, Qt::AltModifier});
        std::vector<std::string> waiting;
        Typist typist(dlg, std::move(keys), [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                waiting.push_back(box->text().toStdString());
                box->done(0);  // ended unanswered, as the program quitting would end it
            }
        });
        for (int wait = 0; wait < 1000 && !typist.Done(); ++wait)
            QTest::qWait(10);
        ASSERT_TRUE(typist.Done());
        if (QApplication::activePopupWidget() != nullptr)
            QApplication::activePopupWidget()->close();
        EXPECT_EQ(typist.boxes, std::vector<std::string>{uitext::kSaveChanges});  // "n" and "y" reached it
        EXPECT_EQ(waiting, std::vector<std::string>{uitext::kSaveChanges});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(field->text().toStdString(), c.typed);
        EXPECT_EQ(pane->IsModified(), 1);
        EXPECT_EQ(ReadWholeFile(program.profile), program.sample);
    }
}

}  // namespace
