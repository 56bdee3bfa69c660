/*
 * Tests CIntegerSet, which reads comma-separated lists of integers and low-high ranges into an
 * ordered list of ranges and renders them back as decimal or hexadecimal text. The cases show how
 * loosely items are read, which items throw, and that ranges already added before a bad item stay.
 */
#include "IntegerSet.h"
#include "ThrownMessage.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ranges = std::vector<CIntegerSet::Range>;

TEST(IntegerSet, ReadsListsLeniently)
{
    struct Case { const char* list; Ranges ranges; const char* text; };
    // Reversed ranges are swapped, a missing low bound is 0, a leading zero reads octal and stops
    // at the first digit that is not octal (so "08" is 0), text after a number in an item is
    // ignored, and values above 4294967295 are clamped to it.
    const Case cases[] = {
        {"80,1450,1024-1209", {{80, 80}, {1450, 1450}, {1024, 1209}}, "80,1450,1024-1209"},
        {"1209-1024", {{1024, 1209}}, "1024-1209"},
        {"  21  ,  23  ", {{21, 21}, {23, 23}}, "21,23"},
        {",21,,23,", {{21, 21}, {23, 23}}, "21,23"},
        {"x-5", {{0, 5}}, "0-5"},
        {"-80", {{0, 80}}, "0-80"},
        {"10 -  20", {{10, 20}}, "10-20"},
        {"0x10-0x20", {{16, 32}}, "16-32"},
        {"0X1f", {{31, 31}}, "31"},
        {"010,08,080", {{8, 8}, {0, 0}, {0, 0}}, "8,0,0"},
        {"0x", {{0, 0}}, "0"},
        {"8 9,7abc", {{8, 8}, {7, 7}}, "8,7"},
        {"1-5-9", {{1, 5}}, "1-5"},
        {"4294967295,4294967296,99999999999999999999999", {{UINT32_MAX, UINT32_MAX}, {UINT32_MAX, UINT32_MAX},
                                                         {UINT32_MAX, UINT32_MAX}}, "4294967295,4294967295,4294967295"},
        {"5-0x100000000", {{5, UINT32_MAX}}, "5-4294967295"},
        {"", {}, ""},
        {",,,", {}, ""},
    };
    for (const Case& c : cases) {
        CIntegerSet set(c.list);
        EXPECT_EQ(set.GetRanges(), c.ranges) << c.list;
        EXPECT_STREQ(set.ToString().GetText(), c.text) << c.list;
    }
    // A null list gives an empty set.
    EXPECT_EQ(CIntegerSet(nullptr).GetCount(), 0u);
}

TEST(IntegerSet, BadItemsThrowAndKeepTheEarlierRanges)
{
    // A blank item, a non-number, a range without its high end, a leading sign or a leading tab
    // each throw.
    for (const char* list : {"  ", "abc", "80-", "80- x", "+5", "\t5"}) {
        CIntegerSet set;
        EXPECT_EQ(ThrownMessage([&] { set.AddList(list); }), "CIntegerSet: Input is not a valid string") << list;
    }
    CIntegerSet set;
    EXPECT_NE(ThrownMessage([&] { set.AddList("1,2,x,3"); }), "");
    // The ranges read before the bad item stay in the set; the one after it is not read.
    EXPECT_EQ(set.GetRanges(), (Ranges{{1, 1}, {2, 2}}));
    EXPECT_EQ(ThrownMessage([] { CIntegerSet set("12,z"); }), "CIntegerSet: Input is not a valid string");
    EXPECT_EQ(ThrownMessage([] { CIntegerSet().AddItem(nullptr); }), "CIntegerSet: Input is not a valid string");
}

TEST(IntegerSet, CountRangeAndContains)
{
    CIntegerSet set;
    set.AddItem("80");
    set.AddItem("80");
    set.AddList("100-200");
    // The count is of ranges, not of integers, and the duplicate 80 is kept, so it is 3.
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_EQ(set.Contains(80), 1);
    EXPECT_EQ(set.Contains(100), 1);
    EXPECT_EQ(set.Contains(200), 1);
    EXPECT_EQ(set.Contains(201), 0);
    uint32_t low = 7;
    uint32_t high = 7;
    // Index 2 is the third range, after the two copies of 80.
    EXPECT_EQ(set.GetRange(2, low, high), 0);
    EXPECT_EQ(low, 100u);
    EXPECT_EQ(high, 200u);
    // An index at or past the count gives -101 and leaves low and high as they were.
    EXPECT_EQ(set.GetRange(3, low, high), -101);
    EXPECT_EQ(set.GetRange(UINT32_MAX, low, high), -101);
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0u);
}

TEST(IntegerSet, HexadecimalTextAndConcatenation)
{
    CIntegerSet set("80,1024-1209");
    // Hexadecimal text is lowercase with a 0x prefix on each bound.
    EXPECT_STREQ(set.ToHexString().GetText(), "0x50,0x400-0x4b9");
    EXPECT_STREQ((CInlineString("ports ") + set).GetText(), "ports 80,1024-1209");
    EXPECT_STREQ(CIntegerSet("0x10-0x20").ToHexString().GetText(), "0x10-0x20");
    EXPECT_STREQ(CIntegerSet().ToHexString().GetText(), "");
}

TEST(IntegerSet, CopyAndAssignmentKeepOrder)
{
    CIntegerSet source("5-1,7");
    CIntegerSet target("99");
    target = source;
    // The target's old 99 is gone, the reversed range is stored as 1-5, and the order of the list
    // is kept.
    EXPECT_EQ(target.GetRanges(), (Ranges{{1, 5}, {7, 7}}));
    target = target;
    EXPECT_EQ(target.GetCount(), 2u);
    const CIntegerSet copy(source);
    EXPECT_EQ(copy.GetRanges(), source.GetRanges());
    // Assigning text replaces the ranges rather than adding to them.
    target = "3,4";
    EXPECT_EQ(target.GetRanges(), (Ranges{{3, 3}, {4, 4}}));
    target = static_cast<const char*>(nullptr);
    EXPECT_EQ(target.GetCount(), 0u);
}

}  // namespace
