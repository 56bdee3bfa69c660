// The Advanced Rules pane: list, commands, rule files and saving, on a store in memory.
#include "CommandIds.h"
#include "FileTexts.h"
#include "CommandStateModel.h"
#include "RuleListModel.h"
#include "RuleTestKit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Reads a cell's display text; the tests use it for the list's columns and, because column 0 holds
// the description, for the rule's name.
QString RowText(const QAbstractItemModel* list, int row, int column)
{
    return list->index(row, column).data().toString();
}

// Everything a pane needs, built before the pane; `Make` hands pointers to these members to the
// pane, so the fixture must outlive it.
struct PaneFixture
{
    TempRegistry registry;
    ScriptedMessages messages;
    ScriptedFiles files;
    CMemoryRuleStore store;
    CCommandStateModel commands;
    SheetDriver driver;
    FakePaneHost host;
    RuleParts parts;
    std::vector<std::string> menuSeen;  // the context menu's items and whether each was enabled
    // The action text `runMenu` picks from the context menu; if it matches no item, no action is
    // chosen.
    std::string menuChoice;
    // Passed to the pane only when `Make` runs, so a test that wants a recording wait service sets
    // it before calling `Make` or `Loaded`.
    IWaitService* wait = nullptr;
    // Owns the pane; reading it before `Make` dereferences null in the helpers below.
    std::unique_ptr<CConfigAdvanceRule> pane;

    // Rules named "r0", "r1", ... in the profile.
    void AddRules(int count)
    {
        for (int i = 0; i < count; ++i)
            store.AddRule([&](IRuleRecord& r) {
                r.SetDescription(("r" + std::to_string(i)).c_str());
                r.SetActionGroup(parts.Action(1));
            });
    }
    // Builds and shows the pane over the fixture's fakes; the store's rules are not read here but
    // by a later `Load`.
    CConfigAdvanceRule& Make()
    {
        RulePaneServices services;
        services.messages = &messages;
        services.files = &files;
        services.store = &store;
        services.commands = &commands;
        // The sheet driver's runner stands in for the rule editor: `driver.step` gets the sheet,
        // and its return value is the OK or Cancel the tests choose.
        services.runDialog = driver.Runner();
        services.wait = wait;
        // Replaces the real popup: it records every action's text with a " (grayed)" mark when
        // disabled, then returns the one whose text equals `menuChoice`, or null when none
        // matches.
        services.runMenu = [this](QMenu& menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                menuSeen.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (grayed)"));
                if (action->text().toStdString() == menuChoice)
                    chosen = action;
            }
            return chosen;
        };
        // The host is the parent, and the pane is sized to it and shown so the list view has real
        // geometry for the visibility and painting checks.
        pane = std::make_unique<CConfigAdvanceRule>(&host, services);
        pane->resize(host.size());
        pane->show();
        return *pane;
    }
    // Adds the rules to the store before the pane exists, so the first `Load` reads them; it
    // expects 1, the success value.
    CConfigAdvanceRule& Loaded(int rules)
    {
        AddRules(rules);
        CConfigAdvanceRule& p = Make();
        EXPECT_EQ(p.Load(), 1);
        return p;
    }
    // Reads the names from the pane's rule records, not from the list, so rules the list cannot
    // show are counted too.
    std::vector<std::string> Descriptions() const
    {
        std::vector<std::string> names;
        for (const auto& record : pane->Rules()) {
            CInlineString text;
            record->GetDescription(text);
            names.push_back(text.GetText());
        }
        return names;
    }
    // Replaces the selection with the given rows; an empty list leaves nothing selected.
    void Select(std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = pane->List()->selectionModel();
        selection->clearSelection();
        for (const int row : rows) {
            const QModelIndex index = pane->List()->model()->index(row, 0);
            // Moves the current index without touching the selection, so the last row given
            // becomes current; commands that act on the current row see it even after the
            // selection is cleared.
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Rows in the order the selection model reports them.
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& index : pane->List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }
    // The reference number as the pane's label shows it.
    std::string RefText() const { return FindControl<QLabel>(pane.get(), rulepane::kRefNumber)->text().toStdString(); }
    // The stored reference number, or 0 when the value cannot be read, which the save test takes
    // as "never written".
    uint32_t RegistryRef() const
    {
        uint32_t value = 0;
        if (ReadRegistryDword(HKEY_LOCAL_MACHINE, rulepane::kPolicyKey, rulepane::kPolicyValue, &value) != 0)
            return 0;
        return value;
    }
};

}  // namespace

