// Every pane and dialog as the user first sees it: the main window at its starting size, one font
// size everywhere, every one-line text whole, and no control drawn over another.
#include "../core/MemoryRuleStore.h"
#include "CommandIds.h"
#include "ConfigRulePages.h"
#include "ControlIds.h"
#include "PasswordDialogs.h"
#include "WidgetTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

std::string NameOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().toStdString();
    return widget->objectName().toStdString();
}

// One font size, whole one-line texts; with placed set, also no two controls over each other (the
// frames aside, which hold them).
void ExpectLaidOut(QWidget* dialog, const char* name, bool placed)
{
    const qreal points = QApplication::font().pointSizeF();
    std::vector<QWidget*> shown;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog) || widget->isWindow())
            continue;
        EXPECT_EQ(widget->font().pointSizeF(), points) << name << ": " << NameOf(widget);
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if ((label != nullptr && !label->wordWrap() && !label->text().isEmpty()) ||
            (button != nullptr && !button->text().isEmpty()))
            EXPECT_LE(widget->sizeHint().width(), widget->width()) << name << ": " << NameOf(widget);
        if (widget->parentWidget() == dialog && qobject_cast<QGroupBox*>(widget) == nullptr)
            shown.push_back(widget);
    }
    if (!placed)
        return;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << name << ": " << NameOf(shown[i]) << " / " << NameOf(shown[j]);
}

TEST(Layout, EveryPaneAtTheStartingSize)
{
    StagedProgram program;
    ScriptedWorld world;
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_GE(dlg.width(), 620);
    EXPECT_GE(dlg.height(), 500);

    // Every name of the page tree shows whole, with no sideways scrolling.
    QTreeWidget* tree = dlg.Tree();
    tree->expandAll();
    QCoreApplication::processEvents();
    EXPECT_LE(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0), tree->viewport()->width());

    static const char* const kShots[panes::kCount] = {"start-advanced-rules", "start-advanced-options",
                                                      "start-general",        "start-network-neighborhood",
                                                      "start-security",       "start-email-notification",
                                                      "start-log"};
    for (int index = 0; index < panes::kCount; ++index) {
        dlg.SelectPane(index);
        QCoreApplication::processEvents();
        CConfigPane* pane = dlg.Pane(index);
        ASSERT_TRUE(pane->isVisible()) << index;
        Screenshot(&dlg, kShots[index]);
        // The option panes are placed by dialog units; the others lay themselves out.
        ExpectLaidOut(pane, kShots[index], index >= panes::kGeneral);
        // What a pane shows ends inside it.
        for (QWidget* child : pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(pane))
                EXPECT_LE(child->geometry().right(), pane->width()) << kShots[index] << ": " << NameOf(child);
    }

    // The rule editor fits on the window it is opened from.
    CMemoryRuleRecord record;
    record.Init();
    ScriptedMessages messages;
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, RuleEditorServices{&messages, RunDialogModal});
    sheet.m_pRule = &record;
    EXPECT_LE(sheet.width(), dlg.width());
    EXPECT_LE(sheet.height(), dlg.height());
}

TEST(Layout, EveryDialog)
{
    CPasswordPromptDlg prompt(nullptr);
    prompt.show();
    ExpectLaidOut(&prompt, "password-prompt", true);

    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    CSetPasswordDlg password(nullptr, PasswordMode::kEditor, target, messages);
    password.show();
    ExpectLaidOut(&password, "set-password", true);

    CMemoryRuleRecord record;
    record.Init();
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, RuleEditorServices{&messages, RunDialogModal});
    sheet.m_pRule = &record;
    sheet.show();
    QCoreApplication::processEvents();
    static const char* const kPages[5] = {"start-rule-general", "start-rule-hosts", "start-rule-ports",
                                          "start-rule-scheduling", "start-rule-applications"};
    for (int page = 0; page < 5; ++page) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        QCoreApplication::processEvents();
        Screenshot(&sheet, kPages[page]);
        ExpectLaidOut(sheet.Page(page), kPages[page], false);
    }

    CAddApplicationDlg add(&sheet, &messages);
    add.show();
    QCoreApplication::processEvents();
    Screenshot(&add, "start-add-application");
    ExpectLaidOut(&add, "add-application", false);
}

}  // namespace
