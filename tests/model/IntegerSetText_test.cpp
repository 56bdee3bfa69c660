/*
 * Checks integer-set texts against an IntegerSetRule: FindIntegerSetFault sorts a text into empty,
 * out of range or no fault, CheckIntegerSetText turns those faults into the rule's messages for
 * setters, and ReadIntegerSetText imports an attribute through ElementIn, storing the text as
 * written or resetting the holder on a fault. Read runs one import into a fresh Holder and records
 * the result, stored text, thrown message and reset count. FailingDataMan injects read errors so
 * the tests can show how each error code maps to the rule's messages and Got values.
 */
#include "ElementKit.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbkit;
using namespace rbtest;

namespace {

// The message the set's own parser throws for text it refuses; the checks pass it on unchanged.
constexpr const char* kRefused = "CIntegerSet: Input is not a valid string";

// kPorts names a message for empty text; kDays names none, so there an empty text is simply an
// empty set.
const IntegerSetRule kPorts{.max = 65535, .empty = "port empty", .outOfRange = "port out of range"};
const IntegerSetRule kDays{.max = 6, .outOfRange = "day out of range"};

TEST(IntegerSetText, FindsEmptyTextsAndUpperBoundsAboveTheLimit)
{
    struct Case
    {
        const char* text;
        const IntegerSetRule& rule;
        IntegerSetFault fault;
    };
    const Case cases[] = {
        {"80,1450,1024-1209", kPorts, IntegerSetFault::kNone},
        {"0-65535", kPorts, IntegerSetFault::kNone},
        {"80,1-65536", kPorts, IntegerSetFault::kOutOfRange},
        {"65536-1", kPorts, IntegerSetFault::kOutOfRange},  // stored low first: the high bound counts
        {"0x10000", kPorts, IntegerSetFault::kOutOfRange},
        {"", kPorts, IntegerSetFault::kEmpty},
        {nullptr, kPorts, IntegerSetFault::kEmpty},
        {"", kDays, IntegerSetFault::kNone},  // no empty test: an empty set
        {"1-5", kDays, IntegerSetFault::kNone},
        {"0-7", kDays, IntegerSetFault::kOutOfRange},
    };
    // Ranges are stored low first, so "65536-1" fails on its high bound; "0x10000" is 65536 and
    // exceeds 65535; a null text counts as empty.
    for (const Case& c : cases)
        EXPECT_EQ(FindIntegerSetFault(c.text, c.rule), c.fault) << (c.text ? c.text : "NULL");

    // Text the set refuses, such as a word or only blanks, throws kRefused instead of returning a
    // fault.
    EXPECT_EQ(MessageOf([] { FindIntegerSetFault("80,http", kPorts); }), kRefused);
    EXPECT_EQ(MessageOf([] { FindIntegerSetFault("  ", kPorts); }), kRefused);

    // Given a set, FindIntegerSetFault replaces its earlier content "9" with the parsed text,
    // keeping the written order "6,0-2".
    CIntegerSet parsed("9");
    EXPECT_EQ(FindIntegerSetFault("6,0-2", kDays, &parsed), IntegerSetFault::kNone);
    EXPECT_EQ(std::string(parsed.ToString().View()), "6,0-2");
}

TEST(IntegerSetText, SetterCheckRejectsOnlyWhereTheRuleHasAMessage)
{
    int rejects = 0;
    const auto reject = [&] { ++rejects; };
    // reject is called before each rule message is thrown, bringing the count to 2.
    EXPECT_EQ(MessageOf([&] { CheckIntegerSetText("", kPorts, reject); }), "port empty");
    EXPECT_EQ(MessageOf([&] { CheckIntegerSetText("1-70000", kPorts, reject); }), "port out of range");
    EXPECT_EQ(rejects, 2);
    // The set's own refusal goes on unchanged and leaves the object alone.
    EXPECT_EQ(MessageOf([&] { CheckIntegerSetText("1-x", kPorts, reject); }), kRefused);
    // A valid text throws nothing and does not call reject; with kDays, which has no empty
    // message, "" also passes.
    EXPECT_EQ(MessageOf([&] { CheckIntegerSetText("80", kPorts, reject); }), "<nothing thrown>");
    EXPECT_EQ(MessageOf([&] { CheckIntegerSetText("", kDays); }), "<nothing thrown>");
    EXPECT_EQ(rejects, 2);
}

// An element that keeps one integer-set text.
struct Holder
{
    // Starts as "old" so a test can see whether an import kept, overwrote or emptied it; Reset
    // empties it and counts.
    CInlineString ports{"old"};
    int resets = 0;
    void Reset()
    {
        ports.Empty();
        ++resets;
    }
};

struct ReadResult
{
    Got got;
    std::string text;
    std::string thrown;
    int resets;
};

// Runs one import of the Port attribute into a fresh Holder, catching any throw; MessageOf's
// "<nothing thrown>" becomes "" so cases can compare against an empty string.
ReadResult Read(IDataMan* dm, const IntegerSetRule& rule)
{
    Holder holder;
    ReadResult r{Got::kMissing, "", "", 0};
    const std::string thrown = MessageOf([&] {
        ElementIn in(dm, DM_ROOT_HANDLE, &holder);
        r.got = ReadIntegerSetText(in, "Port", rule, &holder.ports);
    });
    r.text = Text(holder.ports);
    r.thrown = thrown == "<nothing thrown>" ? "" : thrown;
    r.resets = holder.resets;
    return r;
}

ReadResult ReadXml(const std::string& xml, const IntegerSetRule& rule)
{
    DmPtr dm = Parse(xml);
    return Read(dm.get(), rule);
}

// badValue is the message used when the data manager reports a badly formatted or empty value.
const IntegerSetRule kImport{.max = 65535,
                             .empty = "port empty",
                             .outOfRange = "port out of range",
                             .badValue = "port bad value"};

TEST(IntegerSetText, ImportStoresTheTextAsWrittenAndResetsOnEachFault)
{
    struct Case
    {
        const char* xml;
        Got got;
        const char* text;
        const char* thrown;
        int resets;
    };
    const Case cases[] = {
        {"<R Port='90-80, 7'/>", Got::kValue, "90-80, 7", "", 0},
        {"<R/>", Got::kMissing, "old", "", 0},
        {"<R Port=''/>", Got::kValue, "", "port empty", 1},
        {"<R Port='80,1-65536'/>", Got::kValue, "", "port out of range", 1},
        // A refused text keeps what was read before it unless the rule resets.
        {"<R Port='80,x-'/>", Got::kValue, "old", kRefused, 0},
    };
    // A valid text is stored exactly as written, reversed ranges and blanks included; a missing
    // attribute keeps "old"; an empty or out-of-range text empties the holder through one Reset.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const ReadResult r = ReadXml(c.xml, kImport);
        EXPECT_EQ(r.thrown, c.thrown);
        if (r.thrown.empty())
        {
            // got is checked only when nothing was thrown, because a throw leaves r.got at its
            // starting kMissing.
            EXPECT_EQ(r.got, c.got);
        }
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.resets, c.resets);
    }

    // With resetWhenRefused, a refused text resets the holder once while the thrown message stays
    // kRefused.
    IntegerSetRule resetting = kImport;
    resetting.resetWhenRefused = true;
    const ReadResult refused = ReadXml("<R Port='80,x-'/>", resetting);
    EXPECT_EQ(refused.thrown, kRefused);
    EXPECT_EQ(refused.resets, 1);
}