TEST(RulePane, LoadShowsTheRulesWithTheirTexts)
{
    PaneFixture f;
    f.store.AddRule([&](IRuleRecord& r) {
        r.SetDescription("Web");
        r.SetActionGroup(f.parts.Action(0));
        r.SetServices(f.parts.Tcp("80", nullptr, 1));
        // Two host ranges: one a single address shown once, the other shown as "first-last", as
        // row 0's second column expects.
        r.SetHostGroup(f.parts.Ranges({{"10.0.0.1", "10.0.0.1"}, {"192.168.0.1", "192.168.0.76"}}));
        const int32_t on = 1;
        // Start 9:30 lasting 7200 seconds; the list renders this as 09:30AM for 2 hour(s), every
        // day.
        r.SetTimeGroup(f.parts.Schedule(TIME_ANY, TIME_ANY, 9, 30, 7200), &on);
        r.SetNPNicName("eth0");
    });
    f.store.AddRule([&](IRuleRecord& r) {
        r.SetActionGroup(f.parts.Action(1));
        const int32_t off = 0;
        // The same zero switches off both the rule and the screen saver setting, which column 6
        // then shows as "Off".
        r.SetRuleEnabled(&off);
        r.SetScreenSaver(&off);
    });
    CConfigAdvanceRule& pane = f.Make();
    EXPECT_EQ(f.RefText(), "100");  // no value in the registry
    ASSERT_EQ(pane.Load(), 1);
    QAbstractItemModel* list = pane.List()->model();
    ASSERT_EQ(list->rowCount(), 2);
    // Expected texts of the first row's eight columns, in column order.
    const QStringList row0 = {"Web",
                              "IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76",
                              "TCP remote port(s) 80; incoming traffic",
                              "The rule will take effect every day at 09:30AM and last for 2 hour(s) .",
                              "eth0",
                              "Allowed",
                              "Both on and off",
                              "All applications"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(RowText(list, 0, i), row0[i]);
    // A rule with no description shows "N/A" in column 0.
    EXPECT_EQ(RowText(list, 1, 0), "N/A");
    EXPECT_EQ(RowText(list, 1, 6), "Off");
    // Column 0's check box mirrors each rule's enabled flag.
    EXPECT_EQ(list->index(0, 0).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(list->index(1, 0).data(Qt::CheckStateRole), Qt::Unchecked);
    // The tooltip of any column, here column 3, is the rule summary with the description and hosts
    // first.
    EXPECT_TRUE(list->index(0, 3).data(Qt::ToolTipRole).toString().startsWith(
        "Rule Summary: \n   Description: Web \n   Host(s): IP "));
    // After loading, row 0 is both the one selected row and the current index.
    EXPECT_EQ(f.SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(pane.List()->currentIndex(), list->index(0, 0));
    EXPECT_EQ(list->headerData(2, Qt::Horizontal).toString(), "Ports and Protocols");
    // Loading alone does not count as a change.
    EXPECT_EQ(pane.IsModified(), 0);
    EXPECT_TRUE(f.commands.Get(cmd::kMoveUp).menuEnabled);
    EXPECT_TRUE(f.commands.Get(cmd::kExportRules).menuEnabled);
    ExpectLabelsFit(pane);
    Screenshot(&f.host, "rule-pane");
}

TEST(RulePane, ALongDescriptionsTooltipIsWrapped)
{
    // Descriptions of the most characters the editor takes: words, and one word without a blank.
    std::string words;
    // Each piece is ten characters, so the loop stops at 250 characters, 25 words, under the 256
    // limit.
    while (words.size() + 10 <= 256)
        words += "protocol" + std::to_string(words.size() % 10) + " ";
    // The second description is a single 256-character word with no blank at which to wrap.
    const std::string descriptions[] = {words, std::string(256, 'x')};
    PaneFixture f;
    for (const std::string& description : descriptions)
        f.store.AddRule([&](IRuleRecord& r) {
            r.SetDescription(description.c_str());
            r.SetActionGroup(f.parts.Action(1));
        });
    CConfigAdvanceRule& pane = f.Make();
    ASSERT_EQ(pane.Load(), 1);
    // Widths are measured in the font tooltips are drawn with, so the 500-pixel bound matches what
    // is shown.
    const QFontMetrics metrics(QToolTip::font());
    for (int row = 0; row < 2; ++row) {
        const QString tip = pane.List()->model()->index(row, 2).data(Qt::ToolTipRole).toString();
        // Every line of the wrapped tooltip must fit in 500 pixels.
        for (const QString& line : tip.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), 500) << line.toStdString();
        // The same words as the summary, only broken into more lines.
        const IRuleRecord& rule = *pane.Rules()[static_cast<size_t>(row)];
        // The unwrapped summary built from the same rule, to compare the wording.
        const QString summary = QString::fromStdString(ruletext::RowToolTip(ruletext::RowColumns(ViewOf(rule))));
        const QRegularExpression blanks("\\s+");
        const auto joined = [&](const QString& text) {
            return text.split(blanks, Qt::SkipEmptyParts).join(QLatin1Char(' '));
        };
        // Row 0 wraps only at blanks, so its words match; row 1's single word must be split, so
        // only the characters are compared.
        if (row == 0)
            EXPECT_EQ(joined(tip), joined(summary));
        else  // one word cut where it must be
            EXPECT_EQ(QString(tip).remove(blanks), QString(summary).remove(blanks));
    }
}

TEST(RulePane, CommandStatesFollowTheRuleCount)
{
    struct Case
    {
        int rules;
        bool edit;
        bool move;
    };
    // Zero rules: only Add and Import work. One rule: edit and remove work but moving does not.
    // Two: everything does.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        PaneFixture f;
        f.Loaded(c.rules);
        EXPECT_TRUE(f.commands.Get(cmd::kAdd).menuEnabled);
        EXPECT_TRUE(f.commands.Get(cmd::kImportRules).menuEnabled);
        EXPECT_EQ(f.commands.Get(cmd::kExportRules).menuEnabled, c.rules > 0);
        for (const uint32_t id : {cmd::kEdit, cmd::kRemove, cmd::kRemoveAll}) {
            EXPECT_EQ(f.commands.Get(id).menuEnabled, c.edit) << id;
            // With no rule to act on, the edit and remove buttons are indeterminate rather than
            // merely disabled.
            EXPECT_EQ(f.commands.Get(id).buttonIndeterminate, !c.edit) << id;
        }
        for (const uint32_t id : {cmd::kMoveUp, cmd::kMoveDown}) {
            EXPECT_EQ(f.commands.Get(id).menuEnabled, c.move) << id;
            EXPECT_EQ(f.commands.Get(id).buttonEnabled, c.move) << id;
        }
    }
    PaneFixture f;
    // With no profile, `Load` returns 0 and leaves Add, Import and Save unavailable.
    f.host.profile = nullptr;
    CConfigAdvanceRule& pane = f.Make();
    EXPECT_EQ(pane.Load(), 0);
    EXPECT_FALSE(f.commands.Get(cmd::kAdd).menuEnabled);
    EXPECT_FALSE(f.commands.Get(cmd::kImportRules).menuEnabled);
    EXPECT_TRUE(f.commands.Get(cmd::kSavePolicy).buttonIndeterminate);
}

// A profile loaded anew frees the rules the list showed aside, with the reading of the new ones: at
// 100,000 rules the freeing alone keeps the window unpainted for a noticeable time.
// Freeing a long list takes a noticeable moment: a load and Remove All free the rules they replace aside.
TEST(RulePane, ALoadAndRemoveAllFreeTheRulesAside)
{
    RecordingWait wait;
    std::vector<bool> freedAside;
    PaneFixture f;
    f.wait = &wait;
    // Each time the store frees a record, this notes whether the wait service was in its aside
    // state at that moment.
    f.store.readRecordFreed = std::make_shared<const std::function<void()>>([&] { freedAside.push_back(wait.aside); });
    CConfigAdvanceRule& pane = f.Loaded(3);
    // A second load replaces the three rules read by `Loaded`; all three must be freed while
    // aside.
    ASSERT_EQ(pane.Load(), 1);
    EXPECT_EQ(freedAside, std::vector<bool>(3, true));
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_EQ(pane.List()->model()->rowCount(), 3);

    freedAside.clear();
    // The answer to Remove All's confirmation.
    f.messages.answers = {kIdYes};
    pane.OnRemoveAllRules();
    EXPECT_EQ(freedAside, std::vector<bool>(3, true));
    EXPECT_EQ(pane.List()->model()->rowCount(), 0);
}

TEST(RulePane, LoadFailures)
{
    PaneFixture f;
    // Reading the profile fails, so `Load` returns 0 and shows the initialization error with the
    // application title as its caption.
    f.store.failRead = true;
    CConfigAdvanceRule& pane = f.Make();
    EXPECT_EQ(pane.Load(), 0);
    EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{"Initialization of Advanced Rules failed"});
    EXPECT_EQ(f.messages.shown[0].caption, GetAppTitle());

    // A rule the list cannot show is reported, not fatal; the rules stay for saving.
    PaneFixture g;
    g.AddRules(1);
    // A host group of two MAC addresses cannot be shown in the list.
    g.store.AddRule([&](IRuleRecord& r) {
        r.SetActionGroup(g.parts.Action(1));
        r.SetHostGroup(g.parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}}));
    });
    CConfigAdvanceRule& shown = g.Make();
    EXPECT_EQ(shown.Load(), 1);
    ASSERT_EQ(g.messages.shown.size(), 1u);
    EXPECT_NE(g.messages.shown[0].text.find("Can not initial MAC address in the Advanced Rules page"), std::string::npos);
    EXPECT_EQ(shown.List()->model()->rowCount(), 1);
    // One row is shown, but both rules are kept in `Rules()`.
    EXPECT_EQ(shown.Rules().size(), 2u);
}

