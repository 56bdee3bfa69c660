/*
 * Exercises the email notification object: an Enable flag plus flow-control, content and server
 * groups, each written as a child element. Even a new object exports MessageDelay 900 and empty
 * ToEmailAddr and SmtpServerAddress. The tests cover getters on absent values, setters, import
 * failures that reset to the new-object export, string reads that fail part way, copies, keeping
 * the password out of Dump and trace, export failures and the factory functions.
 */
#include "EmailNotification.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// What a new or reset object exports: all three child elements always appear, even though nothing
// was set.
const char* const kNewExport =
    "<EmailNotification><MessageFlowControl MessageDelay=\"900\"/><EmailContentConfig ToEmailAddr=\"\"/>"
    "<EmailServerConfig SmtpServerAddress=\"\"/></EmailNotification>";

// Every field is set here, and CcEmailAddr is an empty string to show that an empty value is kept
// as present.
const char* const kFull =
    "<EmailNotification Enable=\"1\"><MessageFlowControl MessageFlowEnable=\"0\" MessageDelay=\"60\"/>"
    "<EmailContentConfig Subject=\"alert\" FromEmailAddr=\"agent@example.org\" ToEmailAddr=\"admin@example.org\" "
    "CcEmailAddr=\"\"/><EmailServerConfig SmtpServerAddress=\"smtp.example.org\" RequireAuthentication=\"1\" "
    "AuthenticationServerAddress=\"pop.example.org\" UserName=\"mailer\" UserPassword=\"s3cret-pw\"/>"
    "</EmailNotification>";

TEST(EmailNotification, NewObject)
{
    CEmailNotification notification;
    EXPECT_EQ(ExportText(notification), kNewExport);
    int32_t value = 7;
    EXPECT_EQ(notification.GetEnable(&value), -1);
    // Unlike the seal getters, GetEnable and GetMessageFlowEnable return -1 for an absent value
    // but still write their defaults, 0 and 1.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(notification.GetMessageFlowEnable(&value), -1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(notification.GetMessageDelay(), 900);
    EXPECT_EQ(notification.GetRequireAuthentication(), 0);
    CInlineString text("kept");
    // An absent string returns -2 and empties the out string instead of leaving "kept".
    EXPECT_EQ(notification.GetSubject(&text), -2);
    EXPECT_EQ(Text(text), "");
    // Dump writes "none" for absent strings and nothing for the present but empty ToEmailAddr and
    // SmtpServerAddress. For an absent flow enable it writes nothing after the tab.
    EXPECT_EQ(Text(notification.Dump()),
              "\n==============EmailNotification Dump==========\nEnable: FALSE\nMessageFlowcontrolEnable:\t"
              "\nMessageDelay:   none\nSubject:   none\nFromEmailAddr:   none\nToEmailAddr:   \nCcEmailAddr:   none"
              "\nSmtpServerAddress:   \nRequireAuthentication:   FALSE\nAuthenticationServerAddress:   none"
              "\nUserName:   none\nUserPassword:   none\n");
}

TEST(EmailNotification, RoundTripsAndDump)
{
    ExpectRoundTrip<CEmailNotification>(kFull);
    // A flow-control element without attributes makes MessageFlowEnable present with 1.
    CEmailNotification notification;
    // Empty content and server elements still export the empty ToEmailAddr and SmtpServerAddress
    // defaults.
    ImportText(notification,
               "<EmailNotification><MessageFlowControl/><EmailContentConfig/><EmailServerConfig/></EmailNotification>");
    EXPECT_EQ(ExportText(notification),
              "<EmailNotification><MessageFlowControl MessageFlowEnable=\"1\" MessageDelay=\"900\"/>"
              "<EmailContentConfig ToEmailAddr=\"\"/><EmailServerConfig SmtpServerAddress=\"\"/></EmailNotification>");
    ImportText(notification, kFull);
    // Dump masks the password with eight asterisks, which does not match its length.
    EXPECT_EQ(Text(notification.Dump()),
              "\n==============EmailNotification Dump==========\nEnable: TRUE\nMessageFlowcontrolEnable:\tFALSE"
              "\nMessageDelay:   60\nSubject:   alert\nFromEmailAddr:   agent@example.org"
              "\nToEmailAddr:   admin@example.org\nCcEmailAddr:   \nSmtpServerAddress:   smtp.example.org"
              "\nRequireAuthentication:   TRUE\nAuthenticationServerAddress:   pop.example.org\nUserName:   mailer"
              "\nUserPassword:   ********\n");
}

