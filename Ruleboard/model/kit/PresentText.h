// Texts with a presence of their own (an empty text that was set or read is present), as attributes:
// the writes, the read and the getter form that leaves the caller's string alone when the text is absent.
#pragma once

#include "DmIo.h"
#include "Opt.h"

namespace rbkit {

// Written when present, even when empty.
inline ElementOut& TextIfPresent(ElementOut& out, const char* attribute, const Opt<CInlineString>& text,
                                 const char* failed, Site where = Site::current())
{
    return text.IsPresent() ? out.Text(attribute, text.Value(), failed, where) : out;
}

// Written when present and not empty.
inline ElementOut& TextIfPresentAndSet(ElementOut& out, const char* attribute, const Opt<CInlineString>& text,
                                       const char* failed, Site where = Site::current())
{
    return text.IsPresent() ? out.TextIfSet(attribute, text.Value(), failed, where) : out;
}

// Reads a text attribute: present (even when empty) once read; rule says when a failed read throws.
inline Got ReadPresentText(ElementIn& in, const char* attribute, Opt<CInlineString>* out, TextRule rule,
                           Site where = Site::current())
{
    CInlineString text;
    const Got got = in.Text(attribute, &text, rule, where);
    if (got == Got::kValue)
        out->Set(text);
    return got;
}

// present: out holds the text, 0; absent: -2 and out unchanged; a NULL out throws nullMessage.
inline int32_t GetTextIfPresent(const Opt<CInlineString>& text, CInlineString* out, const char* nullMessage,
                                Site where = Site::current())
{
    if (out == nullptr)
        Fail(nullMessage, where);
    if (!text.IsPresent())
        return -2;
    out->Assign(text.Value());
    return 0;
}

}  // namespace rbkit
