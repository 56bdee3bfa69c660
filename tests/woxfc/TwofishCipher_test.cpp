/*
 * Checks CTwofishCipher through its public calls: key setup from a key text or a supplied default
 * key, known-answer block results, output size formulas, the padding Encrypt appends and Decrypt
 * strips, and refusal when there is no key or the output buffer is too small. Each test makes its
 * own cipher and calls SetKey before Encrypt or Decrypt. Results are compared as hex text made by
 * the local helpers. Every output buffer needs one byte past the reported length for a trailing
 * NUL.
 */
#include "TwofishCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The test's own key text; not a value any real file uses.
constexpr char kPhrase[] = "test-pass";

// Turns each byte into two uppercase hex digits, high nibble first, so 0x9F becomes "9F".
std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Reads two digits at a time. A lone trailing digit is ignored, and non-hex text makes std::stoul
// throw.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Enciphers exactly one block (the padding block Encrypt adds is dropped).
std::string EncipherBlock(const CTwofishCipher& cipher, const std::vector<uint8_t>& block)
{
    // Room for two blocks plus the NUL. A full 16-byte input gets a whole padding block, so the
    // length is 32, and only the first block is returned.
    uint8_t out[33];
    size_t length = 0;
    EXPECT_EQ(cipher.Encrypt(block.data(), 16, out, sizeof out, &length), 0);
    EXPECT_EQ(length, 32u);
    return Hex(out, 16);
}