TEST(RulePane, AddRunsTheEditorOnANewRule)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(1);
    // The step fills the editor as a user would; returning true accepts it.
    f.driver.step = [](CConfigRuleSheet& sheet) {
        FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("Mail");
        FindControl<QRadioButton>(&sheet, rulectl::kAllow)->click();
        return true;
    };
    pane.DispatchCommand(cmd::kAdd);
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "Mail"}));
    EXPECT_EQ(RowText(pane.List()->model(), 1, 5), "Allowed");
    // A successful add raises the reference number by one, from 100 to 101, and marks both the
    // pane and its host as modified.
    EXPECT_EQ(f.RefText(), "101");
    EXPECT_EQ(pane.IsModified(), 1);
    EXPECT_EQ(f.host.modified, 1);

    f.driver.step = [](CConfigRuleSheet&) { return false; };  // Cancel
    pane.DispatchCommand(cmd::kAdd);
    // A cancelled add leaves the rules and the number as they were.
    EXPECT_EQ(pane.Rules().size(), 2u);
    EXPECT_EQ(f.RefText(), "101");
}

TEST(RulePane, EditWorksOnACopy)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(3);
    // Two rows are selected, so the edit is refused with a message before the editor ever runs.
    f.Select({0, 2});
    pane.OnEditRule();
    EXPECT_EQ(f.messages.Texts().back(), "Please select a single rule to edit");
    EXPECT_EQ(f.driver.runs, 0);

    // Cancelled: rule, list and number as they were.
    f.Select({1});
    // The editor's change is made, then the editor is cancelled; the rule must not keep it.
    f.driver.step = [](CConfigRuleSheet& sheet) {
        FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("changed");
        return false;
    };
    pane.OnEditRule();
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_EQ(f.RefText(), "100");
    EXPECT_EQ(pane.IsModified(), 0);

    // No row selected: the selection mark is edited.
    pane.List()->clearSelection();
    // The current index is still row 1 from the last `Select`, so the editor opens on "r1".
    f.driver.step = [](CConfigRuleSheet& sheet) {
        EXPECT_EQ(FindControl<QLineEdit>(&sheet, rulectl::kDescription)->text(), "r1");
        FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("edited");
        return true;
    };
    f.driver.screenshot = "rule-editor";
    pane.OnEditRule();
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "edited", "r2"}));
    EXPECT_EQ(f.RefText(), "101");
    EXPECT_EQ(pane.IsModified(), 1);
}

