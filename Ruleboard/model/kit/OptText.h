// Attribute texts with a presence of their own (an empty text can be present).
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

// Present once read, even when empty; otherwise as it was.
inline Got ReadPresentText(ElementIn& in, const char* attribute, Opt<CInlineString>* text, TextRule rule,
                           Site where = Site::current())
{
    CInlineString value;
    const Got got = in.Text(attribute, &value, rule, where);
    if (got == Got::kValue)
        text->Set(value);
    return got;
}

}  // namespace rbkit
