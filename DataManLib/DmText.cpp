#include "DmText.h"

#include "HexText.h"

#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dataman {

namespace {

// The length of the run at the start of text made of seven-bit characters from the space up, none of
// them one of `marks` (up to four; unused places repeat one): what every text is made of nearly
// throughout, and what needs no look at each character. Sixteen at a time where the processor allows.
size_t PlainRun(std::string_view text, const std::array<char, 4>& marks)
{
    const size_t size = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i mark0 = _mm_set1_epi8(marks[0]);
    const __m128i mark1 = _mm_set1_epi8(marks[1]);
    const __m128i mark2 = _mm_set1_epi8(marks[2]);
    const __m128i mark3 = _mm_set1_epi8(marks[3]);
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // Signed, the bytes from 0x80 up are below the space too.
        __m128i stop = _mm_cmplt_epi8(bytes, space);
        stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, mark0));
        stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, mark1));
        stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, mark2));
        stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, mark3));
        if (const int found = _mm_movemask_epi8(stop); found != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    for (; i < size; ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 || c == marks[0] ||
            c == marks[1] || c == marks[2] || c == marks[3])
            return i;
    }
    return size;
}

// Decodes one well-formed UTF-8 sequence at text[i]; returns its length (0 when malformed).
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t* codePoint)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    uint32_t cp;
    uint32_t minimum;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *codePoint = cp;
    return length;
}

bool IsXmlChar(uint32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// What a seven-bit character becomes in element text (text) or in a double-quoted attribute value.
// Carriage returns are kept as references in both, since a parser turns a bare one into a line feed.
struct EscapeTable
{
    std::array<const char*, 128> text{};
    std::array<const char*, 128> attribute{};
    EscapeTable()
    {
        text['&'] = attribute['&'] = "&amp;";
        text['<'] = attribute['<'] = "&lt;";
        text['>'] = "&gt;";
        attribute['"'] = "&quot;";
        attribute['\t'] = "&#9;";
        attribute['\n'] = "&#10;";
        text['\r'] = attribute['\r'] = "&#13;";
    }
};
const EscapeTable kEscapes;

void AppendEscaped(std::string_view text, const std::array<const char*, 128>& table, TextOut& out)
{
    // Runs of characters the table leaves alone are skipped whole; the checks below still decide.
    constexpr std::array<char, 4> kMarkup{'&', '<', '>', '"'};
    size_t plain = 0;  // start of the run not yet copied
    for (size_t i = 0; i < text.size();) {
        i += PlainRun(text.substr(i), kMarkup);
        if (i == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 && table[c] == nullptr) {
            ++i;
            continue;
        }
        out += text.substr(plain, i - plain);
        if (c < 0x80) {
            out += table[c];
            ++i;
        } else {
            uint32_t cp = 0xFFFD;
            size_t length = DecodeUtf8(text, i, &cp);
            if (length == 0)
                length = 1;  // the tree never holds malformed text; a stray byte is written as U+FFFD
            std::string reference = "&#";
            AppendDecimal(cp, reference);
            reference += ';';
            out += reference;
            i += length;
        }
        plain = i;
    }
    out += text.substr(plain);
}


void AppendCData(std::string_view text, TextOut& out)
{
    // "]]>" cannot stand inside a section: it is split between two, which a reader joins again. A
    // carriage return inside a section would read back as a line feed: it is written as a reference
    // between two sections, which a reader joins too.
    out += "<![CDATA[";
    for (size_t at; (at = text.find_first_of("]\r")) != std::string_view::npos;) {
        if (text[at] == '\r') {
            out += text.substr(0, at);
            out += "]]>";
            for (; at < text.size() && text[at] == '\r'; ++at)
                out += "&#13;";
            out += "<![CDATA[";
            text.remove_prefix(at);
        } else if (text.substr(at, 3) == "]]>") {
            out += text.substr(0, at + 2);
            out += "]]><![CDATA[";
            text.remove_prefix(at + 2);
        } else {
            out += text.substr(0, at + 1);
            text.remove_prefix(at + 1);
        }
    }
    out += text;
    out += "]]>";
}

void AppendStartTag(const Node* element, TextOut& out)
{
    out += '<';
    out += element->Name();
    for (const Attribute* a = element->attributes; a != nullptr; a = a->next) {
        out += ' ';
        out += a->Name();
        out += "=\"";
        AppendEscaped(a->Value(), kEscapes.attribute, out);
        out += '"';
    }
}

}  // namespace

