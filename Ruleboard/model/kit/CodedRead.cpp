#include "CodedRead.h"

#include <vector>

namespace rbkit {

int32_t ReadTextUpTo(IDataMan* dm, DmHandle h, const char* attribute, uint32_t length, CInlineString* out)
{
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    uint32_t size = length;
    const int32_t result = dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_TEXT, &size, buffer.data());
    if (result == DM_OK)
        out->Assign(buffer.data());
    return result;
}

int32_t ReadWholeText(IDataMan* dm, DmHandle h, const char* attribute, uint32_t length, CInlineString* out)
{
    const int32_t result = ReadTextUpTo(dm, h, attribute, length, out);
    if (result != DM_BUFFER_TOO_SMALL)
        return result;
    uint32_t needed = 0;
    dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_TEXT, &needed, nullptr);
    return needed > length ? ReadTextUpTo(dm, h, attribute, needed, out) : result;
}

}  // namespace rbkit
