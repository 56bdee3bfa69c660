/*
 * Drives the main rule window through the MainWindowTest fixture, which gives each test a staged
 * program directory and a ScriptedWorld that records messages, answers questions, answers file
 * dialogs and grants access. Each test builds a CRuleboardDlg from those services and calls
 * Initialize before showing it or sending commands. It then acts through OnCommand, tree selection
 * or simulated mouse and keys, and checks the message log, the profile and its .bak on disk, which
 * pane is visible, and the menus and toolbar. WalkMenu and WalkWindow collect access-key clashes
 * into one shared list, which the key test checks at the end.
 */
#include "../core/MemoryRuleStore.h"
#include "../core/RuleParts.h"
#include "CommandIds.h"
#include "ControlIds.h"
#include "FileTexts.h"
#include "OptionPaneIds.h"
#include "UiText.h"
#include "WidgetTestKit.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Reads the first toolbar found under the window, keeping the order of its actions; a separator
// becomes "|" and any other action its tooltip.
QStringList ToolbarTexts(CRuleboardDlg& dlg)
{
    QStringList texts;
    for (QAction* action : dlg.findChild<QToolBar*>()->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    return texts;
}

// Matches the exact text at any depth of the tree and returns the first match, or nullptr when
// nothing matches.
QTreeWidgetItem* TreeItem(QTreeWidget* tree, const char* text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The items of a menu on show, and those of each of its submenus, take keys of their own.
void WalkMenu(const QString& where, const QMenu* menu, QStringList& clashes)
{
    // Keys are gathered per menu, so items clash only with siblings; each submenu gets a set of
    // its own through the recursive call.
    KeyPlaces places;
    for (QAction* action : menu->actions()) {
        // Hidden items and separators are skipped because they cannot be reached by a key.
        if (action->isSeparator() || !action->isVisible())
            continue;
        AddPlace(places, action->text());
        if (action->menu() != nullptr)
            WalkMenu(where + " > " + action->text(), action->menu(), clashes);
    }
    // This menu's keys are reported under its path label, for example "Log > &File".
    NoteClashes(where, places, clashes);
}

// The keys of the window as it shows: the menu bar's titles, and every control on show that takes one;
// a control of a pane not on show, or hidden in its pane, takes none.
void WalkWindow(const QString& where, QWidget& window, QStringList& clashes)
{
    // Menu bar titles and visible controls share one set, because a key typed in the window
    // reaches either of them.
    KeyPlaces places;
    for (QAction* title : window.findChild<QMenuBar*>()->actions()) {
        AddPlace(places, title->text());
        WalkMenu(where + " > " + title->text(), title->menu(), clashes);
    }
    // The window() check leaves out widgets in other top-level windows, and isVisible leaves out
    // panes that are not on show.
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible() && w->window() == &window)
            AddControlPlace(places, *w);
    NoteClashes(where, places, clashes);
}

// Each test gets a fresh program directory and world, so files and message logs do not carry over
// between tests.
class MainWindowTest : public ::testing::Test
{
protected:
    StagedProgram program;
    ScriptedWorld world;
};

TEST_F(MainWindowTest, OpensTheSampleProfileWithTheRulesOnShow)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    QCoreApplication::processEvents();
    // A normal open shows no message at all.
    EXPECT_TRUE(world.messages.shown.empty());
    // 620 by 500, or more as the font needs; wider still by what the page tree's names need.
    EXPECT_EQ(dlg.height(), StartingWindowSize().height());
    // The height must match exactly, while the width may grow to fit the tree's names.
    EXPECT_GE(dlg.width(), StartingWindowSize().width());
    EXPECT_EQ(dlg.windowTitle(), "Brixo Velmor Ruleboard");

    QTreeWidget* tree = dlg.Tree();
    // Two top-level items: the rules pane, and an options item with five panes under it.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Advanced Rules");
    QTreeWidgetItem* options = tree->topLevelItem(1);
    EXPECT_EQ(options->text(0), "Advanced Options");
    QStringList children;
    for (int i = 0; i < options->childCount(); ++i)
        children << options->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{"General", "Network Neighborhood", "Security", "Email Notification", "Log"}));

    EXPECT_TRUE(dlg.Pane(0)->isVisible());
    // The visible pane takes over exactly the placeholder control's rectangle.
    EXPECT_EQ(dlg.Pane(0)->geometry(), FindControl(dlg.Client(), ctrl::kPlaceholder)->geometry());
    // The menus follow the pane: the rules pane adds &Actions, which the Log pane below drops.
    EXPECT_EQ(dlg.Renderer()->MenuTitles(), (QStringList{"&File", "&Actions", "&Help"}));
    EXPECT_EQ(ToolbarTexts(dlg),
              (QStringList{"Save Policy", "|", "Add", "Edit", "Remove", "Remove All", "Up", "Down", "|", "HelpTopics"}));
    // Nothing changed yet: nothing to save.
    EXPECT_FALSE(dlg.Renderer()->ButtonAction(cmd::kSavePolicy)->isEnabled());
    Screenshot(&dlg, "main-window-demo");

    // Picking a tree item switches panes. Log shows the save command under its options name, and
    // only Save Policy and Help remain on the toolbar.
    tree->setCurrentItem(TreeItem(tree, "Log"));
    EXPECT_TRUE(dlg.Pane(panes::kLog)->isVisible());
    EXPECT_FALSE(dlg.Pane(0)->isVisible());
    EXPECT_EQ(dlg.Renderer()->MenuTitles(), (QStringList{"&File", "&Help"}));
    EXPECT_EQ(dlg.Renderer()->MenuAction(cmd::kSaveAdvanced)->text(), "Save Advanced Options");
    EXPECT_EQ(ToolbarTexts(dlg), (QStringList{"Save Policy", "|", "HelpTopics", "|"}));
    Screenshot(&dlg, "main-window-log");
}