bool IsDecimalText(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

uint32_t DecimalTextToUint32(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

void AppendDecimal(uint32_t value, std::string& out)
{
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out += digits[--n];
}

void BytesToHexText(const uint8_t* bytes, size_t count, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + 2 * count);
    WriteHexDigits(bytes, count, out.data() + start, false);
}

bool HexPairToByte(std::string_view pair, uint8_t* byte)
{
    if (pair.empty())
        return false;
    const int high = HexDigitValue(pair[0]);
    const int low = pair.size() > 1 ? HexDigitValue(pair[1]) : 0;
    if (high < 0 || low < 0)
        return false;
    *byte = static_cast<uint8_t>(high << 4 | low);
    return true;
}

bool HexTextToBytes(std::string_view text, uint8_t* out)
{
    for (size_t i = 0; i < text.size(); i += 2)
        if (!HexPairToByte(text.substr(i, 2), out++))
            return false;
    return true;
}

int32_t Ucs2ToUtf8(const char16_t* text, int32_t count, char* out, uint32_t outSize)
{
    if (text == nullptr)
        return -1;
    size_t units = std::char_traits<char16_t>::length(text);
    if (count == -1)
        units += 1;
    else if (count > 0 && static_cast<size_t>(count) > units)
        units = static_cast<size_t>(count);
    uint64_t needed = 0;
    for (size_t i = 0; i < units; ++i)
        needed += text[i] < 0x80 ? 1 : text[i] < 0x800 ? 2 : 3;
    if (needed > INT32_MAX)
        return -1;
    if (outSize == 0)
        return static_cast<int32_t>(needed);
    if (outSize < needed)
        return -1;
    uint8_t* p = reinterpret_cast<uint8_t*>(out);
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = text[i];
        if (u < 0x80) {
            *p++ = static_cast<uint8_t>(u);
        } else if (u < 0x800) {
            *p++ = static_cast<uint8_t>(0xC0 | u >> 6);
            *p++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
        } else {
            *p++ = static_cast<uint8_t>(0xE0 | u >> 12);
            *p++ = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
        }
    }
    return static_cast<int32_t>(needed);
}

bool IsXmlText(std::string_view text)
{
    // Any printable seven-bit character is one: the marks are NULs, which stop a run anyway.
    constexpr std::array<char, 4> kNoMarks{'\0', '\0', '\0', '\0'};
    for (size_t i = 0; i < text.size();) {
        i += PlainRun(text.substr(i), kNoMarks);
        if (i == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t length = DecodeUtf8(text, i, &cp);
        if (length == 0 || !IsXmlChar(cp))
            return false;
        i += length;
    }
    return true;
}

bool IsXmlValue(std::string_view text)
{
    return text.size() <= kMaxValueLength && IsXmlText(text);
}

bool IsXmlName(const char* name)
{
    return name != nullptr && *name != '\0' && strnlen(name, kMaxNameLength + 1) <= kMaxNameLength &&
           IsXmlText(name) && xmlValidateName(reinterpret_cast<const xmlChar*>(name), 0) == 0;
}

bool IsXmlWhitespace(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

size_t SerializedSizeHint(const Node* element)
{
    size_t size = 0;
    const Node* node = element;
    for (;;) {
        if (node->IsElement()) {
            size += 2 * node->length + 5;  // <name>...</name>
            for (const Attribute* a = node->attributes; a != nullptr; a = a->next)
                size += a->nameLength + a->length + 4;
            if (node->children != nullptr) {
                node = node->children;
                continue;
            }
        } else {
            size += node->length + (node->kind == NodeKind::kCData ? 12 : 0);
        }
        while (node != element && node->next == nullptr)
            node = node->parent;
        if (node == element)
            break;
        node = node->next;
    }
    return size + size / 32;
}

TextOut::TextOut(CInlineString& out, size_t expected)
    : m_out(out), m_capacity(std::min<size_t>(std::max<size_t>(expected, 256), UINT32_MAX - 1))
{
    m_data = m_out.PrepareBuffer(static_cast<uint32_t>(m_capacity));
}

TextOut& TextOut::operator+=(std::string_view text)
{
    if (text.size() > m_capacity - m_size)
        Grow(m_size + text.size());
    std::memcpy(m_data + m_size, text.data(), text.size());
    m_size += text.size();
    return *this;
}

TextOut& TextOut::operator+=(char c)
{
    if (m_size == m_capacity)
        Grow(m_size + 1);
    m_data[m_size++] = c;
    return *this;
}

void TextOut::Grow(size_t needed)
{
    // The string's length is 32 bits and its NUL needs a byte.
    constexpr size_t kMost = UINT32_MAX - 1;
    if (needed > kMost)
        throw std::bad_alloc();
    const size_t capacity = std::min(std::max(needed, 2 * m_capacity), kMost);
    CInlineString bigger;
    char* data = bigger.PrepareBuffer(static_cast<uint32_t>(capacity));
    std::memcpy(data, m_data, m_size);
    m_out.Swap(bigger);
    m_data = data;
    m_capacity = capacity;
}

void TextOut::Finish()
{
    m_out.SetLength(static_cast<uint32_t>(m_size));
}

void SerializeElement(const Node* element, TextOut& out)
{
    // Iterative, so that no depth of a built tree can exhaust the stack.
    const Node* node = element;
    for (;;) {
        switch (node->kind) {
        case NodeKind::kElement:
            AppendStartTag(node, out);
            if (node->children != nullptr) {
                out += '>';
                node = node->children;
                continue;
            }
            out += "/>";
            break;
        case NodeKind::kText:
            AppendEscaped(node->Content(), kEscapes.text, out);
            break;
        case NodeKind::kCData:
            AppendCData(node->Content(), out);
            break;
        }
        // Next node: a sibling, or close the elements whose children are done.
        for (;;) {
            if (node == element)
                return;
            if (node->next != nullptr) {
                node = node->next;
                break;
            }
            node = node->parent;
            out += "</";
            out += node->Name();
            out += '>';
        }
    }
}

}  // namespace dataman
