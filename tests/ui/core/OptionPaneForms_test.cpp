/*
 * Checks the pure helpers behind the option pane forms: integer parsing, address and server
 * validation, and the e-mail form's check order, load and save, followed by the log limits, the
 * auto-block period and the sharing description ids. Most tests walk a table of cases and stream
 * each input into the failure message, so a failing row names itself. The load and save tests use
 * a fresh notification object from the model's factory, wrapped so that it is deleted when the
 * test ends. ValidMembers gives a set that passes every check, and each case changes only what it
 * needs.
 */
#include "EmailNotification.h"
#include "EmailNotificationForm.h"
#include "QorClassLoader.h"
#include "LogSettingsForm.h"
#include "NetNeighborhoodForm.h"
#include "OptionPaneIds.h"
#include "SecurityOptionsForm.h"
#include "UiText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The clamp limits the parsing cases expect for out-of-range text.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// A free-standing notification from the model's own factory.
struct Notification
{
    // Made as the wrapper is constructed and freed by its destructor, so each test gets its own
    // notification.
    IEmailNotification* object = CreateEmailNotification();
    ~Notification() { DeleteEmailNotification(object); }
    IEmailNotification& operator*() { return *object; }
};

TEST(PaneInput, NumbersAreReadWithoutWrapping)
{
    // leading is what LeadingInteger reads from the start of the text, clamped to the int32 range.
    // whole is what WholeInteger gives when the entire text, blanks around it allowed, is one
    // number that fits. For example, " 12x" yields 12 but no whole number, and "2147483648" clamps
    // to kIntMax but has no whole value.
    const struct
    {
        const char* text;
        int32_t leading;
        std::optional<int32_t> whole;
    } cases[] = {
        {"", 0, std::nullopt},
        {"abc", 0, std::nullopt},
        {" 12x", 12, std::nullopt},
        {" 12 ", 12, 12},
        {"-5", -5, -5},
        {"+7", 7, 7},
        {"0060", 60, 60},
        {"2147483647", kIntMax, kIntMax},
        {"2147483648", kIntMax, std::nullopt},
        {"12147483647", kIntMax, std::nullopt},
        {"-2147483648", kIntMin, kIntMin},
        {"-99999999999", kIntMin, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingInteger(c.text), c.leading) << c.text;
        EXPECT_EQ(WholeInteger(c.text), c.whole) << c.text;
    }
    EXPECT_EQ(KeepDigits("12a3"), "123");
    EXPECT_EQ(RemoveBlanks(" a b@c .d "), "ab@c.d");
}

TEST(EmailNotificationForm, AddressLists)
{
    const struct
    {
        const char* text;
        int several;
        int one;
    } cases[] = {
        {"", 1, 1},
        {"a@b.c", 1, 1},
        {"a@b.c;d@e.f", 1, 0},
        {"a@b.c;", 0, 0},  // nothing after the last separator
        {"x;a@b.c", 1, 1},  // the scan finds the second entry's at sign
        {"ab.c", 0, 0},
        {"a@bc", 0, 0},
        {"a.b@c", 0, 0},
        {"a@b.c;d@ef", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidAddressList(c.text, false), c.several) << c.text;
        EXPECT_EQ(IsValidAddressList(c.text, true), c.one) << c.text;
    }
}

