// Every pane and dialog as the user first sees it: the main window at its starting size, one font
// size everywhere, every one-line text whole, and no control drawn over another.
#include "../core/MemoryRuleStore.h"
#include "CommandIds.h"
#include "ConfigAdvanceRule.h"
#include "ConfigRulePages.h"
#include "ControlIds.h"
#include "PasswordDialogs.h"
#include "WidgetTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QTreeView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>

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
            (button != nullptr && !button->text().isEmpty())) {
            EXPECT_LE(widget->sizeHint().width(), widget->width()) << name << ": " << NameOf(widget);
        }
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

// Every list and text box shows its frame's four lines as the window draws it: a line
// darker than the window's and the boxes' own backgrounds; run with QT_FONT_DPI=120 it checks them at a
// scale of 125%.
void ExpectFramed(QWidget* window, const char* name)
{
    const QImage image = window->grab().toImage();
    const qreal scale = window->devicePixelRatioF();
    // Some device pixel of a logical line at x (or y) is the frame's.
    const auto dark = [&](int x0, int x1, int y0, int y1) {
        for (int x = static_cast<int>(x0 * scale); x <= static_cast<int>(x1 * scale) && x < image.width(); ++x)
            for (int y = static_cast<int>(y0 * scale); y <= static_cast<int>(y1 * scale) && y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 215)
                    return true;
        return false;
    };
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible() || qobject_cast<QHeaderView*>(area) != nullptr)
            continue;  // a header is part of its list
        const QRect r(area->mapTo(window, QPoint(0, 0)), area->size());
        const int midX = r.center().x();
        const int midY = r.center().y();
        EXPECT_TRUE(dark(midX, midX, r.top(), r.top() + 1)) << name << ": " << NameOf(area) << " top";
        EXPECT_TRUE(dark(r.left(), r.left() + 1, midY, midY)) << name << ": " << NameOf(area) << " left";
        EXPECT_TRUE(dark(r.right(), r.right() + 1, midY, midY)) << name << ": " << NameOf(area) << " right";
        EXPECT_TRUE(dark(midX, midX, r.bottom(), r.bottom() + 1)) << name << ": " << NameOf(area) << " bottom";
    }
}

// At the least size the window takes, what each pane shows lies inside the window.
void ExpectInside(CRuleboardDlg& dlg, CConfigPane* pane, int index)
{
    for (QWidget* child : pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(pane))
            continue;
        const QRect r(child->mapTo(&dlg, QPoint(0, 0)), child->size());
        EXPECT_TRUE(dlg.rect().contains(r)) << index << ": " << NameOf(child);
    }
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
            if (child->isVisibleTo(pane)) {
                EXPECT_LE(child->geometry().right(), pane->width()) << kShots[index] << ": " << NameOf(child);
            }
        ExpectFramed(&dlg, kShots[index]);
    }

    // Every header of the rule list reads whole, and the last column in view ends inside it.
    auto* rules = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
    dlg.SelectPane(panes::kAdvancedRules);
    QCoreApplication::processEvents();
    QHeaderView* header = rules->List()->header();
    for (int i = 0; i < header->count(); ++i)
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << i;
    const int shown = rules->List()->viewport()->width();
    const int last = header->logicalIndexAt(shown - 1);
    ASSERT_GE(last, 0);
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), shown) << last;

    // The rule editor fits on the window it is opened from.
    CMemoryRuleRecord record;
    record.Init();
    ScriptedMessages messages;
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, RuleEditorServices{&messages, RunDialogModal});
    sheet.m_pRule = &record;
    EXPECT_LE(sheet.width(), dlg.width());
    EXPECT_LE(sheet.height(), dlg.height());

    // The window shrinks no further than where every pane shows whole, and that is less than its start.
    const QSize start = dlg.size();
    dlg.resize(1, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    EXPECT_LT(dlg.width(), start.width());
    EXPECT_LT(dlg.height(), start.height());
    for (int index = 0; index < panes::kCount; ++index) {
        dlg.SelectPane(index);
        QCoreApplication::processEvents();
        ExpectInside(dlg, dlg.Pane(index), index);
        const std::string shot = "least-" + std::string(kShots[index]).substr(6);
        Screenshot(&dlg, shot.c_str());
        ExpectFramed(&dlg, shot.c_str());
    }
}

TEST(Layout, EveryDialog)
{
    CPasswordPromptDlg prompt(nullptr);
    prompt.show();
    Screenshot(&prompt, "start-password-prompt");
    ExpectLaidOut(&prompt, "password-prompt", true);

    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    CSetPasswordDlg password(nullptr, PasswordMode::kEditor, target, messages);
    password.show();
    Screenshot(&password, "start-set-password");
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
        ExpectFramed(&sheet, kPages[page]);
    }
    // The ICMP types list shows on the ports page once ICMP is chosen.
    ASSERT_TRUE(sheet.SetActivePage(2));
    auto* protocol = FindControl<QComboBox>(&sheet, rulectl::kProtocol);
    ASSERT_NE(protocol, nullptr);
    protocol->setCurrentIndex(2);
    emit protocol->activated(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(FindControl<QWidget>(&sheet, rulectl::kIcmpTypes)->isVisible());
    Screenshot(&sheet, "start-rule-icmp");
    ExpectLaidOut(sheet.Page(2), "start-rule-icmp", false);
    ExpectFramed(&sheet, "start-rule-icmp");

    CAddApplicationDlg add(&sheet, &messages);
    add.show();
    QCoreApplication::processEvents();
    Screenshot(&add, "start-add-application");
    ExpectLaidOut(&add, "add-application", false);
}

}  // namespace
