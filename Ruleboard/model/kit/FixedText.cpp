/*
 * Reads an element's text in one call into a zeroed buffer one byte longer than the limit.
 */
#include "FixedText.h"

#include <vector>

namespace rbkit {

int32_t ReadElementTextUpTo(IDataMan* dm, DmHandle h, uint32_t length, CInlineString* out)
{
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    uint32_t size = length;
    const int32_t result = dm->GetElementValue(h, nullptr, DM_TYPE_TEXT, &size, buffer.data());
    // out changes only on DM_OK; the raw result goes back.
    if (result == DM_OK)
        out->Assign(buffer.data());
    return result;
}

}  // namespace rbkit
