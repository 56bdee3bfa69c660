#include "BannerHeader.h"
#include "CommandIds.h"
#include "ControlIds.h"
#include "PasswordDialogs.h"
#include "UiText.h"
#include "WidgetTestKit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

TEST(SetPasswordDialog, EditorModeChecksAndStores)
{
    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    CSetPasswordDlg dialog(nullptr, PasswordMode::kEditor, target, messages);
    for (const int id : {ctrl::kOldPassword, ctrl::kNewPassword, ctrl::kConfirmPassword}) {
        auto* edit = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->maxLength(), 16);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    ExpectLabelsFit(dialog);
    dialog.show();
    Screenshot(&dialog, "set-password");
    FindControl<QLineEdit>(&dialog, ctrl::kNewPassword)->setText("one");
    FindControl<QLineEdit>(&dialog, ctrl::kConfirmPassword)->setText("One");
    FindControl<QPushButton>(&dialog, ctrl::kOk)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.IsDone(), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::LoadString(86)});

    FindControl<QLineEdit>(&dialog, ctrl::kConfirmPassword)->setText("one");
    FindControl<QPushButton>(&dialog, ctrl::kOk)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(copy.Verify("one"));
    ASSERT_TRUE(store.value);
}

TEST(SetPasswordDialog, CancelAndEscapeFinishIt)
{
    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    CSetPasswordDlg dialog(nullptr, PasswordMode::kEditor, target, messages);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.IsDone(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(store.value);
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
