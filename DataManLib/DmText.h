// Text rules of the data manager: the decimal and hexadecimal value codecs, the checks that keep
// every document writable, and the seven-bit serialiser.
#pragma once

#include "DmTree.h"
#include "InlineString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dataman {

// What a document may hold, the same for the trees the setters build and for the texts a parse
// accepts, so that every exported document imports again.
constexpr size_t kMaxDepth = 256;                // elements on the way from the root (1) down
constexpr size_t kMaxNameLength = 50'000;        // bytes of an element or attribute name
// Bytes of an attribute value, a text or a CDATA section: 16 MiB, so that the largest script body
// (16,777,215 bytes) fits.
constexpr size_t kMaxValueLength = 16u << 20;

// True when every character is '0'..'9' (also for an empty text; callers test that first).
bool IsDecimalText(std::string_view text);
// Unsigned base 10, saturating at 4294967295.
uint32_t DecimalTextToUint32(std::string_view text);
void AppendDecimal(uint32_t value, std::string& out);

// Two lower-case digits per byte.
void BytesToHexText(const uint8_t* bytes, size_t count, std::string& out);
// One byte from at most two digits; a single digit is the high half. False for a non-digit.
bool HexPairToByte(std::string_view pair, uint8_t* byte);
// Decodes pair by pair into out (room for (size + 1) / 2 bytes); false at the first bad pair, the
// bytes before it written.
bool HexTextToBytes(std::string_view text, uint8_t* out);

// UTF-16 units to UTF-8, each unit by itself (surrogates are not combined). count -1 converts up to
// and including the terminating NUL. outSize 0 asks for the size; -1 when out is too small.
int32_t Ucs2ToUtf8(const char16_t* text, int32_t count, char* out, uint32_t outSize);

// Well-formed UTF-8 made only of characters XML 1.0 allows.
bool IsXmlText(std::string_view text);
// A value the document can hold: XML text of at most kMaxValueLength bytes.
bool IsXmlValue(std::string_view text);
// An XML name of at most kMaxNameLength bytes.
bool IsXmlName(const char* name);
// Only blanks, tabs, line feeds and carriage returns (true for an empty text): what a parse drops as
// layout, unless it holds a carriage return.
bool IsXmlWhitespace(std::string_view text);

// Where the serialiser writes: the buffer of the string the caller keeps, filled in place and grown by
// doubling, so that a document's text is made once where it is wanted. The string holds the text once
// Finish ends it.
class TextOut
{
public:
    // Room for about `expected` bytes at first. Throws std::bad_alloc, as a growth may.
    TextOut(CInlineString& out, size_t expected);
    TextOut& operator+=(std::string_view text);
    TextOut& operator+=(char c);
    void Finish();

private:
    void Grow(size_t needed);

    CInlineString& m_out;
    char* m_data;
    size_t m_size = 0;
    size_t m_capacity;
};

// Appends the element with its subtree: no indentation, attributes in order, seven-bit text and
// attribute values (character references), CDATA verbatim.
void SerializeElement(const Node* element, TextOut& out);
// About what SerializeElement appends (a little more, unless much of the text needs references).
size_t SerializedSizeHint(const Node* element);

}  // namespace dataman
