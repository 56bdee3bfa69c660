#include "IntegerSet.h"

#include "WoxException.h"

#include <cstdio>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int DigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Reads an unsigned number the way strtoul does with base 0 ("0x" hexadecimal, a leading 0 octal, else
// decimal; leading white space and a "+" allowed; stops at the first character that does not fit), but in
// 32 bits: a value above 4294967295 reads as 4294967295. No digits read as 0.
uint32_t ReadUnsigned(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        base = 8;
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            break;
        value = value * base + digit;
        if (value > UINT32_MAX)
            value = UINT32_MAX + uint64_t{1};  // saturated; stays above the limit while digits follow
    }
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

size_t SkipBlanks(std::string_view text, size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

[[noreturn]] void ThrowBadItem()
{
    ThrowWoxException(CInlineString("CIntegerSet: Input is not a valid string"));
}

}  // namespace

CIntegerSet::CIntegerSet(const char* list)
{
    AddList(list);
}

CIntegerSet::~CIntegerSet()
{
    // Clear is virtual, but during destruction only this class's own version runs.
    m_ranges.clear();
}

void CIntegerSet::AddList(const char* list)
{
    if (list == nullptr)
        return;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (!item.empty())
            AddItem(item);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
}

void CIntegerSet::Clear()
{
    m_ranges.clear();
}

void CIntegerSet::AddItem(const char* item)
{
    AddItem(std::string_view(item != nullptr ? item : ""));
}

void CIntegerSet::AddItem(std::string_view item)
{
    item.remove_prefix(SkipBlanks(item, 0));
    uint32_t low;
    uint32_t high;
    const size_t hyphen = item.find('-');
    if (hyphen != std::string_view::npos) {
        // The part before the hyphen is read without a check: "x-5" is 0-5.
        const size_t second = SkipBlanks(item, hyphen + 1);
        if (second >= item.size() || !IsDigit(item[second]))
            ThrowBadItem();
        low = ReadUnsigned(item.substr(0, hyphen));
        high = ReadUnsigned(item.substr(second));
        if (high < low)
            std::swap(low, high);
    } else {
        if (item.empty() || !IsDigit(item[0]))
            ThrowBadItem();
        low = high = ReadUnsigned(item);
    }
    m_ranges.push_back({low, high});
}

int32_t CIntegerSet::GetRange(uint32_t index, uint32_t& low, uint32_t& high) const
{
    if (index >= m_ranges.size())
        return -101;
    low = m_ranges[index].low;
    high = m_ranges[index].high;
    return 0;
}

int CIntegerSet::Contains(uint32_t value) const
{
    for (const Range& r : m_ranges) {
        if (r.low <= value && value <= r.high)
            return 1;
    }
    return 0;
}

void CIntegerSet::AppendText(CInlineString& out, bool hex) const
{
    const char* const format = hex ? "0x%x" : "%u";
    char number[16];
    bool first = true;
    for (const Range& r : m_ranges) {
        if (!first)
            out.Append(",");
        first = false;
        std::snprintf(number, sizeof number, format, r.low);
        out.Append(number);
        if (r.high != r.low) {
            std::snprintf(number, sizeof number, format, r.high);
            out.Append("-").Append(number);
        }
    }
}

const CInlineString& CIntegerSet::ToString()
{
    m_text.Empty();
    AppendText(m_text, false);
    return m_text;
}

const CInlineString& CIntegerSet::ToHexString()
{
    m_text.Empty();
    AppendText(m_text, true);
    return m_text;
}

CIntegerSet& CIntegerSet::operator=(const CIntegerSet& other)
{
    // The same ranges as reading back the other set's list text would give; a set assigned to itself
    // keeps its ranges.
    if (this != &other) {
        Clear();
        m_ranges = other.m_ranges;
    }
    return *this;
}

CIntegerSet& CIntegerSet::operator=(const char* list)
{
    Clear();
    AddList(list);
    return *this;
}

CInlineString operator+(const CInlineString& left, const CIntegerSet& set)
{
    CInlineString result(left);
    set.AppendText(result, false);
    return result;
}
