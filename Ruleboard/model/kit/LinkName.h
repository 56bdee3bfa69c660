// The name a link carries as its element text: a NUL-terminated text in a fixed field of 1,024 bytes.
// The field never overruns: a longer name is cut to at most its first 1,023 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rbkit {

class LinkName
{
public:
    static constexpr uint32_t kSize = 1024;

    const char* Get() const { return m_text; }
    bool IsEmpty() const { return m_text[0] == '\0'; }

    // NULL empties the name; otherwise text replaces the whole name. A cut never splits a UTF-8
    // character: half of one would make the name unwritable.
    void Set(const char* text)
    {
        Clear();
        if (text == nullptr)
            return;
        size_t length = ::strnlen(text, kSize - 1);
        if (length == kSize - 1)
        {
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
        }
        std::memcpy(m_text, text, length);
    }
    void Clear() { std::memset(m_text, 0, sizeof m_text); }

    // A name that a copy may take whole: not NULL, not empty, at most 1,023 characters.
    static bool Fits(const char* text) { return text != nullptr && *text != '\0' && ::strnlen(text, kSize) < kSize; }

private:
    char m_text[kSize] = {};
};

}  // namespace rbkit
