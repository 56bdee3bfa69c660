// A list of IPv4 address ranges read from a text of comma-separated items, each a dotted address or two
// dotted addresses joined by "-", as in "10.0.0.1,192.168.0.1-192.168.0.76". Addresses are packed with
// the first octet in the lowest byte; in every range the first address is not above the last in address
// order (first octet first).
#pragma once

#include "InlineString.h"

#include <cstdint>
#include <vector>

class IpRange
{
public:
    struct Range
    {
        uint32_t first;
        uint32_t last;
        bool operator==(const Range&) const = default;
    };

    IpRange() = default;
    ~IpRange() = default;

    // Appends the ranges of the text and keeps the text as the source text. NULL throws "Empty IpRange
    // string"; a text that Parse refuses throws "Fail to set IpRange string" (the ranges of the items
    // before the bad one stay, the source text is left as it was).
    void Set(const char* text);
    // Appends the ranges of every item; NULL or "" adds nothing. A bad item throws "Invalid Ip address"
    // and leaves the ranges of the earlier items.
    void Parse(const char* text);
    // Removes all ranges, empties the source text, then parses the text.
    IpRange& operator=(const CInlineString& text);
    // Removes all ranges and empties the source text.
    void Clear();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_ranges.size()); }
    // 0 and the range's first and last address, or -101 when the index is not below GetCount.
    int32_t GetRange(uint32_t index, uint32_t& first, uint32_t& last) const;
    const std::vector<Range>& GetRanges() const { return m_ranges; }
    // The text of the last successful Set.
    const CInlineString& GetText() const { return m_text; }

private:
    std::vector<Range> m_ranges;
    CInlineString m_text;
};
