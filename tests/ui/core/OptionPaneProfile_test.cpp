/*
 * Checks how the general options and log settings forms read a profile into their member structs
 * and write it back. Each test builds a ProfileFixture from the demo text, edits that text by
 * plain substring replacement, and calls LoadGeneralOptions, SaveNotificationOptions,
 * LoadLogValues or SaveLogValues on it. After a save, Reload passes the profile through its XML
 * and reads it again, so the assertions see what a save would write. The expected numbers come
 * from the demo fixture, so changing the fixture means changing these tests.
 */
#include "AppAuthenticationProtection.h"
#include "GeneralOptionsForm.h"
#include "HalberdProfile.h"
#include "LogSettingsForm.h"
#include "ProfileFixture.h"
#include "UserNotification.h"

#include <gtest/gtest.h>

namespace {

// Read once; every test copies it into its own fixture, so one test's edits never reach another.
const std::string kDemo = ReadFixture("ui/demo-profile.xml");

// The opening tag of the demo's security setting, under another name.
std::string SettingTag(const std::string& name)
{
    // Assumes the demo has a security setting whose opening tag names the NORMAL setting; the copy
    // keeps all its other attributes, so the added setting differs only by its name.
    const size_t start = kDemo.find("<SecuritySetting ");
    std::string tag = kDemo.substr(start, kDemo.find('>', start) + 1 - start);
    const std::string normal = "GUI%GUICONFIG#SSETTING#NORMAL";
    return tag.replace(tag.find(normal), normal.size(), name);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(GeneralOptionsForm, ReadsTheDefaultLocationsSetting)
{
    ProfileFixture profile(kDemo);
    GeneralOptionsMembers m;
    ASSERT_TRUE(LoadGeneralOptions(*profile, m));
    EXPECT_EQ(m.m_bBeepBeforeNotify, 1);
    EXPECT_EQ(m.m_bHideBlockingNotification, 0);
    EXPECT_EQ(m.m_bHideApplicationPopup, 0);  // ASK
    EXPECT_EQ(m.m_bHideAllNotifications, 0);
    EXPECT_EQ(m.m_bAskPasswordOnExit, 0);
    EXPECT_EQ(m.m_strPasswordStatus, "Password Protection Disabled");

    // Each case makes one text edit and gives the three hide flags expected after loading it. An
    // Action changed from ASK, to either DISALLOW or ALLOW, reads as a hidden popup, and turning
    // off local blocking notification reads as a hidden blocking notice.
    const struct
    {
        const char* from;
        const char* to;
        int hideBlocking, hidePopup, hideAll;
    } cases[] = {
        {"Action=\"ASK\"", "Action=\"DISALLOW\"", 0, 1, 0},
        {"Action=\"ASK\"", "Action=\"ALLOW\"", 0, 1, 0},
        {"NotifyLocalAppBlocking=\"1\"", "NotifyLocalAppBlocking=\"0\"", 1, 0, 0},
    };
    for (const auto& c : cases) {
        ProfileFixture changed(kDemo);
        changed.Edit(c.from, c.to);
        ASSERT_TRUE(LoadGeneralOptions(*changed, m));
        EXPECT_EQ(m.m_bHideBlockingNotification, c.hideBlocking) << c.to;
        EXPECT_EQ(m.m_bHideApplicationPopup, c.hidePopup) << c.to;
        EXPECT_EQ(m.m_bHideAllNotifications, c.hideAll) << c.to;
    }
    // Hide-all is set when both are off together: the popup allowed without asking and local
    // blocking not notified.
    ProfileFixture both(kDemo);
    both.Edit("NotifyLocalAppBlocking=\"1\"", "NotifyLocalAppBlocking=\"0\"");
    both.Edit("Action=\"ASK\"", "Action=\"ALLOW\"");
    ASSERT_TRUE(LoadGeneralOptions(*both, m));
    EXPECT_EQ(m.m_bHideAllNotifications, 1);
}

TEST(GeneralOptionsForm, NothingOfTheLastProfileStays)
{
    ProfileFixture first(kDemo);
    // Loading into the same members a second time shows that the load resets what the profile
    // lacks instead of keeping the last value: with the Sound attribute removed, the beep reads as
    // 1, not the 0 left from the first profile.
    first.Edit("Sound=\"1\"", "Sound=\"0\"");
    GeneralOptionsMembers m;
    ASSERT_TRUE(LoadGeneralOptions(*first, m));
    EXPECT_EQ(m.m_bBeepBeforeNotify, 0);
    ProfileFixture second(kDemo);
    second.Edit("Sound=\"1\" ", "");
    ASSERT_TRUE(LoadGeneralOptions(*second, m));
    EXPECT_EQ(m.m_bBeepBeforeNotify, 1);
}

TEST(GeneralOptionsForm, TheDefaultSettingIsFoundExactlyFromTheEnd)
{
    // A second location of the same name, linking a setting without a UserNotification, is the one used.
    ProfileFixture shadowed(kDemo);
    // The added Location comes after the demo's one of the same name, and the setting it links has
    // no UserNotification, so the load failing shows the last match is the one taken.
    shadowed.Edit("</Locations>",
                  "<Location Name=\"Normal\"><LocalSecuritySettingLink>Other</LocalSecuritySettingLink></Location>"
                  "</Locations>");
    shadowed.Edit("</SecuritySettingZone>", SettingTag("Other") + "</SecuritySetting></SecuritySettingZone>");
    GeneralOptionsMembers m;
    EXPECT_FALSE(LoadGeneralOptions(*shadowed, m));

    ProfileFixture otherCase(kDemo);
    // Location names are compared with case: NORMAL finds no setting at all.
    otherCase.Edit("<DefaultLocation>Normal", "<DefaultLocation>NORMAL");
    EXPECT_FALSE(LoadGeneralOptions(*otherCase, m));
    EXPECT_EQ(FindDefaultSecuritySetting(*otherCase), nullptr);

    ProfileFixture noNotification(kDemo);
    // Renaming the element leaves the default setting without a notification to read, which fails
    // the load.
    noNotification.Edit("<UserNotification ", "<Unused ");
    EXPECT_FALSE(LoadGeneralOptions(*noNotification, m));
}

TEST(GeneralOptionsForm, SaveChangesTheFourSwitchesInPlace)
{
    ProfileFixture profile(kDemo);
    // A second setting with a notification of its own is changed too.
    profile.Edit("</SecuritySettingZone>", SettingTag("Away") +
                                               "<UserNotification Sound=\"1\" FlashingTrayIcon=\"0\"/>"
                                               "</SecuritySetting></SecuritySettingZone>");
    // Two settings now carry a UserNotification, and the save below must change both of them.
    GeneralOptionsMembers m;
    ASSERT_TRUE(LoadGeneralOptions(*profile, m));
    // Hide-all with no beep turns off Sound, NotifyLocalAppBlocking and NotifySecurityEvent in
    // each UserNotification, as the two expected tags show, while Enable, FlashingTrayIcon and the
    // additional texts stay as they were and Action becomes ALLOW.
    m.m_bHideAllNotifications = 1;
    m.m_bBeepBeforeNotify = 0;
    SaveNotificationOptions(*profile, m);
    profile.Reload();
    const std::string text = profile.Text();
    EXPECT_TRUE(Contains(text, "<UserNotification Enable=\"1\" Sound=\"0\" FlashingTrayIcon=\"1\" "
                               "NotifyLocalAppBlocking=\"0\" LocalAppBlockingAdditionalText=\"Call the help desk\" "
                               "NotifySecurityEvent=\"0\" SecurityEventAdditonalText=\"An attack was stopped\"/>"))
        << text;
    EXPECT_TRUE(Contains(text, "<UserNotification Enable=\"1\" Sound=\"0\" FlashingTrayIcon=\"0\" "
                               "NotifyLocalAppBlocking=\"0\" NotifySecurityEvent=\"0\"/>"))
        << text;
    EXPECT_TRUE(Contains(text, "Action=\"ALLOW\"")) << text;

    ASSERT_TRUE(LoadGeneralOptions(*profile, m));
    EXPECT_EQ(m.m_bHideAllNotifications, 1);
    // Resetting the struct and clearing every hide flag must turn the switches back on, so the
    // next load reads neither the popup nor the blocking notice as hidden.
    m = {};
    m.m_bHideAllNotifications = 0;
    m.m_bHideApplicationPopup = 0;
    m.m_bHideBlockingNotification = 0;
    SaveNotificationOptions(*profile, m);
    profile.Reload();
    ASSERT_TRUE(LoadGeneralOptions(*profile, m));
    EXPECT_EQ(m.m_bHideApplicationPopup, 0);
    EXPECT_EQ(m.m_bHideBlockingNotification, 0);
}

TEST(GeneralOptionsForm, AdministratorPasswordStatus)
{
    ProfileFixture profile(kDemo);
    // Storing a secret through CProfilePasswordTarget is what makes HasAdminPassword true and the
    // status text read Enabled; storing null clears it again.
    EXPECT_FALSE(HasAdminPassword(*profile));
    CProfilePasswordTarget target(*profile);
    const std::string secret = "s3cret";
    ASSERT_EQ(target.Store(&secret), 0);
    profile.Reload();
    EXPECT_TRUE(HasAdminPassword(*profile));
    GeneralOptionsMembers m;
    ASSERT_TRUE(LoadGeneralOptions(*profile, m));
    EXPECT_EQ(m.m_strPasswordStatus, "Password Protection Enabled");
    CProfilePasswordTarget again(*profile);
    EXPECT_TRUE(again.Matches(secret));
    ASSERT_EQ(again.Store(nullptr), 0);
    EXPECT_FALSE(HasAdminPassword(*profile));
}

TEST(LogSettingsProfile, ShowsAndSavesTheLogElement)
{
    ProfileFixture profile(kDemo);
    LogSettingsMembers m;
    ASSERT_TRUE(LoadLogValues(*profile, m));
    // The profile keeps sizes in bytes and the form shows KB: the demo's MaxSecurityLogSize of
    // 2097152 reads as 2048.
    EXPECT_EQ(m.m_nSecurityLogSizeKB, 2048);
    EXPECT_EQ(m.m_nSecurityLogDays, 60);
    EXPECT_EQ(m.m_nSystemLogSizeKB, 1024);
    EXPECT_EQ(m.m_nTrafficLogSizeKB, 4096);
    EXPECT_EQ(m.m_nTrafficLogDays, 14);
    EXPECT_EQ(m.m_nPacketLogSizeKB, 256);
    EXPECT_EQ(m.m_nPacketLogDays, 7);
    EXPECT_EQ(m.m_bEnableSecurityLog, 1);
    EXPECT_EQ(m.m_bEnableSystemLog, 1);
    EXPECT_EQ(m.m_bEnableTrafficLog, 0);

    // 97 KB is written back as 97 × 1024 = 99328 bytes; a day count of 65536 is written unchanged,
    // with no cap on the way out.
    m.m_nSecurityLogSizeKB = 97;
    m.m_nPacketLogDays = 65536;
    m.m_bEnableSecurityLog = 0;
    SaveLogValues(*profile, m);
    profile.Reload();
    const std::string text = profile.Text();
    EXPECT_TRUE(Contains(text, "MaxSecurityLogSize=\"99328\"")) << text;
    EXPECT_TRUE(Contains(text, "MaxRawTrafficLogDays=\"65536\"")) << text;
    EXPECT_TRUE(Contains(text, "EnableAddNewSecurityEvent=\"0\"")) << text;
}

TEST(LogSettingsProfile, AbsentValuesShowTheirDefaults)
{
    // Each case removes one attribute and gives whether the load still reports a whole read, and
    // the value the member then shows. A missing security log size shows 512, a missing raw
    // traffic day count shows 30, and the raw traffic size shows 256 without failing the load.
    const struct
    {
        const char* remove;
        bool whole;
        // Pointer to member, so one loop checks a different field for each case.
        int32_t LogSettingsMembers::*member;
        int32_t shown;
    } cases[] = {
        {"MaxSystemLogDays=\"30\" ", false, &LogSettingsMembers::m_nSystemLogDays, 30},
        {"MaxSecurityLogSize=\"2097152\" ", false, &LogSettingsMembers::m_nSecurityLogSizeKB, 512},
        {"MaxRawTrafficLogSize=\"262144\" ", true, &LogSettingsMembers::m_nPacketLogSizeKB, 256},
        {"MaxRawTrafficLogDays=\"7\" ", true, &LogSettingsMembers::m_nPacketLogDays, 30},
    };
    for (const auto& c : cases) {
        ProfileFixture profile(kDemo);
        profile.Edit(c.remove, "");
        LogSettingsMembers m;
        EXPECT_EQ(LoadLogValues(*profile, m), c.whole) << c.remove;
        EXPECT_EQ(m.*c.member, c.shown) << c.remove;
    }
    // A missing traffic-log enable flag fails the load, yet the log is still shown as enabled.
    ProfileFixture noFlag(kDemo);
    noFlag.Edit("EnableAddNewTrafficEvent=\"0\" ", "");
    LogSettingsMembers m;
    EXPECT_FALSE(LoadLogValues(*noFlag, m));
    EXPECT_EQ(m.m_bEnableTrafficLog, 1);
}

}  // namespace
