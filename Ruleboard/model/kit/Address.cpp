/*
 * Parses a MAC address text into six bytes, one hexadecimal number per byte, and writes the result
 * only once all six have been read.
 */
#include "Address.h"

#include <cctype>
#include <cstring>

namespace rbkit {

namespace {

// One "%02x": blanks, then one or two hexadecimal digits.
bool ReadHexByte(const char*& p, uint8_t& value)
{
    // Blanks are skipped before each number, as %02x would skip them, so " 0a- 1b" reads.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    unsigned digits = 0;
    unsigned number = 0;
    // At most two digits are taken, so in "1ab-" the third digit stays and then fails the '-'
    // check.
    while (digits < 2 && std::isxdigit(static_cast<unsigned char>(*p)))
    {
        const char c = *p++;
        number = number * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                         ? c - '0'
                                                         : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        ++digits;
    }
    value = static_cast<uint8_t>(number);
    return digits != 0;
}

}  // namespace

bool ParseMac(const char* text, uint8_t mac[6])
{
    if (text == nullptr)
        return false;
    const char* p = text;
    uint8_t bytes[6];
    for (int i = 0; i < 6; ++i)
    {
        if (i > 0 && *p++ != '-')
            return false;
        if (!ReadHexByte(p, bytes[i]))
            return false;
    }
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

}  // namespace rbkit