TEST(IntegerSetText, ImportFailedReadsFollowTheRule)
{
    struct Case
    {
        int32_t code;
        IntegerSetRule rule;
        Got got;
        const char* thrown;
    };
    // quiet names no messages, so a bad value returns kBadValue silently; anyFailure's failed
    // message covers both bad values and other read errors.
    const IntegerSetRule quiet{.max = 65535};
    const IntegerSetRule anyFailure{.max = 6, .failed = "read failed"};
    const Case cases[] = {
        {DM_BAD_VALUE_FORMAT, kImport, Got::kBadValue, "port bad value"},
        {DM_EMPTY_VALUE, kImport, Got::kBadValue, "port bad value"},
        {-1, kImport, Got::kFailed, ""},
        {DM_BAD_VALUE_FORMAT, quiet, Got::kBadValue, ""},
        {DM_BAD_VALUE_FORMAT, anyFailure, Got::kBadValue, "read failed"},
        {-1, anyFailure, Got::kFailed, "read failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        DmPtr real = Parse("<R Port='80'/>");
        FailingDataMan dm(real.get());
        dm.FailOn(FailingDataMan::Op::kGetAttribute, "Port", c.code, 1);  // the read, not the size query
        const ReadResult r = Read(&dm, c.rule);
        EXPECT_EQ(r.thrown, c.thrown);
        // Every thrown case resets the holder once; quiet cases keep "old" and return kBadValue
        // for DM_BAD_VALUE_FORMAT or DM_EMPTY_VALUE and kFailed for -1.
        EXPECT_EQ(r.resets, *c.thrown ? 1 : 0);
        if (!*c.thrown)
        {
            EXPECT_EQ(r.got, c.got);
            EXPECT_EQ(r.text, "old");
        }
    }
}

TEST(IntegerSetText, ImportLeavesAbsentAValueFromItsSizeLimit)
{
    IntegerSetRule limited = kImport;
    // With ignoreFrom 1024, a value needing 1024 bytes with its terminator is treated as absent.
    limited.ignoreFrom = 1024;
    std::string list = "1";
    // "1" plus 511 copies of ",1" gives 1 + 1022 = 1023 characters.
    for (int i = 0; i < 511; ++i)
        list += ",1";
    ASSERT_EQ(list.size(), 1023u);  // with its NUL, the size limit
    const ReadResult dropped = ReadXml("<R Port='" + list + "'/>", limited);
    EXPECT_EQ(dropped.got, Got::kMissing);
    EXPECT_EQ(dropped.text, "old");
    EXPECT_EQ(ReadXml("<R Port='" + list + "'/>", kImport).got, Got::kValue);  // no limit

    // The list ends ",1,1"; setting the last digit to 2 and erasing the comma before it leaves
    // ",12", 1022 characters, under the limit.
    list.back() = '2';
    list.erase(list.size() - 2, 1);  // 1,022 characters: read and tested
    const ReadResult read = ReadXml("<R Port='" + list + "'/>", limited);
    EXPECT_EQ(read.got, Got::kValue);
    EXPECT_EQ(read.text, list);
}

TEST(IntegerSetText, ImportGivesTheParsedSet)
{
    DmPtr dm = Parse("<R Days='1-5'/>");
    Holder holder;
    ElementIn in(dm.get(), DM_ROOT_HANDLE, &holder);
    CIntegerSet days;
    // With nullptr for the text and a set given, only the set is filled; the holder's text stays
    // "old".
    EXPECT_EQ(ReadIntegerSetText(in, "Days", kDays, nullptr, &days), Got::kValue);
    EXPECT_EQ(std::string(days.ToString().View()), "1-5");
    EXPECT_EQ(Text(holder.ports), "old");
}

}  // namespace
