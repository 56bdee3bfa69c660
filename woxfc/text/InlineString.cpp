/*
 * Implements the growable string: text sits in the inline buffer until an append outgrows it, then
 * in a heap block that Empty or the destructor frees. Every copy, assignment and concatenation
 * goes through Append and AppendBytes, so one growth rule applies; the operator+ overloads copy
 * the left string and append the right operand as snprintf renders it.
 */
#include "InlineString.h"

#include "Checksum.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

CInlineString::CInlineString() : m_text(m_inline), m_capacity(kInlineSize), m_length(0)
{
    m_inline[0] = '\0';
}

CInlineString::CInlineString(const char* text) : CInlineString()
{
    // A virtual call made in a constructor runs this class's own Append.
    Append(text);
}

CInlineString::CInlineString(const CInlineString& other) : CInlineString()
{
    Append(other.GetText());
}

// Only a heap block is freed; the inline buffer is part of the object.
CInlineString::~CInlineString()
{
    if (m_text != m_inline)
        std::free(m_text);
}

CInlineString& CInlineString::Append(const char* text)
{
    if (text != nullptr)
        AppendBytes(text, static_cast<uint32_t>(std::strlen(text)));
    return *this;
}

void CInlineString::AppendBytes(const char* text, uint32_t n)
{
    if (n == 0)
        return;
    // Counted in 64 bits so a length near 4 GiB cannot wrap. For example, 120 characters plus 20
    // more need 141 bytes and get a 256-byte block, while exactly 256 bytes needed gives 512.
    const uint64_t needed = uint64_t{m_length} + n + 1;
    char* released = nullptr;
    if (needed > m_capacity) {
        // Past the inline buffer the block is the next multiple of 256 above what is needed.
        const uint64_t capacity = needed <= kInlineSize ? kInlineSize : (needed / 256 + 1) * 256;
        if (capacity > UINT32_MAX)
            throw std::bad_alloc();
        char* block = static_cast<char*>(std::malloc(capacity));
        if (block == nullptr)
            throw std::bad_alloc();
        std::memcpy(block, m_text, m_length);
        if (m_text != m_inline)
            released = m_text;
        m_text = block;
        m_capacity = static_cast<uint32_t>(capacity);
    }
    // memmove, and the old block freed only afterwards: the text may be a part of this very string.
    std::memmove(m_text + m_length, text, n);
    m_length += n;
    m_text[m_length] = '\0';
    std::free(released);
}

char* CInlineString::PrepareBuffer(uint32_t n)
{
    Empty();
    const uint64_t needed = uint64_t{n} + 1;
    // The text was just emptied, so a new block is taken without copying; a request of up to 127
    // characters stays in the inline buffer.
    if (needed > m_capacity) {
        const uint64_t capacity = (needed / 256 + 1) * 256;
        if (capacity > UINT32_MAX)
            throw std::bad_alloc();
        char* block = static_cast<char*>(std::malloc(capacity));
        if (block == nullptr)
            throw std::bad_alloc();
        m_text = block;
        m_capacity = static_cast<uint32_t>(capacity);
    }
    m_text[0] = '\0';
    return m_text;
}

void CInlineString::Swap(CInlineString& other) noexcept
{
    const bool inlineHere = m_text == m_inline;
    const bool inlineThere = other.m_text == other.m_inline;
    char here[kInlineSize];
    std::memcpy(here, m_inline, kInlineSize);
    std::memcpy(m_inline, other.m_inline, kInlineSize);
    std::memcpy(other.m_inline, here, kInlineSize);
    char* const text = m_text;
    // A pointer that aimed at an inline buffer must aim at the receiving object's own inline
    // buffer, which now holds the swapped bytes; heap pointers just change hands.
    m_text = inlineThere ? m_inline : other.m_text;
    other.m_text = inlineHere ? other.m_inline : text;
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_length, other.m_length);
}

void CInlineString::SetLength(uint32_t n)
{
    // The length is clamped to the capacity less one, so the NUL always lands inside the buffer.
    m_length = n < m_capacity ? n : m_capacity - 1;
    m_text[m_length] = '\0';
}

void CInlineString::Empty()
{
    if (m_text != m_inline)
        std::free(m_text);
    m_inline[0] = '\0';
    m_text = m_inline;
    m_capacity = kInlineSize;
    m_length = 0;
}

CInlineString& CInlineString::Assign(const char* text)
{
    if (text == m_text)
        return *this;  // assigning a string its own text
    // A pointer into our own buffer would dangle once Empty frees the heap block or overwrites the
    // inline text.
    if (text != nullptr && text >= m_text && text < m_text + m_capacity) {
        const CInlineString copy(text);  // a tail of our own text: copy before emptying
        Empty();
        return Append(copy.GetText());
    }
    Empty();
    return Append(text);
}

CInlineString& CInlineString::Assign(const CInlineString& other)
{
    return Assign(other.GetText());
}

namespace {

template <typename... Args>
CInlineString Rendered(const CInlineString& left, const char* format, Args... value)
{
    // 48 bytes hold the widest rendering used here: 20 decimal digits and a sign, or 16
    // hexadecimal digits.
    char digits[48];
    std::snprintf(digits, sizeof digits, format, value...);
    CInlineString result(left);
    return result.Append(digits);
}

}  // namespace

CInlineString operator+(const CInlineString& left, const char* right)
{
    CInlineString result(left);
    return result.Append(right);
}

CInlineString operator+(const CInlineString& left, const CInlineString& right)
{
    return left + right.GetText();
}

CInlineString operator+(const CInlineString& left, int right) { return Rendered(left, "%d", right); }
CInlineString operator+(const CInlineString& left, long right) { return Rendered(left, "%ld", right); }
CInlineString operator+(const CInlineString& left, long long right) { return Rendered(left, "%lld", right); }
CInlineString operator+(const CInlineString& left, unsigned int right) { return Rendered(left, "%u", right); }
CInlineString operator+(const CInlineString& left, unsigned long right) { return Rendered(left, "%lu", right); }
CInlineString operator+(const CInlineString& left, unsigned long long right)
{
    return Rendered(left, "%llu", right);
}

CInlineString operator+(const CInlineString& left, const void* right)
{
    return Rendered(left, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(right));
}

CInlineString operator+(const CInlineString& left, char right)
{
    const char text[2] = {right, '\0'};
    return left + text;
}

CInlineString operator+(const CInlineString& left, const CChecksum& right)
{
    return left + right.ToHexString();
}
