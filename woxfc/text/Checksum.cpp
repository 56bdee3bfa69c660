/*
 * Writes a 16-byte digest as 32 upper-case hexadecimal digits into a string, replacing its text.
 */
#include "Checksum.h"

#include "HexText.h"

void FormatChecksumHex(const uint8_t bytes[16], CInlineString& out)
{
    char text[33];
    WriteHexDigits(bytes, 16, text, true);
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
