// The encrypted container of profile files and rule files: a fixed 144-byte header, then the text, its
// NUL and the padding, enciphered block by block with Twofish. The agent reads the same files, so every
// byte of the layout is fixed.
#pragma once

#include "InlineString.h"
#include "TwofishCipher.h"

#include <cstddef>
#include <cstdint>

struct CryptFileHeader
{
    uint8_t signature[16];
    uint32_t keyVariant;  // little-endian
    uint32_t version;     // little-endian
    uint8_t reserved[120];
};
static_assert(sizeof(CryptFileHeader) == 144);

namespace CryptFile {

constexpr size_t kHeaderSize = sizeof(CryptFileHeader);
constexpr uint32_t kKeyVariantBase = 0x00200000;
constexpr uint32_t kVersion = 2;

// Fills the header of key variant 0 (built-in default key) or 1 (pass phrase); NULL does nothing.
void MakeHeader(CryptFileHeader* header, uint32_t keyVariant);
// 1 when the buffer is longer than a header and starts with the exact header of that key variant.
int IsHeader(const void* buffer, size_t length, uint32_t keyVariant);
// 1 when none of the first min(length, 128) bytes has its top bit set.
int IsSevenBitText(const void* buffer, size_t length);

// Reads the container file, or when that fails the same name with ".bak" appended, into out. The pass
// phrase keys files of variant 1, the default key (when given) files of variant 0. 0, or -1 with out
// unchanged.
int Load(const char* passPhrase, const char* fileName, CInlineString& out,
         const CryptDefaultKey* defaultKey = nullptr);
// Writes the text as a container of variant 1, replacing the file atomically; a valid old container is
// first kept as the ".bak" copy. 0, or -1 with the file and its ".bak" as they were.
int Save(const char* passPhrase, const char* fileName, const CInlineString& text,
         const CryptDefaultKey* defaultKey = nullptr);

// The reading path of one Load attempt on bytes in memory: 0 with the text in out, else -1.
int Decode(const char* passPhrase, const void* data, size_t size, CInlineString& out,
           const CryptDefaultKey* defaultKey = nullptr);
// 1 when Decode would accept the bytes, else 0; deciphers only what it needs to tell.
int IsValidContainer(const char* passPhrase, const void* data, size_t size,
                     const CryptDefaultKey* defaultKey = nullptr);

}  // namespace CryptFile
