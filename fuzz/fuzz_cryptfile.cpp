// The container's reading path on arbitrary bytes: header check, decipher, padding, text checks. The
// quick check Save uses must agree with the full read.
#include "CryptFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The fuzz target's own phrase and key; the seeds are enciphered under them.
constexpr char kPhrase[] = "fuzz-pass";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CryptDefaultKey defaultKey;
    std::memset(defaultKey.bytes, 0x5A, sizeof defaultKey.bytes);

    CryptFile::IsHeader(data, size, 0);
    CryptFile::IsHeader(data, size, 1);
    CryptFile::IsSevenBitText(data, size);

    CInlineString out;
    const int decoded = CryptFile::Decode(kPhrase, data, size, out, &defaultKey);
    const int valid = CryptFile::IsValidContainer(kPhrase, data, size, &defaultKey);
    if ((decoded == 0) != (valid == 1))
        std::abort();
    if (decoded == 0 && !CryptFile::IsSevenBitText(out.GetText(), out.GetLength()))
        std::abort();

    // The cipher wrapper on the raw bytes, with exactly the output sizes it asks for.
    CTwofishCipher cipher;
    cipher.SetKey(kPhrase);
    uint8_t* plain = static_cast<uint8_t*>(std::malloc(CTwofishCipher::GetDecryptedSize(size)));
    size_t length = 0;
    if (cipher.Decrypt(data, size, plain, CTwofishCipher::GetDecryptedSize(size), &length) != 0 || length > size ||
        plain[length] != 0)
        std::abort();
    std::free(plain);
    return 0;
}
