/*
 * Tests how a single security rule is read from and written to the data manager: which parts are
 * required, how each optional value reports whether it is present, how the Id is parsed from
 * hexadecimal text and what Dump prints. Import needs Name, Priority and a non-empty Actions text
 * and throws from SecurityRule.cpp otherwise, leaving the optional values and Priority cleared.
 * Getters return 0 for a present value and -2 for an absent one. Export refuses a rule without a
 * name or actions and leaves a bare SecurityRule element in the document. FailingDataMan tables
 * check the message for each failing call.
 */
#include "SecurityRule.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// A trigger with one UDP service; tests nest it in rules and compare its export text after copies
// and re-imports.
const std::string kTrigger =
    "<TriggerCondition ScreenSaverOn=\"1\"><TrafficCondition><Services><RawUdp LocalPort=\"53\"/></Services>"
    "</TrafficCondition></TriggerCondition>";
// Every attribute the rule reads is set, in the order export writes them, so the round trip checks
// that order too.
const std::string kRule = "<SecurityRule Name=\"Allow DNS\" Description=\"d\" Enable=\"0\" "
                          "Id=\"000102030405060708090a0b0c0d0e0f\" Continue=\"1\" Priority=\"10\" Severity=\"3\">" +
                          kTrigger + "<Actions>Pass</Actions></SecurityRule>";
// Only the required parts, with Priority 0, the value a reset or failed import leaves.
const char* const kMinimal = "<SecurityRule Name=\"R\" Priority=\"0\"><Actions>A</Actions></SecurityRule>";

std::string Export(const ISecurityRule& rule)
{
    return ExportText(rule);
}

TEST(SecurityRule, RoundTrips)
{
    ExpectRoundTrip<CSecurityRule>(kRule);
    ExpectRoundTrip<CSecurityRule>(kMinimal);
    // Attributes in the rule's order.
    ExpectRoundTrip<CSecurityRule>(
        "<SecurityRule Severity=\"2\" Priority=\"4294967295\" Name=\"R\"><Actions>A</Actions></SecurityRule>",
        "<SecurityRule Name=\"R\" Priority=\"4294967295\" Severity=\"2\"><Actions>A</Actions></SecurityRule>");
}

