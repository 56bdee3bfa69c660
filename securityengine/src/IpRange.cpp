#include "IpRange.h"

#include "AddressText.h"
#include "Trace.h"
#include "WoxException.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kMaxTokenLength = 15;  // "255.255.255.255"

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

[[noreturn]] void ThrowInvalidAddress()
{
    ThrowWoxException(CInlineString("Invalid Ip address"));
}

// One address of a list. A token longer than a dotted address is refused rather than cut to a shorter
// address; so is one with fewer than four numbers or a number outside 0-255.
uint32_t ReadAddress(std::string_view token)
{
    while (!token.empty() && IsSpace(token.front()))
        token.remove_prefix(1);
    while (!token.empty() && IsSpace(token.back()))
        token.remove_suffix(1);
    if (token.size() > kMaxTokenLength)
        ThrowInvalidAddress();
    char text[kMaxTokenLength + 1];
    std::memcpy(text, token.data(), token.size());
    text[token.size()] = '\0';
    int32_t n[4];
    if (ScanDottedNumbers(text, n) < 4)
        ThrowInvalidAddress();
    for (int32_t number : n) {
        if (number < 0 || number > 255)
            ThrowInvalidAddress();
    }
    return PackIpAddress(n[0], n[1], n[2], n[3]);
}

}  // namespace

void IpRange::Parse(const char* text)
{
    if (text == nullptr)
        return;
    const std::string_view list(text);
    // A leading "," is dropped; the last item ends at the end of the text when no "," closes it.
    const size_t begin = list.starts_with(',') ? 1 : 0;
    const size_t end = list.size() > begin && !list.ends_with(',') ? list.size() + 1 : list.size();
    size_t tokenStart = begin;
    bool rangeOpen = false;
    uint32_t start = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = i < list.size() ? list[i] : ',';
        if (c == '-') {
            // A second hyphen in one item is refused: it has no meaning as a range.
            if (rangeOpen)
                ThrowInvalidAddress();
            start = ReadAddress(list.substr(tokenStart, i - tokenStart));
            rangeOpen = true;
            tokenStart = i + 1;
        } else if (c == ',') {
            const uint32_t address = ReadAddress(list.substr(tokenStart, i - tokenStart));
            Range range{address, address};
            if (rangeOpen) {
                range.first = start;
                if (IpAddressOrderKey(address) < IpAddressOrderKey(start))
                    std::swap(range.first, range.last);
                rangeOpen = false;
            }
            m_ranges.push_back(range);
            tokenStart = i + 1;
        }
    }
}

void IpRange::Set(const char* text)
{
    if (text == nullptr)
        ThrowWoxException(CInlineString("Empty IpRange string"));
    try {
        Parse(text);
    } catch (CWoxException* caught) {
        CWoxExceptionGuard guard(caught);
        TraceMessage(CInlineString() + caught->Format(false));
        ThrowWoxException(CInlineString("Fail to set IpRange string"));
    }
    m_text.Assign(text);
}

IpRange& IpRange::operator=(const CInlineString& text)
{
    if (&text == &m_text) {
        const CInlineString copy(text);
        return *this = copy;
    }
    Clear();
    Parse(text.GetText());
    return *this;
}

void IpRange::Clear()
{
    m_ranges.clear();
    m_text.Empty();
}

int32_t IpRange::GetRange(uint32_t index, uint32_t& first, uint32_t& last) const
{
    if (index >= m_ranges.size())
        return -101;
    first = m_ranges[index].first;
    last = m_ranges[index].last;
    return 0;
}