// A profile the panes cannot show is refused with the pane, what it looked for and what it found.
TEST_F(MainWindowTest, AProfileThePanesCannotShowSaysWhy)
{
    // Encrypts the text into the profile path, clears the message log and builds a fresh dialog.
    // Initialize still returns true, but no profile is kept. Each call's dialog is destroyed when
    // the lambda returns.
    const auto open = [&](const std::string& text) {
        CryptFile::Save("demo-pass-0001", program.profile.c_str(), CInlineString(text.c_str()));
        world.messages.shown.clear();
        CRuleboardDlg dlg(world.Services(program.dir.Path()));
        EXPECT_TRUE(dlg.Initialize());
        EXPECT_EQ(dlg.GetProfile(), nullptr);
    };
    // The sample profile has the locations Office and Home, none named "Normal".
    open(ReadWholeFile(RULEBOARD_FIXTURES "/profile/sample-profile.xml"));
    // The rules pane reports its own failure first, followed by the general read error.
    ASSERT_EQ(world.messages.Texts(),
              (std::vector<std::string>{"Initialization of Advanced Rules failed", "Error reading input profile"}));
    const std::string why = "it reads the rules of the location \"Normal\": Profile error!!! I can't find the "
                            "location Normal in the profile.\nLocations in the profile: \"Office\", \"Home\"";
    EXPECT_EQ(world.messages.shown[0].detail, why);
    EXPECT_EQ(world.messages.shown[1].detail,
              "File: " + program.profile + "\nReason: the Advanced Rules pane cannot show the profile: " + why);

    // An option pane names its own reason.
    std::string demo = ReadWholeFile(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
    // Erases from "<UserNotification " through its closing "/>", the +2 covering those two
    // characters. If the tag starts at 100 and "/>" is at 150, 52 characters go, ending at 151.
    const size_t at = demo.find("<UserNotification ");
    demo.erase(at, demo.find("/>", at) + 2 - at);
    open(demo);
    // Only the read error is shown; the option pane's reason appears in its detail.
    ASSERT_EQ(world.messages.Texts(), std::vector<std::string>{"Error reading input profile"});
    EXPECT_EQ(world.messages.shown[0].detail,
              "File: " + program.profile +
                  "\nReason: the General pane cannot show the profile: the security setting of the default location "
                  "\"Normal\" has no UserNotification or no AppAuthenticationProtection");

    // The Log pane shows no message of its own: the reason is the only word of it.
    std::string noSwitch = ReadWholeFile(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
    // The trailing space is erased with the attribute, so the remaining tag stays well formed.
    const std::string attribute = "EnableAddNewSystemEvent=\"1\" ";
    noSwitch.erase(noSwitch.find(attribute), attribute.size());
    open(noSwitch);
    ASSERT_EQ(world.messages.Texts(), std::vector<std::string>{"Error reading input profile"});
    EXPECT_EQ(world.messages.shown[0].detail,
              "File: " + program.profile +
                  "\nReason: the Log pane cannot show the profile: its Log element lacks one of the three event "
                  "switches or a limit of the security, system or traffic log");
}

// Saving an unchanged profile rewrites the same contents, and the previous file becomes the .bak.
TEST_F(MainWindowTest, SavePolicyWritesTheProfileWithABackup)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    ASSERT_NE(dlg.GetProfile(), nullptr);
    dlg.OnCommand(cmd::kSavePolicy);
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_EQ(ReadWholeFile(program.profile), program.sample);
    EXPECT_EQ(ReadWholeFile(program.profile + ".bak"), program.sample);
}

TEST_F(MainWindowTest, FailedSaveIsReportedAndTheChangesStayPending)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    // Points the save into a directory that does not exist, so the write fails.
    dlg.Logic().Session().SetProfilePath(program.dir.File("gone/profile.dat"));
    dlg.SetModified(1);
    dlg.OnCommand(cmd::kSavePolicy);
    EXPECT_EQ(world.messages.Texts(), std::vector<std::string>{"Error writing output profile"});
    // After the failure the modified flag and the enabled save button both remain, so nothing is
    // marked saved.
    EXPECT_EQ(dlg.Logic().GetModified(), 1);
    EXPECT_TRUE(dlg.Renderer()->ButtonAction(cmd::kSavePolicy)->isEnabled());

    // With a valid path the save succeeds and adds no message: the count stays at the one error.
    dlg.Logic().Session().SetProfilePath(program.profile);
    dlg.OnCommand(cmd::kSavePolicy);
    EXPECT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(program.profile + ".bak"), program.sample);
}

