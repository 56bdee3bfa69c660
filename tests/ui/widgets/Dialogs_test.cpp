#include "../core/MemoryRuleStore.h"
#include "BannerHeader.h"
#include "CommandIds.h"
#include "ConfigRulePages.h"
#include "QtServices.h"
#include "ControlIds.h"
#include "PasswordDialogs.h"
#include "UiText.h"
#include "WidgetTestKit.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(PasswordPrompt, TakesAtMostSixteenCharacters)
{
    CPasswordPromptDlg prompt(nullptr);
    auto* edit = FindControl<QLineEdit>(&prompt, ctrl::kPromptPassword);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    ExpectLabelsFit(prompt);
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(edit, "abcdefghijklmnopqrstuvwxyz");
        Screenshot(&prompt, "password-prompt");
        FindControl<QPushButton>(&prompt, ctrl::kOk)->click();
    });
    EXPECT_EQ(prompt.exec(), QDialog::Accepted);
    EXPECT_EQ(prompt.m_strPassword, "abcdefghijklmnop");
}

// The Set Password dialog on the editor password, stored in memory.
struct EditorPasswordDialog
{
    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target{store, copy, 10};
    CSetPasswordDlg dialog{nullptr, PasswordMode::kEditor, target, messages};
};

TEST(SetPasswordDialog, EditorModeChecksAndStores)
{
    EditorPasswordDialog f;
    CSetPasswordDlg& dialog = f.dialog;
    auto* limit = FindControl<QLabel>(&dialog, ctrl::kPasswordLimit);
    ASSERT_NE(limit, nullptr);
    // Each field takes what the start-up prompt takes: typing stops at 16 characters, and a longer
    // password pasted in is refused whole rather than cut short. Neither is refused in silence: the
    // limit shows in the dialog until the next edit.
    for (const int id : {ctrl::kOldPassword, ctrl::kNewPassword, ctrl::kConfirmPassword}) {
        auto* edit = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, "abcdefghijklmnop");
        EXPECT_EQ(limit->text(), "");
        QTest::keyClicks(edit, "qrstuvwxyz");
        EXPECT_EQ(edit->text(), "abcdefghijklmnop");
        EXPECT_EQ(limit->text(), uitext::kPasswordTooLong);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(limit->text(), "");
        edit->clear();
        edit->insert("abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(limit->text(), uitext::kPasswordTooLong);
        edit->insert("abcdefghijklmnop");
        EXPECT_EQ(edit->text(), "abcdefghijklmnop");
        EXPECT_EQ(limit->text(), "");
        edit->clear();
    }
    ExpectLabelsFit(dialog);
    dialog.show();
    Screenshot(&dialog, "set-password");
    FindControl<QLineEdit>(&dialog, ctrl::kNewPassword)->setText("one");
    FindControl<QLineEdit>(&dialog, ctrl::kConfirmPassword)->setText("One");
    FindControl<QPushButton>(&dialog, ctrl::kOk)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.IsDone(), 0);
    EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{uitext::LoadString(86)});

    FindControl<QLineEdit>(&dialog, ctrl::kConfirmPassword)->setText("one");
    FindControl<QPushButton>(&dialog, ctrl::kOk)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(f.copy.Verify("one"));
    ASSERT_TRUE(f.store.value);
}

// Clicks go where the window system sends them: to the window on top at that point.
void ClickAsShown(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    QWidget* target = QApplication::widgetAt(global);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

// The length limit shows where it covers no field: a click into Confirm New Password right after it
// showed reaches that field, and what is typed next goes there.
TEST(SetPasswordDialog, TheLengthLimitTakesNoClickMeantForAField)
{
    EditorPasswordDialog f;
    CSetPasswordDlg& dialog = f.dialog;
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();
    auto* newPassword = FindControl<QLineEdit>(&dialog, ctrl::kNewPassword);
    auto* confirm = FindControl<QLineEdit>(&dialog, ctrl::kConfirmPassword);
    ClickAsShown(newPassword, newPassword->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), "abcdefghijklmnopqrst");
    EXPECT_EQ(newPassword->text(), "abcdefghijklmnop");
    // The limit shows on a line of the dialog, whole.
    const auto* limit = FindControl<QLabel>(&dialog, ctrl::kPasswordLimit);
    EXPECT_TRUE(limit != nullptr && limit->isVisible() && limit->text() == uitext::kPasswordTooLong);
    ExpectLabelsFit(dialog);
    Screenshot(&dialog, "set-password-limit");
    // Every field is on top wherever it is clicked.
    for (const int id : {ctrl::kOldPassword, ctrl::kNewPassword, ctrl::kConfirmPassword}) {
        auto* edit = FindControl<QLineEdit>(&dialog, id);
        const QRect inside = edit->rect().adjusted(1, 1, -1, -1);
        for (const QPoint point : {inside.topLeft(), inside.topRight(), inside.center(), inside.bottomLeft()})
            EXPECT_EQ(QApplication::widgetAt(edit->mapToGlobal(point)), edit) << id;
    }

    ClickAsShown(confirm, confirm->rect().center());
    EXPECT_TRUE(confirm->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "abcdefghijklmnop");
    EXPECT_EQ(confirm->text(), "abcdefghijklmnop");
    EXPECT_EQ(newPassword->text(), "abcdefghijklmnop");
    ClickAsShown(FindControl<QPushButton>(&dialog, ctrl::kOk), QPoint(5, 5));
    EXPECT_EQ(f.messages.Texts(), std::vector<std::string>{});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(f.copy.Verify("abcdefghijklmnop"));
}

