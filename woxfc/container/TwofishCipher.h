// Twofish with a 128-bit key on 16-byte blocks, each block on its own, plus the container's padding:
// the plaintext is completed to whole blocks by a pad-count byte and 0xFF filler.
#pragma once

#include <nettle/twofish.h>

#include <cstddef>
#include <cstdint>

// The 16 bytes of the built-in default key. Its value is a setting of the caller; it is needed only to
// read files enciphered under it.
struct CryptDefaultKey
{
    uint8_t bytes[16] = {};
};

class CTwofishCipher
{
public:
    static constexpr size_t kBlockSize = TWOFISH_BLOCK_SIZE;
    static constexpr size_t kKeySize = TWOFISH128_KEY_SIZE;

    CTwofishCipher();
    ~CTwofishCipher();
    CTwofishCipher(const CTwofishCipher&) = delete;
    CTwofishCipher& operator=(const CTwofishCipher&) = delete;

    // The key bytes are the first 16 characters of the key text, completed with zero bytes. An empty
    // text selects the built-in default key, which then has to be supplied. 0, or -1 without a key.
    int SetKey(const char* keyText, const CryptDefaultKey* defaultKey = nullptr);

    // Enciphers n bytes and the padding: (n / 16 + 1) * 16 bytes of ciphertext, followed by a NUL that
    // is not part of it, so the output holds one byte more. The output may be the source. 0 or -1.
    int Encrypt(const uint8_t* source, size_t sourceLength, uint8_t* output, size_t outputSize,
                size_t* outLength) const;
    // Deciphers the whole blocks of the source (a trailing part shorter than a block gives zero bytes),
    // strips the padding when it is there and ends the output with a NUL. The output may be the source.
    // 0 or -1.
    int Decrypt(const uint8_t* source, size_t sourceLength, uint8_t* output, size_t outputSize,
                size_t* outLength) const;

    // Enciphers or deciphers whole blocks as they are, without padding: size must be a multiple of 16.
    // The output may be the source. 0 or -1.
    int EncryptBlocks(const uint8_t* source, size_t size, uint8_t* output) const;
    int DecryptBlocks(const uint8_t* source, size_t size, uint8_t* output) const;

    // The output size Encrypt needs for n bytes (0 for 0).
    static size_t GetEncryptedSize(size_t n) { return n == 0 ? 0 : (n & ~size_t{15}) + 17; }
    // The output size Decrypt needs for n bytes.
    static size_t GetDecryptedSize(size_t n) { return n + 1; }

private:
    using BlockFunction = void (*)(const twofish_ctx*, size_t, uint8_t*, const uint8_t*);
    int EachBlock(BlockFunction function, const uint8_t* source, size_t size, uint8_t* output) const;

    twofish_ctx m_context;
    bool m_hasKey = false;
};