TEST(EmailNotificationForm, ServerNames)
{
    const struct
    {
        const char* text;
        int valid;
    } cases[] = {
        {"", 0},
        {"10.0.0.1", 1},
        {"255.255.255.255", 1},
        {"10.0.1", 0},
        {"10.0.0.256", 0},
        {"10..0.1", 0},
        {"1.2.3.4.5", 1},
        {"1.2.3.4.999", 1},  // parts after the fourth are not checked
        {"-1.2.3.4", 1},
        {"99999999999.1.1.1", 0},
        {"mail.example-1.com", 1},
        {"smtp", 1},
        {"mail_server.com", 0},
        {"smtp server", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidServerName(c.text), c.valid) << c.text;
}

// Passes every e-mail check, so each case below is refused only because of its own change.
EmailNotificationMembers ValidMembers()
{
    EmailNotificationMembers m;
    m.m_nNotifyMode = kNotifyAfterEvery;
    m.m_strDelay = "5";
    m.m_strFrom = "agent@example.com";
    m.m_strTo = "admin@example.com;ops@example.com";
    m.smtpServer = "mail.example.com";
    return m;
}

TEST(EmailNotificationForm, ChecksInOrderWithMessageFocusAndIcon)
{
    using namespace uitext::ids;
    // A refusal names the message, the control to focus and the icon. Missing or out-of-range
    // values warn, and malformed ones are errors. A delay that is not a number is not refused at
    // all.
    const struct
    {
        const char* name;
        void (*change)(EmailNotificationMembers&);
        std::optional<PaneRefusal> refusal;
    } cases[] = {
        {"valid", [](EmailNotificationMembers&) {}, std::nullopt},
        {"delay 31", [](EmailNotificationMembers& m) { m.m_strDelay = "31"; },
         PaneRefusal {kEmailDelayRange, ctrl::kNotifyDelay, MsgIcon::kWarning}},
        {"delay -1", [](EmailNotificationMembers& m) { m.m_strDelay = "-1"; },
         PaneRefusal {kEmailDelayRange, ctrl::kNotifyDelay, MsgIcon::kWarning}},
        {"huge delay", [](EmailNotificationMembers& m) { m.m_strDelay = "99999999999"; },
         PaneRefusal {kEmailDelayRange, ctrl::kNotifyDelay, MsgIcon::kWarning}},
        {"delay text", [](EmailNotificationMembers& m) { m.m_strDelay = "soon"; }, std::nullopt},
        {"no To before no SMTP",
         [](EmailNotificationMembers& m) {
             // With both To and SMTP empty only the To refusal comes back, which shows To is
             // checked first.
             m.m_strTo.clear();
             m.smtpServer.clear();
         },
         PaneRefusal {kEmailToEmpty, ctrl::kEmailTo, MsgIcon::kWarning}},
        {"no SMTP", [](EmailNotificationMembers& m) { m.smtpServer.clear(); },
         PaneRefusal {kEmailSmtpEmpty, ctrl::kSmtpServer, MsgIcon::kWarning}},
        {"no auth server",
         [](EmailNotificationMembers& m) {
             m.requireAuthentication = 1;
             m.userName = "me";
         },
         PaneRefusal {kEmailAuthServerEmpty, ctrl::kAuthServer, MsgIcon::kWarning}},
        {"no user name",
         [](EmailNotificationMembers& m) {
             m.requireAuthentication = 1;
             m.authServer = "pop.example.com";
         },
         PaneRefusal {kEmailUserNameEmpty, ctrl::kAuthUserName, MsgIcon::kWarning}},
        {"two From", [](EmailNotificationMembers& m) { m.m_strFrom = "a@b.c;d@e.f"; },
         PaneRefusal {kEmailFromInvalid, ctrl::kEmailFrom, MsgIcon::kError}},
        {"To ends with separator", [](EmailNotificationMembers& m) { m.m_strTo = "a@b.c;"; },
         PaneRefusal {kEmailToInvalid, ctrl::kEmailTo, MsgIcon::kError}},
        {"bad Cc", [](EmailNotificationMembers& m) { m.m_strCc = "nobody"; },
         PaneRefusal {kEmailCcInvalid, ctrl::kEmailCc, MsgIcon::kError}},
        {"bad SMTP", [](EmailNotificationMembers& m) { m.smtpServer = "10.0.1"; },
         PaneRefusal {kEmailSmtpInvalid, ctrl::kSmtpServer, MsgIcon::kError}},
        {"bad auth server without authentication", [](EmailNotificationMembers& m) { m.authServer = "pop_3"; },
         PaneRefusal {kEmailAuthServerInvalid, ctrl::kAuthServer, MsgIcon::kError}},
        // Mode 0 skips the delay, To and SMTP checks, but not the address lists.
        {"mode 0",
         [](EmailNotificationMembers& m) {
             m.m_nNotifyMode = kDoNotNotify;
             m.m_strDelay = "99";
             m.m_strTo.clear();
             m.smtpServer = "bad server";
             m.requireAuthentication = 1;
         },
         std::nullopt},
        {"mode 0 bad From",
         [](EmailNotificationMembers& m) {
             m.m_nNotifyMode = kDoNotNotify;
             m.m_strFrom = "x";
         },
         PaneRefusal {kEmailFromInvalid, ctrl::kEmailFrom, MsgIcon::kError}},
    };
    for (const auto& c : cases) {
        EmailNotificationMembers m = ValidMembers();
        c.change(m);
        EXPECT_EQ(ValidateEmailNotification(m), c.refusal) << c.name;
    }
    // Validation with mode 0 also clears requireAuthentication, a side effect that a caller saving
    // afterwards would rely on.
    EmailNotificationMembers quiet = ValidMembers();
    quiet.m_nNotifyMode = kDoNotNotify;
    quiet.requireAuthentication = 1;
    ValidateEmailNotification(quiet);
    EXPECT_EQ(quiet.requireAuthentication, 0);
    // Every refusal has its text.
    for (const uint32_t id : {31u, 32u, 34u, 35u, 37u, 38u, 39u, 40u, 41u, 43u})
        EXPECT_NE(uitext::LoadString(id), nullptr) << id;
}

// Gives "<absent>" when the getter returns nonzero, which is how the save tests tell a cleared
// field from an empty one.
std::string Text(int32_t (IEmailNotification::*getter)(CInlineString*) const, const IEmailNotification& n)
{
    CInlineString text;
    return (n.*getter)(&text) == 0 ? text.GetText() : "<absent>";
}

TEST(EmailNotificationForm, LoadShowsTheProfileValues)
{
    Notification made;
    IEmailNotification& n = *made;
    const int32_t on = 1;
    n.SetEnable(&on);
    n.SetMessageFlowEnable(&on);
    n.SetMessageDelay(90);
    n.SetToEmailAddr("admin@example.com");
    n.SetSmtpServerAddress("mail.example.com");
    n.SetRequireAuthentication(1);
    const CInlineString user("me");
    n.SetUserName(&user);
    EmailNotificationMembers m;
    LoadEmailNotification(n, m);
    // The profile delay of 90 seconds shows as "1", so the form shows whole minutes and rounds
    // down.
    EXPECT_EQ(m.m_nNotifyMode, kNotifyAfterEvery);
    EXPECT_EQ(m.m_strDelay, "1");
    EXPECT_EQ(m.m_strTo, "admin@example.com");
    EXPECT_EQ(m.m_strFrom, "");
    EXPECT_EQ(m.userName, "me");
    EXPECT_EQ(m.requireAuthentication, 1);

    // Mode follows the two switches: flow off gives immediate notification, and enable off gives
    // no notification whatever flow is.
    const int32_t off = 0;
    n.SetMessageFlowEnable(&off);
    LoadEmailNotification(n, m);
    EXPECT_EQ(m.m_nNotifyMode, kNotifyImmediately);
    n.SetEnable(&off);
    LoadEmailNotification(n, m);
    EXPECT_EQ(m.m_nNotifyMode, kDoNotNotify);
}

TEST(EmailNotificationForm, SaveWritesEveryValueAndEmptyFieldsClearTheirs)
{
    Notification made;
    IEmailNotification& n = *made;
    const CInlineString old("old");
    n.SetAuthenticationServerAddress(&old);
    n.SetUserName(&old);
    n.SetUserPassword(&old);
    n.SetSubject(&old);

    // Saving "0" is expected to store 900 seconds, while "30" later stores 1800, which is minutes
    // times 60. The empty subject, and the auth server, user name and password left empty in
    // ValidMembers, clear the "old" values.
    EmailNotificationMembers m = ValidMembers();
    m.m_strDelay = "0";
    m.subject = "";
    SaveEmailNotification(m, n);
    int32_t enable = -1;
    int32_t flow = -1;
    EXPECT_EQ(n.GetEnable(&enable), 0);
    EXPECT_EQ(n.GetMessageFlowEnable(&flow), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(flow, 1);
    EXPECT_EQ(n.GetMessageDelay(), 900);
    EXPECT_STREQ(n.GetToEmailAddr(), "admin@example.com;ops@example.com");
    EXPECT_STREQ(n.GetSmtpServerAddress(), "mail.example.com");
    EXPECT_EQ(Text(&IEmailNotification::GetFromEmailAddr, n), "agent@example.com");
    EXPECT_EQ(Text(&IEmailNotification::GetCcEmailAddr, n), "<absent>");
    EXPECT_EQ(Text(&IEmailNotification::GetSubject, n), "<absent>");
    EXPECT_EQ(Text(&IEmailNotification::GetAuthenticationServerAddress, n), "<absent>");
    EXPECT_EQ(Text(&IEmailNotification::GetUserName, n), "<absent>");
    EXPECT_EQ(Text(&IEmailNotification::GetUserPassword, n), "<absent>");

    m.m_strDelay = "30";
    m.m_nNotifyMode = kNotifyImmediately;
    m.password = "secret";
    SaveEmailNotification(m, n);
    EXPECT_EQ(n.GetMessageDelay(), 1800);
    n.GetMessageFlowEnable(&flow);
    EXPECT_EQ(flow, 0);
    EXPECT_EQ(Text(&IEmailNotification::GetUserPassword, n), "secret");
}

TEST(EmailNotificationForm, TheSmtpServerIsStoredUpTo511Characters)
{
    Notification made;
    IEmailNotification& n = *made;
    EmailNotificationMembers m = ValidMembers();
    // The limit counts characters, not bytes: 510 letters and two two-byte characters make 512
    // characters, so one whole two-byte character is dropped.
    const struct
    {
        std::string typed;
        std::string stored;
    } cases[] = {
        {std::string(511, 'a'), std::string(511, 'a')},
        {std::string(600, 'a'), std::string(511, 'a')},
        // Mode 0 does not check the field: a character is kept whole or left out whole.
        {std::string(510, 'a') + "\xC3\xA9\xC3\xA9", std::string(510, 'a') + "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        m.smtpServer = c.typed;
        SaveEmailNotification(m, n);
        EXPECT_EQ(n.GetSmtpServerAddress(), c.stored) << c.typed.size();
    }
}

// With mode 0, a delay of 45 is outside the form's range and is not saved, leaving 600, while 3 is
// in range and is saved as 180 seconds. The flow switch is left as the profile had it.
TEST(EmailNotificationForm, ModeZeroKeepsTheFlowSwitchAndAnUncheckedDelay)
{
    Notification made;
    IEmailNotification& n = *made;
    const int32_t on = 1;
    n.SetMessageFlowEnable(&on);
    n.SetMessageDelay(600);
    EmailNotificationMembers m = ValidMembers();
    m.m_nNotifyMode = kDoNotNotify;
    m.m_strDelay = "45";
    SaveEmailNotification(m, n);
    int32_t enable = -1;
    int32_t flow = -1;
    n.GetEnable(&enable);
    n.GetMessageFlowEnable(&flow);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(flow, 1);
    EXPECT_EQ(n.GetMessageDelay(), 600);
    m.m_strDelay = "3";
    SaveEmailNotification(m, n);
    EXPECT_EQ(n.GetMessageDelay(), 180);
}

TEST(LogSettingsForm, ProfileValuesAsShown)
{
    // ShownSizeKB divides bytes by 1024, rounds down and raises the result to the given minimum:
    // 65535 bytes is 63 KB, shown as 64.
    EXPECT_EQ(ShownSizeKB(97 * 1024 + 512, 64), 97);
    EXPECT_EQ(ShownSizeKB(65535, 64), 64);
    EXPECT_EQ(ShownSizeKB(0, 64), 64);
    EXPECT_EQ(ShownSizeKB(131071, 128), 128);
    EXPECT_EQ(ShownSizeKB(131072, 128), 128);
    EXPECT_EQ(ShownSizeKB(262144, 128), 256);
    EXPECT_EQ(ShownSizeKB(4294967295u, 64), 4194303);
    EXPECT_EQ(ShownDays(0), 1);
    EXPECT_EQ(ShownDays(-3), 1);
    EXPECT_EQ(ShownDays(14), 14);
    EXPECT_EQ(SizeBytes(97), 97u * 1024);
    EXPECT_EQ(SizeBytes(1048576), 1073741824u);
}

TEST(LogSettingsForm, RangesAreCheckedSizesFirst)
{
    // kLogLimits lists each field with its bounds, and both bounds must pass.
    LogSettingsMembers good;
    for (const LogLimit& limit : kLogLimits)
        good.*limit.member = limit.minimum;
    EXPECT_EQ(CheckLogLimits(good), std::nullopt);
    for (const LogLimit& limit : kLogLimits)
        good.*limit.member = limit.maximum;
    EXPECT_EQ(CheckLogLimits(good), std::nullopt);

    const struct
    {
        int32_t LogSettingsMembers::*member;
        int32_t value;
        uint32_t stringId;
        int focus;
    } cases[] = {
        {&LogSettingsMembers::m_nSecurityLogSizeKB, 63, 5, ctrl::kSecurityLogSize},
        {&LogSettingsMembers::m_nSecurityLogSizeKB, 1048577, 5, ctrl::kSecurityLogSize},
        {&LogSettingsMembers::m_nSystemLogSizeKB, 0, 6, ctrl::kSystemLogSize},
        {&LogSettingsMembers::m_nTrafficLogSizeKB, -1, 7, ctrl::kTrafficLogSize},
        {&LogSettingsMembers::m_nPacketLogSizeKB, 127, 8, ctrl::kPacketLogSize},
        {&LogSettingsMembers::m_nSecurityLogDays, 0, 9, ctrl::kSecurityLogDays},
        {&LogSettingsMembers::m_nSystemLogDays, 65537, 10, ctrl::kSystemLogDays},
        {&LogSettingsMembers::m_nTrafficLogDays, 0, 11, ctrl::kTrafficLogDays},
        {&LogSettingsMembers::m_nPacketLogDays, 0, 12, ctrl::kPacketLogDays},
    };
    for (const auto& c : cases) {
        LogSettingsMembers m = good;
        m.*c.member = c.value;
        EXPECT_EQ(CheckLogLimits(m), (PaneRefusal {c.stringId, c.focus, MsgIcon::kError})) << c.stringId;
        EXPECT_NE(uitext::LoadString(c.stringId), nullptr);
    }
    // Only the first in the check order is reported.
    LogSettingsMembers two = good;
    two.m_nSecurityLogDays = 0;
    two.m_nPacketLogSizeKB = 1;
    EXPECT_EQ(CheckLogLimits(two)->stringId, 8u);
}

TEST(SecurityOptionsForm, AutoBlockPeriodRange)
{
    const struct
    {
        const char* text;
        std::optional<int32_t> seconds;
    } cases[] = {
        {"", std::nullopt},      {"0", std::nullopt},    {"1000000", std::nullopt}, {"99999999999", std::nullopt},
        {"999999", 999999},      {"1", 1},               {"0060", 60},
    };
    // A refused period leaves seconds at -1, so the output is written only on success. Accepted
    // periods run from 1 to 999999 and must be a whole number.
    for (const auto& c : cases) {
        int32_t seconds = -1;
        const auto refusal = CheckAutoBlockPeriod(c.text, seconds);
        if (c.seconds) {
            EXPECT_EQ(refusal, std::nullopt) << c.text;
            EXPECT_EQ(seconds, *c.seconds) << c.text;
        } else {
            EXPECT_EQ(refusal, (PaneRefusal {67, ctrl::kAutoBlockPeriod, MsgIcon::kError})) << c.text;
            EXPECT_EQ(seconds, -1) << c.text;
        }
    }
}

TEST(NetNeighborhoodForm, DescriptionOfEachCombination)
{
    // Each on/off combination of the two flags has its own text id.
    EXPECT_EQ(SharingDescriptionId(1, 1), 78u);
    EXPECT_EQ(SharingDescriptionId(1, 0), 76u);
    EXPECT_EQ(SharingDescriptionId(0, 1), 77u);
    EXPECT_EQ(SharingDescriptionId(0, 0), 79u);
    const std::string shareOnly = uitext::LoadString(77);
    EXPECT_EQ(shareOnly.substr(shareOnly.size() - 2), " \n");
}

}  // namespace
