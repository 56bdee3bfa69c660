// The Advanced Rules pane in the main window, on the demo profile through the advanced-rule adapter:
// a rule made in the editor is saved into the profile file and comes back with its texts.
#include "CommandIds.h"
#include "HostGuiconfig.h"
#include "RuleTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

using namespace rulectl;

namespace {

void Choose(QComboBox* combo, int row)
{
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

// Web traffic from two address ranges, allowed every day at 09:30 for two hours.
bool MakeWebRule(CConfigRuleSheet& sheet)
{
    FindControl<QLineEdit>(&sheet, kDescription)->setText("Web");
    FindControl<QRadioButton>(&sheet, kAllow)->click();
    if (!sheet.SetActivePage(1))
        return false;
    FindControl<QRadioButton>(&sheet, kIpAddresses)->click();
    FindControl<QLineEdit>(&sheet, kIpList)->setText("10.0.0.1,192.168.0.1-192.168.0.76");
    if (!sheet.SetActivePage(2))
        return false;
    Choose(FindControl<QComboBox>(&sheet, kProtocol), 0);                                    // TCP
    FindControl<QComboBox>(&sheet, kRemotePorts)->lineEdit()->setText("80");
    Choose(FindControl<QComboBox>(&sheet, kDirection), 0);                                   // incoming
    if (!sheet.SetActivePage(3))
        return false;
    FindControl<QCheckBox>(&sheet, kEnableScheduling)->click();
    Choose(FindControl<QComboBox>(&sheet, kHour), 9);
    Choose(FindControl<QComboBox>(&sheet, kMinute), 30);
    FindControl<QSpinBox>(&sheet, kHours)->setValue(2);
    return true;
}

const QStringList kWebRow = {"Web",
                             "IP address(es) 10.0.0.1,192.168.0.1-192.168.0.76",
                             "TCP remote port(s) 80; incoming traffic",
                             "The rule will take effect every day at 09:30AM and last for 2 hour(s) .",
                             "All network interface cards",
                             "Allowed",
                             "Both on and off",
                             "All applications"};

QStringList RowTexts(const QAbstractItemModel* list, int row)
{
    QStringList texts;
    for (int i = 0; i < list->columnCount(); ++i)
        texts << list->index(row, i).data().toString();
    return texts;
}

// The main window on the Advanced Rules pane, its own message boxes and rule editor, with the rules
// "Web", "Mail" and "Print", the list focused and the given row selected.
struct RulesWindow
{
    StagedProgram program;
    TempRegistry registry;
    ScriptedWorld world;
    RuleParts parts;
    CMemoryRuleStore store;
    std::unique_ptr<CRuleboardDlg> dlg;
    CConfigAdvanceRule* pane = nullptr;

    explicit RulesWindow(int selected)
    {
        for (const char* description : {"Web", "Mail", "Print"})
            store.AddRule([&](IRuleRecord& r) {
                r.SetDescription(description);
                r.SetActionGroup(parts.Action(1));
            });
        RuleboardServices services = WithRealMessageBoxes(world.Services(program.dir.Path()));
        services.rules = &store;
        dlg = std::make_unique<CRuleboardDlg>(services);
        if (!dlg->Initialize())
            return;
        dlg->SelectPane(panes::kAdvancedRules);
        pane = dynamic_cast<CConfigAdvanceRule*>(dlg->Pane(panes::kAdvancedRules));
        dlg->show();
        if (pane == nullptr || !QTest::qWaitForWindowActive(dlg.get()))
            return;
        pane->List()->setFocus();
        pane->List()->setCurrentIndex(pane->List()->model()->index(selected, 0));
    }
    std::string Descriptions() const
    {
        QStringList texts;
        for (int row = 0; row < pane->List()->model()->rowCount(); ++row)
            texts << pane->List()->model()->index(row, 0).data().toString();
        return texts.join(", ").toStdString();
    }
    // Types the keys, and waits until they are typed and whatever they left waiting is ended.
    bool Type(std::deque<Typist::Key> keys, std::function<void()> then = {}, std::vector<std::string>* boxes = nullptr)
    {
        Typist typist(*dlg, std::move(keys), std::move(then));
        for (int wait = 0; wait < 1000 && !typist.Done(); ++wait)
            QTest::qWait(10);
        if (QApplication::activePopupWidget() != nullptr)
            QApplication::activePopupWidget()->close();
        if (boxes != nullptr)
            *boxes = typist.boxes;
        return typist.Done();
    }
};

}  // namespace

TEST(RulePaneInTheMainWindow, ARuleMadeInTheEditorIsSavedToTheProfileAndShownAgain)
{
    StagedProgram program;
    TempRegistry registry;
    ScriptedWorld world;
    SheetDriver driver;
    driver.step = MakeWebRule;
    RuleboardServices services = world.Services(program.dir.Path());
    services.runDialog = driver.Runner();
    {
        CRuleboardDlg dlg(services);
        ASSERT_TRUE(dlg.Initialize());
        auto* pane = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->List()->model()->rowCount(), 0);  // the demo profile has no advanced rule
        dlg.OnCommand(cmd::kAdd);
        ASSERT_EQ(driver.runs, 1);
        ASSERT_EQ(pane->List()->model()->rowCount(), 1);
        dlg.OnCommand(cmd::kSavePolicy);
        ASSERT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text;
    }