TEST(EmailNotification, Setters)
{
    CEmailNotification notification;
    const CInlineString empty;
    // An empty subject is present and exports as Subject="".
    notification.SetSubject(&empty);
    notification.SetRequireAuthentication(1);
    // The delay is stored as an unsigned 32-bit value, so -3 exports as 4294967293 (2^32 − 3).
    notification.SetMessageDelay(-3);
    notification.SetToEmailAddr("to@example.org");
    EXPECT_STREQ(notification.GetToEmailAddr(), "to@example.org");
    EXPECT_EQ(notification.GetRequireAuthentication(), 1);
    EXPECT_EQ(ExportText(notification),
              "<EmailNotification><MessageFlowControl MessageDelay=\"4294967293\"/>"
              "<EmailContentConfig Subject=\"\" ToEmailAddr=\"to@example.org\"/>"
              "<EmailServerConfig SmtpServerAddress=\"\" RequireAuthentication=\"1\"/></EmailNotification>");
    const int32_t off = 0;
    notification.SetMessageFlowEnable(&off);
    // Clearing the flow enable makes it absent again, so the getter returns -1 and writes the
    // default 1.
    notification.SetMessageFlowEnable(nullptr);
    int32_t value = 9;
    EXPECT_EQ(notification.GetMessageFlowEnable(&value), -1);
    EXPECT_EQ(value, 1);
    notification.SetSubject(nullptr);
    // A null ToEmailAddr falls back to the exported empty string. A RequireAuthentication of 0
    // stays exported because it was set.
    notification.SetToEmailAddr(nullptr);
    notification.SetMessageDelay(900);
    notification.SetRequireAuthentication(0);
    EXPECT_EQ(ExportText(notification),
              "<EmailNotification><MessageFlowControl MessageDelay=\"900\"/><EmailContentConfig ToEmailAddr=\"\"/>"
              "<EmailServerConfig SmtpServerAddress=\"\" RequireAuthentication=\"0\"/></EmailNotification>");
}

