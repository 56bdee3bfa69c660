/*
 * Tests CInlineString, which holds up to 127 characters in a 128-byte inline buffer and moves
 * longer text to a heap block. The tests cover how capacity grows, appending, assignment, copying,
 * writing in place through PrepareBuffer and SetLength, and the concatenation operators that
 * render numbers, characters, pointers and CChecksum values.
 */
#include "Checksum.h"
#include "InlineString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(InlineString, NullAndEmptyAppendsChangeNothing)
{
    CInlineString s("abc");
    // A null pointer and an empty text append nothing.
    s.Append(static_cast<const char*>(nullptr)).Append("");
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetLength(), 3u);
    // 128 is the inline capacity, kept while the text fits.
    EXPECT_EQ(s.GetCapacity(), 128u);
    EXPECT_STREQ(CInlineString(nullptr).GetText(), "");
}

TEST(InlineString, GrowthGoesToTheNextMultipleOf256AboveWhatIsNeeded)
{
    struct Case { size_t length; uint32_t capacity; };
    // The capacity is the next multiple of 256 strictly above length plus terminator: 255
    // characters need 256 bytes and get 512, 1000 need 1001 and get 1024; up to 127 characters
    // stay inline.
    const Case cases[] = {{0, 128}, {127, 128}, {128, 256}, {254, 256}, {255, 512}, {511, 768}, {1000, 1024}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        const CInlineString s(text.c_str());
        EXPECT_EQ(s.GetCapacity(), c.capacity) << "length " << c.length;
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(std::string(s.GetText()), text);
    }
}

TEST(InlineString, AppendWithinTheBlockKeepsItAndEmptyReturnsInline)
{
    CInlineString s(std::string(200, 'a').c_str());
    const char* block = s.GetText();
    s.Append(std::string(50, 'b').c_str());
    // 250 characters plus the terminator still fit the 256-byte block, so the block is not moved.
    EXPECT_EQ(s.GetText(), block);
    EXPECT_EQ(s.GetCapacity(), 256u);
    s.Empty();
    // Empty frees the heap block and goes back to the inline buffer.
    EXPECT_EQ(s.GetCapacity(), 128u);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_STREQ(s.GetText(), "");
    s.Append(std::string(300, 'c').c_str());
    s.Assign("short");
    EXPECT_EQ(s.GetCapacity(), 128u) << "Assign starts with Empty";
}

TEST(InlineString, ATextWrittenInPlaceEndsWhereItsLengthIsSet)
{
    for (const uint32_t size : {5u, 127u, 128u, 1000u}) {
        CInlineString s("old text");
        // The old text is dropped and the length is 0 until SetLength gives the new one.
        char* buffer = s.PrepareBuffer(size);
        EXPECT_EQ(s.GetLength(), 0u);
        // There is always room for the terminator after size characters.
        EXPECT_GE(s.GetCapacity(), size + 1);
        for (uint32_t i = 0; i < size; ++i)
            buffer[i] = static_cast<char>('a' + i % 26);
        // SetLength ends the text there, whatever else was written beyond it.
        s.SetLength(size - 2);
        EXPECT_EQ(s.GetLength(), size - 2);
        EXPECT_EQ(s.View(), std::string(buffer, size - 2));
        s.Append("!");
        EXPECT_EQ(s.View().back(), '!');
    }
}

TEST(InlineString, CopyAndAssignmentOwnTheirBuffers)
{
    CInlineString a(std::string(300, 'a').c_str());
    CInlineString b;
    // The copy has its own block, so changing a leaves b's 300 characters as they were.
    b = a;
    a.Assign("changed");
    EXPECT_EQ(b.GetLength(), 300u);
    b = b;  // self-assignment keeps the text
    EXPECT_EQ(b.GetLength(), 300u);
    // The source lies inside the destination's own buffer and must be read before it is replaced.
    b.Assign(b.GetText() + 290);  // a tail of its own text
    EXPECT_STREQ(b.GetText(), "aaaaaaaaaa");
    b.Append(b);  // appending itself
    EXPECT_EQ(b.GetLength(), 20u);
    CInlineString c(std::string(200, 'c').c_str());
    // 400 characters plus terminator need 401 bytes, which gives 512.
    c.Append(c);  // its own heap text, into a larger block
    EXPECT_EQ(std::string(c.GetText()), std::string(400, 'c'));
    EXPECT_EQ(c.GetCapacity(), 512u);
}

TEST(InlineString, ConcatenationRenderings)
{
    const CInlineString s("v=");
    EXPECT_STREQ((s + "x").GetText(), "v=x");
    EXPECT_STREQ((s + static_cast<const char*>(nullptr)).GetText(), "v=");
    EXPECT_STREQ((s + CInlineString("y")).GetText(), "v=y");
    EXPECT_STREQ((s + -5).GetText(), "v=-5");
    EXPECT_STREQ((s + -5L).GetText(), "v=-5");
    // -5 as uint32_t is 2^32 - 5.
    EXPECT_STREQ((s + static_cast<uint32_t>(-5)).GetText(), "v=4294967291");
    EXPECT_STREQ((s + UINT64_MAX).GetText(), "v=18446744073709551615");
    EXPECT_STREQ((s + 'a').GetText(), "v=a");
    // A null character appends nothing.
    EXPECT_STREQ((s + '\0').GetText(), "v=");
    // Pointers render as 16 uppercase hexadecimal digits with leading zeros.
    EXPECT_STREQ((s + reinterpret_cast<const void*>(uintptr_t{0xABCDEF})).GetText(), "v=0000000000ABCDEF");
    CChecksum sum;
    for (int i = 0; i < 16; ++i)
        sum.bytes[i] = static_cast<uint8_t>(i);
    // The 16 checksum bytes render in order as uppercase hexadecimal pairs.
    EXPECT_STREQ(sum.ToHexString().GetText(), "000102030405060708090A0B0C0D0E0F");
    EXPECT_STREQ((s + sum).GetText(), "v=000102030405060708090A0B0C0D0E0F");
}

}  // namespace