TEST(RulePane, TheRuleJustEditedOrAddedIsSelectedAndInView)
{
    PaneFixture f;
    f.host.show();
    // 3000 rules are far more than fit on screen, so scrolling to the top moves the rows under
    // test out of view.
    CConfigAdvanceRule& pane = f.Loaded(3000);
    QTreeView* list = pane.List();
    const auto expectCurrentInView = [&](int row) {
        const QModelIndex current = list->currentIndex();
        EXPECT_EQ(current.row(), row);
        EXPECT_EQ(f.SelectedRows(), std::vector<int>{row});
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(current))) << row;
    };

    f.Select({2996});
    // Scrolls row 2996 out of view, so the check after the edit proves the pane brings it back.
    list->scrollToTop();
    f.driver.step = [](CConfigRuleSheet& sheet) {
        FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("edited");
        return true;
    };
    pane.OnEditRule();
    ASSERT_EQ(f.Descriptions()[2996], "edited");
    expectCurrentInView(2996);

    list->scrollToTop();
    f.driver.step = [](CConfigRuleSheet& sheet) {
        FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("added");
        FindControl<QRadioButton>(&sheet, rulectl::kAllow)->click();
        return true;
    };
    pane.OnAddRule();
    ASSERT_EQ(f.Descriptions().back(), "added");
    // The added rule is appended as row 3000, after rows 0 to 2999.
    expectCurrentInView(3000);
}

TEST(RulePane, RemoveAndImportLeaveTheUserWhereTheChangeWas)
{
    struct Case
    {
        std::vector<int> removed;
        int at;  // the row selected after
        const char* description;
    };
    // Each case lists the rows removed, the row expected current afterwards and its description.
    const Case cases[] = {
        {{2997}, 2997, "r2998"},             // the next rule takes the removed one's place
        {{10, 11, 2500}, 10, "r12"},         // several: the place of the first
        {{2998, 2999}, 2997, "r2997"},       // the last rows: the new last row
    };
    for (const Case& c : cases) {
        PaneFixture f;
        f.host.show();
        CConfigAdvanceRule& pane = f.Loaded(3000);
        QTreeView* list = pane.List();
        std::vector<int> selected = c.removed;
        QItemSelectionModel* selection = list->selectionModel();
        selection->clearSelection();
        for (const int row : selected)
            selection->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The removed rows are out of view before the command; the check below proves the pane
        // scrolls back to them.
        list->scrollToTop();
        pane.OnRemoveRule();
        // Each case removes exactly its selected rows, so 3000 less their count remain.
        ASSERT_EQ(pane.Rules().size(), 3000u - c.removed.size());
        EXPECT_EQ(list->currentIndex().row(), c.at) << c.description;
        EXPECT_EQ(f.SelectedRows(), std::vector<int>{c.at}) << c.description;
        EXPECT_EQ(RowText(list->model(), c.at, 0).toStdString(), c.description);
        EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex()))) << c.description;
    }

    // Import: the first rule read from the file, at the end of the list.
    PaneFixture f;
    f.host.show();
    CConfigAdvanceRule& pane = f.Loaded(3000);
    QTreeView* list = pane.List();
    // Exports "r7" and "r8" to the file, so the import below reads two rules back.
    f.Select({7, 8});
    f.files.answer = "/rules/two.qrl";
    pane.OnExportRules();
    f.Select({5});
    list->scrollToTop();
    // Appends the file's two rules at rows 3000 and 3001, and the first of them becomes current.
    pane.OnImportRules();
    ASSERT_EQ(pane.Rules().size(), 3002u);
    EXPECT_EQ(list->currentIndex().row(), 3000);
    EXPECT_EQ(f.SelectedRows(), std::vector<int>{3000});
    EXPECT_EQ(RowText(list->model(), 3000, 0), "r7");
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
}