TEST_F(MainWindowTest, AfterAFailedSaveExitAsksBeforeTheChangesAreLost)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    dlg.Logic().Session().SetProfilePath(program.dir.File("gone/profile.dat"));
    dlg.OnCommand(cmd::kSavePolicy);
    ASSERT_EQ(world.messages.Texts(), std::vector<std::string>{"Error writing output profile"});
    // rfind with position 0 tests for a prefix: the detail must begin with the failed path
    // followed by "Reason: ".
    EXPECT_EQ(world.messages.shown[0].detail.rfind("File: " + program.dir.File("gone/profile.dat") + "\nReason: ", 0), 0u);
    // The queued No answers the save question, so the window closes without writing.
    world.messages.answers = {kIdNo};
    dlg.OnCommand(cmd::kExit);
    EXPECT_EQ(world.messages.Texts().back(), "Do you want to save your changes?");
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(MainWindowTest, OpenPolicyStopsWhenTheEditsTheUserChoseToSaveWereNotSaved)
{
    // Real message boxes are used, and MessageBoxScript clicks their buttons and records each
    // box's text.
    CRuleboardDlg dlg(WithRealMessageBoxes(world.Services(program.dir.Path())));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    // A file dialog would return this path. The empty request list below shows it was never
    // reached.
    world.files.answer = program.profile;  // a file dialog would open the profile on disk again
    dlg.Pane(panes::kGeneral)->SetModified(1);

    // The save fails.
    const std::string gone = program.dir.File("gone/profile.dat");
    dlg.Logic().Session().SetProfilePath(gone);
    {
        // Yes asks for the save and Ok dismisses the write error; Open then stops before the file
        // dialog.
        MessageBoxScript script({MessageBoxScript::Click(QMessageBox::Yes), MessageBoxScript::Click(QMessageBox::Ok)});
        dlg.OnCommand(cmd::kOpenPolicy);
        EXPECT_EQ(script.texts, (std::vector<std::string>{uitext::kSaveChanges, uitext::kErrorWritingProfile}));
    }
    EXPECT_TRUE(world.files.requests.empty());
    EXPECT_TRUE(dlg.Logic().HasUnsavedEdits());
    // The failed save leaves the session on the path it tried.
    EXPECT_EQ(dlg.Logic().Session().GetProfilePath(), gone);

    // Another program replaced the file; the user keeps the edits rather than overwrite its change.
    dlg.Logic().Session().SetProfilePath(program.profile);
    // Writing a copy and renaming it over the profile makes a different file with the same bytes,
    // which the save treats as changed since read.
    const std::string copy = program.dir.Write("copy.dat", program.sample);
    std::filesystem::rename(copy, program.profile);
    {
        // Yes to saving, then No to overwriting the changed file; Open stops and the edits remain.
        MessageBoxScript script({MessageBoxScript::Click(QMessageBox::Yes), MessageBoxScript::Click(QMessageBox::No)});
        dlg.OnCommand(cmd::kOpenPolicy);
        EXPECT_EQ(script.texts, (std::vector<std::string>{uitext::kSaveChanges, uitext::kProfileChanged}));
    }
    EXPECT_TRUE(world.files.requests.empty());
    EXPECT_TRUE(dlg.Logic().HasUnsavedEdits());
    EXPECT_NE(dlg.GetProfile(), nullptr);
}

