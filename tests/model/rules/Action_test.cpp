/*
 * Tests CAction, whose eight integer attributes can each be present or absent. A table of getter
 * and setter member pointers drives the same checks over every attribute. Those checks cover the
 * default a getter stores while an attribute is absent, and reset on a bad imported value. Further
 * tests cover round trips through text, the packet-process codes and their text form, copies that
 * keep absence, and export failures that leave the action unchanged.
 */
#include "Action.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Every attribute is set here. Notification="7" shows that values other than 0 and 1 are kept.
const char* const kFull =
    "<Action Enable=\"0\" Alert=\"1\" LogEvent=\"1\" LogRawTraffic=\"0\" PacketProcess=\"ASK\" "
    "EnableConfirmOnceButton=\"1\" Notification=\"7\" EnableNotificationOnceButton=\"0\"/>";

using Getter = int32_t (IAction::*)(int32_t*) const;
using Setter = void (IAction::*)(int32_t);

// One row per attribute, used by the table-driven tests below.
struct Value
{
    Getter get;
    Setter set;
    // The value the getter writes to its output while the attribute is absent.
    int32_t heldWhileAbsent;
    // The message thrown when the getter is given a null output pointer.
    const char* nullMessage;
    const char* attribute;
    const char* badValue;  // the import's message for -104 and -108
};

// Enable's absent default is 1 and every other attribute's is 0. This matches the new-action dump
// below, where Enable is TRUE.
const Value kValues[] = {
    {&IAction::GetEnable, &IAction::SetEnable, 1, "get enalbe failed", "Enable",
     "import action faild due to bad enable value in the profile"},
    {&IAction::GetAlert, &IAction::SetAlert, 0, "get alert failed", "Alert",
     "import action faild due to bad alert value in the profile"},
    {&IAction::GetLogEvent, &IAction::SetLogEvent, 0, "get logevent failed", "LogEvent",
     "import action faild due to bad logevent value in the profile"},
    {&IAction::GetLogRawTraffic, &IAction::SetLogRawTraffic, 0, "get lograwtraffic failed", "LogRawTraffic",
     "import action faild due to bad lograwtraffic value in the profile"},
    {&IAction::GetPacketProcess, &IAction::SetPacketProcess, 0, "get packet processing failed", "PacketProcess",
     "import action faild due to bad action type value in the profile"},
    {&IAction::GetEnableConfirmOnceButton, &IAction::SetEnableConfirmOnceButton, 0,
     "get enableconfirmoncebutton failed", "EnableConfirmOnceButton",
     "import action faild due to bad enableconfirmoncebutton value in the profile"},
    {&IAction::GetNotification, &IAction::SetNotification, 0, "get notification failed", "Notification",
     "import action faild due to bad notification value in the profile"},
    {&IAction::GetEnableNotificationOnceButton, &IAction::SetEnableNotificationOnceButton, 0,
     "get enablenotificationoncebutton failed", "EnableNotificationOnceButton",
     "import action faild due to bad enablenotificationoncebutton value in the profile"},
};