TEST(SetPasswordDialog, CancelAndEscapeFinishIt)
{
    EditorPasswordDialog f;
    CSetPasswordDlg& dialog = f.dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.IsDone(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(f.store.value);
}

// Runs dialog modally; step acts on it and should raise one message box, which is noted and closed.
// Returns the message box's parent.
QWidget* ParentOfMessage(QDialog& dialog, const std::function<void()>& step)
{
    QWidget* parent = nullptr;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = true;
                parent = box->parentWidget();
                box->accept();
            }
        });
        step();
        dialog.done(QDialog::Rejected);
    });
    dialog.exec();
    EXPECT_TRUE(seen);
    return parent;
}

TEST(MessageBoxes, StandOverTheDialogThatRaisedThem)
{
    QWidget mainWindow;
    CQtMessageService messages(&mainWindow);

    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    CSetPasswordDlg password(&mainWindow, PasswordMode::kEditor, target, messages);
    EXPECT_EQ(ParentOfMessage(password,
                              [&] {
                                  FindControl<QLineEdit>(&password, ctrl::kNewPassword)->setText("one");
                                  FindControl<QPushButton>(&password, ctrl::kOk)->click();
                              }),
              &password);

    CMemoryRuleRecord record;
    record.Init();
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, RuleEditorServices{&messages, RunDialogModal});
    sheet.m_pRule = &record;
    EXPECT_EQ(ParentOfMessage(sheet,
                              [&] {
                                  ASSERT_TRUE(sheet.SetActivePage(1));
                                  FindControl<QRadioButton>(&sheet, rulectl::kIpAddresses)->click();
                                  sheet.SetActivePage(0);  // the empty address list is named
                              }),
              &sheet);

    CAddApplicationDlg add(&sheet, &messages);
    EXPECT_EQ(ParentOfMessage(add,
                              [&] {
                                  FindControl<QLineEdit>(&add, rulectl::kAppName)->setText("notes.txt");
                                  FindControl<QPushButton>(&add, 1)->click();
                              }),
              &add);
}

TEST(MessageBoxes, AQuestionIsAnsweredOnlyByItsButtons)
{
    QWidget mainWindow;
    CQtMessageService messages(&mainWindow);
    const struct
    {
        QMessageBox::StandardButton button;
        int answer;
    } cases[] = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    for (const auto& c : cases) {
        MessageBoxScript script({MessageBoxScript::Click(c.button, true)});
        EXPECT_EQ(messages.MessageBox("Do you want to save your changes?", "Brixo Velmor Ruleboard",
                                      MsgButtons::kYesNoNoDiscards, MsgIcon::kWarning),
                  c.answer);
        EXPECT_EQ(script.Seen(), 1u);
    }
    {
        MessageBoxScript shown({[](QMessageBox& box) {
            MessageBoxScript::TryToDismiss(box);
            Screenshot(&box, "question-save-changes");
            box.button(QMessageBox::No)->click();
        }});
        messages.MessageBox("Do you want to save your changes?", "Brixo Velmor Ruleboard", MsgButtons::kYesNoNoDiscards,
                            MsgIcon::kWarning);
    }
    // A box with OK alone is still closed by Escape.
    MessageBoxScript script({[](QMessageBox& box) {
        QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Escape);
    }});
    EXPECT_EQ(messages.MessageBox("Failed to Export to the specified file", "", MsgButtons::kOk, MsgIcon::kNone), kIdOk);
    EXPECT_EQ(script.Seen(), 1u);
}