TEST(RulePane, TypingToFindARuleSwitchesNoRule)
{
    struct Case
    {
        const char* keys;     // typed into the list, one key after another
        bool spaceAfterPause;  // then a space, once the search has ended
        int current;          // the row current after
        int switchedOff;      // the rule switched off, or -1
    };
    const Case cases[] = {
        {"rule 6", false, 6, -1},  // the blank is part of the search
        {"rule 3", true, 3, 3},    // a space after the search switches the rule found
        {" ", false, 0, 0},        // a space on its own switches the current rule
    };
    // Saved so the application-wide interval is restored after the cases.
    const int interval = QApplication::keyboardInputInterval();
    for (const Case& c : cases) {
        PaneFixture f;
        for (int i = 0; i < 8; ++i)
            f.store.AddRule([&](IRuleRecord& r) {
                r.SetDescription(("rule " + std::to_string(i)).c_str());
                r.SetActionGroup(f.parts.Action(1));
            });
        CConfigAdvanceRule& pane = f.Make();
        ASSERT_EQ(pane.Load(), 1);
        QTreeView* list = pane.List();
        list->setFocus();
        // However slowly the keys arrive here, they are one search.
        QApplication::setKeyboardInputInterval(3600 * 1000);
        QTest::keyClicks(list, c.keys);
        if (c.spaceAfterPause) {
            // A 1 ms interval and a 20 ms wait end the search, so the space that follows is a key
            // of its own.
            QApplication::setKeyboardInputInterval(1);
            QTest::qWait(20);
            QTest::keyClick(list, Qt::Key_Space);
        }
        // The search moves the current row to the first description matching the typed text.
        EXPECT_EQ(list->currentIndex().row(), c.current) << c.keys;
        for (int row = 0; row < 8; ++row) {
            int32_t enabled = 1;
            pane.Rules()[static_cast<size_t>(row)]->GetRuleEnabled(&enabled);
            EXPECT_EQ(enabled, row == c.switchedOff ? 0 : 1) << c.keys << " row " << row;
        }
        EXPECT_EQ(pane.IsModified(), c.switchedOff >= 0 ? 1 : 0) << c.keys;
    }
    QApplication::setKeyboardInputInterval(interval);
}

TEST(RulePane, TheRuleEditorOpensInTheDescription)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(1);
    // Add: typing goes into the description, Enter presses OK.
    f.driver.step = [](CConfigRuleSheet& sheet) {
        // The editor opens with focus in the description field, for both Add and Edit.
        QWidget* focus = sheet.focusWidget();
        EXPECT_EQ(focus, FindControl<QLineEdit>(&sheet, rulectl::kDescription));
        if (focus == nullptr)
            return false;
        QTest::keyClicks(focus, "Mail");
        QTest::keyClick(focus, Qt::Key_Return);
        // Enter presses the default OK button, so the sheet is accepted.
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        return true;
    };
    pane.OnAddRule();
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "Mail"}));

    f.Select({0});
    f.driver.step = [](CConfigRuleSheet& sheet) {
        EXPECT_EQ(sheet.focusWidget(), FindControl<QLineEdit>(&sheet, rulectl::kDescription));
        return false;
    };
    pane.OnEditRule();
    // One run for the add, one for the edit.
    EXPECT_EQ(f.driver.runs, 2);
}

TEST(RulePane, RemoveAndRemoveAll)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(5);
    f.Select({1, 3});
    // Both selected rows go in one command, and the number rises once, to 101.
    pane.DispatchCommand(cmd::kRemove);
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "r2", "r4"}));
    EXPECT_EQ(f.RefText(), "101");
    pane.List()->clearSelection();
    pane.SetModified(0);
    // With no row selected nothing is removed and the number stays, yet the pane is marked
    // modified again.
    pane.OnRemoveRule();
    EXPECT_EQ(pane.Rules().size(), 3u);
    EXPECT_EQ(f.RefText(), "101");
    EXPECT_EQ(pane.IsModified(), 1);

    pane.SetModified(0);
    // Answering No to the confirmation leaves the rules and the modified flag as they were.
    f.messages.answers = {kIdNo};
    pane.OnRemoveAllRules();
    EXPECT_EQ(pane.Rules().size(), 3u);
    EXPECT_EQ(pane.IsModified(), 0);
    // The confirmation uses Yes and No, with No as the default.
    EXPECT_EQ(f.messages.shown.back().caption, "Confirmation");
    EXPECT_EQ(f.messages.shown.back().buttons, MsgButtons::kYesNoDefaultNo);
    f.messages.answers = {kIdYes};
    pane.OnRemoveAllRules();
    EXPECT_EQ(pane.List()->model()->rowCount(), 0);
    // 100, plus one for the remove and one for Remove All, gives 102.
    EXPECT_EQ(f.RefText(), "102");
    EXPECT_FALSE(f.commands.Get(cmd::kEdit).menuEnabled);
}

TEST(RulePane, MoveUpAndDown)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(4);
    f.Select({2});
    pane.DispatchCommand(cmd::kMoveUp);
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "r2", "r1", "r3"}));
    // The selection follows the moved rule to its new row.
    EXPECT_EQ(f.SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(pane.List()->currentIndex(), pane.List()->model()->index(1, 0));
    EXPECT_EQ(f.RefText(), "101");

    f.Select({0});
    // Each refused move only shows a message; the rules and the number do not change.
    pane.OnMoveRuleUp();
    EXPECT_EQ(f.messages.Texts().back(), "This rule is already at the top of advanced rules list.");
    f.Select({3});
    pane.OnMoveRuleDown();
    EXPECT_EQ(f.messages.Texts().back(), "This rule is already at the bottom of the advanced rules list.");
    // Moving needs exactly one selected rule.
    f.Select({0, 1});
    pane.OnMoveRuleDown();
    EXPECT_EQ(f.messages.Texts().back(),
              "Please select a single rule which you want to move to the bottom of the advanced rules list.");
    f.Select({0});
    pane.OnMoveRuleDown();
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r2", "r0", "r1", "r3"}));
    // Two successful moves: 100 + 2 = 102.
    EXPECT_EQ(f.RefText(), "102");
}

