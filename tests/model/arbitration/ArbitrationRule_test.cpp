/*
 * Exercises CArbitrationRule and CArSecurityRuleSetting through text import and export, accessors,
 * copies and dumps, using TestKit helpers that parse XML into a data manager and write objects
 * back as text. Most tests first load kFull, so that a later failing import or copy can be seen to
 * bring the rule back to kNewRule, which is what a new rule writes. FailingDataMan wraps a parsed
 * document and makes one named data-manager operation fail; the tests then check the exact message
 * thrown and that no handle is left open. The ThrowingSetting fake stands for a setting from
 * another implementation whose reads throw.
 */
#include "ArbitrationRule.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Thirty-two hex digits, which the ReferenceId tests expect to be read as sixteen bytes in text
// order; the dump prints them regrouped, so 00112233 appears as 33221100.
const char* const kGuid = "00112233445566778899aabbccddeeff";
// A rule with every attribute and one setting, written in exactly the form export produces, so it
// round-trips unchanged. Priority 4294967293 is 2^32 - 3, which the Dumps test shows being read
// back as -3, and Feature is already in the hex form that export writes.
const std::string kFull = std::string("<ArbitrationRule Enable=\"0\" Name=\"web\" Description=\"d\" ReferenceId=\"") +
                          kGuid +
                          "\" Priority=\"4294967293\" Feature=\"0x1,0x3-0x5\" Action=\"SERVER\">"
                          "<ArSecurityRuleSetting PriorityX=\"1-5,9\" PriorityY=\"0\"/></ArbitrationRule>";
// The export of a default rule: Priority, Feature and Action are written even when nothing was
// set, as 0, an empty set and CLIENT, while the optional attributes are left out.
const char* const kNewRule = "<ArbitrationRule Priority=\"0\" Feature=\"\" Action=\"CLIENT\"/>";

// The attribute text is inserted verbatim, so callers must pass a valid attribute list, or an
// empty string for a bare element.
std::string Rule(const std::string& attributes)
{
    return "<ArbitrationRule " + attributes + "/>";
}

TEST(ArbitrationRule, RoundTrips)
{
    // With one argument, ExpectRoundTrip expects the export to equal the input; with two, the
    // second argument is the expected export.
    ExpectRoundTrip<CArbitrationRule>(kFull);
    // An empty name and description are present and written.
    ExpectRoundTrip<CArbitrationRule>(Rule("Name=\"\" Description=\"\" Priority=\"0\" Feature=\"0x7\" Action=\"BOTH\""));
    // Only the first setting is read; a missing Priority reads as 0.
    ExpectRoundTrip<CArbitrationRule>(
        "<ArbitrationRule Feature=\"2\"><ArSecurityRuleSetting PriorityY=\"4\"/>"
        "<ArSecurityRuleSetting PriorityX=\"1\"/></ArbitrationRule>",
        "<ArbitrationRule Priority=\"0\" Feature=\"0x2\" Action=\"CLIENT\"><ArSecurityRuleSetting PriorityY=\"4\"/>"
        "</ArbitrationRule>");

    const CArbitrationRule rule;
    EXPECT_EQ(ExportText(rule), kNewRule);
    // What a new rule writes can be read again.
    ExpectRoundTrip<CArbitrationRule>(kNewRule);
}

