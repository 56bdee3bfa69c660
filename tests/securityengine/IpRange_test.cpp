/*
 * Checks how IpRange turns comma-separated addresses and hyphenated ranges into ordered pairs of
 * packed addresses. Parse fills the list or throws. Set appends and keeps the source text.
 * Assignment and Clear start over. Failures are checked through the thrown message, the one trace
 * each bad item writes, and what is left in the object.
 */
#include "IpRange.h"

#include "AddressText.h"
#include "ThrownMessage.h"
#include "Trace.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ranges = std::vector<IpRange::Range>;

// Packs the first octet into the lowest byte, so Ip(10, 0, 0, 1) is 0x0100000A.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a | b << 8 | c << 16 | d << 24;
}

TEST(IpRange, ParsesAddressesAndRanges)
{
    struct Case { const char* text; Ranges ranges; };
    const Case cases[] = {
        {"10.0.0.1,192.168.0.1-192.168.0.76",
         {{Ip(10, 0, 0, 1), Ip(10, 0, 0, 1)}, {Ip(192, 168, 0, 1), Ip(192, 168, 0, 76)}}},
        {"10.0.0.9-10.0.0.1", {{Ip(10, 0, 0, 1), Ip(10, 0, 0, 9)}}},
        {"10.1.0.0-9.255.255.255", {{Ip(9, 255, 255, 255), Ip(10, 1, 0, 0)}}},
        {",1.2.3.4", {{Ip(1, 2, 3, 4), Ip(1, 2, 3, 4)}}},
        {"1.2.3.4,", {{Ip(1, 2, 3, 4), Ip(1, 2, 3, 4)}}},
        {" 1.2.3.4 - 5.6.7.8 ", {{Ip(1, 2, 3, 4), Ip(5, 6, 7, 8)}}},
        {"   255.255.255.255   ", {{Ip(255, 255, 255, 255), Ip(255, 255, 255, 255)}}},
        {"0.0.0.0x", {{0, 0}}},
        {"+1.2.3.4", {{Ip(1, 2, 3, 4), Ip(1, 2, 3, 4)}}},
        {"", {}},
        {",", {}},
    };
    for (const Case& c : cases) {
        IpRange range;
        range.Parse(c.text);
        EXPECT_EQ(range.GetRanges(), c.ranges) << c.text;
    }
    IpRange range;
    // A null text leaves the list empty, while Set(nullptr) in the next test throws instead.
    range.Parse(nullptr);
    EXPECT_EQ(range.GetCount(), 0u);
}

TEST(IpRange, BadItemsThrowInvalidAndSetReplacesTheMessage)
{
    const char* const bad[] = {
        "256.1.1.1", "1.2.3", "abc", "1.2.3.-1", "1.1.1.1,,2.2.2.2", ",,", "-1.2.3.4", "1.2.3.4-", "1.2.3.4-,",
        "192.168.100.1001",           // longer than an address: not cut to 192.168.100.100
        "1.2.3.4-5.6.7.8-9.9.9.9",    // two hyphens in one item
        "4294967296.0.0.1", "1.1 .1.1",
    };
    std::vector<std::string> traced;
    // The trace callback captures nothing and reaches the vector through this static pointer.
    static std::vector<std::string>* sink = nullptr;
    sink = &traced;
    SetTraceFunction([](const char* text) {
        sink->emplace_back(text);
        return 0;
    });
    for (const char* text : bad) {
        IpRange range;
        EXPECT_EQ(ThrownMessage([&] { range.Parse(text); }), "Invalid Ip address") << text;
        EXPECT_EQ(ThrownMessage([&] { range.Set(text); }), "Fail to set IpRange string") << text;
        // A failed Set leaves the stored text empty.
        EXPECT_STREQ(range.GetText().GetText(), "") << text;
    }
    SetTraceFunction(nullptr);
    // There is one trace per bad item, though each item throws twice, once from Parse and once
    // from Set.
    ASSERT_EQ(traced.size(), std::size(bad));
    EXPECT_EQ(traced[0], "=======EXCEPTION: WoxException ==== \nReason Code: 0, Reason:Invalid Ip address\n");
    IpRange range;
    EXPECT_EQ(ThrownMessage([&] { range.Set(nullptr); }), "Empty IpRange string");
}

TEST(IpRange, EarlierItemsStayAfterAFailure)
{
    IpRange range;
    range.Set("1.1.1.1");
    EXPECT_NE(ThrownMessage([&] { range.Set("2.2.2.2,3.3.3.3-x,4.4.4.4"); }), "");
    EXPECT_EQ(range.GetRanges(), (Ranges{{Ip(1, 1, 1, 1), Ip(1, 1, 1, 1)}, {Ip(2, 2, 2, 2), Ip(2, 2, 2, 2)}}));
    EXPECT_STREQ(range.GetText().GetText(), "1.1.1.1");
}

TEST(IpRange, SetAppendsAndKeepsTheTextAssignmentAndClearStartOver)
{
    IpRange range;
    range.Set("10.0.0.1");
    range.Set("10.0.0.2-10.0.0.3");
    EXPECT_EQ(range.GetCount(), 2u);
    EXPECT_STREQ(range.GetText().GetText(), "10.0.0.2-10.0.0.3");
    uint32_t first = 0;
    uint32_t last = 0;
    EXPECT_EQ(range.GetRange(1, first, last), 0);
    EXPECT_EQ(first, Ip(10, 0, 0, 2));
    EXPECT_EQ(last, Ip(10, 0, 0, 3));
    // Index 2 is past the two stored ranges.
    EXPECT_EQ(range.GetRange(2, first, last), -101);

    // Unlike Set, assignment replaces the list and leaves the text empty.
    range = CInlineString("1.2.3.4");
    EXPECT_EQ(range.GetRanges(), (Ranges{{Ip(1, 2, 3, 4), Ip(1, 2, 3, 4)}}));
    EXPECT_STREQ(range.GetText().GetText(), "");

    range.Set("5.5.5.5");
    range = range.GetText();  // its own source text
    EXPECT_EQ(range.GetRanges(), (Ranges{{Ip(5, 5, 5, 5), Ip(5, 5, 5, 5)}}));

    range.Clear();
    EXPECT_EQ(range.GetCount(), 0u);
    EXPECT_STREQ(range.GetText().GetText(), "");
}

}  // namespace