TEST(SecurityRule, ReadsTheIdAsHexadecimalText)
{
    // The Id text is read two hex digits per byte from the left, in either case: "0A1b" gives
    // 0x0A, 0x1B. An odd count fills the low half of the last byte with zero: "ABC" gives 0xAB,
    // 0xC0. Empty text gives all-zero bytes but still counts as present. 33 digits exceed 128
    // bits, and G is not a hex digit.
    const struct
    {
        const char* id;
        std::array<uint8_t, 16> bytes;
        const char* message;  // nullptr: read
    } cases[] = {
        {"0A1b", {0x0A, 0x1B}, nullptr},
        {"ABC", {0xAB, 0xC0}, nullptr},
        {"", {}, nullptr},
        {"ffeeddccbbaa99887766554433221100", {0xff, 0xee, 0xdd, 0xcc, 0xbb, 0xaa, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44,
                                              0x33, 0x22, 0x11, 0x00},
         nullptr},
        {"ffeeddccbbaa998877665544332211001", {}, "get <SecurityRule> attribute Id length exceed the limit 128 bits"},
        {"0G", {}, "get <SecurityRule> attribute Id invalid digit(s)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        CSecurityRule rule;
        const std::string xml = std::string("<SecurityRule Name=\"R\" Enable=\"1\" Id=\"") + c.id +
                                "\" Priority=\"0\"><Actions>A</Actions></SecurityRule>";
        const std::string thrown = MessageOf([&] { ImportText(rule, xml); });
        std::array<uint8_t, 16> id{};
        if (c.message == nullptr)
        {
            EXPECT_EQ(thrown, "<nothing thrown>");
            ASSERT_EQ(rule.GetId(id.data()), 0);
            EXPECT_EQ(id, c.bytes);
            continue;
        }
        // A bad Id keeps what was read before it.
        EXPECT_EQ(thrown, c.message);
        // After a bad Id the Id is absent, but Enable, which is read before it, is present.
        EXPECT_EQ(rule.GetId(id.data()), -2);
        int32_t enable = 0;
        EXPECT_EQ(rule.GetEnable(&enable), 0);
    }
    CSecurityRule rule;
    // A null output buffer returns -1, separate from the -2 meaning absent.
    EXPECT_EQ(rule.GetId(nullptr), -1);
}

TEST(SecurityRule, ImportRequiresNamePriorityAndActions)
{
    const struct
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<SecurityRule Priority=\"0\"><Actions>A</Actions></SecurityRule>",
         "get security rule attribute failed, you must let it empty"},
        {"<SecurityRule Name=\"R\"><Actions>A</Actions></SecurityRule>",
         "get <SecurityRule> attribute Priority failed because no value or bad value"},
        {"<SecurityRule Name=\"R\" Priority=\"\"><Actions>A</Actions></SecurityRule>",
         "get <SecurityRule> attribute Priority failed because no value or bad value"},
        {"<SecurityRule Name=\"R\" Priority=\"0\"/>", "no action defined in security rule."},
        {"<SecurityRule Name=\"R\" Priority=\"0\"><Actions/></SecurityRule>", "no action defined in security rule."},
        {"<SecurityRule Name=\"R\" Priority=\"0\" Enable=\"x\"><Actions>A</Actions></SecurityRule>",
         "get <SecurityRule> attribute Enable failed due to bad value"},
        {"<SecurityRule Name=\"R\" Priority=\"0\" Continue=\"\"><Actions>A</Actions></SecurityRule>",
         "get <SecurityRule> attribute Continue failed due to bad value"},
        {"<SecurityRule Name=\"R\" Priority=\"0\" Severity=\"high\"><Actions>A</Actions></SecurityRule>",
         "get <SecurityRule> attribute Severity failed because no value or bad value"},
    };
    for (const auto& c : cases)
    {
        CSecurityRule rule;
        // Starting from the full rule shows the reset after each throw: no trigger, no Enable and
        // Priority 0.
        ImportText(rule, kRule);
        const auto thrown = Catch([&] { ImportText(rule, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "SecurityRule.cpp");
        EXPECT_EQ(rule.GetTriggerCondition(), nullptr);
        int32_t value = 0;
        EXPECT_EQ(rule.GetEnable(&value), -2);
        EXPECT_EQ(rule.GetPriority(), 0);
    }

    // The code column picks what the failing call returns; bad-format or empty results on
    // Description and Id throw.
    const struct
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;
    } failing[] = {
        {Op::kGetAttribute, "Name", DM_ERROR, "get security rule attribute failed"},
        {Op::kGetAttribute, "Description", DM_BAD_VALUE_FORMAT,
         "get <SecurityRule> attribute description failed due to bad value"},
        {Op::kGetAttribute, "Id", DM_EMPTY_VALUE, "get <SecurityRule> attribute Id failed due to bad value"},
        {Op::kGetElementValue, "Actions", DM_ERROR, "get action link value failed"},
    };
    for (const auto& c : failing)
    {
        DmPtr real = Parse(kRule);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CSecurityRule rule;
        EXPECT_EQ(MessageOf([&] { rule.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
    // Other failures leave Description and Id absent.
    DmPtr real = Parse(kRule);
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "Description", DM_ERROR);
    dm.FailOn(Op::kGetAttribute, "Id", DM_ERROR);
    CSecurityRule rule;
    // Plain DM_ERROR on Description and Id does not throw; both are simply left absent.
    rule.ImportFromDm(&dm, DM_ROOT_HANDLE);
    CInlineString description;
    EXPECT_EQ(rule.GetDescription(&description), -2);
    uint8_t id[16];
    EXPECT_EQ(rule.GetId(id), -2);
}

TEST(SecurityRule, ImportKeepsTextsItDoesNotFindAndOnlyTheFirstTrigger)
{
    CSecurityRule rule;
    ImportText(rule, kRule);
    // This text has no Description, and two TriggerCondition elements.
    ImportText(rule, "<SecurityRule Name=\"R\" Priority=\"0\"><Actions>A</Actions>" + kTrigger +
                         "<TriggerCondition/></SecurityRule>");
    CInlineString description;
    EXPECT_EQ(rule.GetDescription(&description), 0);
    // The earlier Description "d" is kept because the new text has none.
    EXPECT_EQ(Text(description), "d");
    ASSERT_NE(rule.GetTriggerCondition(), nullptr);
    // Only the first TriggerCondition is used; the empty second one is ignored.
    EXPECT_EQ(ExportText(*rule.GetTriggerCondition()), kTrigger);

    // A failing trigger condition passes on; everything else read stays.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(rule, "<SecurityRule Name=\"S\" Priority=\"2\"><TriggerCondition ScreenSaverOn=\"x\"/>"
                                   "<Actions>B</Actions></SecurityRule>");
              }),
              "import <TriggerCondition>'s attribute ScreenSaverOn failed due to bad value");
    EXPECT_EQ(rule.GetTriggerCondition(), nullptr);
    // Name S, Priority 2 and Actions B are kept even though Actions comes after the failing
    // trigger in the text, and the old Description is still there.
    EXPECT_EQ(Export(rule),
              "<SecurityRule Name=\"S\" Description=\"d\" Priority=\"2\"><Actions>B</Actions></SecurityRule>");
}

