// A text kept in a fixed, zero-filled field of Size bytes holding at most MaxLength bytes, as the
// registry criterion keeps its names and values, and the one-call element-text read beside
// ReadTextUpTo (CodedRead.h) that such fields are filled with.
#pragma once

#include "DmIo.h"
#include "Failure.h"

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
        Assign(text);
    }
    // A text known to fit (a longer one is cut to MaxLength bytes).
    void Assign(const char* text)
    {
        const size_t length = ::strnlen(text, MaxLength);
        // memmove: text may lie in this field (a copy of the object itself).
        std::memmove(m_text, text, length);
        std::memset(m_text + length, 0, Size - length);
    }

private:
    char m_text[Size] = {};
};

// The element's text read in one call with a preset length, as ReadTextUpTo reads an attribute: texts
// of up to length - 1 bytes fit, a longer one gives -105. On 0, out receives the text; otherwise it is
// left as it was. Gives the data manager's result.
int32_t ReadElementTextUpTo(IDataMan* dm, DmHandle h, uint32_t length, CInlineString* out);

}  // namespace rbkit
