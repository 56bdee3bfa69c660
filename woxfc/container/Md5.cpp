/*
 * Wraps a nettle MD5 context: constructors start it and may feed a first text, Update adds more,
 * and Final or FinalHex produce the digest, FinalHex into the 33-byte buffer given at
 * construction.
 */
#include "Md5.h"

#include "HexText.h"

#include <cstring>

CMd5::CMd5()
{
    md5_init(&m_context);
}

CMd5::CMd5(const char* text, char* hexOut) : CMd5(text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0, hexOut)
{
}

CMd5::CMd5(const void* text, uint32_t length, char* hexOut) : m_hexOut(hexOut)
{
    md5_init(&m_context);
    Update(text, length);
}

void CMd5::Update(const void* data, uint32_t length)
{
    if (data != nullptr && length != 0)
        md5_update(&m_context, length, static_cast<const uint8_t*>(data));
}

void CMd5::Final(uint8_t digest[16])
{
    md5_digest(&m_context, MD5_DIGEST_SIZE, digest);
}

int CMd5::FinalHex()
{
    static uint8_t s_digest[16];
    if (m_hexOut == nullptr)
        return 0;
    Final(s_digest);
    WriteHexDigits(s_digest, 16, m_hexOut, false);
    // Index 32 gets the NUL, so the buffer needs 33 bytes.
    m_hexOut[32] = '\0';
    return 1;
}
