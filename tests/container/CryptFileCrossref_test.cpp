// Files written by CryptFile are deciphered by libgcrypt's Twofish, and files built with libgcrypt are
// read by CryptFile.
#include "CryptFile.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The tests' own pass phrases; no real file is enciphered under them.
const char* const kPhrases[] = {"test-pass", "crossref-test-phrase-longer-than-16"};

// Every file Save writes must start with these 24 bytes, and the second test writes them first.
// The header is zero-filled up to byte 144, where the ciphertext begins.
const uint8_t kHeaderStart[24] = {0x2D, 0x5C, 0x3E, 0x05, 0xA8, 0x5C, 0x2C, 0x4B, 0xAC, 0x95, 0x3B, 0xF4,
                                  0xF2, 0xE1, 0xBB, 0xB5, 0x01, 0x00, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00};

// The key is the phrase's first 16 bytes, padded with zeros. For example, "test-pass" becomes 9
// bytes followed by 7 zeros. The longer phrase is cut to 16, so the tests also show that Save uses
// no bytes past the sixteenth.
Bytes KeyOf(const char* phrase)
{
    Bytes key(16, 0);
    std::memcpy(key.data(), phrase, std::min<size_t>(std::strlen(phrase), 16));
    return key;
}

// Twofish-128 in ECB mode, with no IV. The input must be a whole number of 16-byte blocks, which
// PaddedPlaintext guarantees. Failures are only EXPECTed, so the output is still returned.
Bytes Gcrypt(const char* phrase, const Bytes& in, bool encrypt)
{
    gcry_cipher_hd_t handle = nullptr;
    EXPECT_EQ(gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0), 0u);
    const Bytes key = KeyOf(phrase);
    EXPECT_EQ(gcry_cipher_setkey(handle, key.data(), key.size()), 0u);
    Bytes out(in.size());
    const gcry_error_t error = encrypt ? gcry_cipher_encrypt(handle, out.data(), out.size(), in.data(), in.size())
                                       : gcry_cipher_decrypt(handle, out.data(), out.size(), in.data(), in.size());
    EXPECT_EQ(error, 0u);
    gcry_cipher_close(handle);
    return out;
}

// The text, its NUL, the pad-count byte and 0xFF filler to the end of the block.
Bytes PaddedPlaintext(const std::string& text)
{
    // For example, 14 characters give 15 bytes with the NUL, so r is 15: the pad byte is 0, there
    // is no filler, and the total is 16. With 15 characters, r is 0: the pad byte is 15, followed
    // by fifteen 0xFF bytes, for 32. With 0 characters, the NUL is followed by pad byte 14 and
    // fourteen 0xFF bytes, for 16.
    Bytes plain(text.begin(), text.end());
    plain.push_back(0);
    const size_t r = plain.size() % 16;
    plain.push_back(static_cast<uint8_t>(15 - r));
    plain.resize(plain.size() + 15 - r, 0xFF);
    return plain;
}

// Seeding with a value derived from the length makes each text reproducible. Only printable
// characters appear, so no embedded NUL can cut the text short when it passes through c_str().
std::string RandomText(size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>(printable(generator));
    return text;
}

class CryptFileCrossref : public ::testing::Test
{
protected:
    // Calling gcry_check_version initializes libgcrypt, which must happen before any cipher call.
    static void SetUpTestSuite() { ASSERT_NE(gcry_check_version(nullptr), nullptr); }
    void SetUp() override
    {
        // A char array, because mkdtemp rewrites the pattern in place.
        char pattern[] = "/tmp/cryptfile_crossref.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/rules.qrl";
    }
    // Removes the file and a possible .bak copy next to it so that rmdir finds the folder empty.
    void TearDown() override
    {
        ::unlink(m_path.c_str());
        ::unlink((m_path + ".bak").c_str());
        ::rmdir(m_dir.c_str());
    }

    std::string m_dir;
    std::string m_path;
};

// Up to several of the pieces Save enciphers at a time, one ending exactly at a piece boundary.
const size_t kLengths[] = {0, 1, 14, 15, 16, 17, 31, 127, 128, 1000, (1 << 20) - 1, (3 << 20) + 5};

TEST_F(CryptFileCrossref, SavedFilesDecipherWithAnotherImplementation)
{
    for (const char* phrase : kPhrases) {
        for (size_t length : kLengths) {
            const std::string text = RandomText(length, static_cast<unsigned>(length));
            ASSERT_EQ(CryptFile::Save(phrase, m_path.c_str(), CInlineString(text.c_str())), 0);
            std::ifstream in(m_path, std::ios::binary);
            const Bytes file{std::istreambuf_iterator<char>(in), {}};
            const Bytes expected = PaddedPlaintext(text);
            // For example, a length of 1000 gives 1001 bytes with the NUL, and 1001 % 16 is 9, so
            // the padded size is 1008 and the file must be 1152 bytes.
            ASSERT_EQ(file.size(), 144 + expected.size()) << length;
            EXPECT_EQ(std::memcmp(file.data(), kHeaderStart, sizeof kHeaderStart), 0);
            EXPECT_EQ(Bytes(file.begin() + 24, file.begin() + 144), Bytes(120, 0));
            EXPECT_EQ(Gcrypt(phrase, Bytes(file.begin() + 144, file.end()), false), expected) << phrase << " " << length;
        }
    }
}

TEST_F(CryptFileCrossref, FilesFromAnotherImplementationLoad)
{
    for (const char* phrase : kPhrases) {
        for (size_t length : kLengths) {
            // The seed is offset by one so these texts differ from the ones the Save test uses for
            // the same length.
            const std::string text = RandomText(length, static_cast<unsigned>(length) + 1);
            // The file is built just as Save would write it: the fixed header start, zeros up to
            // byte 144, then the Twofish ciphertext of the padded text.
            Bytes file(kHeaderStart, kHeaderStart + sizeof kHeaderStart);
            file.resize(144, 0);
            const Bytes body = Gcrypt(phrase, PaddedPlaintext(text), true);
            file.insert(file.end(), body.begin(), body.end());
            std::ofstream(m_path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

            CInlineString out;
            ASSERT_EQ(CryptFile::Load(phrase, m_path.c_str(), out), 0) << phrase << " " << length;
            EXPECT_EQ(out.View(), text);
        }
    }
}

}  // namespace
