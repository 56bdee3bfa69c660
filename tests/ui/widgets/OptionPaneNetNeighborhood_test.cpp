/*
 * Tests the network-neighborhood pane, whose browse and share checkboxes pick one of four
 * description texts (76 to 79) shown below them. Save writes nothing until something changes, and
 * Load reads back what Save wrote. A profile without the default browse link leaves both boxes
 * clear.
 */
#include "NetNeighborhoodPane.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "UiText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// TextOf reads a QLineEdit with this id if there is one, and otherwise the QLabel.
std::string Description(QWidget* pane)
{
    return TextOf(pane, ctrl::kSharingDescription);
}

TEST(NetNeighborhoodPane, ClicksChooseTheDescription)
{
    PaneHost host;
    auto* pane = host.Make<CNetNeighborhoodPane>();
    ASSERT_EQ(host.loadResult, 1);
    EXPECT_TRUE(Checked(pane, ctrl::kAllowBrowse));
    EXPECT_FALSE(Checked(pane, ctrl::kAllowShare));
    // With browse on and share off the description is text 76; the clicks below walk through the
    // other three cases: both on gives 78, browse off and share on gives 77, and both off gives
    // 79.
    EXPECT_EQ(Description(pane), uitext::LoadString(76));
    EXPECT_EQ(pane->IsModified(), 0);
    // Make's SetModified(0) after a successful load reaches the host, so it reads 0 rather than
    // its initial -1.
    EXPECT_EQ(host.modified, 0);
    Screenshot(pane, "pane-network-neighborhood");

    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowShare), Qt::LeftButton);
    EXPECT_EQ(Description(pane), uitext::LoadString(78));
    EXPECT_EQ(host.modified, 1);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowBrowse), Qt::LeftButton);
    EXPECT_EQ(Description(pane), uitext::LoadString(77));
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowShare), Qt::LeftButton);
    EXPECT_EQ(Description(pane), uitext::LoadString(79));
}

TEST(NetNeighborhoodPane, SavesOnlyWhenChangedAndReloadsWhatItSaved)
{
    PaneHost host;
    auto* pane = host.Make<CNetNeighborhoodPane>();
    const std::string before = host.profile.Text();
    // Save with nothing changed returns 1 and leaves the profile text exactly as it was.
    EXPECT_EQ(pane->Save(), 1);
    EXPECT_EQ(host.profile.Text(), before);

    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowBrowse), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowShare), Qt::LeftButton);
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->IsModified(), 0);
    host.profile.Reload();
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_FALSE(Checked(pane, ctrl::kAllowBrowse));
    EXPECT_TRUE(Checked(pane, ctrl::kAllowShare));
    EXPECT_EQ(Description(pane), uitext::LoadString(77));
}

TEST(NetNeighborhoodPane, WithoutTheDefaultLinksBothStartCleared)
{
    PaneHost host;
    auto* pane = host.Make<CNetNeighborhoodPane>();
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAllowShare), Qt::LeftButton);
    // The next profile has no default browse link: nothing of the last one shows.
    host.profile.Edit("GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU_DEFAULT#</SecurityRuleGroupLink>",
                      "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU#</SecurityRuleGroupLink>");
    // The reload shows no message and clears the share box set by the earlier click, so nothing
    // from the previous profile stays on show.
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_TRUE(host.messages.shown.empty());
    EXPECT_FALSE(Checked(pane, ctrl::kAllowBrowse));
    EXPECT_FALSE(Checked(pane, ctrl::kAllowShare));
    EXPECT_EQ(Description(pane), uitext::LoadString(79));
}

}  // namespace
