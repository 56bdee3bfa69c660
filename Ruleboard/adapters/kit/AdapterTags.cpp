#include "AdapterTags.h"

#include <charconv>

namespace rbadapt::tag {

CInlineString TaggedName(const char* tag, const CInlineString& suffix)
{
    return CInlineString(tag) + suffix;
}

CInlineString TaggedName(const char* tag, const CInlineString& location, uint32_t number)
{
    // Built in one string: a save and a read make six of these for every rule.
    char suffix[16] = {'_'};
    *std::to_chars(suffix + 1, suffix + sizeof suffix - 1, number).ptr = '\0';
    CInlineString name(tag);
    name.Append(location);
    name.Append(suffix);
    return name;
}

}  // namespace rbadapt::tag
