// A flag as the dumps show it: "TRUE" (present, nonzero), "FALSE" (present, 0) or absentText.
#pragma once

#include "Opt.h"

#include <cstdint>

namespace rbkit {

inline const char* FlagText(const Opt<int32_t>& flag, const char* absentText = "ANY")
{
    if (!flag.IsPresent())
        return absentText;
    return flag.Value() != 0 ? "TRUE" : "FALSE";
}

}  // namespace rbkit
