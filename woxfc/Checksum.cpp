/*
 * Formats 16 bytes as 32 uppercase hexadecimal digits, high half of each byte first; for example,
 * byte 0x0A becomes "0A". The output is emptied before the digits are appended.
 */
#include "Checksum.h"

void FormatChecksumHex(const uint8_t bytes[16], CInlineString& out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char text[33];
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    text[32] = '\0';
    out.Empty();
    out.Append(text);
}

CInlineString CChecksum::ToHexString() const
{
    CInlineString text;
    FormatChecksumHex(bytes, text);
    return text;
}