TEST_F(MainWindowTest, EscapeOrTheCloseButtonDoesNotAnswerTheSaveQuestion)
{
    CRuleboardDlg dlg(WithRealMessageBoxes(world.Services(program.dir.Path())));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    dlg.Pane(panes::kGeneral)->SetModified(1);
    {
        // No: on to the file dialog, which is cancelled; the edits stay.
        MessageBoxScript script({MessageBoxScript::Click(QMessageBox::No, true)});
        // No skips the save and goes to the file dialog. With no answer scripted, the dialog is
        // cancelled, so only one box appears.
        dlg.OnCommand(cmd::kOpenPolicy);
        EXPECT_EQ(script.Seen(), 1u);
    }
    EXPECT_EQ(world.files.requests.size(), 1u);
    EXPECT_TRUE(dlg.Logic().HasUnsavedEdits());
    {
        // Exit through the window's close button; Yes saves, then the window closes.
        MessageBoxScript script({MessageBoxScript::Click(QMessageBox::Yes, true)});
        // Closing the window asks the same save question that Exit does.
        dlg.close();
        EXPECT_EQ(script.texts, std::vector<std::string>{uitext::kSaveChanges});
    }
    EXPECT_FALSE(dlg.isVisible());
    // The Yes saved the edits: nothing is pending and the old file became the backup.
    EXPECT_FALSE(dlg.Logic().HasUnsavedEdits());
    EXPECT_EQ(ReadWholeFile(program.profile + ".bak"), program.sample);
}

