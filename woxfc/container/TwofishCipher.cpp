#include "TwofishCipher.h"

#include <cstring>

CTwofishCipher::CTwofishCipher()
{
    std::memset(&m_context, 0, sizeof m_context);
}

CTwofishCipher::~CTwofishCipher()
{
    // The key schedule is key material: do not leave it behind in freed memory.
    volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&m_context);
    for (size_t i = 0; i < sizeof m_context; ++i)
        p[i] = 0;
}

int CTwofishCipher::SetKey(const char* keyText, const CryptDefaultKey* defaultKey)
{
    m_hasKey = false;
    if (keyText == nullptr)
        return -1;
    uint8_t key[kKeySize] = {};
    if (keyText[0] == '\0') {
        if (defaultKey == nullptr)
            return -1;
        std::memcpy(key, defaultKey->bytes, kKeySize);
    } else {
        // Each character's byte value is one key byte; characters after the sixteenth do not count.
        for (size_t i = 0; i < kKeySize && keyText[i] != '\0'; ++i)
            key[i] = static_cast<uint8_t>(keyText[i]);
    }
    twofish128_set_key(&m_context, key);
    volatile uint8_t* p = key;
    for (size_t i = 0; i < kKeySize; ++i)
        p[i] = 0;
    m_hasKey = true;
    return 0;
}

int CTwofishCipher::Encrypt(const uint8_t* source, size_t sourceLength, uint8_t* output, size_t outputSize,
                            size_t* outLength) const
{
    if (!m_hasKey || (source == nullptr && sourceLength != 0) || output == nullptr || outLength == nullptr)
        return -1;
    if (sourceLength > SIZE_MAX - 2 * kBlockSize)
        return -1;
    const size_t whole = sourceLength & ~(kBlockSize - 1);
    const size_t total = whole + kBlockSize;
    if (outputSize < total + 1)
        return -1;

    const size_t rest = sourceLength - whole;
    // The last block is read before the whole blocks are written: the output may be the source.
    uint8_t last[kBlockSize];
    std::memset(last, 0xFF, sizeof last);
    if (rest != 0)
        std::memcpy(last, source + whole, rest);
    last[rest] = static_cast<uint8_t>(kBlockSize - 1 - rest);

    EncryptBlocks(source, whole, output);
    EncryptBlocks(last, kBlockSize, output + whole);
    output[total] = 0;
    *outLength = total;
    return 0;
}

int CTwofishCipher::Decrypt(const uint8_t* source, size_t sourceLength, uint8_t* output, size_t outputSize,
                            size_t* outLength) const
{
    if (!m_hasKey || (source == nullptr && sourceLength != 0) || output == nullptr || outLength == nullptr)
        return -1;
    if (sourceLength == SIZE_MAX || outputSize < sourceLength + 1)
        return -1;

    const size_t whole = sourceLength & ~(kBlockSize - 1);
    DecryptBlocks(source, whole, output);
    // A trailing part shorter than a block is not deciphered; it reads as zero bytes.
    std::memset(output + whole, 0, sourceLength - whole);

    // Padding: a pad-count byte k - 1 followed by k - 1 bytes of 0xFF at the very end.
    size_t filler = 0;
    while (filler < sourceLength && output[sourceLength - 1 - filler] == 0xFF)
        ++filler;
    size_t length = sourceLength;
    if (filler < sourceLength && output[sourceLength - 1 - filler] == filler)
        length = sourceLength - 1 - filler;
    output[length] = 0;
    *outLength = length;
    return 0;
}

int CTwofishCipher::EncryptBlocks(const uint8_t* source, size_t size, uint8_t* output) const
{
    return EachBlock(twofish_encrypt, source, size, output);
}

int CTwofishCipher::DecryptBlocks(const uint8_t* source, size_t size, uint8_t* output) const
{
    return EachBlock(twofish_decrypt, source, size, output);
}

int CTwofishCipher::EachBlock(BlockFunction function, const uint8_t* source, size_t size, uint8_t* output) const
{
    if (!m_hasKey || size % kBlockSize != 0 || (size != 0 && (source == nullptr || output == nullptr)))
        return -1;
    if (size != 0)
        function(&m_context, size, output, source);
    return 0;
}