// While an attribute is absent, its getter returns -2 but still overwrites the output with the
// default. After a set it returns 0 and the value, and Reset makes it absent again.
TEST(Action, GettersStoreTheDefaultWhileAbsent)
{
    for (const Value& v : kValues)
    {
        SCOPED_TRACE(v.attribute);
        CAction action;
        const IAction& read = action;
        // 55 is no default in the table, so the check below shows that the getter wrote the
        // default.
        int32_t out = 55;
        EXPECT_EQ((read.*v.get)(&out), -2);
        EXPECT_EQ(out, v.heldWhileAbsent);
        const auto thrown = Catch([&] { (read.*v.get)(nullptr); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, v.nullMessage);
        EXPECT_EQ(thrown->file, "Action.cpp");

        (action.*v.set)(3);
        EXPECT_EQ((read.*v.get)(&out), 0);
        EXPECT_EQ(out, 3);
        action.Reset();
        EXPECT_EQ((read.*v.get)(&out), -2);
        EXPECT_EQ(out, v.heldWhileAbsent);
    }
}

// A new action writes no attributes, yet its dump shows the defaults, with packet processing PASS.
TEST(Action, NewActionWritesNoAttributes)
{
    CAction action;
    EXPECT_EQ(ExportText(action), "<Action/>");
    EXPECT_EQ(Text(action.Dump()),
              "\nAction attribute dump:\nEnable: TRUE\nAlert: FALSE\nEnableConfirmOnceButton: FALSE"
              "\nEnableNotificationOnceButton: FALSE\nlogEvent: FALSE\nLogRawTraffic: FALSE\nNotification: FALSE"
              "\nPacket Processing: PASS\n");
}

TEST(Action, RoundTrips)
{
    ExpectRoundTrip<CAction>(kFull);
    ExpectRoundTrip<CAction>("<Action/>");
    // Each of the four packet-process texts survives import and export.
    for (const char* code : {"PASS", "DROP", "DENY", "ASK"})
        ExpectRoundTrip<CAction>(std::string("<Action PacketProcess=\"") + code + "\"/>");
    // Attributes come out in the element's own order, and a negative value survives.
    ExpectRoundTrip<CAction>("<Action Notification=\"1\" Enable=\"4294967295\"/>",
                             "<Action Enable=\"4294967295\" Notification=\"1\"/>");
}

// Setters mark attributes present. A copy keeps the other attributes absent, and a self-import
// changes nothing.
TEST(Action, SettersMarkPresentAndCopiesKeepAbsence)
{
    CAction action;
    action.SetLogRawTraffic(1);
    action.SetPacketProcess(PACKET_PROCESS_DENY);
    EXPECT_EQ(ExportText(action), "<Action LogRawTraffic=\"1\" PacketProcess=\"DENY\"/>");
    // The DENY code dumps as REJECT.
    EXPECT_NE(Text(action.Dump()).find("\nLogRawTraffic: TRUE\nNotification: FALSE\nPacket Processing: REJECT\n"),
              std::string::npos);

    const auto copy = CopyOf<CAction>(static_cast<const IAction&>(action));
    EXPECT_EQ(ExportText(*copy), "<Action LogRawTraffic=\"1\" PacketProcess=\"DENY\"/>");
    copy->ImportFromConfig(copy.get());
    EXPECT_EQ(ExportText(*copy), "<Action LogRawTraffic=\"1\" PacketProcess=\"DENY\"/>");

    // A NULL source changes nothing.
    EXPECT_EQ(MessageOf([&] { action.ImportFromConfig(nullptr); }), "import failed due to bad point");
    EXPECT_EQ(ExportText(action), "<Action LogRawTraffic=\"1\" PacketProcess=\"DENY\"/>");
}

// Codes 4, -1 and INT32_MIN are rejected with a throw, and the earlier DROP value stays held.
TEST(Action, PacketProcessTakesOnlyTheFourCodes)
{
    CAction action;
    action.SetPacketProcess(PACKET_PROCESS_DROP);
    for (int32_t code : {4, -1, INT32_MIN})
        EXPECT_EQ(MessageOf([&] { action.SetPacketProcess(code); }), "set packet processing failed") << code;
    int32_t held = -1;
    EXPECT_EQ(action.GetPacketProcess(&held), 0);
    EXPECT_EQ(held, PACKET_PROCESS_DROP);
}

// For every integer attribute, the values "x", "" and "-1" make import throw that attribute's
// message and reset the whole action.
TEST(Action, BadValuesResetAndThrowTheirMessage)
{
    for (const Value& v : kValues)
    {
        const std::string attribute = v.attribute;
        if (attribute == "PacketProcess")
            continue;  // a text: see PacketProcessImport
        for (const char* bad : {"x", "", "-1"})
        {
            // A value read before the bad one goes with the reset.
            const std::string xml = std::string("<Action ") + (attribute == "Enable" ? "Alert" : "Enable") +
                                    "=\"0\" " + attribute + "=\"" + bad + "\"/>";
            SCOPED_TRACE(xml);
            CAction action;
            const auto thrown = Catch([&] { ImportText(action, xml); });
            ASSERT_TRUE(thrown);
            EXPECT_EQ(thrown->message, v.badValue);
            EXPECT_EQ(ExportText(action), "<Action/>");
        }
    }
}

// Packet processing is read as text, and its failures behave differently from the integer
// attributes.
TEST(Action, PacketProcessImport)
{
    // An unknown text throws without a reset: the values read before it stay.
    CAction action;
    EXPECT_EQ(MessageOf([&] {
                  // "pass" does not match the upper-case code text. Import stops there: Enable and
                  // LogRawTraffic are kept, and Notification after it is never read. The message
                  // lacks the word "value" used for data-manager failures.
                  ImportText(action, "<Action Enable=\"0\" LogRawTraffic=\"1\" PacketProcess=\"pass\" Notification=\"1\"/>");
              }),
              "import action faild due to bad action type in the profile");
    EXPECT_EQ(ExportText(action), "<Action Enable=\"0\" LogRawTraffic=\"1\"/>");
    // An empty text is unknown too.
    EXPECT_EQ(MessageOf([&] { ImportText(action, "<Action PacketProcess=\"\"/>"); }),
              "import action faild due to bad action type in the profile");

    // A bad value reported by the data manager resets; any other failure leaves it absent.
    for (int32_t code : {-104, -108, -1})
    {
        DmPtr real = Parse("<Action Alert=\"1\" PacketProcess=\"DROP\"/>");
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kGetAttribute, "PacketProcess", code);
        CAction read;
        const auto thrown = Catch([&] { read.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        // Only -104 and -108 count as bad values. -1 leaves PacketProcess absent, keeps Alert, and
        // throws nothing.
        if (code == -1)
        {
            EXPECT_FALSE(thrown);
            EXPECT_EQ(ExportText(read), "<Action Alert=\"1\"/>");
            continue;
        }
        ASSERT_TRUE(thrown) << code;
        EXPECT_EQ(thrown->message, "import action faild due to bad action type value in the profile");
        EXPECT_EQ(ExportText(read), "<Action/>");
    }
}

// Every flag attribute fails with the shared "set action attribute failed", while PacketProcess
// has its own message.
TEST(Action, FailedExportLeavesTheActionAsItWas)
{
    CAction action;
    ImportText(action, kFull);
    const FailingCall calls[] = {
        {Op::kCreateElement, "Action", "create action element failed"},
        {Op::kSetAttribute, "Enable", "set action attribute failed"},
        {Op::kSetAttribute, "PacketProcess", "set action type attribute failed"},
        {Op::kSetAttribute, "EnableNotificationOnceButton", "set action attribute failed"},
    };
    ExpectExportFailures(action, calls);
}

}  // namespace
