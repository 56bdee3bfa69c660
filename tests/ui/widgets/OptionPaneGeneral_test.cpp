/*
 * Tests for the general options pane. Each test loads the demo profile, or an edited copy, into a
 * PaneHost and clicks the pane's check boxes and password button. It then checks the enabled
 * states, the modified flag, the messages shown and the attributes Save writes into the reloaded
 * profile text. Some settings are stored in other elements: the pop-up choice is an Action value,
 * and network-neighbourhood blocking is a rule-group link.
 */
#include "GeneralOptionsPane.h"
#include "CommandIds.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "PasswordDialogs.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(GeneralOptionsPane, ShowsTheDemoProfile)
{
    PaneHost host;
    auto* pane = host.Make<CGeneralOptionsPane>();
    ASSERT_EQ(host.loadResult, 1);
    EXPECT_TRUE(host.messages.shown.empty());
    EXPECT_FALSE(Checked(pane, ctrl::kBlockNetNeighborhood));
    EXPECT_FALSE(Checked(pane, ctrl::kHideAllNotifications));
    EXPECT_TRUE(Checked(pane, ctrl::kBeepBeforeNotify));
    EXPECT_FALSE(Checked(pane, ctrl::kHideBlockingNotification));
    EXPECT_FALSE(Checked(pane, ctrl::kHideApplicationPopup));
    EXPECT_FALSE(Checked(pane, ctrl::kAskPasswordOnExit));
    // With no password set, the exit-password switch is both off and disabled.
    EXPECT_FALSE(Enabled(pane, ctrl::kAskPasswordOnExit));
    EXPECT_EQ(TextOf(pane, ctrl::kPasswordStatus), "Password Protection Disabled");
    Screenshot(pane, "pane-general");
}

TEST(GeneralOptionsPane, HideAllIsSavedIntoEverySettingInPlace)
{
    PaneHost host;
    auto* pane = host.Make<CGeneralOptionsPane>();
    // Hiding all notifications disables the three finer notification boxes beneath it.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kHideAllNotifications), Qt::LeftButton);
    EXPECT_EQ(host.modified, 1);
    for (const int id : {ctrl::kBeepBeforeNotify, ctrl::kHideBlockingNotification, ctrl::kHideApplicationPopup})
        EXPECT_FALSE(Enabled(pane, id)) << id;
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kBlockNetNeighborhood), Qt::LeftButton);
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->IsModified(), 0);
    host.profile.Reload();
    const std::string text = host.profile.Text();
    // Hiding everything is written as disabled attributes within the existing UserNotification
    // element, keeping its other attributes and additional texts unchanged.
    EXPECT_TRUE(Contains(text, "<UserNotification Enable=\"1\" Sound=\"1\" FlashingTrayIcon=\"1\" "
                               "NotifyLocalAppBlocking=\"0\" LocalAppBlockingAdditionalText=\"Call the help desk\" "
                               "NotifySecurityEvent=\"0\" SecurityEventAdditonalText=\"An attack was stopped\"/>"))
        << text;
    // The hidden pop-up is stored as an ALLOW action.
    EXPECT_TRUE(Contains(text, "Action=\"ALLOW\"")) << text;
    // Blocking the network neighbourhood enables the existing rule-group link rather than adding a
    // new one.
    EXPECT_TRUE(Contains(text, "<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>"
                               "GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#"))
        << text;
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_TRUE(Checked(pane, ctrl::kHideAllNotifications));
    EXPECT_TRUE(Checked(pane, ctrl::kBlockNetNeighborhood));
}

TEST(GeneralOptionsPane, AStoredDisallowStaysUntilThePopupBoxIsChanged)
{
    std::string text = ReadFixture("ui/demo-profile.xml");
    // 12 is the length of the ASK attribute, so the replacement swaps exactly that attribute.
    text.replace(text.find("Action=\"ASK\""), 12, "Action=\"DISALLOW\"");
    PaneHost host(text);
    auto* pane = host.Make<CGeneralOptionsPane>();
    ASSERT_EQ(host.loadResult, 1);
    // A stored DISALLOW also loads as a hidden pop-up.
    EXPECT_TRUE(Checked(pane, ctrl::kHideApplicationPopup));

    // Another box changed: unknown applications stay refused.
    Control<QAbstractButton>(pane, ctrl::kBeepBeforeNotify)->click();
    ASSERT_EQ(pane->IsModified(), 1);
    ASSERT_EQ(pane->Save(), 1);
    host.profile.Reload();
    EXPECT_TRUE(Contains(host.profile.Text(), "Action=\"DISALLOW\"")) << host.profile.Text();
    // Hiding every notification hides the pop-up too: DISALLOW already does.
    Control<QAbstractButton>(pane, ctrl::kHideAllNotifications)->click();
    ASSERT_EQ(pane->Save(), 1);
    host.profile.Reload();
    EXPECT_TRUE(Contains(host.profile.Text(), "Action=\"DISALLOW\"")) << host.profile.Text();

    // The box itself changed: the user is asked again.
    Control<QAbstractButton>(pane, ctrl::kHideAllNotifications)->click();
    Control<QAbstractButton>(pane, ctrl::kHideApplicationPopup)->click();
    ASSERT_EQ(pane->Save(), 1);
    host.profile.Reload();
    EXPECT_TRUE(Contains(host.profile.Text(), "Action=\"ASK\"")) << host.profile.Text();
}

