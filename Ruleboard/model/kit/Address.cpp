#include "Address.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rbkit {

CInlineString AppendDotted(const CInlineString& text, uint32_t address)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address & 0xFFu, (address >> 8) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 24) & 0xFFu);
    return text + buffer;
}

CInlineString AppendMac(const CInlineString& text, const uint8_t mac[6])
{
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text + buffer;
}

namespace {

// One "%ld": blanks, an optional sign, decimal digits (saturating as strtol does).
bool ReadLong(const char*& p, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    return true;
}

// One "%02x": blanks, then one or two hexadecimal digits.
bool ReadHexByte(const char*& p, uint8_t& value)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    unsigned digits = 0;
    unsigned number = 0;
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

uint32_t ParseStoredAddress(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
    {
        long number = 0;
        if (i > 0 && *p++ != '.')
            return 0;
        if (!ReadLong(p, number) || number == 65535)
            return 0;
        address |= (static_cast<uint32_t>(number) & 0xFFu) << (8 * i);
    }
    return address;
}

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
