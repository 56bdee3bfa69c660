#include "AdapterTags.h"

namespace rbadapt::tag {

CInlineString TaggedName(const char* tag, const CInlineString& suffix)
{
    return CInlineString(tag) + suffix;
}

CInlineString TaggedName(const char* tag, const CInlineString& location, uint32_t number)
{
    return CInlineString(tag) + location + "_" + number;
}

}  // namespace rbadapt::tag