// Feature is parsed by CIntegerSet in decimal or hex. The export always writes hex, while the dump
// writes decimal.
TEST(ArbitrationRule, FeatureIsWrittenInHexAndReadInAnyForm)
{
    struct Case
    {
        const char* feature;   // nullptr: no attribute
        const char* expected;  // the Feature written back, or the message thrown
    } const cases[] = {
        {"1,3-5", "0x1,0x3-0x5"},
        {"0x10-0x20,255", "0x10-0x20,0xff"},
        {"", ""},
        {nullptr, "Get ArbitrationRule attribute Feature failed due to empty value."},
        {"x", "CIntegerSet: Input is not a valid string"},
    };
    for (const Case& c : cases)
    {
        // The no-Feature case still needs an attribute, so it passes Name="n"; the import must
        // then throw because Feature is absent.
        const std::string xml =
            c.feature != nullptr ? Rule("Feature=\"" + std::string(c.feature) + "\"") : Rule("Name=\"n\"");
        CArbitrationRule rule;
        // Catch yields nothing when the call returns normally, and otherwise the thrown message
        // and source file, so a single table can hold both results and errors.
        const auto thrown = Catch([&] { ImportText(rule, xml); });
        if (thrown)
            EXPECT_EQ(thrown->message, c.expected) << xml;
        else
            EXPECT_EQ(ExportText(rule), Rule("Priority=\"0\" Feature=\"" + std::string(c.expected) + "\" Action=\"CLIENT\""));
    }
    CArbitrationRule rule;
    ImportText(rule, Rule("Feature=\"1,3-5\""));
    // The same set that exports as 0x1,0x3-0x5 dumps as 1,3-5.
    EXPECT_NE(Text(rule.Dump()).find("\nFeature:1,3-5\nAction:"), std::string::npos);
}

// Only the exact upper-case texts are accepted, mapped as CLIENT 0, SERVER 1 and BOTH 2. A missing
// Action reads as 0, while any other spelling, including an empty one, throws.
TEST(ArbitrationRule, ActionTextsAreExact)
{
    struct Case
    {
        const char* action;  // nullptr: no attribute
        int32_t code;        // -1: the import throws
    } const cases[] = {
        {"CLIENT", 0}, {"SERVER", 1}, {"BOTH", 2}, {nullptr, 0}, {"Client", -1}, {"Both", -1}, {"", -1}, {"server", -1},
    };
    for (const Case& c : cases)
    {
        const std::string xml =
            Rule(std::string("Feature=\"1\"") + (c.action ? " Action=\"" + std::string(c.action) + "\"" : ""));
        CArbitrationRule rule;
        // MessageOf returns the thrown message, or "<nothing thrown>" when the call returns, as
        // the ImportFailures test relies on.
        const std::string message = MessageOf([&] { ImportText(rule, xml); });
        if (c.code < 0)
        {
            EXPECT_EQ(message, "get Action Type attribute failed") << xml;
            continue;
        }
        int32_t action = -1;
        EXPECT_EQ(rule.GetAction(&action), 0);
        EXPECT_EQ(action, c.code) << xml;
    }

    CArbitrationRule rule;
    // SetAction accepts only 0 to 2. Both 3 and -1 throw, and the value 2 set earlier survives
    // them.
    EXPECT_EQ(rule.SetAction(2), 0);
    EXPECT_EQ(MessageOf([&] { rule.SetAction(3); }), "set action type failed");
    EXPECT_EQ(MessageOf([&] { rule.SetAction(-1); }), "set action type failed");
    int32_t action = -1;
    rule.GetAction(&action);
    EXPECT_EQ(action, 2);
}

