// Hexadecimal digits of bytes, as digests, checksums, byte values and stored keys are written and read.
#pragma once

#include <cstddef>
#include <cstdint>

// The value of a hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes two digits per byte, in stored order, into out (2 * count characters, no NUL).
inline void WriteHexDigits(const uint8_t* bytes, size_t count, char* out, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
}
