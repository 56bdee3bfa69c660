/*
 * Tests the address text helpers: lenient parsing of a dotted quad into a packed number whose
 * lowest byte holds the first number, formatting into a caller's buffer of a given size, appending
 * dotted and MAC texts to an inline string, and an order key that sorts by the first number first.
 */
#include "AddressText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AddressText, ParseDottedQuadIsLenient)
{
    struct Case { const char* text; uint32_t packed; };
    const Case cases[] = {
        {"10.0.0.1", 0x0100000A},
        {"  192.168.1.254 and more", 0xFE01A8C0},
        {"1. 2. 3. 4", 0x04030201},
        {"300.1.1.1", 0x0101012C},    // each number keeps its lowest 8 bits
        {"-1.0.0.0", 0x000000FF},
        {"99999999999.0.0.1", 0x010000FF},  // 32-bit reading: the largest long
        {"1.2.3", 0},
        {"1 .2.3.4", 0},
        {"65535.1.1.1", 0},  // the mark of a number not read
        {"a.b.c.d", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDottedQuad(c.text), c.packed) << (c.text ? c.text : "NULL");
}

TEST(AddressText, FormatDottedQuadNeedsSixteenBytes)
{
    char buffer[17];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatDottedQuad(255, 255, 255, 255, buffer, 16), buffer);
    EXPECT_STREQ(buffer, "255.255.255.255");
    EXPECT_STREQ(FormatDottedQuad(10, 0, 0, 1, buffer, 15), "");
    std::memset(buffer, 'x', sizeof buffer);
    FormatDottedQuad(10, 0, 0, 1, buffer, 0);
    EXPECT_EQ(buffer[0], 'x') << "a buffer of size 0 is not written";
    EXPECT_EQ(FormatDottedQuad(1, 2, 3, 4, nullptr, 16), nullptr);
}

TEST(AddressText, DottedAndMacTexts)
{
    EXPECT_STREQ(IpToDottedText(CInlineString("ip "), 0x0100000A).GetText(), "ip 10.0.0.1");
    EXPECT_STREQ(IpToDottedText(CInlineString(), 0xFFFFFFFF).GetText(), "255.255.255.255");
    const uint8_t mac[6] = {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF};
    EXPECT_STREQ(AppendMacText(CInlineString("MAC "), mac).GetText(), "MAC 00-0c-29-ab-cd-ef");
}

TEST(AddressText, OrderKeyComparesTheFirstOctetFirst)
{
    EXPECT_LT(IpAddressOrderKey(PackIpAddress(9, 255, 255, 255)), IpAddressOrderKey(PackIpAddress(10, 1, 0, 0)));
    EXPECT_LT(IpAddressOrderKey(PackIpAddress(10, 0, 0, 1)), IpAddressOrderKey(PackIpAddress(10, 0, 0, 9)));
    EXPECT_EQ(IpAddressOrderKey(PackIpAddress(1, 2, 3, 4)), 0x01020304u);
}

}  // namespace
