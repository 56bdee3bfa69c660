/*
 * Compares names in three ways and looks names up in an index keyed by ASCII-lowered text. A null
 * name or wanted text counts as empty.
 */
#include "NameMatch.h"

#include <cstring>

namespace rbadapt {

namespace {
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Lowers only A-Z, so bytes above 127 pass unchanged in any locale.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The C library's case-insensitive compare in the C locale: ASCII letters only, whatever locale the
// program runs in, so that it agrees with the index keys.
bool SameNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (Folded(*a) != Folded(*b))
            return false;
    // One text has ended, so both must have: "ab" against "abc" is false.
    return *a == *b;
}
}  // namespace

bool NameMatches(const char* name, const char* wanted, Match how)
{
    switch (how)
    {
    case Match::kNoCase:
        return SameNoCase(Text(name), Text(wanted));
    case Match::kExact:
        return std::strcmp(Text(name), Text(wanted)) == 0;
    case Match::kContains:
        // Case-sensitive; an empty wanted text matches every name.
        return std::strstr(Text(name), Text(wanted)) != nullptr;
    }
    // Reached only for a value outside the three cases.
    return false;
}

std::string NameIndex::Key(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = Folded(c);
    return key;
}

const std::vector<uint32_t>& NameIndex::All(const char* wanted) const
{
    // A shared empty list, so a miss still returns a reference that stays valid.
    static const std::vector<uint32_t> kNone;
    const auto it = m_byName.find(Key(Text(wanted)));
    return it != m_byName.end() ? it->second : kNone;
}

std::optional<uint32_t> NameIndex::First(const char* wanted) const
{
    const std::vector<uint32_t>& all = All(wanted);
    return all.empty() ? std::nullopt : std::optional<uint32_t>(all.front());
}

std::optional<NameIndex::SnagAt> NameIndex::SnagBefore(std::optional<uint32_t> before) const
{
    // Without a bound the first snag is returned; with one, only when its index is below it (3
    // before 5 yes, before 3 no).
    if (m_snags.empty() || (before && m_snags.front().index >= *before))
        return std::nullopt;
    return m_snags.front();
}

}  // namespace rbadapt
