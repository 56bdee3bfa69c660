// The advanced-rule adapter and its record report failures under one source name, whichever of their
// files raises them.
#pragma once

#include "Failure.h"

#include <cstdint>

namespace rbadapt {

inline rbkit::Site HostGuiconfigSite(uint32_t line = __builtin_LINE())
{
    return {"HostGuiconfig.cpp", line};
}

}  // namespace rbadapt
