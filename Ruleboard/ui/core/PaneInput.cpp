/*
 * Parses field texts with its own character tests, independent of the C locale. ReadSigned reads
 * the sign and digits with saturation, and LeadingInteger and WholeInteger differ in whether
 * trailing text is allowed.
 */
#include "PaneInput.h"

#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct Signed
{
    int32_t value = 0;  // saturated at the 32-bit ends
    size_t digits = 0;
    bool fits = true;
};

// Reads an optional sign and digits from pos.
Signed ReadSigned(std::string_view text, size_t& pos)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // A minus sign allows one more, so "-2147483648" reads exactly and fits.
    const int64_t limit = negative ? kMax + 1 : kMax;
    int64_t magnitude = 0;
    Signed result;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++result.digits) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Clamping keeps magnitude at most 2147483648, so the next magnitude * 10 + 9 stays well
        // inside int64_t however many digits follow; for example "99999999999" gives 2147483647
        // with fits false.
        if (magnitude > limit) {
            magnitude = limit;
            result.fits = false;
        }
    }
    result.value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return result;
}

}  // namespace

int32_t LeadingInteger(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const Signed number = ReadSigned(text, pos);
    return number.digits == 0 ? 0 : number.value;
}

std::optional<int32_t> WholeInteger(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const Signed number = ReadSigned(text, pos);
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    if (number.digits == 0 || !number.fits || pos != text.size())
        return std::nullopt;
    return number.value;
}

std::string KeepDigits(std::string_view text)
{
    std::string digits;
    for (const char c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

std::string RemoveBlanks(std::string_view text)
{
    std::string kept;
    for (const char c : text)
        if (c != ' ')
            kept += c;
    return kept;
}
