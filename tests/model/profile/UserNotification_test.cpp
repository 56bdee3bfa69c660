/*
 * Checks CUserNotification, whose seven attributes are each either absent or set. A getter on an
 * absent value returns -2 and leaves its out-parameter untouched. Absent values are neither
 * written nor dumped, and passing null to a setter makes a value absent again. An import failure
 * either resets everything and throws, or silently leaves one value absent, depending on the code
 * the failed read returns. Integers are written as unsigned text and read back into signed 32-bit
 * storage, as the 4294967295 case shows.
 */
#include "UserNotification.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Sets every attribute, with both text attributes non-empty, so round trips and failure tests
// cover all seven.
const char* const kFull =
    "<UserNotification Enable=\"1\" Sound=\"0\" FlashingTrayIcon=\"1\" NotifyLocalAppBlocking=\"0\" "
    "LocalAppBlockingAdditionalText=\"blocked\" NotifySecurityEvent=\"1\" SecurityEventAdditonalText=\"event\"/>";

TEST(UserNotification, NewObject)
{
    CUserNotification notification;
    int32_t value = 5;
    CInlineString text("kept");
    // -2 marks an absent value, and value and text keep 5 and "kept" through all four calls.
    EXPECT_EQ(notification.GetEnable(&value), -2);
    EXPECT_EQ(notification.GetFlashingTrayIcon(&value), -2);
    EXPECT_EQ(notification.GetNotifySecurityEvent(&value), -2);
    EXPECT_EQ(notification.GetSecurityEventAdditonalText(&text), -2);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(Text(text), "kept");
    EXPECT_EQ(ExportText(notification), "<UserNotification/>");
    // Dump lists every attribute and prints "not set" for each absent one.
    EXPECT_EQ(Text(notification.Dump()),
              "\n==============CUserNotification element dump==========\nEnable:  not set\nSound:    not set"
              "\nFlashingTrayIcon:  not set\nNotifyLocalAppBlocking:  not set "
              "\nLocalAppBlockingAdditionalText: not set\nNotifySecurityEvent: not set"
              "\nSecurityEventAdditonalText: not set");
}

TEST(UserNotification, RoundTripsCopiesAndDump)
{
    ExpectRoundTrip<CUserNotification>(kFull);
    ExpectRoundTrip<CUserNotification>("<UserNotification FlashingTrayIcon=\"1\"/>");
    // An empty text is present but not written.
    ExpectRoundTrip<CUserNotification>("<UserNotification Sound=\"1\" LocalAppBlockingAdditionalText=\"\"/>",
                                       "<UserNotification Sound=\"1\"/>");
    CUserNotification notification;
    // 4294967295 fills 32 bits, so it reads in as -1; the empty text still counts as present.
    ImportText(notification, "<UserNotification Enable=\"4294967295\" NotifySecurityEvent=\"4294967295\" "
                             "SecurityEventAdditonalText=\"\"/>");
    // Dump prints Enable as signed (-1) but NotifySecurityEvent as unsigned (4294967295), and
    // prints the present but empty text as an empty value instead of "not set".
    EXPECT_EQ(Text(notification.Dump()),
              "\n==============CUserNotification element dump==========\nEnable: -1\nSound:    not set"
              "\nFlashingTrayIcon:  not set\nNotifyLocalAppBlocking:  not set "
              "\nLocalAppBlockingAdditionalText: not set\nNotifySecurityEvent: 4294967295"
              "\nSecurityEventAdditonalText: ");
    CInlineString text("kept");
    // The copy keeps the empty text as present: its getter returns 0 and clears "kept".
    EXPECT_EQ(CopyOf<CUserNotification>(static_cast<const IUserNotification&>(notification))
                  ->GetSecurityEventAdditonalText(&text),
              0);
    EXPECT_EQ(Text(text), "");
}