// Two editors on one profile: the second one's save asks before it replaces the first one's change.
TEST_F(MainWindowTest, ASaveOverAnotherEditorsChangeAsksFirstAndHonoursTheAnswer)
{
    // A second world gives the second dialog its own message log and answers.
    ScriptedWorld otherWorld;
    CRuleboardDlg first(world.Services(program.dir.Path()));
    CRuleboardDlg second(otherWorld.Services(program.dir.Path()));
    ASSERT_TRUE(first.Initialize());
    ASSERT_TRUE(second.Initialize());
    first.OnCommand(cmd::kSavePolicy);
    ASSERT_TRUE(world.messages.shown.empty());
    // Records the file as the first save left it; the later checks compare its inode against this.
    const struct stat firstFile = [&] {
        struct stat info {};
        ::stat(program.profile.c_str(), &info);
        return info;
    }();

    // No to overwriting the first editor's file.
    otherWorld.messages.answers = {kIdNo};
    second.OnCommand(cmd::kSavePolicy);
    ASSERT_EQ(otherWorld.messages.shown.size(), 1u);
    EXPECT_EQ(otherWorld.messages.shown[0].text, uitext::kProfileChanged);
    EXPECT_EQ(otherWorld.messages.shown[0].detail,
              "File: " + program.profile + "\nReason: " + program.profile + " was changed since it was read");
    Screenshot(&second, "main-window-profile-changed");
    struct stat now {};
    ASSERT_EQ(::stat(program.profile.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, firstFile.st_ino);  // nothing written
    EXPECT_TRUE(second.Logic().HasUnsavedEdits());
    EXPECT_TRUE(second.Renderer()->ButtonAction(cmd::kSavePolicy)->isEnabled());

    // Yes overwrites; the question is the only new message.
    otherWorld.messages.answers = {kIdYes};
    second.OnCommand(cmd::kSavePolicy);
    EXPECT_EQ(otherWorld.messages.shown.size(), 2u);
    ASSERT_EQ(::stat(program.profile.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, firstFile.st_ino);
    EXPECT_FALSE(second.Logic().HasUnsavedEdits());
    EXPECT_EQ(ReadWholeFile(program.profile), program.sample);
    EXPECT_EQ(ReadWholeFile(program.profile + ".bak"), program.sample);
}

TEST_F(MainWindowTest, AProfileOpenedFromItsBackupIsNamedAndItsNextSaveKeepsTheBackup)
{
    // Moves the good profile to .bak and writes a copy 5 bytes short. The main file then fails its
    // 16-byte block check, and opening falls back to the backup.
    std::filesystem::rename(program.profile, program.profile + ".bak");
    program.dir.Write("profile.dat", program.sample.substr(0, program.sample.size() - 5));
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    ASSERT_NE(dlg.GetProfile(), nullptr);
    // One warning names both the profile and the backup it was read from.
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, uitext::OpenedBackupText(program.profile, program.profile + ".bak"));
    EXPECT_EQ(world.messages.shown[0].icon, MsgIcon::kWarning);
    EXPECT_EQ(world.messages.shown[0].detail, program.profile + " is cut short: its body is not whole 16-byte blocks");
    EXPECT_TRUE(dlg.Pane(0)->isVisible());

    // Saving writes the whole profile. The .bak still holds the sample rather than the cut-short
    // file.
    dlg.OnCommand(cmd::kSavePolicy);
    EXPECT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(ReadWholeFile(program.profile), program.sample);
    EXPECT_EQ(ReadWholeFile(program.profile + ".bak"), program.sample);
}

TEST_F(MainWindowTest, FailedOpenPolicyKeepsTheProfileAndItsPath)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    // Kept to check that a failed open leaves the same profile object in place.
    IHalberdProfile* const loaded = dlg.GetProfile();
    world.files.answer = program.dir.Write("garbage.dat", "not a profile");
    dlg.OnCommand(cmd::kOpenPolicy);
    EXPECT_EQ(world.messages.Texts(), std::vector<std::string>{"Error reading input profile"});
    // The detail lists both failures: the chosen file is too short, and no .bak exists to fall
    // back to.
    EXPECT_EQ(world.messages.shown[0].detail, "File: " + *world.files.answer + "\nReason: " + *world.files.answer +
                                                  " is too short to be an encrypted file; " + *world.files.answer +
                                                  ".bak does not exist");
    EXPECT_EQ(dlg.GetProfile(), loaded);
    EXPECT_EQ(dlg.Logic().Session().GetProfilePath(), program.profile);
}

TEST_F(MainWindowTest, CategoryListOpensThePaneDoubleClicked)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    // The category pane lists the five option panes. Equal cache keys show that each entry shares
    // its tree item's icon.
    dlg.SelectPane(panes::kCategoryList);
    auto* list = FindControl<QListWidget>(dlg.Pane(panes::kCategoryList), ctrl::kCategoryList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(2)->text(), "Security");
    EXPECT_EQ(list->item(2)->icon().cacheKey(), TreeItem(dlg.Tree(), "Security")->icon(0).cacheKey());
    // The pane keeps its lowest 40 pixels free, and the pane's place is that much taller than the tree:
    // the list ends where the tree does.
    EXPECT_EQ(list->mapTo(dlg.Client(), QPoint(0, list->height())).y(), dlg.Tree()->geometry().bottom() + 1);
    Screenshot(&dlg, "main-window-options");

    // Empty space: nothing happens.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 2,
                                                                     list->viewport()->height() - 2));
    EXPECT_EQ(dlg.Logic().GetCurPane(), panes::kCategoryList);

    const QPoint centre = list->visualItemRect(list->item(2)).center();
    // The click makes the item current before the double-click opens its pane.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(dlg.Logic().GetCurPane(), panes::kSecurity);
    EXPECT_EQ(dlg.Tree()->currentItem()->text(0), "Security");
    // The tree follows the pane, selecting Security and expanding its parent.
    EXPECT_TRUE(dlg.Tree()->currentItem()->parent()->isExpanded());
    EXPECT_TRUE(dlg.Pane(panes::kSecurity)->isVisible());
    EXPECT_EQ(dlg.Renderer()->MenuTitles(), (QStringList{"&File", "&Help"}));
}

