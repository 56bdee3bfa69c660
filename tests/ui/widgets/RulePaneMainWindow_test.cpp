// The Advanced Rules pane in the main window, on the demo profile through the advanced-rule adapter:
// a rule made in the editor is saved into the profile file and comes back with its texts.
#include "CommandIds.h"
#include "HostGuiconfig.h"
#include "RuleTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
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
