// Flags and optional texts as the dumps show them.
#pragma once

#include "InlineString.h"
#include "Opt.h"

#include <cstdint>

namespace rbkit {

// "TRUE" (present, nonzero), "FALSE" (present, 0) or absentText.
inline const char* FlagText(const Opt<int32_t>& flag, const char* absentText = "ANY")
{
    if (!flag.IsPresent())
        return absentText;
    return flag.Value() != 0 ? "TRUE" : "FALSE";
}

// The text, or absentText when it is empty.
inline const char* TextOr(const CInlineString& text, const char* absentText = "ANY")
{
    return text.GetLength() != 0 ? text.GetText() : absentText;
}

}  // namespace rbkit
