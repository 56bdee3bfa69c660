// A scalar value of an element together with its presence, and the getter and setter forms the
// element classes offer for it. An absent value holds its default and is not written.
#pragma once

#include "Failure.h"
#include "InlineString.h"

#include <cstdint>

namespace rbkit {

template <class T>
class Opt
{
public:
    constexpr Opt() = default;
    constexpr explicit Opt(T defaultValue) : m_default(defaultValue), m_value(defaultValue) {}

    bool IsPresent() const { return m_present; }
    const T& Value() const { return m_value; }
    const T& Default() const { return m_default; }

    void Set(T value)
    {
        m_value = value;
        m_present = true;
    }
    // Back to the default, absent.
    void Clear()
    {
        m_value = m_default;
        m_present = false;
    }
    // Only the presence goes; the value stays as it was.
    void ClearPresence() { m_present = false; }

    // Setter forms taking a pointer: the value and present, or on NULL the default and absent
    // (SetFrom) or the value kept and absent (SetOrUnmark).
    void SetFrom(const T* value) { value != nullptr ? Set(*value) : Clear(); }
    void SetOrUnmark(const T* value) { value != nullptr ? Set(*value) : ClearPresence(); }

    // Getter forms.
    // strict: 0 with the value, -2 when absent; a NULL out throws nullMessage (or gives -1 when the
    // class has none).
    int32_t GetStrict(T* out, const char* nullMessage = nullptr, Site where = Site::current()) const
    {
        if (out == nullptr)
            return NullOut(nullMessage, where);
        if (!m_present)
            return -2;
        *out = m_value;
        return 0;
    }
    // strict, storing what the value holds when absent (its default, unless only the presence went);
    // absentResult is -2 in most classes, -1 in a few.
    int32_t GetStrictOrDefault(T* out, const char* nullMessage = nullptr, int32_t absentResult = -2,
                               Site where = Site::current()) const
    {
        if (out == nullptr)
            return NullOut(nullMessage, where);
        *out = m_value;
        return m_present ? 0 : absentResult;
    }
    // quiet: -1 when absent or for a NULL out.
    int32_t GetQuiet(T* out) const
    {
        if (out == nullptr || !m_present)
            return -1;
        *out = m_value;
        return 0;
    }

private:
    static int32_t NullOut(const char* nullMessage, Site where)
    {
        if (nullMessage != nullptr)
            Fail(nullMessage, where);
        return -1;
    }

    T m_default{};
    T m_value{};
    bool m_present = false;
};

// guarded: a value without presence; -7 for a NULL out.
template <class T>
int32_t GetGuarded(const T& value, T* out)
{
    if (out == nullptr)
        return -7;
    *out = value;
    return 0;
}

// text: an empty text is absent (-2, out unchanged); otherwise out receives it. A NULL out gives -1.
int32_t GetText(const CInlineString& text, CInlineString* out);

// text with its own presence (an empty text can be present): out is emptied, then receives the text
// when present (0); absent gives -2. A NULL out throws nullMessage.
int32_t GetPresentText(const Opt<CInlineString>& text, CInlineString* out, const char* nullMessage,
                       Site where = Site::current());

// Copies one value: read with the source's getter, set with the target's setter, and NULL when the
// getter reports it absent (any result but 0).
template <class I, class T>
void CopyValue(const I& from, I& to, int32_t (I::*get)(T*) const, void (I::*set)(const T*))
{
    T value{};
    (to.*set)((from.*get)(&value) == 0 ? &value : nullptr);
}

// The text of a setter argument: NULL reads as the empty text.
inline const char* TextOf(const CInlineString* text) { return text != nullptr ? text->GetText() : ""; }
inline const char* TextOf(const char* text) { return text != nullptr ? text : ""; }
inline bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace rbkit
