// MD5 (RFC 1321) over a text, as the editor password digest and the file checksums use it.
#pragma once

#include <cstdint>

#include <nettle/md5.h>

class CMd5
{
public:
    // Sets nothing: only Final or FinalHex after a later feed make sense.
    CMd5();
    // The context fed with the NUL-terminated text (NULL reads as ""). hexOut, when given, is where
    // FinalHex writes its 33 characters.
    explicit CMd5(const char* text, char* hexOut = nullptr);
    CMd5(const void* text, uint32_t length, char* hexOut = nullptr);

    void Update(const void* data, uint32_t length);
    // Writes the 16-byte digest.
    void Final(uint8_t digest[16]);
    // Finalises into a static digest and writes it as 32 lower-case hexadecimal digits and a NUL into
    // the output buffer given to the constructor; 1, or 0 when there is no output buffer.
    int FinalHex();

private:
    char* m_hexOut = nullptr;
    md5_ctx m_context;
};
