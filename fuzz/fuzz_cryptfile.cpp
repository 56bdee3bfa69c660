// The container's reading path on arbitrary bytes: header check, decipher, padding, text checks. The
// quick check Save uses must agree with the full read, both on raw files and on files whose deciphered
// body is the input itself (which raw inputs almost never reach).
#include "CryptFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The fuzz target's own phrase and key; the seeds are enciphered under them.
constexpr char kPhrase[] = "fuzz-pass";

void ExpectAgreement(const uint8_t* data, size_t size, const CryptDefaultKey& defaultKey)
{
    CInlineString out;
    const int decoded = CryptFile::Decode(kPhrase, data, size, out, &defaultKey);
    const int valid = CryptFile::IsValidContainer(kPhrase, data, size, &defaultKey);
    if ((decoded == 0) != (valid == 1))
        std::abort();
    if (decoded == 0 && !CryptFile::IsSevenBitText(out.GetText(), out.GetLength()))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CryptDefaultKey defaultKey;
    std::memset(defaultKey.bytes, 0x5A, sizeof defaultKey.bytes);

    CryptFile::IsHeader(data, size, 0);
    CryptFile::IsHeader(data, size, 1);
    CryptFile::IsSevenBitText(data, size);
    ExpectAgreement(data, size, defaultKey);

    // The cipher wrapper on the raw bytes, with exactly the output sizes it asks for.
    CTwofishCipher cipher;
    cipher.SetKey(kPhrase);
    uint8_t* plain = static_cast<uint8_t*>(std::malloc(CTwofishCipher::GetDecryptedSize(size)));
    size_t length = 0;
    if (cipher.Decrypt(data, size, plain, CTwofishCipher::GetDecryptedSize(size), &length) != 0 || length > size ||
        plain[length] != 0)
        std::abort();
    std::free(plain);

    // The input as a deciphered body, completed to whole blocks with filler.
    std::vector<uint8_t> file(CryptFile::kHeaderSize);
    CryptFile::MakeHeader(reinterpret_cast<CryptFileHeader*>(file.data()), 1);
    file.insert(file.end(), data, data + size);
    file.resize(CryptFile::kHeaderSize + (size + 15) / 16 * 16, 0xFF);
    uint8_t* body = file.data() + CryptFile::kHeaderSize;
    if (cipher.EncryptBlocks(body, file.size() - CryptFile::kHeaderSize, body) != 0)
        std::abort();
    ExpectAgreement(file.data(), file.size(), defaultKey);
    return 0;
}
