/*
 * Tests for the e-mail notification options pane. Each test builds a PaneHost over the demo
 * profile, or over edited fixture text, and creates the pane through it, which runs Load. The
 * tests then drive the widgets with Qt test clicks and key presses and check three things: which
 * fields are enabled, the host's modified flag and message log, and the profile text written by
 * Save.
 */
#include "EmailNotificationPane.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "UiText.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads the delay combo box's current text, so the tests can compare it with a plain string
// literal.
std::string Delay(QWidget* pane)
{
    return Control<QComboBox>(pane, ctrl::kNotifyDelay)->currentText().toStdString();
}

TEST(EmailNotificationPane, LoadsTheDemoProfile)
{
    PaneHost host;
    auto* pane = host.Make<CEmailNotificationPane>();
    // A load result of 1 means Load succeeded; with no messages shown, the demo profile loaded
    // without any complaint.
    ASSERT_EQ(host.loadResult, 1);
    EXPECT_TRUE(host.messages.shown.empty());
    EXPECT_TRUE(Checked(pane, ctrl::kNotifyAfterEvery));
    EXPECT_FALSE(Checked(pane, ctrl::kNotifyImmediately));
    EXPECT_FALSE(Checked(pane, ctrl::kDoNotNotify));
    EXPECT_EQ(Delay(pane), "5");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailFrom), "agent@example.com");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailTo), "security@example.com");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailCc), "helpdesk@example.com");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailSubject), "Firewall alert");
    EXPECT_EQ(TextOf(pane, ctrl::kSmtpServer), "smtp.example.com");
    EXPECT_TRUE(Checked(pane, ctrl::kRequiresAuthentication));
    // All four delay and login controls start enabled because the demo profile selects the
    // after-every mode with authentication on; the id is streamed so a failure names the control.
    for (const int id : {ctrl::kNotifyDelay, ctrl::kAuthServer, ctrl::kAuthUserName, ctrl::kAuthPassword})
        EXPECT_TRUE(Enabled(pane, id)) << id;
    EXPECT_EQ(Control<QLineEdit>(pane, ctrl::kAuthPassword)->echoMode(), QLineEdit::Password);
    // Filling the widgets during Load must not count as a user change.
    EXPECT_EQ(pane->IsModified(), 0);
    EXPECT_EQ(Control(pane, ctrl::kEmailTo)->toolTip().contains("Recipient's email address."), true);
    Screenshot(pane, "pane-email-notification");
}

TEST(EmailNotificationPane, ModesSwitchTheFields)
{
    PaneHost host;
    auto* pane = host.Make<CEmailNotificationPane>();
    // Immediate mode greys out only the delay box, while the mail and server fields stay usable.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kNotifyImmediately), Qt::LeftButton);
    EXPECT_FALSE(Enabled(pane, ctrl::kNotifyDelay));
    EXPECT_TRUE(Enabled(pane, ctrl::kSmtpServer));
    EXPECT_EQ(host.modified, 1);
    // The do-not-notify mode disables every sending field, including the login ones, not just the
    // delay.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kDoNotNotify), Qt::LeftButton);
    for (const int id : {ctrl::kNotifyDelay, ctrl::kEmailFrom, ctrl::kSmtpServer, ctrl::kRequiresAuthentication,
                         ctrl::kAuthServer, ctrl::kAuthPassword})
        EXPECT_FALSE(Enabled(pane, id)) << id;
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kNotifyAfterEvery), Qt::LeftButton);
    EXPECT_TRUE(Enabled(pane, ctrl::kNotifyDelay));
    // The demo profile has authentication checked, so this click clears it and disables the login
    // fields under it.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kRequiresAuthentication), Qt::LeftButton);
    EXPECT_FALSE(Enabled(pane, ctrl::kAuthServer));
    EXPECT_FALSE(Enabled(pane, ctrl::kAuthPassword));
}

TEST(EmailNotificationPane, BlanksVanishAndEveryFieldMarksTheChange)
{
    PaneHost host;
    auto* pane = host.Make<CEmailNotificationPane>();
    auto* to = Control<QLineEdit>(pane, ctrl::kEmailTo);
    to->setFocus();
    to->setCursorPosition(0);
    // Typing at position 0 shows the blank being dropped while the letters and separator are kept
    // in front of the old text.
    QTest::keyClicks(to, "a b;");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailTo), "ab;security@example.com");
    // The cursor ends after the three kept characters, not after the four typed, so dropping the
    // blank does not move the caret past the typed text.
    EXPECT_EQ(to->cursorPosition(), 3);
    EXPECT_EQ(host.modified, 1);
    for (const int id : {ctrl::kSmtpServer, ctrl::kAuthPassword, ctrl::kEmailSubject}) {
        // The reset before each keystroke makes each field prove on its own that an edit marks the
        // pane modified.
        pane->SetModified(0);
        QTest::keyClicks(Control<QLineEdit>(pane, id), "x");
        EXPECT_EQ(host.modified, 1) << id;
    }
}

