// 64-bit values kept as decimal text: written unsigned, read back the way the agent reads them.
#pragma once

#include "InlineString.h"

#include <cstdint>

namespace rbkit {

// Unsigned decimal, up to 20 digits.
CInlineString Decimal64Text(uint64_t value);

// Leading white space skipped, an optional sign, then digits up to the first other character,
// accumulated modulo 2^64 (a minus negates the result). No digits read as 0. Never saturates, so every
// text written by Decimal64Text reads back as the same 64 bits.
uint64_t ParseDecimal64(const char* text);

}  // namespace rbkit
