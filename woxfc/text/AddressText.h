// IPv4 and MAC addresses as text. A packed IPv4 address keeps the first number of its dotted text in
// its lowest byte, so 10.0.0.1 is the value whose lowest byte is 10 and whose highest byte is 1.
#pragma once

#include "InlineString.h"

#include <cstddef>
#include <cstdint>

// Reads up to four numbers of a dotted text as "%ld.%ld.%ld.%ld" reads them in 32 bits (blanks before
// each number, an optional sign, decimal digits; a value beyond the 32-bit range reads as its nearest
// bound; the rest of the text is ignored). Returns how many numbers were read; NULL reads none.
int ScanDottedNumbers(const char* text, int32_t numbers[4]);

// Octet 1 in the lowest byte, octet 4 in the highest.
inline uint32_t PackIpAddress(uint32_t octet1, uint32_t octet2, uint32_t octet3, uint32_t octet4)
{
    return (octet1 & 0xFF) | (octet2 & 0xFF) << 8 | (octet3 & 0xFF) << 16 | (octet4 & 0xFF) << 24;
}

// The address with its first octet most significant: packed addresses compare in address order by it.
inline uint32_t IpAddressOrderKey(uint32_t packed)
{
    return (packed & 0xFF) << 24 | (packed & 0xFF00) << 8 | (packed >> 8 & 0xFF00) | packed >> 24;
}

// The packed address of a dotted text; 0 when fewer than four numbers can be read or one of them reads
// as 65535. Each number gives its lowest 8 bits, unchecked (300.1.1.1 is 44.1.1.1).
uint32_t ParseDottedQuad(const char* text);

// Writes "%u.%u.%u.%u" when the buffer holds more than 15 bytes, else an empty text (nothing at all
// into a buffer of size 0). Returns the buffer.
char* FormatDottedQuad(uint8_t octet1, uint8_t octet2, uint8_t octet3, uint8_t octet4, char* buffer,
                       size_t size);

// The string followed by the packed address as dotted text, first octet first.
CInlineString IpToDottedText(const CInlineString& left, uint32_t packed);

// The string followed by the six bytes as "%02x-%02x-%02x-%02x-%02x-%02x".
CInlineString AppendMacText(const CInlineString& left, const uint8_t mac[6]);
