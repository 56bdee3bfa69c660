// How adapters find their objects by name. Model classes hand out names in two forms (a text that may
// be NULL, or a copy into a string with -2 for none); both are read here, and NULL reads as "".
#pragma once

#include "InlineString.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rbadapt {

enum class Match : uint8_t
{
    kNoCase,    // whole name, ASCII letter case ignored: every lookup unless an adapter says otherwise
    kExact,     // whole name, letter case counting
    kContains,  // case-sensitive substring: the few selections by tag
};

bool NameMatches(const char* name, const char* wanted, Match how);

// The object's name into *name; false (and "") when its getter reports that it has none (the -2 form
// only: a text getter always gives a name, maybe "").
template <class T>
bool ReadName(const T& object, CInlineString* name)
{
    if constexpr (requires { { object.GetName() } -> std::convertible_to<const char*>; })
    {
        name->Assign(object.GetName());
        return true;
    }
    else
    {
        name->Empty();
        if (object.GetName(name) == 0)
            return true;
        name->Empty();
        return false;
    }
}

// The name, "" when there is none.
template <class T>
CInlineString NameOf(const T& object)
{
    CInlineString name;
    ReadName(object, &name);
    return name;
}

// What a scan over a list met at an index: nothing (a NULL entry), or an object without a name.
enum class Snag : uint8_t
{
    kNull,
    kUnnamed,
};

// A list the adapters scan: a zone, a location zone, a rule group. Only GetCount and GetAt are used,
// and GetAt only below GetCount, so every index policy of the model serves.
template <class List>
concept ScannedList = requires(const List& list, uint32_t i) {
    { list.GetCount() } -> std::convertible_to<uint32_t>;
    list.GetAt(i);
};

// The index of the first entry from 0 whose name matches, or -1. A NULL entry met on the way is
// handed to onSnag(index, Snag::kNull), which may throw; without a throw the scan goes on.
template <ScannedList List, class OnSnag>
int64_t FindFirstByName(const List& list, const char* wanted, Match how, OnSnag&& onSnag)
{
    const uint32_t count = list.GetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* item = list.GetAt(i);
        if (item == nullptr)
        {
            onSnag(i, Snag::kNull);
            continue;
        }
        if (NameMatches(NameOf(*item).GetText(), wanted, how))
            return i;
    }
    return -1;
}

// Deletes every entry whose name matches (the zone's RemoveAt), scanning from index 0 and going on
// with the entry that moves into a freed index; gives the number removed. NULL entries go to onSnag.
template <class Zone, class OnSnag>
uint32_t RemoveAllByName(Zone& zone, const char* wanted, Match how, OnSnag&& onSnag)
{
    uint32_t removed = 0;
    for (uint32_t i = 0; i < zone.GetCount();)
    {
        const auto* item = zone.GetAt(i);
        if (item == nullptr)
        {
            onSnag(i, Snag::kNull);
            ++i;
        }
        else if (NameMatches(NameOf(*item).GetText(), wanted, how))
        {
            zone.RemoveAt(i);
            ++removed;
        }
        else
        {
            ++i;
        }
    }
    return removed;
}

// The names of a list taken once, so that many lookups by name (letter case ignored) cost no more than
// one scan. Answers keep the scan's order: the first match, and the first snag met before it.
class NameIndex
{
public:
    template <ScannedList List>
    explicit NameIndex(const List& list)
    {
        const uint32_t count = list.GetCount();
        std::vector<std::pair<const char*, size_t>> spans(count, {nullptr, kNoName});
        CInlineString name;
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* item = list.GetAt(i);
            if (item == nullptr || !ReadName(*item, &name))
            {
                m_snags.push_back({i, item == nullptr ? Snag::kNull : Snag::kUnnamed});
                continue;
            }
            spans[i] = {Keep(name.View()), name.GetLength()};
        }
        Link(spans);
    }

    struct SnagAt
    {
        uint32_t index;
        Snag snag;
    };

    // Every index whose name matches, in list order.
    std::vector<uint32_t> All(const char* wanted) const;
    // fn(index) for each of them, in list order, with no list made.
    template <class Fn>
    void ForEach(const char* wanted, Fn&& fn) const
    {
        const std::optional<uint32_t> first = First(wanted);
        for (uint32_t i = first.value_or(kEnd); i != kEnd; i = m_next[i])
            fn(i);
    }
    // The first index whose name matches.
    std::optional<uint32_t> First(const char* wanted) const;
    // The first snag at an index below `before` (all of them when before is empty).
    std::optional<SnagAt> SnagBefore(std::optional<uint32_t> before) const;

private:
    static constexpr size_t kNoName = static_cast<size_t>(-1);
    static constexpr uint32_t kEnd = static_cast<uint32_t>(-1);

    struct Name
    {
        const char* text;  // the index's copy (see Keep)
        uint32_t length;
        uint32_t hash;
    };

    // A copy of text that stays where it is while the index lives. Names are kept in blocks small
    // enough to come from the heap the program reuses: one long text, grown as names are added, was
    // copied again at every growth, and into freshly mapped pages each time the index was made.
    const char* Keep(std::string_view text);

    // Names hashed as the lookups compare them: ASCII letters folded.
    static uint32_t FoldedHash(std::string_view name);
    std::string_view NameAt(uint32_t index) const;
    // The slot of a name: the one holding the first index of that name, or the empty slot where it goes.
    size_t Slot(std::string_view name, uint32_t hash) const;
    // Hashes the names and chains the indexes of each name.
    void Link(const std::vector<std::pair<const char*, size_t>>& spans);

    // A flat open-addressing table of first indexes: lookups touch few cache lines, whatever the size.
    std::vector<std::unique_ptr<char[]>> m_blocks;  // the names, one after the other in each block
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    std::vector<Name> m_entries;   // per index (length kNoName: no name)
    std::vector<uint32_t> m_slots; // first index of a name, or kEnd
    std::vector<uint32_t> m_next;  // per index: the next index of the same name, or kEnd
    std::vector<uint32_t> m_last;  // per first index: the last index of its name so far
    std::vector<SnagAt> m_snags;
};

}  // namespace rbadapt