TEST(GeneralOptionsPane, AnUnchangedPaneWritesNothing)
{
    PaneHost host;
    auto* pane = host.Make<CGeneralOptionsPane>();
    // Save on an untouched pane still reports success but must leave the profile text byte for
    // byte the same.
    const std::string before = host.profile.Text();
    EXPECT_EQ(pane->Save(), 1);
    EXPECT_EQ(host.profile.Text(), before);
}

TEST(GeneralOptionsPane, SetPasswordEnablesTheExitSwitch)
{
    PaneHost host;
    auto* pane = host.Make<CGeneralOptionsPane>();
    // The click below blocks in the dialog's modal loop, so the timer callback runs inside that
    // loop to fill and accept the dialog; its ASSERT only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CSetPasswordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        FindControl<QLineEdit>(dialog, ctrl::kNewPassword)->setText("s3cret");
        FindControl<QLineEdit>(dialog, ctrl::kConfirmPassword)->setText("s3cret");
        FindControl<QAbstractButton>(dialog, ctrl::kOk)->click();
    });
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kSetPasswordButton), Qt::LeftButton);
    // Accepting matching passwords updates the status text, enables the exit switch and marks the
    // pane modified.
    EXPECT_EQ(TextOf(pane, ctrl::kPasswordStatus), "Password Protection Enabled");
    EXPECT_TRUE(Enabled(pane, ctrl::kAskPasswordOnExit));
    EXPECT_EQ(host.modified, 1);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAskPasswordOnExit), Qt::LeftButton);
    ASSERT_EQ(pane->Save(), 1);
    host.profile.Reload();
    EXPECT_TRUE(Contains(host.profile.Text(), "ExitNeedPassword=\"1\"")) << host.profile.Text();
    EXPECT_FALSE(Contains(host.profile.Text(), "00000000000000000000000000000000")) << host.profile.Text();
}

TEST(GeneralOptionsPane, AFailedSaveKeepsThePaneModifiedAndOnShow)
{
    // The default location uses "Office", whose screensaver chain is whole; the NORMAL setting the mode
    // is written into has lost its link.
    std::string text = ReadFixture("ui/demo-profile.xml");
    // The start and end positions bound the first SecuritySetting element; 18 is the closing tag's
    // length.
    const size_t start = text.find("<SecuritySetting ");
    const size_t end = text.find("</SecuritySetting>") + 18;
    std::string office = text.substr(start, end - start);
    office.replace(office.find("GUI%GUICONFIG#SSETTING#NORMAL"), 29, "Office");
    // The copy is renamed to Office and inserted right after the original, so the profile holds
    // both settings.
    text.insert(end, office);
    const std::string link = "<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>"
                             "GUI%GUICONFIG#SRULEGROUP@SSAVERCONFIG#</SecurityRuleGroupLink></SecurityRuleGroupOnNI>";
    // Removing this element leaves the NORMAL setting without its rule-group link.
    text.erase(text.find(link), link.size());
    // 55 covers the opening tag plus the NORMAL name, so the default location now points at the
    // Office copy.
    text.replace(text.find("<LocalSecuritySettingLink>GUI%GUICONFIG#SSETTING#NORMAL"), 55,
                 "<LocalSecuritySettingLink>Office");
    PaneHost host(text);
    auto* pane = host.Make<CGeneralOptionsPane>();
    ASSERT_EQ(host.loadResult, 1);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kBlockNetNeighborhood), Qt::LeftButton);
    // Toggling blocking forces a write into the broken setting, so Save fails and shows one
    // message naming the missing element.
    EXPECT_EQ(pane->Save(), 0);
    ASSERT_EQ(host.messages.shown.size(), 1u);
    EXPECT_TRUE(Contains(host.messages.shown[0].text, "We can't find SecurityRuleGroupOnNi")) << host.messages.shown[0].text;
    EXPECT_EQ(pane->IsModified(), 1);
    // After the failure the pane stays modified and visible, so the user can still act on it.
    EXPECT_TRUE(pane->isVisible());
}

}  // namespace
