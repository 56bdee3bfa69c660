#include "NameMatch.h"

#include "PlatformText.h"

#include <algorithm>
#include <cstring>

namespace rbadapt {

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The C library's case-insensitive compare in the C locale folds ASCII letters only; so do these,
// whatever locale the program runs in, and so do the index's hashes.
using platform::EqualsNoCase;
using platform::FoldCase;

}  // namespace

bool NameMatches(const char* name, const char* wanted, Match how)
{
    switch (how)
    {
    case Match::kNoCase:
        return EqualsNoCase(Text(name), Text(wanted));
    case Match::kExact:
        return std::strcmp(Text(name), Text(wanted)) == 0;
    case Match::kContains: {
        // A tagged name nearly always begins with its tag.
        const char* text = Text(name);
        const char* part = Text(wanted);
        return std::strncmp(text, part, std::strlen(part)) == 0 || std::strstr(text, part) != nullptr;
    }
    }
    return false;
}

namespace {

// The eight bytes with ASCII capitals made small, every other byte as it is: FoldCase eight at a time.
uint64_t FoldedWord(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t low = word & (0x7F * kOnes);
    const uint64_t fromA = low + (0x80 - 'A') * kOnes;   // top bit set where the byte is 'A' or above
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;  // ... where it is above 'Z'
    const uint64_t capital = fromA & ~pastZ & ~word & (0x80 * kOnes);  // and below 0x80
    return word | (capital >> 2);
}

}  // namespace

uint32_t NameIndex::FoldedHash(std::string_view name)
{
    // Names here are long and alike but for their ends: they are taken eight bytes at a time and the
    // result is mixed whole, so that the table's low bits depend on every byte.
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    uint64_t hash = name.size() * kMultiplier;
    size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + at, sizeof word);
        hash = (hash ^ FoldedWord(word)) * kMultiplier;
    }
    if (at < name.size()) {
        uint64_t word = 0;
        std::memcpy(&word, name.data() + at, name.size() - at);
        hash = (hash ^ FoldedWord(word)) * kMultiplier;
    }
    hash ^= hash >> 32;
    hash *= kMultiplier;
    hash ^= hash >> 29;
    return static_cast<uint32_t>(hash);
}

std::string_view NameIndex::NameAt(uint32_t index) const
{
    return {m_entries[index].text, m_entries[index].length};
}

const char* NameIndex::Keep(std::string_view text)
{
    constexpr size_t kBlockSize = 64 * 1024;
    if (m_blocks.empty() || m_blockSize - m_blockUsed < text.size())
    {
        m_blockSize = std::max(kBlockSize, text.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* copy = m_blocks.back().get() + m_blockUsed;
    std::memcpy(copy, text.data(), text.size());
    m_blockUsed += text.size();
    return copy;
}

size_t NameIndex::Slot(std::string_view name, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        const uint32_t first = m_slots[slot];
        if (first == kEnd)
            return slot;
        // Names of one kind are nearly always written alike: the exact compare settles most.
        if (m_entries[first].hash == hash && (NameAt(first) == name || EqualsNoCase(NameAt(first), name)))
            return slot;
    }
}

void NameIndex::Link(const std::vector<std::pair<const char*, size_t>>& spans)
{
    const auto count = static_cast<uint32_t>(spans.size());
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(count))
        slots *= 2;
    m_slots.assign(slots, kEnd);
    m_entries.resize(count);
    m_next.assign(count, kEnd);
    m_last.assign(count, kEnd);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (spans[i].second == kNoName)
        {
            m_entries[i] = {nullptr, 0, 0};
            continue;
        }
        m_entries[i] = {spans[i].first, static_cast<uint32_t>(spans[i].second), 0};
        m_entries[i].hash = FoldedHash(NameAt(i));
        const size_t slot = Slot(NameAt(i), m_entries[i].hash);
        const uint32_t first = m_slots[slot];
        if (first == kEnd)
        {
            m_slots[slot] = i;
            m_last[i] = i;
        }
        else
        {
            m_next[m_last[first]] = i;
            m_last[first] = i;
        }
    }
}

std::vector<uint32_t> NameIndex::All(const char* wanted) const
{
    std::vector<uint32_t> all;
    ForEach(wanted, [&](uint32_t i) { all.push_back(i); });
    return all;
}

std::optional<uint32_t> NameIndex::First(const char* wanted) const
{
    const std::string_view name(Text(wanted));
    const uint32_t first = m_slots[Slot(name, FoldedHash(name))];
    return first != kEnd ? std::optional<uint32_t>(first) : std::nullopt;
}

std::optional<NameIndex::SnagAt> NameIndex::SnagBefore(std::optional<uint32_t> before) const
{
    if (m_snags.empty() || (before && m_snags.front().index >= *before))
        return std::nullopt;
    return m_snags.front();
}

}  // namespace rbadapt