    // The profile file now holds the rule as the adapter reads it.
    CRuleboardDlg again(services);
    ASSERT_TRUE(again.Initialize());
    ASSERT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text;
    AdvRuleRecords read;
    const CInlineString location("Normal");
    ASSERT_EQ(CHostGuiConfig().GetHostGuiConfig(again.GetProfile(), &location, &read), 0);
    ASSERT_EQ(read.size(), 1u);
    CInlineString description;
    ASSERT_EQ(read[0]->GetDescription(description), 0);
    EXPECT_STREQ(description.GetText(), "Web");

    auto* pane = dynamic_cast<CConfigAdvanceRule*>(again.Pane(panes::kAdvancedRules));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->List()->model()->rowCount(), 1);
    EXPECT_EQ(RowTexts(pane->List()->model(), 0), kWebRow);
    EXPECT_EQ(pane->List()->model()->index(0, 0).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(pane->IsModified(), 0);
    again.show();
    Screenshot(&again, "main-window-rules");
}

// Alt+A, D runs Add, so the name typed next goes to the new rule's description. Were the D shared with
// another item of the Actions menu, it would only highlight one and the name would run commands on the
// selected rule: "r" Remove, "u" Move Up, "e" Edit with the rest of the word as its description.
TEST(RulePaneInTheMainWindow, ANameTypedAfterAltADGoesToTheNewRule)
{
    for (const char* name : {"rule five", "update rule", "keyboard rule"}) {
        SCOPED_TRACE(name);
        RulesWindow window(1);
        ASSERT_NE(window.pane, nullptr);
        ASSERT_EQ(window.Descriptions(), "Web, Mail, Print");
        std::deque<Typist::Key> keys = Typist::Keys(name);
        keys.push_front({Qt::Key_D});
        keys.push_front({Qt::Key_A, Qt::AltModifier});
        std::string typedName = "(no rule editor)";
        ASSERT_TRUE(window.Type(std::move(keys), [&] {
            // The rule editor waits for OK: the rules are as they were meanwhile, and it is ended unanswered.
            EXPECT_EQ(window.Descriptions(), "Web, Mail, Print");
            if (auto* sheet = dynamic_cast<CConfigRuleSheet*>(QApplication::activeModalWidget())) {
                typedName = FindControl<QLineEdit>(sheet, kDescription)->text().toStdString();
                sheet->reject();
            }
        }));
        EXPECT_EQ(typedName, name);
        EXPECT_EQ(window.Descriptions(), "Web, Mail, Print");
        EXPECT_EQ(window.pane->IsModified(), 0);
    }
}

// A name typed into the Actions menu, opened with Alt+A alone, runs Remove All with its "m". The real
// question has No as its default button: the name's blank answers No, and its "y" alone answers nothing.
TEST(RulePaneInTheMainWindow, ANameTypedIntoTheActionsMenuLeavesTheRules)
{
    for (const char* name : {"mail relay", "my new rule"}) {
        SCOPED_TRACE(name);
        RulesWindow window(0);
        ASSERT_NE(window.pane, nullptr);
        std::deque<Typist::Key> keys = Typist::Keys(name);
        keys.push_front({Qt::Key_A, Qt::AltModifier});
        std::vector<std::string> boxes;
        ASSERT_TRUE(window.Type(std::move(keys), {}, &boxes));
        EXPECT_EQ(boxes,
                  std::vector<std::string>{"This action will clear all of your advanced rules.  Do you want to continue?"});
        EXPECT_EQ(window.Descriptions(), "Web, Mail, Print");
        EXPECT_EQ(window.pane->Rules().size(), 3u);
        EXPECT_EQ(window.pane->IsModified(), 0);
    }
}