TEST(TwofishCipher, PublishedKnownAnswersThroughTheDefaultKeyAndAKeyText)
{
    // All-zero key and block, then the next two entries of the published iterated table.
    const CryptDefaultKey zeroKey;
    CTwofishCipher cipher;
    ASSERT_EQ(cipher.SetKey("", &zeroKey), 0);
    EXPECT_EQ(EncipherBlock(cipher, std::vector<uint8_t>(16, 0)), "9F589F5CF6122C32B6BFEC2F2AE8C35A");
    EXPECT_EQ(EncipherBlock(cipher, FromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A")), "D491DB16E7B1C39E86CB086B789F5419");

    const std::vector<uint8_t> key = FromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A");
    // c_str hands SetKey all 16 bytes only because none of these key bytes is zero; a zero byte
    // would end the key text early.
    const std::string keyText(key.begin(), key.end());
    ASSERT_EQ(cipher.SetKey(keyText.c_str()), 0);
    EXPECT_EQ(EncipherBlock(cipher, FromHex("D491DB16E7B1C39E86CB086B789F5419")), "019F9809DE1711858FAAC3A3BA20FBC3");
}

TEST(TwofishCipher, KeyTextIsItsFirstSixteenBytesCompletedWithZeros)
{
    const std::vector<uint8_t> block(16, 'x');
    CryptDefaultKey padded;
    // The phrase is copied over the default key's bytes, so the two ciphers agree only if the rest
    // of those bytes match the zeros SetKey adds to a short key text.
    std::memcpy(padded.bytes, kPhrase, std::strlen(kPhrase));
    CTwofishCipher byBytes;
    ASSERT_EQ(byBytes.SetKey("", &padded), 0);
    CTwofishCipher byText;
    ASSERT_EQ(byText.SetKey(kPhrase), 0);
    EXPECT_EQ(EncipherBlock(byText, block), EncipherBlock(byBytes, block));

    CTwofishCipher sixteen;
    CTwofishCipher longer;
    ASSERT_EQ(sixteen.SetKey("0123456789abcdef"), 0);
    // Bytes after the sixteenth are dropped, so both texts give one key, and that key differs from
    // the "test-pass" key.
    ASSERT_EQ(longer.SetKey("0123456789abcdefIGNORED"), 0);
    EXPECT_EQ(EncipherBlock(longer, block), EncipherBlock(sixteen, block));
    EXPECT_NE(EncipherBlock(longer, block), EncipherBlock(byText, block));
}

TEST(TwofishCipher, RefusesWorkWithoutAKey)
{
    CTwofishCipher cipher;
    uint8_t in[16] = {};
    uint8_t out[33];
    size_t length = 0;
    // A fresh cipher has no key, so both directions fail with -1, and the failed SetKey calls
    // below leave it still keyless.
    EXPECT_EQ(cipher.Encrypt(in, 16, out, sizeof out, &length), -1);
    EXPECT_EQ(cipher.Decrypt(in, 16, out, sizeof out, &length), -1);
    EXPECT_EQ(cipher.SetKey(nullptr), -1);
    EXPECT_EQ(cipher.SetKey(""), -1);  // the built-in key was not supplied
    EXPECT_EQ(cipher.Encrypt(in, 16, out, sizeof out, &length), -1);
}

TEST(TwofishCipher, OutputSizes)
{
    const struct
    {
        size_t n, encrypted;
    } cases[] = {{0, 0}, {1, 17}, {15, 17}, {16, 33}, {31, 33}, {32, 49}};
    for (const auto& c : cases) {
        EXPECT_EQ(CTwofishCipher::GetEncryptedSize(c.n), c.encrypted) << c.n;
        EXPECT_EQ(CTwofishCipher::GetDecryptedSize(c.n), c.n + 1) << c.n;
    }
}

TEST(TwofishCipher, PaddingLayoutMatchesAnIndependentImplementation)
{
    // Text and NUL under the key text "test-pass", enciphered with another Twofish implementation with
    // the pad-count byte and 0xFF filler appended by hand.
    const struct
    {
        const char* text;
        const char* cipherHex;
    } cases[] = {
        {"ABCDEFGHIJKLMN", "953360B932EE4955A3E4197B70F9B728"},  // text, NUL, pad count 0
        {"ABCDEFGHIJKLMNO", "A28AB417768A748D71FA23524819994160F5144DEE4FD5D1F4E5139EB9FB504D"},  // extra block
        {"ABCDEFGHIJKLMNOP", "4B84D816AADD6757D8BFE8E7FA5BE18095E7E51EB3C375DBBFB489CE314DC5C9"},
    };
    CTwofishCipher cipher;
    ASSERT_EQ(cipher.SetKey(kPhrase), 0);
    for (const auto& c : cases) {
        // The text's NUL counts as input, so 14 letters give 15 bytes, which share one block with
        // the pad-count byte.
        const size_t n = std::strlen(c.text) + 1;
        // Filling with 0xAA lets the check below prove that Encrypt wrote the NUL itself.
        std::vector<uint8_t> out(CTwofishCipher::GetEncryptedSize(n), 0xAA);
        size_t length = 0;
        ASSERT_EQ(cipher.Encrypt(reinterpret_cast<const uint8_t*>(c.text), n, out.data(), out.size(), &length), 0);
        EXPECT_EQ(Hex(out.data(), length), c.cipherHex) << c.text;
        EXPECT_EQ(length + 1, out.size());
        EXPECT_EQ(out[length], 0);

        std::vector<uint8_t> plain(CTwofishCipher::GetDecryptedSize(length), 0);
        size_t plainLength = 0;
        ASSERT_EQ(cipher.Decrypt(out.data(), length, plain.data(), plain.size(), &plainLength), 0);
        EXPECT_EQ(plainLength, n);  // the pad-count byte becomes the NUL
        EXPECT_STREQ(reinterpret_cast<const char*>(plain.data()), c.text);
    }
}

TEST(TwofishCipher, EncryptNeedsRoomForTheTrailingNul)
{
    CTwofishCipher cipher;
    ASSERT_EQ(cipher.SetKey(kPhrase), 0);
    const uint8_t in[20] = {'a'};
    uint8_t out[33];
    // The sentinel 99 shows that a refused call leaves the length untouched.
    size_t length = 99;
    // 20 bytes pad to 32, and 32 plus the NUL needs 33 bytes of output.
    EXPECT_EQ(cipher.Encrypt(in, 20, out, 32, &length), -1);
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(cipher.Encrypt(in, 20, out, 33, &length), 0);
    EXPECT_EQ(length, 32u);
    // Nothing at all still gives one padding block.
    EXPECT_EQ(cipher.Encrypt(nullptr, 0, out, 17, &length), 0);
    EXPECT_EQ(length, 16u);

    uint8_t plain[17];
    // Deciphering 16 bytes also needs a 17th byte for the NUL.
    EXPECT_EQ(cipher.Decrypt(out, 16, plain, 16, &length), -1);
}

TEST(TwofishCipher, DecryptStripsOnlyWellFormedPadding)
{
    CTwofishCipher cipher;
    ASSERT_EQ(cipher.SetKey(kPhrase), 0);
    // Builds a plaintext from a head followed by the given number of 0xFF fillers.
    auto block = [](std::string head, size_t fillers) {
        std::vector<uint8_t> b(head.begin(), head.end());
        b.insert(b.end(), fillers, 0xFF);
        return b;
    };
    const struct
    {
        const char* what;
        std::vector<uint8_t> plain;
        size_t length;
    } cases[] = {
        {"pad count 2, two fillers", block("abcdefghijklm\x02", 2), 13},
        {"last byte not filler", block("abcdefghijklmnop", 0), 16},
        {"pad count disagrees", block("abcdefghijklm\x05", 2), 16},
        {"pad count 0", block(std::string("abcdefghijklmn\0\0", 16), 0), 15},
        {"filler throughout", block("", 16), 16},
        {"whole padding block", block("\x0F", 15), 0},
    };
    for (const auto& c : cases) {
        // Trailing 0xFF fillers preceded by a count equal to their number are stripped together
        // with the count: count 2 and two fillers leave 16 - 2 - 1 = 13. A final zero byte is a
        // count with no fillers and leaves 15. Any other ending keeps all 16.
        ASSERT_EQ(c.plain.size(), 16u) << c.what;
        uint8_t buffer[33];
        size_t length = 0;
        ASSERT_EQ(cipher.Encrypt(c.plain.data(), 16, buffer, sizeof buffer, &length), 0);
        // Decipher the first block in place.
        ASSERT_EQ(cipher.Decrypt(buffer, 16, buffer, 17, &length), 0) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_EQ(buffer[length], 0) << c.what;
        EXPECT_EQ(std::memcmp(buffer, c.plain.data(), length), 0) << c.what;
    }

    // A trailing part shorter than a block is not deciphered and reads as zero bytes.
    uint8_t shortSource[5] = {1, 2, 3, 4, 5};
    uint8_t out[6];
    size_t length = 0;
    // The five bytes come out as zeros, and the last zero then reads as a pad count of 0 and is
    // stripped, leaving a length of 4.
    ASSERT_EQ(cipher.Decrypt(shortSource, 5, out, sizeof out, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), std::string(5, '\0'));
}

}  // namespace