TEST_F(MainWindowTest, WithoutAProfileTheWindowStaysOpenWithNoPane)
{
    // Without this file no profile is loaded, yet Initialize still succeeds and reports one read
    // error.
    std::filesystem::remove(program.dir.File("policycfg.ini"));
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    EXPECT_EQ(world.messages.Texts(), std::vector<std::string>{"Error reading input profile"});
    EXPECT_EQ(world.messages.shown[0].caption, "Brixo Velmor Ruleboard");
    // None of the seven panes shows, not even when General is chosen in the tree.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(dlg.Pane(i)->isVisible()) << i;
    dlg.Tree()->setCurrentItem(TreeItem(dlg.Tree(), "General"));
    EXPECT_FALSE(dlg.Pane(panes::kGeneral)->isVisible());
    Screenshot(&dlg, "main-window-load-failed");

    // Escape does not close the window; the close box does, without a question.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(world.messages.shown.size(), 1u);
}

TEST_F(MainWindowTest, RefusedWindowBuildsNothing)
{
    // Without admin access Initialize fails after one message and builds no tree.
    world.access.admin = false;
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    EXPECT_FALSE(dlg.Initialize());
    EXPECT_EQ(world.messages.Texts(), std::vector<std::string>{"Only Administrator is allowed to use this ruleboard"});
    EXPECT_EQ(dlg.Tree(), nullptr);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(MainWindowTest, SplitterDragMovesTheItemsWithinTheMargins)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    QWidget* client = dlg.Client();
    QWidget* bar = FindControl(client, ctrl::kSplitter);
    QWidget* tree = FindControl(client, ctrl::kPageTree);
    QWidget* placeholder = FindControl(client, ctrl::kPlaceholder);
    // Presses at the bar's left edge, halfway down. Sends a raw move with the left button held,
    // then releases at dx, or presses Escape instead.
    const auto drag = [&](int dx, bool escape = false) {
        const QPoint start(0, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), bar->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        if (escape)
            QTest::keyClick(bar, Qt::Key_Escape);
        else
            QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    int moves = 0;
    // Counts finished moves and checks that each names the splitter.
    dlg.Splitter().SetMovedHandler([&](int, int id) {
        EXPECT_EQ(id, ctrl::kSplitter);
        ++moves;
    });

    const int left = bar->x();
    drag(40);
    EXPECT_EQ(bar->x(), left + 40);
    // A one-pixel gap separates the tree's right edge from the bar, and another separates the bar
    // from the placeholder.
    EXPECT_EQ(tree->geometry().right() + 1, bar->x() - 1);
    EXPECT_EQ(placeholder->x(), bar->geometry().right() + 1 + 1);
    EXPECT_EQ(moves, 1);

    // A drag that ends where it began sends no notification.
    drag(0);  // ends where it started: nothing moves, nobody hears
    EXPECT_EQ(moves, 1);

    // Clamped: the bar stops 50 pixels right of the tree's left edge.
    drag(-1000);  // no closer than 50 pixels to the tree's left edge
    EXPECT_EQ(bar->x(), tree->x() + 50);
    // Clamped on the other side: the bar's right edge stops 50 pixels short of the placeholder's.
    drag(5000);  // nor to the placeholder's right edge
    EXPECT_EQ(bar->geometry().right() + 1, placeholder->geometry().right() + 1 - 50);

    // Escape ends the drag and keeps the bar 30 pixels left of that limit.
    drag(-30, true);  // Escape keeps the place reached
    EXPECT_EQ(bar->geometry().right() + 1, placeholder->geometry().right() + 1 - 50 - 30);
    EXPECT_FALSE(dlg.Splitter().IsDragging());
}

// Each access key leads to one place: within each menu of both views, the rule list's context menu
// too, no two items share a key, and no control of the pane on show shares one with another control
// there or with a title of the menu bar above it (a key two places share only moves between them, and
// the word typed next runs menu commands).
TEST_F(MainWindowTest, EachAccessKeyLeadsToOnePlace)
{
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    QStringList clashes;
    // Every pane is walked; the rules pane also has its context menu checked.
    for (int index = 0; index < panes::kCount; ++index) {
        dlg.SelectPane(index);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dlg.Pane(index)->isVisible());
        const QString where = QString::fromUtf8(uitext::PaneName(index));
        WalkWindow(where, dlg, clashes);
        if (index != panes::kAdvancedRules)
            continue;
        bool walked = false;
        // The emit below returns only after the context menu closes. The walk is therefore queued
        // on a timer that fires while the menu is up, and then closes it.
        QTimer::singleShot(100, &dlg, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                WalkMenu(where + " > context menu", menu, clashes);
                // Only a menu with actions counts as walked.
                walked = !menu->actions().isEmpty();
                menu->close();
            }
        });
        auto* list = dlg.Pane(index)->findChild<QTreeView*>();
        ASSERT_NE(list, nullptr);
        emit list->customContextMenuRequested(QPoint(4, 4));
        EXPECT_TRUE(walked);
    }
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
}

