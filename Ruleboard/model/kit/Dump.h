// Small pieces of the dump texts.
#pragma once

#include "Address.h"
#include "InlineString.h"
#include "Opt.h"

#include <cstdint>

namespace rbkit {

// label and the value in signed decimal, or label and absentText when the value is absent.
inline CInlineString DumpValue(const CInlineString& text, const char* label, const Opt<int32_t>& value,
                               const char* absentText)
{
    return value.IsPresent() ? text + label + static_cast<int>(value.Value()) : text + label + absentText;
}

// label and the text, or label and absentText when the text is absent.
inline CInlineString DumpValue(const CInlineString& text, const char* label, const Opt<CInlineString>& value,
                               const char* absentText)
{
    return value.IsPresent() ? text + label + value.Value() : text + label + absentText;
}

// label and the address as dotted text, or label and absentText when the address is absent.
inline CInlineString DumpAddress(const CInlineString& text, const char* label, const Opt<uint32_t>& address,
                                 const char* absentText)
{
    return address.IsPresent() ? AppendDotted(text + label, address.Value()) : text + label + absentText;
}

// Each child's dump in list order, each followed by after.
template <class List>
CInlineString DumpChildren(const CInlineString& text, const List& children, const char* after = "")
{
    CInlineString result = text;
    for (uint32_t i = 0; i < children.Count(); ++i)
        result = result + children.Item(i)->Dump() + after;
    return result;
}

}  // namespace rbkit
