// Address texts of the host-like elements. Packed IPv4 values hold the first number of the dotted
// text in their lowest byte. The texts themselves are the foundation's (AddressText.h).
#pragma once

#include "AddressText.h"
#include "InlineString.h"

#include <cstdint>

namespace rbkit {

// text followed by "%u.%u.%u.%u" of the four octets, first octet from the lowest byte.
inline CInlineString AppendDotted(const CInlineString& text, uint32_t address)
{
    return IpToDottedText(text, address);
}
// The address alone as dotted text.
inline CInlineString DottedText(uint32_t address)
{
    return IpToDottedText(CInlineString(), address);
}
// text followed by "%02x-%02x-%02x-%02x-%02x-%02x".
inline CInlineString AppendMac(const CInlineString& text, const uint8_t mac[6])
{
    return AppendMacText(text, mac);
}

// A stored dotted address, read as the foundation reads one: four decimal numbers joined by dots, each
// reduced to its low 8 bits. Fewer than four numbers, or one that reads as 65535, give 0.
inline uint32_t ParseStoredAddress(const char* text)
{
    return ParseDottedQuad(text);
}
// Six hexadecimal numbers of one or two digits joined by "-", either letter case; anything after the
// sixth is ignored. false leaves mac unchanged.
bool ParseMac(const char* text, uint8_t mac[6]);

}  // namespace rbkit