// A question one of whose answers drops data takes no letter typed alone (a stray word reaching the box):
// Alt with the letter, a click, or Tab or an arrow key to a button and then a blank or Return answer
// it. Where Yes removes or discards, No is its default button and focus, so Return and the blank answer
// No; where No lets the edits go, Yes stays the default. Any other question keeps Yes as its default.
TEST(MessageBoxes, AQuestionThatCanDropDataTakesNoLetterAlone)
{
    QWidget mainWindow;
    CQtMessageService messages(&mainWindow);
    const struct Case
    {
        MsgButtons buttons;
        std::vector<KeyPress> keys;  // each to the widget with the box's focus
        int answer;
    } cases[] = {
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Space}}, kIdNo},
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Return}}, kIdNo},
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Y}, {Qt::Key_N}, {Qt::Key_Space}}, kIdNo},
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Y, Qt::AltModifier}}, kIdYes},
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Tab}, {Qt::Key_Space}}, kIdYes},
        {MsgButtons::kYesNoDefaultNo, {{Qt::Key_Left}, {Qt::Key_Return}}, kIdYes},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_Space}}, kIdYes},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_Return}}, kIdYes},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_N}, {Qt::Key_Y}, {Qt::Key_Return}}, kIdYes},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_N, Qt::AltModifier}}, kIdNo},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_Y, Qt::AltModifier}}, kIdYes},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_Tab}, {Qt::Key_Space}}, kIdNo},
        {MsgButtons::kYesNoNoDiscards, {{Qt::Key_Right}, {Qt::Key_Return}}, kIdNo},
        {MsgButtons::kYesNo, {{Qt::Key_Space}}, kIdYes},
        {MsgButtons::kYesNo, {{Qt::Key_Return}}, kIdYes},
    };
    for (const Case& c : cases) {
        const char* text = c.buttons == MsgButtons::kYesNoNoDiscards
                               ? "Do you want to save your changes?"
                               : "This action will clear all of your advanced rules.  Do you want to continue?";
        SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) + " " + QKeySequence(c.keys[0].key).toString().toStdString() +
                     " then " + std::to_string(c.keys.size() - 1) + " more");
        MessageBoxScript script({[&](QMessageBox& box) {
            const QMessageBox::StandardButton expected =
                c.buttons == MsgButtons::kYesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes;
            EXPECT_EQ(box.defaultButton(), box.button(expected));
            EXPECT_EQ(box.focusWidget(), box.button(expected));
            if (c.buttons == MsgButtons::kYesNoDefaultNo && c.keys.size() == 1 && c.keys[0].key == Qt::Key_Space)
                Screenshot(&box, "question-remove-all");
            if (MessageBoxScript::PressKeys(box, c.keys)) {
                ADD_FAILURE() << "still on show";
                box.button(QMessageBox::No)->click();
            }
        }});
        EXPECT_EQ(messages.MessageBox(text, "Confirmation", c.buttons, MsgIcon::kQuestion), c.answer);
        EXPECT_EQ(script.Seen(), 1u);
    }
}

// The window manager cuts a title wider than its box in the middle: a box is at least as wide as its
// title in a bold face, beside the title bar's buttons.
TEST(MessageBoxes, AreWideEnoughForTheirTitle)
{
    QWidget mainWindow;
    CQtMessageService messages(&mainWindow);
    for (const MsgButtons buttons : {MsgButtons::kOk, MsgButtons::kYesNo}) {
        int width = 0;
        int title = 0;
        MessageBoxScript script({[&](QMessageBox& box) {
            QFont bold = box.font();
            bold.setBold(true);
            title = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) +
                    3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
            width = box.width();
            Screenshot(&box, buttons == MsgButtons::kOk ? "message-long-title" : "question-long-title");
            box.button(buttons == MsgButtons::kOk ? QMessageBox::Ok : QMessageBox::No)->click();
        }});
        messages.MessageBox("Saved.", "Brixo Velmor Ruleboard", buttons, MsgIcon::kNone);
        ASSERT_EQ(script.Seen(), 1u);
        EXPECT_GE(width, title);
    }
}

// The save dialog asks nothing itself about a file that exists (its own question answers to Y alone):
// it returns the file, and the editor's own question follows.
TEST(FileDialogs, TheSaveDialogLeavesAFileThatExistsToTheEditorsQuestion)
{
    TempDir dir;
    const std::string old = dir.Write("old.qrl", "rules");
    QWidget window;
    CQtFileDialogService files(&window);
    FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "qrl";
    request.initialFolder = dir.Path();
    bool chosen = false;
    std::vector<std::string> asked;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked.push_back(box->text().toStdString());
            box->button(QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && !chosen) {
            chosen = true;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, "old");  // the extension is added
            // Pressed from an event of its own, so that this timer can still answer a question it raises.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
    });
    timer.start(5);
    EXPECT_EQ(files.Run(request), old);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(asked, std::vector<std::string>{});
}

TEST(BannerHeader, InsertsItselfAtTheTopOfADialog)
{
    QDialog dialog;
    dialog.resize(360, 120);
    auto* button = new QPushButton("OK", &dialog);
    button->move(10, 80);
    auto* banner = new CBannerHeader;
    banner->SetFontSizes(8, 9);
    banner->Set(QIcon(), QStringLiteral("A banner title long enough to need more than one line in this narrow box, "
                                        "so that it is cut with an ellipsis"),
                QStringLiteral("The description sits below the title."));
    banner->Create(&dialog);
    banner->MoveSiblings(&dialog);
    EXPECT_EQ(banner->Metrics().GetTitleHeight(), 10);
    EXPECT_EQ(dialog.height(), 180);
    EXPECT_EQ(banner->geometry(), QRect(-1, -1, 360, 60));
    EXPECT_EQ(button->pos(), QPoint(10, 140));
    dialog.show();
    Screenshot(&dialog, "banner");
}

}  // namespace