TEST(SecurityRule, ValueForms)
{
    CSecurityRule rule;
    int32_t value = 9;
    EXPECT_EQ(rule.GetEnable(&value), -2);
    // An absent value leaves the output variable as it was, 9 here.
    EXPECT_EQ(value, 9);
    rule.SetSeverity(3);
    rule.SetSeverity(0);
    // Setting Severity to 0 clears it, whereas Severity="0" read from a document counts as
    // present, as checked below.
    EXPECT_EQ(rule.GetSeverity(&value), -2);
    const int32_t zero = 0;
    rule.SetContinue(&zero);
    EXPECT_EQ(rule.GetContinue(&value), 0);
    EXPECT_EQ(value, 0);
    // Null clears Continue back to absent.
    rule.SetContinue(nullptr);
    EXPECT_EQ(rule.GetContinue(&value), -2);

    // Reset keeps the three texts.
    const CInlineString name("R");
    const CInlineString actions("A");
    rule.SetName(&name);
    rule.SetActions(&actions);
    rule.SetPriority(5);
    rule.Reset();
    // Reset also puts Priority back to 0, so the export equals kMinimal.
    EXPECT_EQ(Export(rule), kMinimal);
    rule.SetName(nullptr);
    CInlineString text("kept");
    EXPECT_EQ(rule.GetName(&text), -2);
    // An absent name leaves the output text as it was.
    EXPECT_EQ(Text(text), "kept");

    // A Severity of 0 in the document is read as present, and a copy keeps it.
    const std::string severityZero =
        "<SecurityRule Name=\"R\" Priority=\"0\" Severity=\"0\"><Actions>A</Actions></SecurityRule>";
    ImportText(rule, severityZero);
    EXPECT_EQ(rule.GetSeverity(&value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Export(*CopyOf<CSecurityRule>(static_cast<const ISecurityRule&>(rule))), severityZero);
    ImportText(rule, kRule);
    rule.ImportFromConfig(nullptr);
    // A null config acts like Reset and does not throw: Name, Description and Actions stay,
    // Priority is 0 and Enable, Id, Continue, Severity and the trigger are gone.
    EXPECT_EQ(Export(rule), "<SecurityRule Name=\"Allow DNS\" Description=\"d\" Priority=\"0\"><Actions>Pass</Actions></SecurityRule>");
}

TEST(SecurityRule, TriggerConditionIsACopy)
{
    CTriggerCondition condition;
    ImportText(condition, kTrigger);
    CSecurityRule rule;
    rule.SetTriggerCondition(&condition);
    // The rule holds its own copy, so changing the original afterwards does not alter the rule's
    // trigger.
    condition.SetScreenSaverOn(nullptr);
    EXPECT_EQ(ExportText(*rule.GetTriggerCondition()), kTrigger);
    // Passing the rule's own trigger back keeps it intact.
    rule.SetTriggerCondition(rule.GetTriggerCondition());
    EXPECT_EQ(ExportText(*rule.GetTriggerCondition()), kTrigger);
    rule.SetTriggerCondition(nullptr);
    EXPECT_EQ(rule.GetTriggerCondition(), nullptr);
}

TEST(SecurityRule, Dumps)
{
    CSecurityRule rule;
    ImportText(rule, "<SecurityRule Name=\"R\" Priority=\"0\"><Actions>A</Actions></SecurityRule>");
    // Unset values dump as Default(TRUE) for Enable and "not set" for Severity, Id and Continue.
    EXPECT_EQ(Text(rule.Dump()),
              "===========Security Rule Dump=============\nName:\tR\nDecsription:\t\nEanble:\tDefault(TRUE)"
              "\nPriority:\t0\nSeverity:\tnot set\nId: not set\nContinue: not set\nAction:\tA\nTriggerCondition:\t\n\n");
    ImportText(rule, kRule);
    // Priority is shown unsigned, so -1 dumps as 4294967295, and the Id dumps as 32 lower-case hex
    // digits.
    rule.SetPriority(-1);
    EXPECT_EQ(Text(rule.Dump()),
              "===========Security Rule Dump=============\nName:\tAllow DNS\nDecsription:\td\nEanble:\tFALSE"
              "\nPriority:\t4294967295\nSeverity:\t3\nId: 000102030405060708090a0b0c0d0e0f\nContinue: 1"
              "\nAction:\tPass\nTriggerCondition:\t\n" +
                  Text(rule.GetTriggerCondition()->Dump()) + "\n");
}

TEST(SecurityRule, AnEmptyNameReadFromADocumentIsWrittenBackAndCopied)
{
    const std::string xml = "<SecurityRule Name=\"\" Priority=\"10\"><Actions>Allow</Actions></SecurityRule>";
    // An empty Name read from a document is written back as Name="".
    ExpectRoundTrip<CSecurityRule>(xml);

    // A name emptied through the setter is not one the document gave.
    CSecurityRule rule;
    ImportText(rule, xml);
    const CInlineString empty("");
    // An empty name set through the setter is refused by export, and a copy carries the same
    // refusal.
    rule.SetName(&empty);
    EXPECT_EQ(MessageOf([&] { ExportText(rule); }), "security rule name is null");
    EXPECT_EQ(MessageOf([&] { ExportText(*CopyOf<CSecurityRule>(static_cast<const ISecurityRule&>(rule))); }),
              "security rule name is null");
}

TEST(SecurityRule, ExportRefusesRulesTheImportCannotReadAndLeavesThemUnchanged)
{
    CSecurityRule rule;
    // A new rule fails on its missing name first.
    EXPECT_EQ(MessageOf([&] { ExportText(rule); }), "security rule name is null");
    const CInlineString name("R");
    rule.SetName(&name);
    rule.SetPriority(3);
    DmPtr dm = NewDocument();
    // With a name but no actions, export throws after creating the element, leaving an empty
    // SecurityRule in the document and Priority at 3.
    EXPECT_EQ(MessageOf([&] { rule.ExportToDm(dm.get(), DM_ROOT_HANDLE); }), "no action defined in security rule.");
    EXPECT_EQ(ChildrenText(dm.get()), "<SecurityRule/>");
    EXPECT_EQ(rule.GetPriority(), 3);

    ImportText(rule, kRule);
    // The rows cover every attribute of kRule plus its trigger and actions, each failing call
    // giving its own message.
    const FailingCall calls[] = {
        {Op::kCreateElement, "SecurityRule", "create security rule element failed"},
        {Op::kSetAttribute, "Name", "set security rule attribute failed"},
        {Op::kSetAttribute, "Description", "set security rule attribute failed"},
        {Op::kSetAttribute, "Enable", "set security rule attribute Enable failed"},
        {Op::kSetAttribute, "Id", "set security rule attribute Id failed"},
        {Op::kSetAttribute, "Continue", "set security rule attribute Continue failed"},
        {Op::kSetAttribute, "Priority", "set security rule attribute failed"},
        {Op::kSetAttribute, "Severity", "set security rule attribute failed"},
        {Op::kCreateElement, "TriggerCondition", "create triggercondition element failed"},
        {Op::kCreateElement, "Actions", "create action link element failed"},
        {Op::kSetElementValue, "Actions", "set action link value failed"},
    };
    ExpectExportFailures(rule, calls);
}

}  // namespace
