/*
 * Tests the security-options pane over the demo profile. On load it shows the demo's switches and
 * auto-block period and hides two controls. Turning two switches on warns, and turning them off
 * says nothing. Three switches gray out a dependent control. The period box accepts digits only
 * and refuses values outside its range on Save. Saved switches reload as saved, Escape does not
 * hide the pane, and a profile missing a plug-in entry fails to load with a message naming it.
 */
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "SecurityOptionsPane.h"
#include "UiText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SecurityOptionsPane, ShowsTheSwitchesOfTheDemoProfile)
{
    PaneHost host;
    auto* pane = host.Make<CSecurityOptionsPane>();
    ASSERT_EQ(host.loadResult, 1);
    EXPECT_TRUE(host.messages.shown.empty());
    // One row per checkbox with its state in the demo profile; the loop names the failing id.
    const struct
    {
        int id;
        bool checked;
    } boxes[] = {
        {ctrl::kEnableIds, true},          {ctrl::kAntiMacSpoofing, true},     {ctrl::kPortScanDetection, true},
        {ctrl::kAntiIpSpoofing, false},    {ctrl::kDriverLevelProtection, true}, {ctrl::kFingerprintMasquerade, false},
        {ctrl::kStealthModeBrowsing, false}, {ctrl::kSmartNetbios, true},     {ctrl::kDosDetection, true},
        {ctrl::kBlockUpnp, true},          {ctrl::kAutoBlockAttackers, true},  {ctrl::kPrestartingProtection, true},
        {ctrl::kAllowInitTraffic, true},   {ctrl::kDllAuthentication, true},   {ctrl::kAllowKnownDlls, true},
        {ctrl::kSmartDns, true},           {ctrl::kSmartDhcp, true},           {ctrl::kSmartWins, false},
        {ctrl::kSmartArp, true},           {ctrl::kAntiHijack, false},         {ctrl::kTokenRing, true},
    };
    for (const auto& box : boxes)
        EXPECT_EQ(Checked(pane, box.id), box.checked) << box.id;
    EXPECT_EQ(TextOf(pane, ctrl::kAutoBlockPeriod), "600");
    for (const int id : {ctrl::kAutoBlockPeriod, ctrl::kAllowKnownDlls, ctrl::kAllowInitTraffic})
        EXPECT_TRUE(Enabled(pane, id)) << id;
    // Smart ARP is checked in the table above but not visible, and the reset-fingerprints control
    // is hidden too.
    EXPECT_FALSE(Control(pane, ctrl::kSmartArp)->isVisible());
    EXPECT_FALSE(Control(pane, ctrl::kResetFingerprints)->isVisible());
    // The known-DLL box shows the NetBIOS text.
    EXPECT_TRUE(Control(pane, ctrl::kAllowKnownDlls)->toolTip().contains("NetBIOS Protection will enhance"));
    EXPECT_EQ(pane->IsModified(), 0);
    Screenshot(pane, "pane-security");
}

TEST(SecurityOptionsPane, TurningOnWarnsAndDependentsFollow)
{
    PaneHost host;
    auto* pane = host.Make<CSecurityOptionsPane>();
    const struct
    {
        int id;
        uint32_t warning;
    } warned[] = {{ctrl::kAntiIpSpoofing, 68}, {ctrl::kStealthModeBrowsing, 69}};
    // Each of these switches shows one warning, with its message number, when turned on and
    // nothing when turned off; the list is cleared before each, so the counts apply to one switch.
    for (const auto& w : warned) {
        host.messages.shown.clear();
        QTest::mouseClick(Control<QAbstractButton>(pane, w.id), Qt::LeftButton);
        ASSERT_EQ(host.messages.shown.size(), 1u) << w.id;
        EXPECT_EQ(host.messages.shown[0].text, uitext::LoadString(w.warning));
        EXPECT_EQ(host.messages.shown[0].icon, MsgIcon::kWarning);
        QTest::mouseClick(Control<QAbstractButton>(pane, w.id), Qt::LeftButton);
        EXPECT_EQ(host.messages.shown.size(), 1u) << "turning off says nothing";
    }
    host.messages.shown.clear();
    // Turning prestarting protection off shows no message and disables the allow-init box but
    // leaves it checked; turning it back on shows message 70 and enables the box again.
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kPrestartingProtection), Qt::LeftButton);
    EXPECT_TRUE(host.messages.shown.empty());
    EXPECT_FALSE(Enabled(pane, ctrl::kAllowInitTraffic));
    EXPECT_TRUE(Checked(pane, ctrl::kAllowInitTraffic));
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kPrestartingProtection), Qt::LeftButton);
    ASSERT_EQ(host.messages.shown.size(), 1u);
    EXPECT_EQ(host.messages.shown[0].text, uitext::LoadString(70));
    EXPECT_TRUE(Enabled(pane, ctrl::kAllowInitTraffic));
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kAutoBlockAttackers), Qt::LeftButton);
    EXPECT_FALSE(Enabled(pane, ctrl::kAutoBlockPeriod));
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kDllAuthentication), Qt::LeftButton);
    EXPECT_FALSE(Enabled(pane, ctrl::kAllowKnownDlls));
    EXPECT_EQ(host.modified, 1);
}