TEST(EmailNotification, NullOutPointersThrow)
{
    const CEmailNotification notification;
    struct Case
    {
        // The getters are called through pointers to members of the interface, so each call is a
        // virtual call on the const object.
        int32_t (IEmailNotification::*get)(CInlineString*) const;
        const char* message;
    } const cases[] = {
        {&IEmailNotification::GetSubject, "Subject pointer is NULL!"},
        {&IEmailNotification::GetFromEmailAddr, "FromEmailAddr pointer is NULL!"},
        {&IEmailNotification::GetCcEmailAddr, "CcEmailAddr pointer is NULL!"},
        {&IEmailNotification::GetAuthenticationServerAddress, "AuthenticationServerAddress pointer is NULL!"},
        {&IEmailNotification::GetUserName, "UserName pointer is NULL!"},
        {&IEmailNotification::GetUserPassword, "UserPassword pointer is NULL!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { (notification.*c.get)(nullptr); }), c.message);
    // Both flag getters share one message for a null out pointer, while each string getter names
    // its own field.
    EXPECT_EQ(MessageOf([&] { notification.GetEnable(nullptr); }), "Invalid paramter (NULL)");
    EXPECT_EQ(MessageOf([&] { notification.GetMessageFlowEnable(nullptr); }), "Invalid paramter (NULL)");
}

// Each case first imports kFull so that the reset is visible. A missing child element fails in the
// same way as a bad value.
TEST(EmailNotification, ImportFailuresThatReset)
{
    const std::string children =
        "<MessageFlowControl/><EmailContentConfig Subject=\"s\"/><EmailServerConfig/>";
    struct Case
    {
        std::string xml;
        const char* message;
    } const cases[] = {
        {"<EmailNotification Enable=\"yes\">" + children + "</EmailNotification>",
         "import action faild due to bad enable value in the profile"},
        {"<EmailNotification Enable=\"\">" + children + "</EmailNotification>",
         "import action faild due to bad enable value in the profile"},
        {"<EmailNotification Enable=\"1\"><EmailContentConfig/><EmailServerConfig/></EmailNotification>",
         "import action faild due to bad EmailFlowControl value in the profile"},
        {"<EmailNotification><MessageFlowControl MessageFlowEnable=\"x\"/><EmailContentConfig/><EmailServerConfig/>"
         "</EmailNotification>",
         "import action faild due to bad MessageFlowEnable value in the profile"},
        {"<EmailNotification><MessageFlowControl MessageDelay=\"\"/><EmailContentConfig/><EmailServerConfig/>"
         "</EmailNotification>",
         "import action faild due to bad MessageDelay value in the profile"},
        {"<EmailNotification Enable=\"1\"><MessageFlowControl/><EmailServerConfig/></EmailNotification>",
         "import action faild due to bad EmailContentConfig value in the profile"},
        {"<EmailNotification Enable=\"1\"><MessageFlowControl/><EmailContentConfig Subject=\"s\"/>"
         "</EmailNotification>",
         "import action faild due to bad EmailServerConfig value in the profile"},
        {"<EmailNotification>" + std::string("<MessageFlowControl/><EmailContentConfig Subject=\"s\"/>") +
             "<EmailServerConfig RequireAuthentication=\"-1\"/></EmailNotification>",
         "import action faild due to bad RequireAuthentication value in the profile"},
    };
    for (const Case& c : cases)
    {
        CEmailNotification notification;
        ImportText(notification, kFull);
        // Catch returns a record, empty when nothing is thrown, that holds the message and the
        // source file name of the exception.
        const auto thrown = Catch([&] { ImportText(notification, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "EmailNotification.cpp");
        EXPECT_EQ(ExportText(notification), kNewExport) << c.xml;
    }
}

// The second read of each string fails (see the note on the failing read). Enable and the delay of
// 60 were read before the failure and survive, and every handle is closed.
TEST(EmailNotification, FailedTextReadsKeepWhatWasRead)
{
    struct Case
    {
        const char* attribute;
        const char* message;
    } const cases[] = {
        {"Subject", "get EmailContentConfig attribute Subject failed"},
        {"FromEmailAddr", "get EmailContentConfig attribute FromEmailAddr failed"},
        {"ToEmailAddr", "get EmailContentConfig attribute ToEmailAddr failed"},
        {"CcEmailAddr", "get EmailContentConfig attribute CcEmailAddr failed"},
        {"SmtpServerAddress", "get EmailServerConfig attribute failed"},
        {"AuthenticationServerAddress", "get EmailServerConfig attribute failed"},
        {"UserName", "get EmailServerConfig attribute failed"},
        {"UserPassword", "get EmailServerConfig attribute failed"},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kGetAttribute, c.attribute, -1, 1);  // the read after the size
        CEmailNotification notification;
        EXPECT_EQ(MessageOf([&] { notification.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(dm.OpenHandles(), 0);
        int32_t enable = 0;
        EXPECT_EQ(notification.GetEnable(&enable), 0) << c.attribute;
        EXPECT_EQ(notification.GetMessageDelay(), 60);
    }
    // A missing attribute is no failure.
    CEmailNotification notification;
    // Attributes missing from the elements are not errors. Enable stays absent, and the getter
    // writes 0 and returns -1.
    ImportText(notification, "<EmailNotification><MessageFlowControl/><EmailContentConfig/>"
                             "<EmailServerConfig/></EmailNotification>");
    int32_t enable = 5;
    EXPECT_EQ(notification.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 0);
}

TEST(EmailNotification, Copies)
{
    CEmailNotification notification;
    ImportText(notification, kFull);
    CEmailNotification copy;
    copy.ImportFromConfig(&notification);
    EXPECT_EQ(ExportText(copy), kFull);
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(ExportText(copy), kFull);
    // Unlike the seal and the list, a null source throws here but leaves the copy as it was.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "import failed due to bad point");
    EXPECT_EQ(ExportText(copy), kFull);

    // Values the source lacks stay absent in the copy: a default object copies to a default object, and
    // a present 0 stays present.
    const CEmailNotification fresh;
    // Copying a default object makes the copy export and dump exactly like a new object, so fields
    // that were set in kFull are cleared.
    copy.ImportFromConfig(&fresh);
    EXPECT_EQ(ExportText(copy), ExportText(fresh));
    EXPECT_EQ(Text(copy.Dump()), Text(fresh.Dump()));
    CEmailNotification zeros;
    const int32_t zero = 0;
    zeros.SetEnable(&zero);
    zeros.SetMessageFlowEnable(&zero);
    zeros.SetRequireAuthentication(0);
    // Zeros that are present in the source are copied as present and exported, not dropped.
    copy.ImportFromConfig(&zeros);
    EXPECT_EQ(ExportText(copy),
              "<EmailNotification Enable=\"0\"><MessageFlowControl MessageFlowEnable=\"0\" MessageDelay=\"900\"/>"
              "<EmailContentConfig ToEmailAddr=\"\"/><EmailServerConfig SmtpServerAddress=\"\" "
              "RequireAuthentication=\"0\"/></EmailNotification>");
}

TEST(EmailNotification, PasswordStaysOutOfDumpTraceAndMessages)
{
    TraceCapture trace;
    CEmailNotification notification;
    ImportText(notification, kFull);
    // The getter still returns the password, but Dump never contains it.
    EXPECT_EQ(Text(notification.Dump()).find("s3cret-pw"), std::string::npos);
    CInlineString password;
    EXPECT_EQ(notification.GetUserPassword(&password), 0);
    EXPECT_EQ(Text(password), "s3cret-pw");

    DmPtr real = NewDocument();
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kSetAttribute, "UserPassword", -1);
    // The password write fails, and the checks that follow make sure no trace line repeats the
    // password.
    EXPECT_EQ(MessageOf([&] { notification.ExportToDm(&dm, DM_ROOT_HANDLE); }),
              "set emailServerConfig attribute failed");
    for (const std::string& line : trace.Lines())
        EXPECT_EQ(line.find("s3cret-pw"), std::string::npos);
}

TEST(EmailNotification, ExportFailuresLeaveItUnchanged)
{
    CEmailNotification notification;
    ImportText(notification, kFull);
    // Each entry makes one create or write call fail and names the message that failure must
    // raise. Within each group the attribute writes share one message.
    ExpectExportFailures(
        notification,
        {
            FailingCall{Op::kCreateElement, "EmailNotification", "create email notification element failed"},
            FailingCall{Op::kSetAttribute, "Enable", "set EmailNotification Enable attribute failed"},
            FailingCall{Op::kCreateElement, "MessageFlowControl", "create email MessageFlowControl element failed"},
            FailingCall{Op::kSetAttribute, "MessageFlowEnable", "set email MessageFlowControl attribute failed"},
            FailingCall{Op::kSetAttribute, "MessageDelay", "set email MessageFlowControl attribute failed"},
            FailingCall{Op::kCreateElement, "EmailContentConfig", "create emailContentConfig element failed"},
            FailingCall{Op::kSetAttribute, "Subject", "set emailContentConfig attribute failed"},
            FailingCall{Op::kSetAttribute, "ToEmailAddr", "set emailContentConfig attribute failed"},
            FailingCall{Op::kSetAttribute, "CcEmailAddr", "set emailContentConfig attribute failed"},
            FailingCall{Op::kCreateElement, "EmailServerConfig", "create emailServerConfig element failed"},
            FailingCall{Op::kSetAttribute, "SmtpServerAddress", "set emailServerConfig attribute failed"},
            FailingCall{Op::kSetAttribute, "RequireAuthentication", "set emailServerConfig attribute failed"},
            FailingCall{Op::kSetAttribute, "UserName", "set emailServerConfig attribute failed"},
        });
}

TEST(EmailNotification, FactoryFunctions)
{
    // The factory returns a new object. CreateNew makes another new object that the caller owns,
    // and the delete function accepts nullptr.
    IEmailNotification* notification = CreateEmailNotification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(ExportText(*notification), kNewExport);
    std::unique_ptr<IEmailNotification> fresh(notification->CreateNew());
    EXPECT_EQ(ExportText(*fresh), kNewExport);
    DeleteEmailNotification(notification);
    DeleteEmailNotification(nullptr);
}

}  // namespace