// Keys pressed where two places once shared them reach their one place, each time they are pressed (a
// key two places share reaches them in turn): Alt+F, E in the rules view runs Export, not Exit, and
// Alt+H on the Security and Email Notification panes opens Help; Escape then leads back to where the
// focus was.
TEST_F(MainWindowTest, AKeyOnceSharedReachesItsOnePlaceEachTime)
{
    // Each case sets the pane, the focused control, the keys to press, the menu expected after
    // them, and whether Export runs.
    const struct
    {
        int pane;
        int focus;  // the control with the focus; 0: the rule list, on its one rule
        std::vector<KeyPress> keys;
        const char* menu;  // the menu on show after the keys, or nullptr
        bool exports;
    } cases[] = {
        {panes::kAdvancedRules, 0, {{Qt::Key_F, Qt::AltModifier}, {Qt::Key_E}}, nullptr, true},
        {panes::kSecurity, ctrl::kAutoBlockPeriod, {{Qt::Key_H, Qt::AltModifier}}, "&Help", false},
        {panes::kEmailNotification, ctrl::kEmailSubject, {{Qt::Key_H, Qt::AltModifier}}, "&Help", false},
    };
    // Pressing twice shows the key reaches the same place each time, where a shared key would
    // alternate between places.
    constexpr size_t kTimes = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(uitext::PaneName(c.pane));
        ScriptedWorld scripted;
        RuleParts parts;
        CMemoryRuleStore store;
        // One rule gives the list a row to focus on.
        store.AddRule([&](IRuleRecord& r) {
            r.SetDescription("Web");
            r.SetActionGroup(parts.Action(1));
        });
        RuleboardServices services = scripted.Services(program.dir.Path());
        services.rules = &store;
        CRuleboardDlg dlg(services);
        ASSERT_TRUE(ShowOn(dlg, c.pane));
        QWidget* focus = c.focus != 0 ? FindControl(dlg.Pane(c.pane), c.focus) : dlg.Pane(c.pane)->findChild<QTreeView*>();
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        ASSERT_EQ(dlg.focusWidget(), focus);
        if (auto* list = qobject_cast<QTreeView*>(focus))
            list->setCurrentIndex(list->model()->index(0, 0));
        for (size_t time = 1; time <= kTimes; ++time) {
            SCOPED_TRACE(time);
            for (const KeyPress& key : c.keys) {
                // Keys go to an open popup if there is one, otherwise to the focused widget.
                QWidget* to = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                                            : dlg.focusWidget();
                QTest::keyClick(to, key.key, key.modifiers);
                // The wait gives a menu time to open before the next key.
                QTest::qWait(50);
            }
            const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_EQ(menu != nullptr ? menu->title().toStdString() : "no menu",
                      c.menu != nullptr ? c.menu : "no menu");
            // Escape leaves the menu, and again the menu bar.
            for (int escape = 0; escape < 2 && QApplication::activePopupWidget() != nullptr; ++escape)
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            if (qobject_cast<QMenuBar*>(dlg.focusWidget()) != nullptr)
                QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(dlg.focusWidget(), focus);
            // Each Export asks for a file once, so after the second round two requests are
            // expected; other cases expect none.
            EXPECT_EQ(scripted.files.requests.size(), c.exports ? time : 0u);
            EXPECT_TRUE(dlg.isVisible());
        }
    }
}

}  // namespace