TEST(SecurityOptionsPane, ThePeriodTakesDigitsOnlyAndItsRange)
{
    PaneHost host;
    auto* pane = host.Make<CSecurityOptionsPane>();
    auto* period = Control<QLineEdit>(pane, ctrl::kAutoBlockPeriod);
    period->clear();
    // Clearing the box reported a change, so the modified state is reset first; host.modified
    // reaching 1 then shows that the typing alone reported one.
    pane->SetModified(0);
    // The letter is dropped as it is typed: "12a3" becomes "123" and the caret ends after the last
    // digit.
    QTest::keyClicks(period, "12a3");
    EXPECT_EQ(period->text(), "123");
    EXPECT_EQ(period->cursorPosition(), 3);
    EXPECT_EQ(host.modified, 1);

    // An empty box, 0 and 1000000 are each refused with error message 67 and the box focused;
    // 999999 is saved in the next test, so the accepted range ends there.
    for (const char* bad : {"", "0", "1000000"}) {
        host.messages.shown.clear();
        period->setText(bad);
        EXPECT_EQ(pane->Save(), 0) << bad;
        ASSERT_EQ(host.messages.shown.size(), 1u) << bad;
        EXPECT_EQ(host.messages.shown[0].text, uitext::LoadString(67));
        EXPECT_EQ(host.messages.shown[0].icon, MsgIcon::kError);
        EXPECT_EQ(pane->focusWidget(), period);
    }
    // Leading zeros are read as decimal: "0060" saves as 60.
    period->setText("0060");
    EXPECT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->Record().AutoBlockPeriod, 60);
}

TEST(SecurityOptionsPane, SaveThenReloadShowsTheSavedSwitches)
{
    PaneHost host;
    auto* pane = host.Make<CSecurityOptionsPane>();
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kFingerprintMasquerade), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kPrestartingProtection), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>(pane, ctrl::kBlockUpnp), Qt::LeftButton);
    SetText(pane, ctrl::kAutoBlockPeriod, "999999");
    ASSERT_EQ(pane->Save(), 1);
    EXPECT_EQ(pane->IsModified(), 0);
    host.profile.Reload();
    ASSERT_EQ(pane->Load(), 1);
    EXPECT_TRUE(Checked(pane, ctrl::kFingerprintMasquerade));
    // Saved with prestarting protection off, the reload keeps allow-init checked but disabled, as
    // the click did earlier.
    EXPECT_FALSE(Checked(pane, ctrl::kPrestartingProtection));
    EXPECT_TRUE(Checked(pane, ctrl::kAllowInitTraffic));
    EXPECT_FALSE(Enabled(pane, ctrl::kAllowInitTraffic));
    EXPECT_FALSE(Checked(pane, ctrl::kBlockUpnp));
    EXPECT_EQ(TextOf(pane, ctrl::kAutoBlockPeriod), "999999");
}

TEST(SecurityOptionsPane, EscapeLeavesThePaneOnShow)
{
    PaneHost host;
    auto* pane = host.Make<CSecurityOptionsPane>();
    // Escape sent to the pane does not close or hide it.
    QTest::keyClick(pane, Qt::Key_Escape);
    EXPECT_TRUE(pane->isVisible());
}

TEST(SecurityOptionsPane, AProfileWithoutAPlugInDoesNotLoad)
{
    std::string text = ReadFixture("ui/demo-profile.xml");
    // The exact element is erased from the fixture text, so the missing plug-in is the only
    // difference from the demo profile.
    const std::string plugin = "<QorPlugIn Name=\"Anti IP spoofing\" Enable=\"0\"/>";
    text.erase(text.find(plugin), plugin.size());
    PaneHost host(text);
    host.Make<CSecurityOptionsPane>();
    EXPECT_EQ(host.loadResult, 0);
    ASSERT_EQ(host.messages.shown.size(), 1u);
    EXPECT_TRUE(Contains(host.messages.shown[0].text,
                         "Profile error!!! I can't find the QorPluginStore Anti IP spoofing in the profile."));
}

}  // namespace