TEST(RulePane, ExportAndImport)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(4);
    pane.List()->clearSelection();
    // Exporting with nothing selected shows a message and never asks for a file.
    pane.OnExportRules();
    EXPECT_EQ(f.messages.Texts().back(), "No rule is selected for exporting");
    EXPECT_TRUE(f.files.requests.empty());

    // Selected out of order, yet the file holds the rules in list order: "r1" first.
    f.Select({3, 1});
    f.files.answer = "/rules/two.qrl";
    pane.DispatchCommand(cmd::kExportRules);
    ASSERT_EQ(f.files.requests.size(), 1u);
    const FileDialogRequest& request = f.files.requests[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.title, "Export ");
    EXPECT_EQ(request.defaultExtension, "qrl");
    // The filter is a single string with items separated by '|' and ending in "||".
    EXPECT_EQ(request.filter, "data Files (*.qrl)|*.qrl|All Files(*.*)|*.*||");
    ASSERT_EQ(f.store.files["/rules/two.qrl"].size(), 2u);
    CInlineString text;
    f.store.files["/rules/two.qrl"][0]->GetDescription(text);
    EXPECT_STREQ(text.GetText(), "r1");

    // Any failure of the file is reported, with the file and the reason.
    f.store.exportResult = -3;
    pane.OnExportRules();
    EXPECT_EQ(f.messages.Texts().back(), "Failed to Export to the specified file");
    EXPECT_EQ(f.messages.shown.back().detail, "File: /rules/two.qrl\nReason: export refused");
    // The rule file itself is reached as the logged-on user.
    EXPECT_TRUE(f.store.lastAccess.asInteractiveUser);

    // Cleared so the check below proves the import itself sets the flag.
    pane.SetModified(0);
    pane.DispatchCommand(cmd::kImportRules);
    EXPECT_EQ(f.files.requests.back().title, "Import ");
    EXPECT_TRUE(f.files.requests.back().open);
    // Imported rules are appended after the existing ones.
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r1", "r3"}));
    EXPECT_EQ(pane.IsModified(), 1);  // imported rules are saved, not lost on Exit
    // An import, unlike the other commands, leaves the reference number unchanged.
    EXPECT_EQ(f.RefText(), "100");

    const size_t shown = f.messages.shown.size();
    f.files.answer = "/rules/missing.qrl";
    pane.OnImportRules();
    EXPECT_EQ(pane.Rules().size(), 6u);
    ASSERT_EQ(f.messages.shown.size(), shown + 1);
    EXPECT_EQ(f.messages.Texts().back(), "Failed to Import from the specified file");
    EXPECT_EQ(f.messages.shown.back().detail, "File: /rules/missing.qrl\nReason: no such rule file");
    EXPECT_TRUE(f.store.lastAccess.asInteractiveUser);

    f.files.answer.reset();  // Cancel
    pane.OnImportRules();
    EXPECT_EQ(pane.Rules().size(), 6u);
}

TEST(RulePane, AnImportThatReadTheBackupSaysSoBeforeAddingItsRules)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(2);
    f.Select({0, 1});
    f.files.answer = "/rules/old.qrl";
    pane.OnExportRules();
    f.store.readFromBackup.insert("/rules/old.qrl");
    // The notice names both the file asked for and the backup that was read instead.
    const std::string notice = uitext::ImportFromBackupText("/rules/old.qrl", "/rules/old.qrl.bak");

    const size_t shown = f.messages.shown.size();
    // No refuses the backup's rules, and none are added.
    f.messages.answers = {kIdNo};
    pane.OnImportRules();
    ASSERT_EQ(f.messages.shown.size(), shown + 1);
    EXPECT_EQ(f.messages.shown.back().text, notice);
    EXPECT_EQ(f.messages.shown.back().detail, "the file is cut short");  // why the file was not read
    EXPECT_EQ(f.messages.shown.back().buttons, MsgButtons::kYesNo);
    EXPECT_EQ(pane.Rules().size(), 2u);

    // Yes adds the backup's two rules to the two already there.
    f.messages.answers = {kIdYes};
    pane.OnImportRules();
    EXPECT_EQ(f.messages.shown.back().text, notice);
    EXPECT_EQ(pane.Rules().size(), 4u);
}

TEST(RulePane, CheckBoxesSwitchRulesAndCountAsChanges)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(2);
    // Unchecking row 1 in the model writes straight through to the rule record.
    pane.List()->model()->setData(pane.List()->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    int32_t enabled = -1;
    ASSERT_EQ(pane.Rules()[1]->GetRuleEnabled(&enabled), 0);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(pane.IsModified(), 1);
    // A check box switch is a change, but it leaves the reference number unchanged.
    EXPECT_EQ(f.RefText(), "100");
}