TEST(UserNotification, SettersWithNullKeepTheValueAbsent)
{
    CUserNotification notification;
    const int32_t zero = 0;
    notification.SetSound(&zero);
    // A null argument makes Sound absent again, even though it had just been set to zero.
    notification.SetSound(nullptr);
    int32_t value = 5;
    EXPECT_EQ(notification.GetSound(&value), -2);
    const CInlineString text("hello");
    notification.SetLocalAppBlockingAdditionalText(&text);
    EXPECT_EQ(ExportText(notification), "<UserNotification LocalAppBlockingAdditionalText=\"hello\"/>");
    // Setting the text to null removes it from the next export.
    notification.SetLocalAppBlockingAdditionalText(nullptr);
    EXPECT_EQ(ExportText(notification), "<UserNotification/>");
}

TEST(UserNotification, BadValuesResetAndThrow)
{
    // For every attribute, failing its read with -104 or -108 must throw a bad-value error raised
    // in UserNotification.cpp.
    for (const char* attribute : {"Enable", "Sound", "FlashingTrayIcon", "NotifyLocalAppBlocking",
                                  "LocalAppBlockingAdditionalText", "NotifySecurityEvent",
                                  "SecurityEventAdditonalText"})
    {
        for (const int32_t code : {-104, -108})
        {
            DmPtr real = Parse(kFull);
            FailingDataMan dm(real.get());
            dm.FailOn(Op::kGetAttribute, attribute, code);
            CUserNotification notification;
            const auto thrown = Catch([&] { notification.ImportFromDm(&dm, DM_ROOT_HANDLE); });
            ASSERT_TRUE(thrown) << attribute;
            EXPECT_EQ(thrown->message,
                      std::string("get <UserNotification> attribute ") + attribute + " failed due to bad value");
            EXPECT_EQ(thrown->file, "UserNotification.cpp");
            // The whole object ends up reset, including the values read before the failing
            // attribute.
            EXPECT_EQ(ExportText(notification), "<UserNotification/>");
        }
    }
    // Any other failure leaves the value absent.
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "Sound", -1);
    // Sound and the security-event text fail with -1: import goes on, and only those two are
    // missing from the export.
    dm.FailOn(Op::kGetAttribute, "SecurityEventAdditonalText", -1, 1);
    CUserNotification notification;
    notification.ImportFromDm(&dm, DM_ROOT_HANDLE);
    EXPECT_EQ(ExportText(notification),
              "<UserNotification Enable=\"1\" FlashingTrayIcon=\"1\" NotifyLocalAppBlocking=\"0\" "
              "LocalAppBlockingAdditionalText=\"blocked\" NotifySecurityEvent=\"1\"/>");
}

TEST(UserNotification, ExportFailuresLeaveItUnchanged)
{
    CUserNotification notification;
    ImportText(notification, kFull);
    // Each listed creation or attribute write fails in turn and must throw the message shown; the
    // last write throws "AdditionalText" in its message.
    ExpectExportFailures(
        notification,
        {
            FailingCall{Op::kCreateElement, "UserNotification", "Create UserNotification element failed"},
            FailingCall{Op::kSetAttribute, "Enable", "set Enable attribute failed"},
            FailingCall{Op::kSetAttribute, "Sound", "set Sound attribute failed"},
            FailingCall{Op::kSetAttribute, "FlashingTrayIcon", "set FlashingTrayIcon attribute failed"},
            FailingCall{Op::kSetAttribute, "NotifyLocalAppBlocking", "set NotifyLocalAppBlocking attribute failed"},
            FailingCall{Op::kSetAttribute, "LocalAppBlockingAdditionalText",
                        "set LocalAppBlockingAdditionalText attribute failed"},
            FailingCall{Op::kSetAttribute, "NotifySecurityEvent", "set NotifySecurityEvent attribute failed"},
            FailingCall{Op::kSetAttribute, "SecurityEventAdditonalText", "set AdditionalText attribute failed"},
        });
}

TEST(UserNotification, CopyOfNullLeavesItReset)
{
    CUserNotification notification;
    ImportText(notification, kFull);
    // Importing from itself leaves every value as it was.
    notification.ImportFromConfig(&notification);
    EXPECT_EQ(ExportText(notification), kFull);
    // A null source does not throw; it resets every value, so the export is empty.
    notification.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(notification), "<UserNotification/>");
}

}  // namespace
