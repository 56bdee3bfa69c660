// The string of the profile model: a 128-byte inline buffer that moves to a heap block, grown in
// 256-byte steps, when a text no longer fits. Every message, attribute text and dump is built with it.
#pragma once

#include <cstdint>
#include <string_view>

struct CChecksum;

class CInlineString
{
public:
    static constexpr uint32_t kInlineSize = 128;

    CInlineString();
    CInlineString(const char* text);
    CInlineString(const CInlineString& other);
    CInlineString& operator=(const CInlineString& other) { return Assign(other); }
    ~CInlineString();

    virtual CInlineString& Append(const char* text);
    virtual void Empty();

    CInlineString& Append(const CInlineString& other) { return Append(other.GetText()); }
    CInlineString& Assign(const char* text);
    CInlineString& Assign(const CInlineString& other);

    // Room for a text of up to n characters that the caller writes in place: the emptied buffer of at
    // least n + 1 bytes. SetLength then ends the text after its first n characters (no NUL among them).
    char* PrepareBuffer(uint32_t n);
    void SetLength(uint32_t n);
    // Exchanges the texts, moving no heap block: a text built aside replaces this one at no cost.
    void Swap(CInlineString& other) noexcept;

    const char* GetText() const { return m_text; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_capacity; }
    std::string_view View() const { return {m_text, m_length}; }

private:
    // Appends n characters (no NUL among them) with the growth rule of the string.
    void AppendBytes(const char* text, uint32_t n);

    char m_inline[kInlineSize];
    char* m_text;
    uint32_t m_capacity;
    uint32_t m_length;
};

// Concatenation: a copy of the left string followed by the rendering of the right operand.
CInlineString operator+(const CInlineString& left, const char* right);
CInlineString operator+(const CInlineString& left, const CInlineString& right);
CInlineString operator+(const CInlineString& left, int right);                 // "%d"
CInlineString operator+(const CInlineString& left, long right);                // "%ld"
CInlineString operator+(const CInlineString& left, long long right);           // "%lld"
CInlineString operator+(const CInlineString& left, unsigned int right);        // "%u", 32 bits
CInlineString operator+(const CInlineString& left, unsigned long right);       // unsigned decimal
CInlineString operator+(const CInlineString& left, unsigned long long right);  // unsigned decimal
CInlineString operator+(const CInlineString& left, const void* right);         // upper-case hex, full width
CInlineString operator+(const CInlineString& left, char right);                // NUL appends nothing
CInlineString operator+(const CInlineString& left, const CChecksum& right);    // 32 hex digits

inline bool operator==(const CInlineString& a, const CInlineString& b) { return a.View() == b.View(); }
inline bool operator==(const CInlineString& a, const char* b) { return a.View() == std::string_view(b ? b : ""); }