TEST(ArbitrationRule, ReferenceIdMustBeSixteenBytes)
{
    const std::string sixteen(kGuid);
    const std::string xml16 = Rule("ReferenceId=\"" + sixteen + "\" Priority=\"0\" Feature=\"\" Action=\"CLIENT\"");
    ExpectRoundTrip<CArbitrationRule>(xml16);
    // Dropping two hex digits gives 15 bytes, and appending "00" gives 17; both lengths must be
    // refused.
    for (const std::string& id : {sixteen.substr(2), sixteen + "00"})
    {
        CArbitrationRule rule;
        // The rule is loaded with kFull first, so that the reset after the failed import shows in
        // the export.
        ImportText(rule, kFull);
        EXPECT_EQ(MessageOf([&] { ImportText(rule, Rule("ReferenceId=\"" + id + "\" Feature=\"1\"")); }),
                  "Fail to get ArbitrationRule attribute Reference Id (must be GUID)");
        EXPECT_EQ(ExportText(rule), kNewRule);  // reset
    }
    // An empty identifier is no identifier.
    ExpectRoundTrip<CArbitrationRule>(Rule("ReferenceId=\"\" Feature=\"\""), kNewRule);

    CArbitrationRule rule;
    ImportText(rule, xml16);
    uint8_t id[16] = {};
    // GetReferenceId returns -1 for a null buffer, 0 when it copies the sixteen bytes, and -2 once
    // SetReferenceId(nullptr) has cleared the id.
    EXPECT_EQ(rule.GetReferenceId(nullptr), -1);
    EXPECT_EQ(rule.GetReferenceId(id), 0);
    EXPECT_EQ(id[0], 0x00);
    EXPECT_EQ(id[15], 0xff);
    EXPECT_NE(Text(rule.Dump()).find("\nReferenceID: {33221100-5544-7766-8899-AABBCCDDEEFF}\nPriority:"),
              std::string::npos);
    rule.SetReferenceId(nullptr);
    EXPECT_EQ(rule.GetReferenceId(id), -2);
}

