/*
 * Finds the version resource of a Windows PE image, read from a file or from memory, and turns its
 * FileDescription and FileVersion strings into a Record. PeImage reads the headers and section
 * table through an ImageSource, follows the resource directory three levels down and copies the
 * version data into a block. ReadNode and Query walk that block as a tree of length-prefixed keyed
 * nodes, and DescribeVersionBlock picks the string table named by Translation, falling back to the
 * 040904E4 table and, for the description, to the file name.
 */
#include "AppFileInfo.h"

#include "PlatformText.h"
#include "Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace woxfc {

namespace {

const CInlineString s_empty;

// The version information block is one tree whose length field has 16 bits.
constexpr uint32_t kMaxVersionBlock = 0x10000;
constexpr uint32_t kRtVersion = 16;

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

class ImageSource
{
public:
    virtual ~ImageSource() = default;
    // True when all n bytes at offset were read.
    virtual bool Read(uint64_t offset, void* out, size_t n) const = 0;
};

class MemorySource : public ImageSource
{
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Read(uint64_t offset, void* out, size_t n) const override
    {
        // offset is checked against the size first, so m_size - offset cannot wrap when offset
        // lies past the end.
        if (m_data == nullptr || offset > m_size || n > m_size - offset)
            return false;
        std::memcpy(out, m_data + offset, n);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

class FileSource : public ImageSource
{
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    bool Read(uint64_t offset, void* out, size_t n) const override
    {
        uint8_t* p = static_cast<uint8_t*>(out);
        while (n > 0) {
            // pread may return fewer bytes than asked; the loop reads on from where it stopped and
            // retries when interrupted.
            const ssize_t got = ::pread(m_fd, p, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;  // error or end of file
            p += got;
            n -= static_cast<size_t>(got);
            offset += static_cast<uint64_t>(got);
        }
        return true;
    }

private:
    int m_fd;
};

struct Section
{
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawPointer;
};

class PeImage
{
public:
    explicit PeImage(const ImageSource& source) : m_source(source) {}

    bool ReadVersionResource(std::vector<uint8_t>& block)
    {
        uint32_t resourceRva = 0;
        if (!ReadHeaders(resourceRva))
            return false;
        // Type RT_VERSION, then the first name, then the first language.
        uint32_t entry = 0;
        // The high bit of an entry's target marks a subdirectory, whose offset is relative to the
        // resource root; the type and name levels must have it, and the language level must not,
        // pointing instead at a data entry holding the data's address and then its size.
        if (!FindDirectoryEntry(resourceRva, true, entry) || !(entry & 0x80000000u))
            return false;
        if (!FindDirectoryEntry(uint64_t{resourceRva} + (entry & 0x7FFFFFFFu), false, entry) || !(entry & 0x80000000u))
            return false;
        if (!FindDirectoryEntry(uint64_t{resourceRva} + (entry & 0x7FFFFFFFu), false, entry) || (entry & 0x80000000u))
            return false;
        uint8_t data[8];
        if (!ReadRva(uint64_t{resourceRva} + entry, data, sizeof data))
            return false;
        // The size is clamped to 64 KiB, and under 6 bytes not even a node header fits.
        const uint32_t size = U32(data + 4) < kMaxVersionBlock ? U32(data + 4) : kMaxVersionBlock;
        if (size < 6)
            return false;
        block.resize(size);
        return ReadRva(U32(data), block.data(), size);
    }

private:
    bool ReadHeaders(uint32_t& resourceRva)
    {
        uint8_t dos[64];
        if (!m_source.Read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
            return false;
        // The 4 bytes at 0x3C hold the file offset of the PE signature; the file header follows
        // it, with the section count at 6 and the optional header's size at 20.
        const uint64_t pe = U32(dos + 0x3C);
        uint8_t header[24];
        if (!m_source.Read(pe, header, sizeof header) || std::memcmp(header, "PE\0\0", 4) != 0)
            return false;
        const uint16_t sectionCount = U16(header + 6);
        const uint16_t optionalSize = U16(header + 20);
        // The resource entry is the third data directory: at 96 + 16 (PE32) or 112 + 16 (PE32+).
        uint8_t optional[136];
        // At most 136 bytes are read, enough for the resource entry of either format; the size
        // check below makes sure those bytes lay inside the header.
        if (optionalSize < 2 || !m_source.Read(pe + 24, optional, optionalSize < sizeof optional ? optionalSize : sizeof optional))
            return false;
        const uint16_t magic = U16(optional);
        const uint32_t directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
        // The 4 bytes before the directories count them, and the resource directory is the third,
        // so fewer than three means there is none.
        if (directories == 0 || optionalSize < directories + 24 || U32(optional + directories - 4) < 3)
            return false;
        resourceRva = U32(optional + directories + 16);
        if (resourceRva == 0)
            return false;
        // The section table follows the optional header at 40 bytes per section: virtual address
        // at 12, raw size at 16, raw file offset at 20.
        uint64_t offset = pe + 24 + optionalSize;
        m_sections.clear();
        for (uint16_t i = 0; i < sectionCount; ++i, offset += 40) {
            uint8_t s[40];
            if (!m_source.Read(offset, s, sizeof s))
                return false;
            m_sections.push_back(Section{U32(s + 12), U32(s + 16), U32(s + 20)});
        }
        return true;
    }

    // Reads n bytes at a relative virtual address; they must lie in one section's file data.
    bool ReadRva(uint64_t rva, void* out, size_t n) const
    {
        for (const Section& s : m_sections) {
            // rawSize is compared before n is subtracted from it, so nothing wraps; a range past a
            // section's file data or across two sections is not read.
            if (rva >= s.virtualAddress && rva - s.virtualAddress <= s.rawSize &&
                n <= s.rawSize - (rva - s.virtualAddress))
                return m_source.Read(uint64_t{s.rawPointer} + (rva - s.virtualAddress), out, n);
        }
        return false;
    }

    // In the resource directory at rva: the entry of id RT_VERSION (byType) or the first entry.
    bool FindDirectoryEntry(uint64_t rva, bool byType, uint32_t& target) const
    {
        uint8_t header[16];
        if (!ReadRva(rva, header, sizeof header))
            return false;
        // After the 16-byte header come the named entries, then the id entries, 8 bytes each; the
        // type search skips the named ones, and the other levels take the first entry of either
        // kind.
        const uint32_t named = U16(header + 12);
        const uint32_t count = named + U16(header + 14);
        for (uint32_t i = byType ? named : 0; i < count; ++i) {
            uint8_t e[8];
            if (!ReadRva(rva + 16 + uint64_t{i} * 8, e, sizeof e))
                return false;
            if (!byType || U32(e) == kRtVersion) {
                target = U32(e + 4);
                return true;
            }
        }
        return false;
    }

    const ImageSource& m_source;
    std::vector<Section> m_sections;
};

// One node of the version information tree: length, value length, type, key, value, children.
struct Node
{
    size_t start = 0;
    size_t end = 0;
    uint16_t valueLength = 0;
    uint16_t type = 0;
    std::u16string key;
    size_t valueStart = 0;
    size_t valueEnd = 0;
    size_t childrenStart = 0;
};

size_t Align4(size_t n)
{
    return (n + 3) & ~size_t{3};
}

bool ReadNode(const std::vector<uint8_t>& block, size_t start, size_t limit, Node& node)
{
    // A node starts with three 16-bit fields, and its own length must stay inside limit, which is
    // the parent's end.
    if (start + 6 > limit)
        return false;
    const uint16_t length = U16(&block[start]);
    if (length < 6 || length > limit - start)
        return false;
    node.start = start;
    node.end = start + length;
    node.valueLength = U16(&block[start + 2]);
    node.type = U16(&block[start + 4]);
    node.key.clear();
    size_t p = start + 6;
    // The key is a NUL-terminated UTF-16 string after the header; the value starts at the next
    // 4-byte boundary.
    while (true) {
        if (p + 2 > node.end)
            return false;  // key without its terminator
        const char16_t c = U16(&block[p]);
        p += 2;
        if (c == 0)
            break;
        node.key += c;
    }
    // Value bounds are clamped to the node's end: a text node with valueLength 6 wants 12 bytes,
    // and if only 8 remain, valueEnd is node.end.
    node.valueStart = Align4(p) < node.end ? Align4(p) : node.end;
    const size_t valueBytes = node.type == 1 ? size_t{node.valueLength} * 2 : node.valueLength;
    node.valueEnd = valueBytes < node.end - node.valueStart ? node.valueStart + valueBytes : node.end;
    node.childrenStart = Align4(node.valueEnd);
    return true;
}

bool KeyEquals(const std::u16string& key, std::string_view name)
{
    // Only ASCII key characters can match, and both sides are case-folded, so a table name in
    // lower-case hex still matches.
    if (key.size() != name.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] > 0x7F || platform::FoldCase(static_cast<char>(key[i])) != platform::FoldCase(name[i]))
            return false;
    return true;
}

// Walks the path of keys from the root node; the node found, or false.
bool Query(const std::vector<uint8_t>& block, std::initializer_list<std::string_view> path, Node& found)
{
    Node node;
    if (!ReadNode(block, 0, block.size(), node))
        return false;
    for (const std::string_view step : path) {
        bool matched = false;
        // Each child starts on the 4-byte boundary after the previous one and must end inside the
        // parent; a child that cannot be parsed ends the whole query, and the first match is
        // taken.
        for (size_t child = node.childrenStart; !matched && child < node.end;) {
            Node candidate;
            if (!ReadNode(block, child, node.end, candidate))
                return false;
            if (KeyEquals(candidate.key, step)) {
                node = candidate;
                matched = true;
            }
            child = Align4(candidate.end);
        }
        if (!matched)
            return false;
    }
    found = node;
    return true;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text value of a string node, up to its terminator, in UTF-8 (a lone surrogate becomes U+FFFD).
std::string NodeText(const std::vector<uint8_t>& block, const Node& node)
{
    std::string out;
    if (node.valueLength == 0)
        return out;
    for (size_t p = node.valueStart; p + 2 <= node.end; p += 2) {
        uint32_t c = U16(&block[p]);
        if (c == 0)
            break;
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the second unit is skipped.
        if (c >= 0xD800 && c < 0xDC00 && p + 4 <= node.end && U16(&block[p + 2]) >= 0xDC00 && U16(&block[p + 2]) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (U16(&block[p + 2]) - 0xDC00);
            p += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string StringValue(const std::vector<uint8_t>& block, std::string_view table, std::string_view name)
{
    Node node;
    return Query(block, {"StringFileInfo", table, name}, node) ? NodeText(block, node) : std::string();
}

int DescribeVersionBlock(const std::vector<uint8_t>& block, const char* path, AppFileInfo::Record& record)
{
    Node translation;
    // Translation holds a language id and a code page as 16-bit values; as eight hex digits they
    // name the string table, e.g. 0x0409 and 0x04B0 give 040904b0.
    if (!Query(block, {"VarFileInfo", "Translation"}, translation) || translation.valueEnd - translation.valueStart < 4)
        return 0;
    char own[9];
    std::snprintf(own, sizeof own, "%04x%04x", U16(&block[translation.valueStart]), U16(&block[translation.valueStart + 2]));

    std::string description = StringValue(block, own, "FileDescription");
    if (description.empty())
        description = StringValue(block, "040904E4", "FileDescription");
    // Without any description, the part of the path after its last slash or backslash is used; a
    // null path gives an empty one.
    if (description.empty()) {
        const std::string_view file = path != nullptr ? path : "";
        const size_t cut = file.find_last_of("\\/");
        description = file.substr(cut == std::string_view::npos ? 0 : cut + 1);
    }
    record.description.Assign(description.c_str());

    std::string version = StringValue(block, own, "FileVersion");
    if (version.empty())
        version = StringValue(block, "040904E4", "FileVersion");
    if (version.empty())
        return 0;
    record.version = AppFileInfo::CorrectFileVersionFormat(version.c_str());
    return 1;
}

}  // namespace

int AppFileInfo::GetDescriptionAndVersion(const char* path, Record& record)
{
    if (path == nullptr)
        return 0;
    // O_NONBLOCK keeps open from waiting on a FIFO, and fstat then refuses anything but a regular
    // file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st {};
    std::vector<uint8_t> block;
    // The FileSource temporary lives to the end of this full expression, so PeImage's reference
    // stays valid; the descriptor is closed before the copied block is described.
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && PeImage(FileSource(fd)).ReadVersionResource(block);
    ::close(fd);
    return read ? DescribeVersionBlock(block, path, record) : 0;
}

int AppFileInfo::GetDescriptionAndVersion(const uint8_t* image, size_t size, const char* path, Record& record)
{
    const MemorySource source(image, size);
    std::vector<uint8_t> block;
    if (!PeImage(source).ReadVersionResource(block))
        return 0;
    return DescribeVersionBlock(block, path, record);
}

CInlineString AppFileInfo::CorrectFileVersionFormat(const char* version)
{
    if (version == nullptr) {
        TraceMessage(s_empty + "Error: woxfc::AppFileInfo::CorrectFileVersionFormat received empty file version!");
        return CInlineString();
    }
    const std::string_view text(version);
    // Text from the first '(' on, with one blank before it, is kept as it is and appended at the
    // end.
    size_t headEnd = text.find('(');
    if (headEnd == std::string_view::npos)
        headEnd = text.size();
    else if (headEnd > 0 && text[headEnd - 1] == ' ')
        --headEnd;
    std::string out;
    int dots = 0;
    bool dropping = true;
    for (char c : text.substr(0, headEnd)) {
        if (c == ',')
            c = '.';
        if (c == ' ' && dropping) {
            // Blanks go up to and including the first one after the third dot; later ones stay.
            if (dots >= 3)
                dropping = false;
            continue;
        }
        out += c;
        if (c == '.')
            ++dots;
    }
    out.append(text.substr(headEnd));
    return CInlineString(out.c_str());
}

}  // namespace woxfc
