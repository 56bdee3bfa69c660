// A list of unsigned 32-bit ranges read from and written as a text such as "80,1450,1024-1209": port
// lists, ICMP types, protocol numbers, weekdays. Ranges keep the order in which they were added and are
// neither sorted nor merged.
#pragma once

#include "InlineString.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CIntegerSet
{
public:
    struct Range
    {
        uint32_t low;
        uint32_t high;
        bool operator==(const Range&) const = default;
    };

    // A non-NULL list is added at once (and may throw).
    explicit CIntegerSet(const char* list = nullptr);
    CIntegerSet(const CIntegerSet& other) = default;

    // Adds every item of a comma-separated list; empty items are skipped, NULL adds nothing. A bad item
    // throws "CIntegerSet: Input is not a valid string" and leaves the ranges of the earlier items.
    virtual void AddList(const char* list);
    virtual ~CIntegerSet();
    // Removes all ranges; the last text made stays.
    virtual void Clear();

    // Adds one item: a number, or two numbers joined by "-" (stored low first).
    void AddItem(const char* item);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_ranges.size()); }
    // 0 and the bounds, or -101 when the index is not below GetCount.
    int32_t GetRange(uint32_t index, uint32_t& low, uint32_t& high) const;
    const std::vector<Range>& GetRanges() const { return m_ranges; }
    // 1 when some range holds the value, else 0.
    int Contains(uint32_t value) const;

    // "80,1024-1209"; the text is kept in the set until the next one is made.
    const CInlineString& ToString();
    // "0x50,0x400-0x4b9"
    const CInlineString& ToHexString();
    // Appends the decimal (or hexadecimal) list text to out.
    void AppendText(CInlineString& out, bool hex) const;

    CIntegerSet& operator=(const CIntegerSet& other);
    CIntegerSet& operator=(const char* list);

private:
    void AddItem(std::string_view item);

    std::vector<Range> m_ranges;
    CInlineString m_text;
};

// The string followed by the set's decimal list text.
CInlineString operator+(const CInlineString& left, const CIntegerSet& set);