// A bad or empty Enable is ignored and left absent, while a bad or empty Priority throws and
// resets the rule.
TEST(ArbitrationRule, ImportFailures)
{
    struct Case
    {
        std::string attributes;
        const char* message;  // nullptr: read, with the value left absent
        const char* written;  // what a read rule writes
    } const cases[] = {
        {"Enable=\"x\" Feature=\"1\"", nullptr, "Priority=\"0\" Feature=\"0x1\" Action=\"CLIENT\""},
        {"Enable=\"\" Name=\"n\" Feature=\"1\"", nullptr, "Name=\"n\" Priority=\"0\" Feature=\"0x1\" Action=\"CLIENT\""},
        {"Priority=\"x\" Feature=\"1\"", "get ArbitrationRule attribute priority failed due to bad value", nullptr},
        {"Priority=\"\" Feature=\"1\"", "get ArbitrationRule attribute priority failed due to bad value", nullptr},
    };
    for (const Case& c : cases)
    {
        CArbitrationRule rule;
        ImportText(rule, kFull);
        const std::string message = MessageOf([&] { ImportText(rule, Rule(c.attributes)); });
        // A null expected message means the import must not throw, and the rule must then export
        // exactly the written attributes.
        if (c.message == nullptr)
        {
            EXPECT_EQ(message, "<nothing thrown>");
            EXPECT_EQ(ExportText(rule), Rule(c.written));
        }
        else
        {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(ExportText(rule), kNewRule);
        }
    }

    // Bad texts, and a setting that fails, as the data manager reports them.
    struct DmCase
    {
        Op op;
        const char* name;
        const char* message;
    } const dmCases[] = {
        {Op::kGetAttribute, "Name", "Get arbitration rule attribute name failed."},
        {Op::kGetAttribute, "Description", "Get arbitration rule attribute description failed."},
        {Op::kGetAttribute, "Feature", "Get ArbitrationRule attribute feature failed due to bad value."},
        {Op::kGetAttribute, "PriorityX", "Fail to import ArSecurityRuleSetting from profile"},
    };
    for (const DmCase& c : dmCases)
    {
        // Each case parses a fresh kFull and makes reading one attribute report
        // DM_BAD_VALUE_FORMAT. A failure on the inner PriorityX surfaces as the rule's own message
        // for a failed setting import.
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, DM_BAD_VALUE_FORMAT);
        CArbitrationRule rule;
        TraceCapture trace;
        EXPECT_EQ(MessageOf([&] { rule.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(ExportText(rule), kNewRule);
        // Every handle the failed import opened must have been closed again.
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
}

TEST(ArbitrationRule, Accessors)
{
    CArbitrationRule rule;
    int32_t enable = 7;
    // A getter on an absent value returns -2 and leaves the caller's variable untouched, so the 7
    // must survive.
    EXPECT_EQ(rule.GetEnable(&enable), -2);
    EXPECT_EQ(enable, 7);
    const int32_t zero = 0;
    // Enable 0 is a present value, which is distinct from no Enable at all.
    rule.SetEnable(&zero);
    EXPECT_EQ(rule.GetEnable(&enable), 0);
    EXPECT_EQ(enable, 0);
    rule.SetEnable(nullptr);
    EXPECT_EQ(rule.GetEnable(&enable), -2);
    EXPECT_EQ(ExportText(rule), kNewRule);

    CInlineString text("kept");
    EXPECT_EQ(rule.GetName(&text), -2);
    EXPECT_EQ(Text(text), "kept");
    const CInlineString empty;
    // An empty name counts as set: GetName returns 0 and gives "", whereas clearing the name gives
    // -2.
    rule.SetName(&empty);
    EXPECT_EQ(rule.GetName(&text), 0);
    EXPECT_EQ(Text(text), "");
    rule.SetName(nullptr);
    EXPECT_EQ(rule.GetName(&text), -2);

    // A null output pointer throws, and each getter has its own message.
    EXPECT_EQ(MessageOf([&] { rule.GetEnable(nullptr); }), "Invalid paramter (NULL) in get Arbitration Rule Enable");
    EXPECT_EQ(MessageOf([&] { rule.GetName(nullptr); }), "Invalid paramter (NULL) in get Arbitration Rule name");
    EXPECT_EQ(MessageOf([&] { rule.GetDescription(nullptr); }),
              "Invalid paramter (NULL) in get Arbitration Rule Description");
    EXPECT_EQ(MessageOf([&] { rule.GetFeature(nullptr); }), "get feature pointer processing failed");
    EXPECT_EQ(MessageOf([&] { rule.GetAction(nullptr); }), "get Action type pointer processing failed");
    const auto thrown = Catch([&] { rule.GetName(nullptr); });
    ASSERT_TRUE(thrown);
    // The thrown error records the source file that raised it.
    EXPECT_EQ(thrown->file, "ArbitrationRule.cpp");

    CIntegerSet feature("1-3");
    rule.SetFeature(feature);
    // SetFeature keeps its own copy, so assigning "9" to the local set afterwards leaves the
    // rule's 1-3 intact, and GetFeature then writes 1-3 back over the local set.
    feature = "9";
    ASSERT_EQ(rule.GetFeature(&feature), 0);
    EXPECT_EQ(Text(feature.ToString()), "1-3");
    // Priority is stored as a signed 32-bit value, so negative values are kept.
    rule.SetPriority(-5);
    EXPECT_EQ(rule.GetPriority(), -5);
}

TEST(ArbitrationRule, Dumps)
{
    const CArbitrationRule fresh;
    // A fresh dump lists only Type, Priority, Feature and Action, and a default Action of 0 prints
    // as Client.
    EXPECT_EQ(Text(fresh.Dump()), "\nArbitration rule dump:\nType: \nPriority:0\nFeature:\nAction:Client");

    CArbitrationRule rule;
    ImportText(rule, kFull);
    // Unsigned 4294967293 dumps as -3, Enable 0 as FALSE, and the setting's own dump is appended
    // after the rule's fields.
    EXPECT_EQ(Text(rule.Dump()),
              "\nArbitration rule dump:\nType: \nEnable: FALSE\nName: web\nDescription: d"
              "\nReferenceID: {33221100-5544-7766-8899-AABBCCDDEEFF}\nPriority:-3\nFeature:1,3-5\nAction:Server"
              "\n=======ArSecurityRule Dump======\n\nPriorityX: 1-5,9\nPriorityY: 0");
}

TEST(ArbitrationRule, CopiesAndSettings)
{
    CArbitrationRule rule;
    ImportText(rule, kFull);
    EXPECT_EQ(ExportText(*CopyOf<CArbitrationRule>(static_cast<const IArbitrationRule&>(rule))), kFull);
    // Copying a rule into itself keeps every value.
    rule.ImportFromConfig(&rule);
    EXPECT_EQ(ExportText(rule), kFull);
    // A null source throws but, unlike a failed import, leaves the rule unchanged.
    EXPECT_EQ(MessageOf([&] { rule.ImportFromConfig(nullptr); }),
              "fail to import ArbitrationRule from another config due to bad point");
    EXPECT_EQ(ExportText(rule), kFull);

    // The held setting given back to the rule is copied before it is replaced.
    IArSecurityRuleSetting* held = nullptr;
    ASSERT_EQ(rule.GetArSecurityRuleSetting(&held), 0);
    // Passing back the setting the rule already holds must still work, because the rule copies it
    // before releasing the old one.
    rule.SetArSecurityRuleSetting(held);
    EXPECT_EQ(ExportText(rule), kFull);

    // The rule holds a copy.
    CArSecurityRuleSetting setting;
    const CIntegerSet x("2");
    setting.SetPriorityX(&x);
    rule.SetArSecurityRuleSetting(&setting);
    // Clearing PriorityX on the local setting after handing it over must not reach the rule's
    // copy, which still holds one range.
    setting.SetPriorityX(nullptr);
    ASSERT_EQ(rule.GetArSecurityRuleSetting(&held), 0);
    const CIntegerSet* set = nullptr;
    ASSERT_EQ(held->GetPriorityX(&set), 0);
    EXPECT_EQ(set->GetRanges().size(), 1u);

    rule.SetArSecurityRuleSetting(nullptr);
    // Setting null drops the setting, and the getter then reports -2.
    EXPECT_EQ(rule.GetArSecurityRuleSetting(&held), -2);
}

// A setting from elsewhere that fails when read.
class ThrowingSetting final : public IArSecurityRuleSetting
{
public:
    int32_t Reset() override { return 0; }
    int32_t ExportToDm(IDataMan*, rbkit::DmHandle) const override { return 0; }
    void ImportFromDm(IDataMan*, rbkit::DmHandle) override {}
    IArSecurityRuleSetting* CreateNew() const override { return nullptr; }
    void ImportFromConfig(const IArSecurityRuleSetting*) override {}
    CInlineString Dump() const override { return {}; }
    // Throws through rbkit::Fail, the path the rule takes when it copies a setting.
    int32_t GetPriorityX(const CIntegerSet**) const override { rbkit::Fail("unreadable"); }
    void SetPriorityX(const CIntegerSet*) override {}
    int32_t GetPriorityY(const CIntegerSet**) const override { return -2; }
    void SetPriorityY(const CIntegerSet*) override {}
};

TEST(ArbitrationRule, ASettingThatCannotBeCopiedResetsTheRule)
{
    CArbitrationRule rule;
    ImportText(rule, kFull);
    const ThrowingSetting bad;
    TraceCapture trace;
    // The copy fails on PriorityX with the rule's own message, the rule is reset to kNewRule, and
    // the inner "unreadable" text goes to the trace as a single line.
    EXPECT_EQ(MessageOf([&] { rule.SetArSecurityRuleSetting(&bad); }), "Fail to import PriorityX from profile");
    EXPECT_EQ(ExportText(rule), kNewRule);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("unreadable"), std::string::npos);
}

TEST(ArbitrationRule, FailedExportThrowsAndLeavesTheRule)
{
    // Each entry names a data-manager operation, the element or attribute it acts on, and the
    // message the export must throw when that call fails. Every call here is made while writing
    // kFull.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ArbitrationRule", "create arbitration rule element failed"},
        {Op::kSetAttribute, "Enable", "set arbitration rule attribute enable failed"},
        {Op::kSetAttribute, "Name", "set arbitration rule attribute name failed"},
        {Op::kSetAttribute, "Description", "set arbitration rule attribute description failed"},
        {Op::kSetAttribute, "ReferenceId", "set arbitration rule attribute Reference Id failed"},
        {Op::kSetAttribute, "Priority", "set arbitration rule attribute Priority failed"},
        {Op::kSetAttribute, "Feature", "set arbitration rule attribute feature failed"},
        {Op::kSetAttribute, "Action", "set arbitration rule attribute type failed"},
        {Op::kCreateElement, "ArSecurityRuleSetting", "Fail to export ArSecurityRuleSetting to profile"},
    };
    CArbitrationRule rule;
    ImportText(rule, kFull);
    TraceCapture trace;
    ExpectExportFailures(rule, calls);
}

// Unlike Feature, these sets are written back in decimal, as the round trip of 0x1-0x5 to 1-5
// shows.
const char* const kSetting = "<ArSecurityRuleSetting PriorityX=\"1-5,9\" PriorityY=\"7\"/>";

TEST(ArSecurityRuleSetting, ReadsAndWritesPresentSets)
{
    ExpectRoundTrip<CArSecurityRuleSetting>(kSetting);
    ExpectRoundTrip<CArSecurityRuleSetting>("<ArSecurityRuleSetting PriorityX=\"0x1-0x5\"/>",
                                            "<ArSecurityRuleSetting PriorityX=\"1-5\"/>");
    // An empty set is present, so it is written back as an empty attribute.
    ExpectRoundTrip<CArSecurityRuleSetting>("<ArSecurityRuleSetting PriorityY=\"\"/>");

    CArSecurityRuleSetting setting;
    ImportText(setting, "<ArSecurityRuleSetting PriorityY=\"3\"/>");
    // An absent set dumps as an empty value.
    EXPECT_EQ(Text(setting.Dump()), "\n=======ArSecurityRule Dump======\n\nPriorityX: \nPriorityY: 3");
    const CIntegerSet* set = nullptr;
    EXPECT_EQ(setting.GetPriorityX(&set), -2);
    EXPECT_EQ(setting.GetPriorityY(&set), 0);
    // Reset clears both sets, after which the export is a bare element.
    EXPECT_EQ(setting.Reset(), 0);
    EXPECT_EQ(setting.GetPriorityY(&set), -2);
    EXPECT_EQ(ExportText(setting), "<ArSecurityRuleSetting/>");

    // The CIntegerSet parse message passes through unchanged.
    EXPECT_EQ(MessageOf([&] { ImportText(setting, "<ArSecurityRuleSetting PriorityX=\"a\"/>"); }),
              "CIntegerSet: Input is not a valid string");
    for (const char* attribute : {"PriorityX", "PriorityY"})
    {
        DmPtr real = Parse(kSetting);
        FailingDataMan dm(real.get());
        // An empty value on either set throws one shared message naming the attribute, and leaves
        // the setting reset.
        dm.FailOn(Op::kGetAttribute, attribute, DM_EMPTY_VALUE);
        EXPECT_EQ(MessageOf([&] { setting.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
                  "import <ARSecurityRule> atrribute " + std::string(attribute) +
                      " failed due to bad value or no value");
        EXPECT_EQ(ExportText(setting), "<ArSecurityRuleSetting/>");
    }
}

TEST(ArSecurityRuleSetting, CopiesAndFailures)
{
    CArSecurityRuleSetting setting;
    ImportText(setting, kSetting);
    setting.ImportFromConfig(&setting);
    EXPECT_EQ(ExportText(setting), kSetting);
    EXPECT_EQ(MessageOf([&] { setting.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    // Unlike the rule, whose values survive a null source, the setting is reset by it.
    EXPECT_EQ(ExportText(setting), "<ArSecurityRuleSetting/>");

    ImportText(setting, kSetting);
    const FailingCall calls[] = {
        {Op::kCreateElement, "ArSecurityRuleSetting", "create ArSecurityRuleSetting element failed"},
        {Op::kSetAttribute, "PriorityX", "set ArSecurityRuleSetting atribute PriorityX failed"},
        {Op::kSetAttribute, "PriorityY", "set ArSecurityRuleSetting atribute PriorityY failed"},
    };
    ExpectExportFailures(setting, calls);
}

}  // namespace
