// The per-application rule adapter reports failures under one source name, whichever of its files
// raises them.
#pragma once

#include "InlineString.h"
#include "WoxException.h"

#include <cstdint>

namespace rbadapt {

inline WoxSite AppConfigSite(uint32_t line = __builtin_LINE())
{
    return {"AppConfig.cpp", line};
}

[[noreturn]] inline void AppConfigFail(const CInlineString& message, uint32_t line = __builtin_LINE())
{
    ThrowWoxException(message, 0, AppConfigSite(line));
}

}  // namespace rbadapt
