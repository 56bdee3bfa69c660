/*
 * Converts IPv4 addresses between dotted text and the packed form, first octet in the lowest byte,
 * and writes MAC addresses as hyphenated hexadecimal. ParseDottedQuad reads through
 * ScanDottedNumbers, which scans each number with ScanLong; IpToDottedText splits a packed value
 * into octets for FormatDottedQuad.
 */
#include "AddressText.h"

#include <cstdio>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One "%ld" conversion in 32 bits; advances text past the number. False when no number starts here.
bool ScanLong(const char*& text, int32_t& number)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!IsDigit(*p))
        return false;
    int64_t magnitude = 0;
    for (; IsDigit(*p); ++p) {
        // Once the magnitude passes 2^32, further digits are still consumed but no longer added,
        // so it cannot overflow and still lies beyond the 32-bit range: "-9999999999" clamps to
        // INT32_MIN.
        if (magnitude <= INT64_C(1) << 32)
            magnitude = magnitude * 10 + (*p - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    number = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    text = p;
    return true;
}

}  // namespace

int ScanDottedNumbers(const char* text, int32_t numbers[4])
{
    if (text == nullptr)
        return 0;
    int count = 0;
    while (count < 4 && ScanLong(text, numbers[count])) {
        ++count;
        // A dot is needed only between numbers, and the character is consumed even when it is not
        // a dot; "1.2 3" stops after 2 and returns 2.
        if (count < 4 && *text++ != '.')
            break;
    }
    return count;
}

uint32_t ParseDottedQuad(const char* text)
{
    int32_t n[4];
    if (ScanDottedNumbers(text, n) < 4)
        return 0;
    // 65535 is the mark of a number that was not read.
    for (int32_t number : n) {
        if (number == 65535)
            return 0;
    }
    return PackIpAddress(static_cast<uint32_t>(n[0]), static_cast<uint32_t>(n[1]), static_cast<uint32_t>(n[2]),
                         static_cast<uint32_t>(n[3]));
}

char* FormatDottedQuad(uint8_t octet1, uint8_t octet2, uint8_t octet3, uint8_t octet4, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    if (size > 15)
        std::snprintf(buffer, size, "%u.%u.%u.%u", octet1, octet2, octet3, octet4);
    else
        buffer[0] = '\0';
    return buffer;
}

CInlineString IpToDottedText(const CInlineString& left, uint32_t packed)
{
    char text[16];
    FormatDottedQuad(packed & 0xFF, packed >> 8 & 0xFF, packed >> 16 & 0xFF, packed >> 24, text, sizeof text);
    return left + text;
}

CInlineString AppendMacText(const CInlineString& left, const uint8_t mac[6])
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return left + text;
}
