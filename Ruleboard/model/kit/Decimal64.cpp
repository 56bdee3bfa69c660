/*
 * Converts unsigned 64-bit values to decimal text and back.
 */
#include "Decimal64.h"

#include <charconv>

namespace rbkit {

CInlineString Decimal64Text(uint64_t value)
{
    // 20 digits is the longest a uint64_t needs, and the zeroed 21st byte terminates the text.
    char digits[21] = {};
    std::to_chars(digits, digits + 20, value);
    return CInlineString(digits);
}

uint64_t ParseDecimal64(const char* text)
{
    if (text == nullptr)
        return 0;
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (isBlank(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t value = 0;
    // The loop stops at the first non-digit, so text with no digits gives 0.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint64_t>(*text - '0');  // wraps by design
    // A minus sign wraps the value, so "-5" gives 2^64 - 5.
    return negative ? 0 - value : value;
}

}  // namespace rbkit
