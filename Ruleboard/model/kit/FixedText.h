// A text kept in a fixed, zero-filled field of Size bytes holding at most MaxLength bytes, as the
// registry criterion keeps its names and values, and the one-call reads that fill such fields.
#pragma once

#include "Failure.h"
#include "IDataMan.h"

#include <cstdint>
#include <cstring>

namespace rbkit {

template <uint32_t Size, uint32_t MaxLength = Size - 1>
class FixedText
{
    static_assert(MaxLength < Size, "the field keeps its terminator");

public:
    static constexpr uint32_t kSize = Size;
    static constexpr uint32_t kMaxLength = MaxLength;

    const char* Get() const { return m_text; }
    void Clear() { std::memset(m_text, 0, sizeof m_text); }

    // The whole field receives text, the rest of it zero. NULL throws nullMessage, a text longer than
    // the field takes throws tooLong; the stored text is then unchanged.
    void Set(const char* text, const char* nullMessage, const char* tooLong, Site where = Site::current())
    {
        if (text == nullptr)
            Fail(nullMessage, where);
        const size_t length = ::strnlen(text, MaxLength + 1);
        if (length > MaxLength)
            Fail(tooLong, where);
        // memmove: text may lie in this field (a copy of the object itself).
        std::memmove(m_text, text, length);
        std::memset(m_text + length, 0, Size - length);
    }

    // The raw field, for the reads below.
    char* Field() { return m_text; }

private:
    char m_text[Size] = {};
};

// One text read into a zeroed buffer of size bytes: the data manager copies the text only when it has
// fewer than size characters (-105 otherwise). Gives the data manager's result.
inline int32_t ReadTextField(IDataMan* dm, uint32_t h, const char* attribute, char* buffer, uint32_t size)
{
    std::memset(buffer, 0, size);
    uint32_t length = size;
    return dm->GetAttributeValue(h, nullptr, attribute, DM_TYPE_TEXT, &length, buffer);
}
inline int32_t ReadElementTextField(IDataMan* dm, uint32_t h, char* buffer, uint32_t size)
{
    std::memset(buffer, 0, size);
    uint32_t length = size;
    return dm->GetElementValue(h, nullptr, DM_TYPE_TEXT, &length, buffer);
}

}  // namespace rbkit
