// A 16-byte MD5 digest of an application file, as the application elements hold it.
#pragma once

#include "InlineString.h"

#include <cstdint>

struct CChecksum
{
    uint8_t bytes[16] = {};

    // The 16 bytes in stored order, each as two upper-case hexadecimal digits.
    CInlineString ToHexString() const;
};

void FormatChecksumHex(const uint8_t bytes[16], CInlineString& out);