TEST(EmailNotificationPane, RefusalsShowTheirMessageAndFocus)
{
    PaneHost host;
    auto* pane = host.Make<CEmailNotificationPane>();
    SetText(pane, ctrl::kEmailTo, "");
    // Save returns 0 when validation refuses, and exactly one warning is shown with focus moved to
    // the offending field.
    EXPECT_EQ(pane->Save(), 0);
    ASSERT_EQ(host.messages.shown.size(), 1u);
    EXPECT_EQ(host.messages.shown[0].text, uitext::LoadString(32));
    EXPECT_EQ(host.messages.shown[0].caption, "Brixo Velmor Ruleboard");
    EXPECT_EQ(host.messages.shown[0].icon, MsgIcon::kWarning);
    EXPECT_EQ(pane->focusWidget(), Control(pane, ctrl::kEmailTo));

    SetText(pane, ctrl::kEmailTo, "a@b.c");
    SetText(pane, ctrl::kAuthServer, "pop_3");
    // With the recipient fixed, the server value is the next refusal; this one uses the error icon
    // rather than the warning.
    EXPECT_EQ(pane->Save(), 0);
    EXPECT_EQ(host.messages.shown.back().text, uitext::LoadString(41));
    EXPECT_EQ(host.messages.shown.back().icon, MsgIcon::kError);
    EXPECT_EQ(pane->focusWidget(), Control(pane, ctrl::kAuthServer));
    // A refused save leaves the pane modified, so the user's edits are not treated as saved.
    EXPECT_EQ(pane->IsModified(), 1);

    // Mode 0 skips the delay and server checks and clears the login box.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kDoNotNotify), Qt::LeftButton);
    // The delay and an empty login server would both fail in a sending mode; Validate passing
    // proves mode 0 ignores them.
    Control<QComboBox>(pane, ctrl::kNotifyDelay)->setEditText("99");
    SetText(pane, ctrl::kAuthServer, "");
    EXPECT_EQ(pane->Validate(), 1);
    EXPECT_FALSE(Checked(pane, ctrl::kRequiresAuthentication));
}

TEST(EmailNotificationPane, SaveThenReloadShowsTheSavedValues)
{
    PaneHost host;
    auto* pane = host.Make<CEmailNotificationPane>();
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kNotifyImmediately), Qt::LeftButton);
    // In immediate mode the typed 0 is not what gets stored: the profile holds 900 and the box
    // reads back 15.
    Control<QComboBox>(pane, ctrl::kNotifyDelay)->setEditText("0");
    SetText(pane, ctrl::kEmailTo, "ops@example.com;boss@example.com");
    SetText(pane, ctrl::kEmailCc, "");
    SetText(pane, ctrl::kSmtpServer, "10.0.0.25");
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kRequiresAuthentication), Qt::LeftButton);
    SetText(pane, ctrl::kAuthServer, "");
    SetText(pane, ctrl::kAuthUserName, "");
    SetText(pane, ctrl::kAuthPassword, "");
    // This save must pass with an empty CC and empty login fields, clear the modified state and
    // show no message.
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->IsModified(), 0);
    EXPECT_TRUE(host.messages.shown.empty());

    // Reloading re-reads what Save wrote, so the checks below inspect the stored text rather than
    // memory.
    host.profile.Reload();
    const std::string text = host.profile.Text();
    EXPECT_TRUE(Contains(text, "MessageDelay=\"900\"")) << text;
    // Emptied login fields leave nothing behind.
    EXPECT_FALSE(Contains(text, "pop.example.com")) << text;
    EXPECT_FALSE(Contains(text, "UserPassword")) << text;
    // Loading again from the saved profile must restore each widget, including the unchecked
    // authentication box.
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_TRUE(Checked(pane, ctrl::kNotifyImmediately));
    EXPECT_FALSE(Checked(pane, ctrl::kNotifyAfterEvery));
    EXPECT_EQ(Delay(pane), "15");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailTo), "ops@example.com;boss@example.com");
    EXPECT_EQ(TextOf(pane, ctrl::kEmailCc), "");
    EXPECT_EQ(TextOf(pane, ctrl::kSmtpServer), "10.0.0.25");
    EXPECT_FALSE(Checked(pane, ctrl::kRequiresAuthentication));
    EXPECT_EQ(TextOf(pane, ctrl::kAuthServer), "");
}

TEST(EmailNotificationPane, AProfileWithoutTheElementGetsADefaultOne)
{
    std::string text = ReadFixture("ui/demo-profile.xml");
    const size_t start = text.find("<EmailNotification");
    // Erases the whole element; 20 is the length of the closing tag, so the cut ends just after
    // it.
    text.erase(start, text.find("</EmailNotification>") + 20 - start);
    PaneHost host(text);
    auto* pane = host.Make<CEmailNotificationPane>();
    ASSERT_EQ(host.loadResult, 1);
    // A missing element loads as the do-not-notify mode with a delay of 15 instead of failing.
    EXPECT_TRUE(Checked(pane, ctrl::kDoNotNotify));
    EXPECT_EQ(Delay(pane), "15");
    // Saving then writes a fresh element into the profile.
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_TRUE(Contains(host.profile.Text(), "<EmailNotification")) << host.profile.Text();
}

}  // namespace
