#include "AdapterTags.h"

#include <charconv>
#include <cstring>

namespace rbadapt::tag {

CInlineString TaggedName(const char* tag, const CInlineString& suffix)
{
    return CInlineString(tag) + suffix;
}

CInlineString TaggedName(const char* tag, const CInlineString& location, uint32_t number)
{
    // Built in place in one string: a save and a read make six of these for every rule.
    char suffix[16] = {'_'};
    const size_t suffixLength = static_cast<size_t>(std::to_chars(suffix + 1, suffix + sizeof suffix, number).ptr - suffix);
    const size_t tagLength = std::strlen(tag);
    const auto length = static_cast<uint32_t>(tagLength + location.GetLength() + suffixLength);
    CInlineString name;
    char* text = name.PrepareBuffer(length);
    std::memcpy(text, tag, tagLength);
    std::memcpy(text + tagLength, location.GetText(), location.GetLength());
    std::memcpy(text + tagLength + location.GetLength(), suffix, suffixLength);
    name.SetLength(length);
    return name;
}

}  // namespace rbadapt::tag
