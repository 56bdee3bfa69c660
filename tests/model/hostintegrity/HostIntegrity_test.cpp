/*
 * Tests for the host integrity settings, which have three optional fields: an enable flag, a
 * trigger named by one of four texts, and a timer. Import fills the fields from text and export
 * writes only the fields that are set. Any bad value on import throws and leaves all three unset.
 * Copying from another object, itself included, replaces the fields, and a null source resets
 * them.
 */
#include "HostIntegrity.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

const char* const kFull = "<HostIntegrity Enable=\"1\" HostIntegrityTrigger=\"BY_KRO\" HostIntegrityTimer=\"30\"/>";

// Builds a document that sets only the trigger, to the given text.
std::string Trigger(const std::string& text)
{
    return "<HostIntegrity HostIntegrityTrigger=\"" + text + "\"/>";
}

TEST(HostIntegrity, RoundTripsAndDumps)
{
    ExpectRoundTrip<CHostIntegrity>(kFull);
    // The timer takes 4294967295, the top of the unsigned 32-bit range.
    ExpectRoundTrip<CHostIntegrity>("<HostIntegrity HostIntegrityTimer=\"4294967295\"/>");
    // An empty number is absent.
    ExpectRoundTrip<CHostIntegrity>("<HostIntegrity Enable=\"\" HostIntegrityTimer=\"\"/>", "<HostIntegrity/>");

    CHostIntegrity hostIntegrity;
    EXPECT_EQ(ExportText(hostIntegrity), "<HostIntegrity/>");
    EXPECT_EQ(Text(hostIntegrity.Dump()),
              "====== HostIntegrity Check   Dump ======\n\nEnable:  not set\nHostIntegrityTrigger:  not set"
              "\nHostIntegrityTimer:  not set");
    int32_t value = 5;
    // An unset trigger answers -2 and leaves value at 5.
    EXPECT_EQ(hostIntegrity.GetHostIntegrityTrigger(&value), -2);
    EXPECT_EQ(value, 5);

    const int32_t on = 1;
    const int32_t unknown = 9;
    const int32_t timer = -1;
    hostIntegrity.SetEnable(&on);
    hostIntegrity.SetHostIntegrityTrigger(&unknown);
    // Trigger 9 has no text, so it is written as an empty attribute while Dump shows the raw 9;
    // timer -1 is shown as 4294967295, which is 2^32 minus 1.
    hostIntegrity.SetHostIntegrityTimer(&timer);
    EXPECT_EQ(ExportText(hostIntegrity),
              "<HostIntegrity Enable=\"1\" HostIntegrityTrigger=\"\" HostIntegrityTimer=\"4294967295\"/>");
    EXPECT_EQ(Text(hostIntegrity.Dump()),
              "====== HostIntegrity Check   Dump ======\n\nEnable: 1\nHostIntegrityTrigger: 9"
              "\nHostIntegrityTimer: 4294967295");
    // A null pointer clears the trigger only; Enable stays 1.
    hostIntegrity.SetHostIntegrityTrigger(nullptr);
    EXPECT_EQ(hostIntegrity.GetHostIntegrityTrigger(&value), -2);
    EXPECT_EQ(hostIntegrity.GetEnable(&value), 0);
    EXPECT_EQ(value, 1);
}

TEST(HostIntegrity, TriggerTexts)
{
    const char* const texts[] = {"ALWAYS_OFF", "ALWAYS_ON", "BY_ENFORCER", "BY_KRO"};
    // The index into texts is the trigger code, from ALWAYS_OFF as 0 to BY_KRO as 3.
    for (int32_t trigger = 0; trigger < 4; ++trigger)
    {
        CHostIntegrity hostIntegrity;
        ImportText(hostIntegrity, Trigger(texts[trigger]));
        int32_t value = -1;
        EXPECT_EQ(hostIntegrity.GetHostIntegrityTrigger(&value), 0);
        EXPECT_EQ(value, trigger);
        EXPECT_EQ(ExportText(hostIntegrity), Trigger(texts[trigger]));
    }
    // Trigger texts match exactly, and the bad text is appended to the message.
    for (const char* bad : {"by_kro", "", "BY_KRO "})
    {
        CHostIntegrity hostIntegrity;
        ImportText(hostIntegrity, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(hostIntegrity, Trigger(bad)); }),
                  std::string("get attribute HostIntegrityTrigger failed due to bad value: ") + bad);
        EXPECT_EQ(ExportText(hostIntegrity), "<HostIntegrity/>");
    }
}

TEST(HostIntegrity, BadNumbersResetAndThrow)
{
    struct Case
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<HostIntegrity Enable=\"on\" HostIntegrityTimer=\"3\"/>", "get attribute Enable failed due to bad value"},
        {"<HostIntegrity Enable=\"1\" HostIntegrityTimer=\"-3\"/>",
         "get attribute HostIntegrityTimer failed due to bad value"},
    };
    for (const Case& c : cases)
    {
        CHostIntegrity hostIntegrity;
        ImportText(hostIntegrity, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(hostIntegrity, c.xml); }), c.message);
        EXPECT_EQ(ExportText(hostIntegrity), "<HostIntegrity/>");
    }
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    // A trigger read that fails with this code gives the bad-value message without any text
    // appended.
    dm.FailOn(Op::kGetAttribute, "HostIntegrityTrigger", -104);
    CHostIntegrity hostIntegrity;
    EXPECT_EQ(MessageOf([&] { hostIntegrity.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
              "get attribute HostIntegrityTrigger failed due to bad value");
    EXPECT_EQ(ExportText(hostIntegrity), "<HostIntegrity/>");
}

TEST(HostIntegrity, CopiesAndExportFailures)
{
    CHostIntegrity source;
    ImportText(source, kFull);
    CHostIntegrity copy;
    ImportText(copy, "<HostIntegrity Enable=\"0\"/>");
    copy.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(copy), kFull);
    // Importing from itself leaves the fields as they were.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(ExportText(copy), kFull);
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(copy), "<HostIntegrity/>");

    ExpectExportFailures(source,
                         {
                             {Op::kCreateElement, "HostIntegrity", "create HostIntegrity  element failed."},
                             {Op::kSetAttribute, "Enable", "set Enable attribute failed."},
                             {Op::kSetAttribute, "HostIntegrityTrigger", "set HostIntegrityTrigger attribute failed."},
                             {Op::kSetAttribute, "HostIntegrityTimer", "set HostIntegrityTimer attribute failed."},
                         });
    // With no data manager, export fails at its first step, creating the element.
    EXPECT_EQ(MessageOf([&] { source.ExportToDm(nullptr, DM_ROOT_HANDLE); }), "create HostIntegrity  element failed.");
}

}  // namespace
