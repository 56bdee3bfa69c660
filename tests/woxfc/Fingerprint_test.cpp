/*
 * Checks that CFingerprint reaches the same 64-bit value for a byte string whether it is hashed in
 * one call with Of or fed through Update in pieces and then read with Final.
 */
#include "Fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(Fingerprint, KnownValuesWholeOrInPieces)
{
    // Three runs of every byte value 0 to 255 plus seven ASCII bytes make 775 bytes, so most piece
    // sizes leave a short last piece (775 = 24 × 32 + 7 = 5 × 144 + 55).
    std::string long_;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b)
            long_ += static_cast<char>(b);
    long_ += "xyz1234";
    const struct
    {
        std::string bytes;
        uint64_t expected;
    } cases[] = {
        {"", 0xEF46DB3751D8E999ULL},
        {"abc", 0x44BC2CF5AD770999ULL},
        {long_, 0x559EA82AFE8F46C9ULL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFingerprint::Of(c.bytes.data(), c.bytes.size()), c.expected) << c.bytes.size();
        // For "abc" every size but 1 covers the input in one call, and for the empty case the loop
        // makes no Update call at all, so Final alone must give the empty value.
        for (const size_t piece : {1u, 5u, 31u, 32u, 33u, 144u}) {
            CFingerprint fingerprint;
            // The last call takes only what remains: for 775 bytes in pieces of 144 that is 55
            // bytes.
            for (size_t at = 0; at < c.bytes.size(); at += piece)
                fingerprint.Update(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            EXPECT_EQ(fingerprint.Final(), c.expected) << c.bytes.size() << " in pieces of " << piece;
        }
    }
}

}  // namespace
