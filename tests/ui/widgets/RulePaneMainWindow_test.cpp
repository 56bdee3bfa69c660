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

// Types keys as a keyboard would send them, at a typist's pace (slower than an access key clicks its
// button): each to the open menu, else to the focus of the message box on show, else to the focus of
// the window. Each key is sent from a timer of its own, so that the keys after one that opens a message
// box reach that box while it waits for its answer.
class Typist
{
public:
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    Typist(QWidget& window, std::deque<Key> keys) : m_window(window), m_keys(std::move(keys)) { Next(); }
    std::vector<std::string> boxes;  // the texts of the message boxes the keys reached
    bool Done() const { return m_keys.empty() && QApplication::activeModalWidget() == nullptr; }

private:
    void Next()
    {
        if (m_keys.empty())
            return;
        const Key key = m_keys.front();
        m_keys.pop_front();
        QTimer::singleShot(150, &m_timers, [this] { Next(); });
        QWidget* to = QApplication::activePopupWidget();
        if (to == nullptr && QApplication::activeModalWidget() != nullptr) {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box != m_lastBox) {
                m_lastBox = box;
                boxes.push_back(box->text().toStdString());
            }
            to = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        }
        if (to == nullptr)
            to = m_window.focusWidget() != nullptr ? m_window.focusWidget() : &m_window;
        QTest::keyClick(to, static_cast<Qt::Key>(key.key), key.modifiers);
    }

    QWidget& m_window;
    std::deque<Key> m_keys;
    QMessageBox* m_lastBox = nullptr;
    QObject m_timers;  // the pending key goes with the typist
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

// Alt+A, D only highlights an item of the Actions menu ("A&dd" and "Move &Down" share the D), so a rule
// name typed next goes to the menu, where its "m" runs Remove All. The real question then has No as its
// default button: the name's blank answers No, and its "y" alone does not answer Yes.
TEST(RulePaneInTheMainWindow, ANameTypedIntoTheActionsMenuLeavesTheRules)
{
    for (const char* name : {"mail relay", "my new rule"}) {
        SCOPED_TRACE(name);
        StagedProgram program;
        TempRegistry registry;
        ScriptedWorld world;
        RuleParts parts;
        CMemoryRuleStore store;
        for (const char* description : {"Web", "Mail"})
            store.AddRule([&](IRuleRecord& r) {
                r.SetDescription(description);
                r.SetActionGroup(parts.Action(1));
            });
        RuleboardServices services = world.Services(program.dir.Path());
        services.messages = nullptr;  // the editor's own message boxes
        services.rules = &store;
        CRuleboardDlg dlg(services);
        ASSERT_TRUE(dlg.Initialize());
        dlg.SelectPane(panes::kAdvancedRules);
        auto* pane = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->List()->model()->rowCount(), 2);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        pane->List()->setFocus();

        std::deque<Typist::Key> keys = {{Qt::Key_A, Qt::AltModifier}, {Qt::Key_D}};
        for (const char c : std::string(name))
            keys.push_back({c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a')});
        Typist typist(dlg, std::move(keys));
        for (int wait = 0; wait < 1000 && !typist.Done(); ++wait)
            QTest::qWait(10);
        ASSERT_TRUE(typist.Done());
        EXPECT_EQ(typist.boxes,
                  std::vector<std::string>{"This action will clear all of your advanced rules.  Do you want to continue?"});
        EXPECT_EQ(pane->List()->model()->rowCount(), 2);
        EXPECT_EQ(pane->Rules().size(), 2u);
        EXPECT_EQ(pane->IsModified(), 0);
        if (QApplication::activePopupWidget() != nullptr)
            QApplication::activePopupWidget()->close();
    }
}