TEST(RulePane, SaveWritesTheRulesAndTheReferenceNumber)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(3);
    // Two moves down take "r0" from row 0 to row 2, as the selection follows it, and the remove
    // then deletes it: 100 + 3 = 103.
    f.Select({0});
    pane.OnMoveRuleDown();
    pane.OnMoveRuleDown();
    pane.OnRemoveRule();
    // The store fails to write, so the save fails with an error, the pane stays modified and no
    // number is written.
    f.store.failWrite = true;
    EXPECT_EQ(pane.Save(), 0);
    EXPECT_EQ(f.messages.Texts().back(),
              std::string("An invalid advanced rule was found!\r\n") + GetAppTitle() + " will not update your profile.");
    EXPECT_EQ(f.messages.shown.back().icon, MsgIcon::kError);
    EXPECT_EQ(pane.IsModified(), 1);
    EXPECT_TRUE(pane.SaveFailed());
    EXPECT_EQ(f.RegistryRef(), 0u);

    f.store.failWrite = false;
    EXPECT_EQ(pane.Save(), 1);
    EXPECT_EQ(pane.IsModified(), 0);
    EXPECT_FALSE(pane.SaveFailed());
    // Only a successful save writes the counted number to the registry.
    EXPECT_EQ(f.RegistryRef(), 103u);
    std::vector<std::string> saved;
    for (const auto& record : f.store.profile) {
        CInlineString text;
        record->GetDescription(text);
        saved.push_back(text.GetText());
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"r1", "r2"}));

    // The next pane starts from the stored number.
    PaneFixture g;
    // A stored number replaces the default 100 as soon as the pane is built, before any load.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, rulepane::kPolicyKey, rulepane::kPolicyValue, 7);
    g.Make();
    EXPECT_EQ(g.RefText(), "7");
}

TEST(RulePane, ContextMenuAndKeyboard)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Make();
    pane.Load();
    // The empty list leaves only Import available; Export is shown disabled.
    pane.ShowContextMenu(QPoint(0, 0));
    EXPECT_EQ(f.menuSeen, (std::vector<std::string>{"&Export Selected Rules.. (grayed)", "&Import Rule.."}));

    PaneFixture g;
    CConfigAdvanceRule& rules = g.Loaded(2);
    // The context menu returns the Export item, which exports the rules selected after loading:
    // row 0 only.
    g.menuChoice = "&Export Selected Rules..";
    g.files.answer = "/rules/one.qrl";
    // Shift+F10 on the list opens the same menu as a right click.
    QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(rules.List(), &shiftF10);
    EXPECT_EQ(g.store.files["/rules/one.qrl"].size(), 1u);
    rules.List()->clearSelection();
    g.menuSeen.clear();
    // The Menu key with no selection does not open the menu.
    QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QApplication::sendEvent(rules.List(), &menuKey);
    EXPECT_TRUE(g.menuSeen.empty());  // nothing selected: the key is dropped
}

namespace {

// Every way the model can tell the view about a change, counted.
struct ModelSignals
{
    // One spy per signal, all watching the same model from this point on.
    explicit ModelSignals(QAbstractItemModel* model)
        : reset(model, &QAbstractItemModel::modelReset),
          layout(model, &QAbstractItemModel::layoutChanged),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          moved(model, &QAbstractItemModel::rowsMoved),
          changed(model, &QAbstractItemModel::dataChanged)
    {
    }
    // The first and last row of each signal of a spy.
    static std::vector<std::pair<int, int>> Rows(const QSignalSpy& spy)
    {
        std::vector<std::pair<int, int>> rows;
        for (const QList<QVariant>& args : spy) {
            // `dataChanged` carries a valid top-left and a bottom-right index; the row signals
            // carry an invalid parent, then the first and the last row.
            if (args[0].canConvert<QModelIndex>() && args[0].value<QModelIndex>().isValid())
                rows.emplace_back(args[0].value<QModelIndex>().row(), args[1].value<QModelIndex>().row());
            else
                rows.emplace_back(args[1].toInt(), args[2].toInt());
        }
        return rows;
    }
    // Declared in the same order as the constructor initializes them.
    QSignalSpy reset, layout, inserted, removed, moved, changed;
};

}  // namespace

TEST(RulePane, TextsAreBuiltOnlyForTheRowsOnShow)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(2000);
    const CRuleListModel* model = pane.ListModel();
    EXPECT_LE(model->TextsBuilt(), 1u);  // loading builds none but the first row's, for the row height
    // Painting asks only the rows on screen for their texts.
    pane.List()->grab();
    const size_t painted = model->TextsBuilt();
    EXPECT_GT(painted, 0u);
    EXPECT_LT(painted, 60u);  // one screen of rows, not two thousand
    pane.List()->grab();
    EXPECT_EQ(model->TextsBuilt(), painted);  // painting again reuses them
    EXPECT_EQ(RowText(model, 1999, 0), "r1999");  // the description is read alone
    EXPECT_EQ(model->TextsBuilt(), painted);
    // Any column but the description builds the row's texts, once.
    EXPECT_EQ(RowText(model, 1999, 5), "Blocked");
    EXPECT_EQ(model->TextsBuilt(), painted + 1);
}

TEST(RulePane, TypingToFindARuleReadsOnlyTheDescriptions)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(2000);
    pane.List()->grab();
    const size_t painted = pane.ListModel()->TextsBuilt();
    // The list looks for a row whose first column starts with the typed text: no rule matches, so it
    // reads every row's description, and builds no row's texts for that.
    pane.List()->keyboardSearch("x");
    EXPECT_EQ(pane.ListModel()->TextsBuilt(), painted);
    pane.List()->keyboardSearch(QString());  // a new search, not "x" followed by more
    // "r1999" matches only the last row, which becomes current.
    pane.List()->keyboardSearch("r1999");
    EXPECT_EQ(pane.List()->currentIndex().row(), 1999);
    EXPECT_EQ(RowText(pane.List()->model(), 1999, 0), "r1999");
}

