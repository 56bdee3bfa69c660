/*
 * Reads one text attribute into a zeroed buffer and hands back the data manager's result
 * unchanged.
 */
#include "CodedRead.h"

#include <vector>

namespace rbkit {

int32_t ReadTextUpTo(IDataMan* dm, DmHandle h, const char* attribute, uint32_t length, CInlineString* out)
{
    // The one spare byte keeps the text terminated.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    uint32_t size = length;
    const int32_t result = dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_TEXT, &size, buffer.data());
    if (result == DM_OK)
        out->Assign(buffer.data());
    return result;
}

}  // namespace rbkit
