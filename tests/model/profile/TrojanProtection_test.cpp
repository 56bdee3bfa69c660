/*
 * Checks CTrojanProtection through TestKit helpers. A new object has no values set: each getter
 * returns -1 but still fills in its built-in default, and export writes an empty element. Set
 * values round-trip and show in Dump, a bad integer attribute throws and leaves the object reset,
 * and each failing write during export throws its own message. Failures are injected by wrapping a
 * parsed document in FailingDataMan and naming the operation and attribute that should fail.
 */
#include "TrojanProtection.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// All four attributes differ from the new-object defaults (Enable 1, PromptUser 1, AutoTerminate
// 0, empty text), so round trips and dumps can tell values that were read from defaults.
const char* const kFull =
    "<TrojanProtection Enable=\"0\" PromptUser=\"0\" AutoTerminate=\"1\" AdditionalText=\"trojan\"/>";

TEST(TrojanProtection, NewObject)
{
    CTrojanProtection trojan;
    int32_t value = 0;
    // On an unset value the getter returns -1 but still writes the default into the out-parameter:
    // 0 becomes 1 here, and AutoTerminate gives 0.
    EXPECT_EQ(trojan.GetEnable(&value), -1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(trojan.GetAutoTerminate(&value), -1);
    EXPECT_EQ(value, 0);
    CInlineString text("kept");
    // For the text, an unset value returns -1 and leaves the caller's string as it was.
    EXPECT_EQ(trojan.GetAdditionalText(&text), -1);
    EXPECT_EQ(Text(text), "kept");
    // Unset values are not written, so the export is an empty element even though Dump below lists
    // every default.
    EXPECT_EQ(ExportText(trojan), "<TrojanProtection/>");
    EXPECT_EQ(Text(trojan.Dump()),
              "\n===========TrojanProtection============\nAdditionalText:\t\nEnable:\t1\nPromptUser:\t1"
              "\nAutoTerminate:\t0");
    // A copy made through the interface also has no values set, so it exports empty too.
    EXPECT_EQ(ExportText(*CopyOf<CTrojanProtection>(static_cast<const ITrojanProtection&>(trojan))),
              "<TrojanProtection/>");
}

TEST(TrojanProtection, RoundTripsAndDump)
{
    ExpectRoundTrip<CTrojanProtection>(kFull);
    // A single attribute round-trips on its own, because only values that were set get written.
    ExpectRoundTrip<CTrojanProtection>("<TrojanProtection PromptUser=\"1\"/>");
    CTrojanProtection trojan;
    ImportText(trojan, kFull);
    EXPECT_EQ(Text(trojan.Dump()),
              "\n===========TrojanProtection============\nAdditionalText:\ttrojan\nEnable:\t0\nPromptUser:\t0"
              "\nAutoTerminate:\t1");
}

TEST(TrojanProtection, EmptyTextIsPresentButNotWritten)
{
    CTrojanProtection trojan;
    const CInlineString empty;
    // An empty string counts as set: the getter returns 0 and overwrites "kept", yet export still
    // leaves it out.
    trojan.SetAdditionalText(&empty);
    CInlineString text("kept");
    EXPECT_EQ(trojan.GetAdditionalText(&text), 0);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(ExportText(trojan), "<TrojanProtection/>");
    // A null pointer throws rather than clearing the text.
    EXPECT_EQ(MessageOf([&] { trojan.SetAdditionalText(nullptr); }), "AdditionalText pointer is NULL!");
}

TEST(TrojanProtection, ImportFailures)
{
    // Each integer attribute is tried with a non-numeric value and an empty value.
    for (const char* attribute : {"Enable", "PromptUser", "AutoTerminate"})
    {
        for (const char* bad : {"x", ""})
        {
            CTrojanProtection trojan;
            // Setting AutoTerminate first shows that a failed import also wipes values set before
            // it, leaving an empty export.
            trojan.SetAutoTerminate(1);
            const std::string xml = std::string("<TrojanProtection ") + attribute + "=\"" + bad + "\"/>";
            EXPECT_EQ(MessageOf([&] { ImportText(trojan, xml); }),
                      std::string("get <SecuritySetting> subelement <TrojanProtection ") + attribute +
                          " = ?> failed due to bad value");
            EXPECT_EQ(ExportText(trojan), "<TrojanProtection/>") << xml;
        }
    }
    // No reset before reading; a text that cannot be read keeps what was read.
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    // Makes only the AdditionalText read fail, with -1, while the integers are read from kFull as
    // usual.
    dm.FailOn(Op::kGetAttribute, "AdditionalText", -1, 1);
    CTrojanProtection trojan;
    const CInlineString before("before");
    trojan.SetAdditionalText(&before);
    EXPECT_EQ(MessageOf([&] { trojan.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
              "get trojanprotection_atrribute_additionaltext failed");
    // The integers read before the failure keep kFull's values, while the text keeps "before"
    // because nothing reset it.
    EXPECT_EQ(ExportText(trojan),
              "<TrojanProtection Enable=\"0\" PromptUser=\"0\" AutoTerminate=\"1\" AdditionalText=\"before\"/>");
    // A missing value stays as it was.
    ImportText(trojan, "<TrojanProtection Enable=\"1\"/>");
    // Only Enable changes; PromptUser, AutoTerminate and the text carry over from the partial
    // import above.
    EXPECT_EQ(ExportText(trojan),
              "<TrojanProtection Enable=\"1\" PromptUser=\"0\" AutoTerminate=\"1\" AdditionalText=\"before\"/>");
}

TEST(TrojanProtection, ExportFailuresLeaveItUnchanged)
{
    CTrojanProtection trojan;
    ImportText(trojan, kFull);
    // Each listed call fails in turn and must throw its message: first the element creation, then
    // each of the four attribute writes, in the order export makes them.
    ExpectExportFailures(
        trojan, {
                    FailingCall{Op::kCreateElement, "TrojanProtection", "create TrojanProtection element failed"},
                    FailingCall{Op::kSetAttribute, "Enable", "set trojanprotection_atrribute_enable failed"},
                    FailingCall{Op::kSetAttribute, "PromptUser", "set trojanprotection_atrribute_promptuser failed"},
                    FailingCall{Op::kSetAttribute, "AutoTerminate",
                                "set trojanprotection_atrribute_autoterminate failed"},
                    FailingCall{Op::kSetAttribute, "AdditionalText",
                                "set trojanprotrction_atrribute_addtionaltext failed"},
                });
}

}  // namespace