TEST(RulePane, CommandsChangeOnlyTheRowsTheyTouch)
{
    PaneFixture f;
    CConfigAdvanceRule& pane = f.Loaded(1000);
    QAbstractItemModel* model = pane.List()->model();
    pane.List()->grab();

    {
        // A move: the two rows' contents, nothing else; their texts move with them.
        ModelSignals s(model);
        const size_t built = pane.ListModel()->TextsBuilt();
        f.Select({5});
        pane.OnMoveRuleDown();
        // A move swaps two rows' contents in place: no insert, remove, move or reset.
        EXPECT_EQ(s.reset.count() + s.layout.count() + s.inserted.count() + s.removed.count() + s.moved.count(), 0);
        // One `dataChanged` covering rows 5 to 6.
        EXPECT_EQ(ModelSignals::Rows(s.changed), (std::vector<std::pair<int, int>>{{5, 6}}));
        EXPECT_EQ(pane.ListModel()->TextsBuilt(), built);
        EXPECT_EQ(RowText(model, 6, 0), "r5");
        EXPECT_EQ(f.SelectedRows(), std::vector<int>{6});
    }
    {
        // Remove: each run of selected rows in one step, from the bottom.
        ModelSignals s(model);
        // The selection is three rows in two runs: rows 1 to 2, and row 700.
        f.Select({1, 2, 700});
        pane.OnRemoveRule();
        EXPECT_EQ(s.reset.count() + s.layout.count() + s.inserted.count(), 0);
        // The lower run is removed first, so the upper run's row numbers still hold when it is
        // removed.
        EXPECT_EQ(ModelSignals::Rows(s.removed), (std::vector<std::pair<int, int>>{{700, 700}, {1, 2}}));
        EXPECT_EQ(model->rowCount(), 997);
        EXPECT_EQ(RowText(model, 1, 0), "r3");
    }
    {
        // Add and import: the new rows at the end.
        ModelSignals s(model);
        f.driver.step = [](CConfigRuleSheet& sheet) {
            FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("added");
            FindControl<QRadioButton>(&sheet, rulectl::kAllow)->click();
            return true;
        };
        // 997 rules before the add, so the new one is row 997.
        pane.OnAddRule();
        // Rows 0 and 1 now hold "r0" and "r3", since "r1" and "r2" were removed.
        f.Select({0, 1});
        f.files.answer = "/rules/two.qrl";
        pane.OnExportRules();
        pane.OnImportRules();
        EXPECT_EQ(s.reset.count() + s.layout.count() + s.removed.count(), 0);
        // The add inserts row 997 and the import inserts its two rules as rows 998 to 999.
        EXPECT_EQ(ModelSignals::Rows(s.inserted), (std::vector<std::pair<int, int>>{{997, 997}, {998, 999}}));
        EXPECT_EQ(RowText(model, 999, 0), "r3");
    }
    {
        // Edit: the one row.
        ModelSignals s(model);
        // Selects row 10 to edit, which must then be the one row changed.
        f.Select({10});
        f.driver.step = [](CConfigRuleSheet& sheet) {
            FindControl<QLineEdit>(&sheet, rulectl::kDescription)->setText("edited");
            return true;
        };
        pane.OnEditRule();
        EXPECT_EQ(s.reset.count() + s.layout.count() + s.inserted.count() + s.removed.count(), 0);
        EXPECT_EQ(ModelSignals::Rows(s.changed), (std::vector<std::pair<int, int>>{{10, 10}}));
        EXPECT_EQ(RowText(model, 10, 0), "edited");
        EXPECT_EQ(f.SelectedRows(), std::vector<int>{10});  // the edited rule stays selected
    }
}

TEST(RulePane, AListCutShortByABadRuleIsShownWholeAgainAfterAChange)
{
    PaneFixture f;
    f.AddRules(2);
    f.store.AddRule([&](IRuleRecord& r) {
        r.SetDescription("two MACs");
        r.SetActionGroup(f.parts.Action(1));
        r.SetHostGroup(f.parts.Mac({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}}));
    });
    f.AddRules(1);
    CConfigAdvanceRule& pane = f.Make();
    EXPECT_EQ(pane.Load(), 1);
    // The list stops before the rule that cannot be shown, so only the first two rules appear.
    EXPECT_EQ(pane.List()->model()->rowCount(), 2);
    EXPECT_EQ(f.messages.Texts().size(), 1u);

    // Moving the last row shown down swaps it with the rule that cannot be shown.
    f.Select({1});
    // The move puts "two MACs" at row 1, so after the change only row 0 can be shown and the MAC
    // error is shown again.
    pane.OnMoveRuleDown();
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"r0", "two MACs", "r1", "r0"}));
    EXPECT_EQ(pane.List()->model()->rowCount(), 1);
    ASSERT_EQ(f.messages.Texts().size(), 2u);
    EXPECT_NE(f.messages.Texts()[1].find("Can not initial MAC address in the Advanced Rules page"), std::string::npos);

    f.Select({0});
    // Removing the only row shown leaves no row; the error comes once more, making three messages.
    pane.OnRemoveRule();
    EXPECT_EQ(pane.List()->model()->rowCount(), 0);
    EXPECT_EQ(f.messages.Texts().size(), 3u);
    f.messages.answers = {kIdYes};
    pane.OnRemoveAllRules();  // no row shown: the rules stay and the error is shown again
    EXPECT_EQ(pane.Rules().size(), 3u);
    // Remove All adds two messages, from three to five, and removes no rule.
    EXPECT_EQ(f.messages.Texts().size(), 5u);
}
