/*
 * Tests CMd5 against published digests, both as 32 lowercase hexadecimal digits written to a
 * buffer given at construction and as 16 raw bytes, and checks that text read up to its terminator
 * and bytes with a length give the same digest.
 */
#include "Md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Md5, PublishedVectorsAsHex)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : vectors) {
        // 32 hex digits plus the terminator.
        char out[33] = {};
        CMd5 md5(text, out);
        // FinalHex gives 1 when it wrote the digest into the buffer given at construction.
        EXPECT_EQ(md5.FinalHex(), 1);
        EXPECT_STREQ(out, hex) << text;
    }
}

TEST(Md5, TextAndBytesWithLengthGiveTheSameDigest)
{
    const std::string text = "editor password";
    uint8_t a[16], b[16];
    CMd5(text.c_str()).Final(a);
    // The length form hashes exactly text.size() bytes, here the same bytes as the terminated
    // text.
    CMd5(text.data(), static_cast<uint32_t>(text.size())).Final(b);
    EXPECT_EQ(0, std::memcmp(a, b, 16));
    // The digest bytes in order: "abc" begins 90 01 50 98.
    CMd5("abc").Final(a);
    EXPECT_EQ(a[0], 0x90);
    EXPECT_EQ(a[1], 0x01);
    EXPECT_EQ(a[15], 0x72);
    EXPECT_EQ(CMd5("abc").FinalHex(), 0);  // no output buffer: nothing written
}

}  // namespace
