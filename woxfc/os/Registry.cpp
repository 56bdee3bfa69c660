#include "Registry.h"

#include "AtomicFile.h"
#include "HexText.h"
#include "Lock.h"
#include "TrustedPath.h"

#include "PlatformText.h"
#include "Settings.h"
#include "Trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace registry {

struct Value
{
    std::string name;
    uint32_t type = REG_NONE;
    std::string data;
};

// Keys live in one array and name their sub-keys by index: no operation on a deep or wide store
// recurses, and a copy of the store is one flat copy.
struct Key
{
    std::string name;
    std::vector<uint32_t> subKeys;  // sorted by name without regard to case
    std::vector<Value> values;      // in the order they were first set
};

constexpr std::array<std::pair<RegistryRoot, const char*>, 4> kHives = {{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
}};

struct Tree
{
    std::vector<Key> keys = std::vector<Key>(kHives.size());  // the hives first, in the order above
};

namespace {

const CInlineString s_empty;
// The first and the last line of every store the editor writes.
constexpr std::string_view kStoreHeader =
    "; Ruleboard registry store, version 2. Key and value names compare without regard to case.";
constexpr std::string_view kStoreEnd = "; End of the store: a file without this line was cut short.";
// The first line of every versioned store begins so, and names the version of the form after it.
constexpr std::string_view kVersionedHeader = "; Ruleboard registry store, version ";
constexpr std::string_view kStoreVersion = "2";
static_assert(kStoreHeader.starts_with(kVersionedHeader) &&
              kStoreHeader.substr(kVersionedHeader.size()).starts_with(kStoreVersion));
// The largest store read; a change that would make the file larger is refused.
constexpr size_t kStoreLimit = 16u << 20;
constexpr uint32_t kNoKey = UINT32_MAX;

int HiveIndex(RegistryRoot root)
{
    for (size_t i = 0; i < kHives.size(); ++i)
        if (kHives[i].first == root)
            return static_cast<int>(i);
    return -1;
}

// Splits a key path at backslashes, skipping empty steps. False for a name the text form cannot hold.
bool SplitKeyPath(std::string_view path, std::vector<std::string_view>& steps)
{
    steps.clear();
    while (!path.empty()) {
        const size_t end = path.find('\\');
        const std::string_view step = path.substr(0, end);
        if (!step.empty()) {
            if (step.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
                return false;
            steps.push_back(step);
        }
        path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    }
    return true;
}

std::vector<uint32_t>::iterator LowerBound(Tree& tree, uint32_t parent, std::string_view name)
{
    std::vector<uint32_t>& subKeys = tree.keys[parent].subKeys;
    return std::lower_bound(subKeys.begin(), subKeys.end(), name, [&](uint32_t k, std::string_view n) {
        return platform::CompareNoCase(tree.keys[k].name, n) < 0;
    });
}

uint32_t FindChild(Tree& tree, uint32_t parent, std::string_view name)
{
    const auto it = LowerBound(tree, parent, name);
    return it != tree.keys[parent].subKeys.end() && platform::EqualsNoCase(tree.keys[*it].name, name) ? *it
                                                                                                     : kNoKey;
}

uint32_t FindKey(Tree& tree, uint32_t hive, const std::vector<std::string_view>& steps)
{
    uint32_t key = hive;
    for (size_t i = 0; key != kNoKey && i < steps.size(); ++i)
        key = FindChild(tree, key, steps[i]);
    return key;
}

uint32_t AddKey(Tree& tree, std::string_view name)
{
    tree.keys.emplace_back().name.assign(name);
    return static_cast<uint32_t>(tree.keys.size() - 1);
}

uint32_t FindOrCreateKey(Tree& tree, uint32_t hive, const std::vector<std::string_view>& steps)
{
    uint32_t key = hive;
    for (const std::string_view step : steps) {
        const uint32_t child = FindChild(tree, key, step);
        if (child != kNoKey) {
            key = child;
            continue;
        }
        const uint32_t added = AddKey(tree, step);
        tree.keys[key].subKeys.insert(LowerBound(tree, key, step), added);
        key = added;
    }
    return key;
}

// Drops the keys no longer reachable from a hive, keeping the order of the others' indexes.
void Compact(Tree& tree)
{
    Tree out;
    for (size_t h = 0; h < kHives.size(); ++h)
        out.keys[h] = std::move(tree.keys[h]);
    for (size_t i = 0; i < out.keys.size(); ++i) {
        for (size_t c = 0; c < out.keys[i].subKeys.size(); ++c) {
            out.keys.push_back(std::move(tree.keys[out.keys[i].subKeys[c]]));
            out.keys[i].subKeys[c] = static_cast<uint32_t>(out.keys.size() - 1);
        }
    }
    tree = std::move(out);
}

std::vector<Value>::iterator FindValue(Key& key, std::string_view name)
{
    return std::find_if(key.values.begin(), key.values.end(),
                        [&](const Value& v) { return platform::EqualsNoCase(v.name, name); });
}

void SetValue(Key& key, std::string_view name, uint32_t type, std::string data)
{
    auto it = FindValue(key, name);
    if (it == key.values.end()) {
        key.values.push_back(Value{std::string(name), type, std::move(data)});
    } else {
        it->type = type;
        it->data = std::move(data);
    }
}

// ---- text form ----------------------------------------------------------------------------
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor]
//   "Count"=dword:00000064
//   "Digest"=hex:01,02,ff
//   "Title"="text with \"quotes\", \\ and \x0a"
//   @="the default value"
//   "Other"=hex(7):41,00,00

// Appends the two lower-case digits of one byte.
void AppendHexByte(std::string& out, unsigned char byte)
{
    char digits[2];
    WriteHexDigits(&byte, 1, digits, false);
    out.append(digits, 2);
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            AppendHexByte(out, u);
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendHexBytes(std::string& out, std::string_view data)
{
    for (size_t i = 0; i < data.size(); ++i) {
        if (i != 0)
            out += ',';
        AppendHexByte(out, static_cast<unsigned char>(data[i]));
    }
}

void AppendValue(std::string& out, const Value& value)
{
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    const std::string_view data = value.data;
    if (value.type == REG_SZ && !data.empty() && data.find('\0') == data.size() - 1) {
        AppendQuoted(out, data.substr(0, data.size() - 1));
    } else if (value.type == REG_DWORD && data.size() == 4) {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", n);
        out += text;
    } else {
        if (value.type == REG_BINARY) {
            out += "hex:";
        } else {
            char text[24];
            std::snprintf(text, sizeof text, "hex(%x):", value.type);
            out += text;
        }
        AppendHexBytes(out, data);
    }
    out += '\n';
}

void AppendSection(std::string& out, const std::string& path, const Key& key)
{
    out += '[';
    out += path;
    out += "]\n";
    for (const Value& value : key.values)
        AppendValue(out, value);
    out += '\n';
}

// Reads a quoted text at the start of line; advances past the closing quote.
bool ParseQuoted(std::string_view& line, std::string& out)
{
    if (line.empty() || line.front() != '"')
        return false;
    out.clear();
    size_t i = 1;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            line.remove_prefix(i);
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= line.size())
            return false;
        const char e = line[i++];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'x' && i + 2 <= line.size() && HexDigitValue(line[i]) >= 0 && HexDigitValue(line[i + 1]) >= 0) {
            out += static_cast<char>(HexDigitValue(line[i]) << 4 | HexDigitValue(line[i + 1]));
            i += 2;
        } else {
            return false;
        }
    }
    return false;  // no closing quote
}

bool ParseHexBytes(std::string_view text, std::string& out)
{
    out.clear();
    if (text.empty())
        return true;
    while (true) {
        if (text.size() < 2 || HexDigitValue(text[0]) < 0 || HexDigitValue(text[1]) < 0)
            return false;
        out += static_cast<char>(HexDigitValue(text[0]) << 4 | HexDigitValue(text[1]));
        text.remove_prefix(2);
        if (text.empty())
            return true;
        if (text.front() != ',')
            return false;
        text.remove_prefix(1);
    }
}

bool ParseData(std::string_view text, uint32_t& type, std::string& data)
{
    if (!text.empty() && text.front() == '"') {
        if (!ParseQuoted(text, data) || !text.empty())
            return false;
        type = REG_SZ;
        data += '\0';
        return true;
    }
    if (text.substr(0, 6) == "dword:") {
        text.remove_prefix(6);
        if (text.size() != 8)
            return false;
        uint32_t n = 0;
        for (const char c : text) {
            if (HexDigitValue(c) < 0)
                return false;
            n = n << 4 | static_cast<uint32_t>(HexDigitValue(c));
        }
        type = REG_DWORD;
        data.assign({static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)});
        return true;
    }
    if (text.substr(0, 4) == "hex:") {
        type = REG_BINARY;
        return ParseHexBytes(text.substr(4), data);
    }
    if (text.substr(0, 4) == "hex(") {
        text.remove_prefix(4);
        const size_t close = text.find("):");
        if (close == std::string_view::npos || close == 0 || close > 8)
            return false;
        uint32_t n = 0;
        for (const char c : text.substr(0, close)) {
            if (HexDigitValue(c) < 0)
                return false;
            n = n << 4 | static_cast<uint32_t>(HexDigitValue(c));
        }
        type = n;
        return ParseHexBytes(text.substr(close + 2), data);
    }
    return false;
}

// Positions of named things (keys or values) by their owner and their name without regard to case,
// for reading a store text in linear time. The names stay where they are: the caller tells whether
// the thing at a position has the name looked for.
class NameTable
{
public:
    // The position of owner's name, or kNoKey in a new entry, which the caller then fills in.
    template <typename Matches>
    uint32_t& Find(uint32_t owner, std::string_view name, Matches&& matches)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        uint64_t hash = 0xcbf29ce484222325ull ^ owner;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(platform::FoldCase(c))) * 0x100000001b3ull;
        hash ^= hash >> 29;
        hash *= 0xbf58476d1ce4e5b9ull;
        hash ^= hash >> 32;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.position == kNoKey) {
                slot.hash = hash;
                slot.owner = owner;
                ++m_used;
                return slot.position;
            }
            if (slot.hash == hash && slot.owner == owner && matches(slot.position))
                return slot.position;
        }
    }

private:
    struct Slot
    {
        uint64_t hash = 0;
        uint32_t owner = 0;
        uint32_t position = kNoKey;
    };

    void Grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position == kNoKey)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].position != kNoKey)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

// Reading a store text: keys and values are found through name tables; sub-keys are sorted once at
// the end.
class TextReader
{
public:
    explicit TextReader(Tree& tree) : m_tree(tree) {}

    bool Header(std::string_view line)
    {
        if (line.size() < 2 || line.back() != ']')
            return false;
        line = line.substr(1, line.size() - 2);
        const size_t slash = line.find('\\');
        const std::string_view hiveName = line.substr(0, slash);
        int hive = -1;
        for (size_t i = 0; i < kHives.size(); ++i)
            if (platform::EqualsNoCase(hiveName, kHives[i].second))
                hive = static_cast<int>(i);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : line.substr(slash + 1);
        if (hive < 0 || !SplitKeyPath(rest, m_steps))
            return false;
        m_current = static_cast<uint32_t>(hive);
        for (const std::string_view step : m_steps) {
            uint32_t& key = m_keys.Find(m_current, step, [&](uint32_t k) {
                return platform::EqualsNoCase(m_tree.keys[k].name, step);
            });
            if (key == kNoKey) {
                key = AddKey(m_tree, step);
                m_tree.keys[m_current].subKeys.push_back(key);
            }
            m_current = key;
        }
        return true;
    }

    bool ValueLine(std::string_view line)
    {
        if (m_current == kNoKey)
            return false;
        std::string name;
        if (line.front() == '@')
            line.remove_prefix(1);
        else if (!ParseQuoted(line, name))
            return false;
        if (line.empty() || line.front() != '=')
            return false;
        line.remove_prefix(1);
        uint32_t type = REG_NONE;
        std::string data;
        if (!ParseData(line, type, data))
            return false;
        std::vector<Value>& values = m_tree.keys[m_current].values;
        uint32_t& position = m_values.Find(m_current, name, [&](uint32_t v) {
            return platform::EqualsNoCase(values[v].name, name);
        });
        if (position == kNoKey) {
            position = static_cast<uint32_t>(values.size());
            values.push_back(Value{std::move(name), type, std::move(data)});
        } else {
            values[position].type = type;
            values[position].data = std::move(data);
        }
        return true;
    }

    void Finish()
    {
        for (Key& key : m_tree.keys) {
            std::sort(key.subKeys.begin(), key.subKeys.end(), [&](uint32_t a, uint32_t b) {
                return platform::CompareNoCase(m_tree.keys[a].name, m_tree.keys[b].name) < 0;
            });
        }
    }

private:
    Tree& m_tree;
    uint32_t m_current = kNoKey;
    std::vector<std::string_view> m_steps;
    NameTable m_keys;    // the index of each key, by its parent's index and its name
    NameTable m_values;  // the position of each value within its key, by the key's index and its name
};

}  // namespace

int ParseStoreText(std::string_view text, Tree& tree, uint32_t* errorLine)
{
    TextReader reader(tree);
    uint32_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = platform::Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty() || line.front() == ';')
            continue;
        const bool ok = line.front() == '[' ? reader.Header(line)
                        : (line.front() == '"' || line.front() == '@') ? reader.ValueLine(line)
                                                                       : false;
        if (!ok) {
            if (errorLine != nullptr)
                *errorLine = number;
            return -1;
        }
    }
    reader.Finish();
    return 0;
}

// Reads a store file's text: 0, or -1 with why it is not to be used. A store this editor wrote begins
// with its versioned header and ends with its end line: without that line the file was cut short, as a
// cut that falls between lines still parses. A version this editor does not know may hold what it
// cannot read (a password kept otherwise, say), so it is refused whole rather than read as far as it
// goes. A text without a versioned header (written by hand or by an earlier editor) has no end line to
// check, but one that holds no key at all is no store either.
int ReadStoreText(std::string_view text, Tree& tree, std::string& failure)
{
    if (text.empty()) {
        failure = "it is empty (the editor never writes an empty store; remove the file to start with none)";
        return -1;
    }
    const std::string_view first = platform::Trim(text.substr(0, text.find('\n')));
    const bool versioned = first.starts_with(kVersionedHeader);
    if (versioned) {
        std::string_view version = first.substr(kVersionedHeader.size());
        version = version.substr(0, std::min(version.find_first_of(". \t"), size_t{32}));
        if (version != kStoreVersion) {
            failure = "its first line names version \"" + std::string(version) +
                      "\" of the store, which this editor does not know (it reads version " +
                      std::string(kStoreVersion) + ")";
            return -1;
        }
    }
    const std::string_view body = platform::Trim(text);
    const size_t lastBreak = body.rfind('\n');
    const bool ended = platform::Trim(body.substr(lastBreak == std::string_view::npos ? 0 : lastBreak + 1)) == kStoreEnd;
    if (!ended && versioned) {
        failure = "it does not end with the line \"" + std::string(kStoreEnd) + "\": it was cut short";
        return -1;
    }
    uint32_t line = 0;
    if (ParseStoreText(text, tree, &line) != 0) {
        failure = "line " + std::to_string(line) + " is not a registry store line";
        return -1;
    }
    const bool noKey = std::all_of(tree.keys.begin(), tree.keys.end(),
                                   [](const Key& key) { return key.subKeys.empty() && key.values.empty(); });
    if (!ended && noKey) {
        failure = "it holds no key: it was emptied or cut short";
        return -1;
    }
    return 0;
}

// A section for every key that has values or no sub-keys; the keys above them are implied by their
// paths, so the text grows with the store and not with the depth of its keys.
std::string FormatStoreText(const Tree& tree)
{
    std::string out(kStoreHeader);
    out += "\n\n";
    struct Pending
    {
        uint32_t key;
        size_t parentPathLength;
    };
    std::vector<Pending> pending;
    std::string path;
    const auto pushSubKeys = [&](const Key& key) {
        for (auto it = key.subKeys.rbegin(); it != key.subKeys.rend(); ++it)
            pending.push_back({*it, path.size()});
    };
    for (size_t h = 0; h < kHives.size(); ++h) {
        path = kHives[h].second;
        if (!tree.keys[h].values.empty())
            AppendSection(out, path, tree.keys[h]);
        pushSubKeys(tree.keys[h]);
        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            const Key& key = tree.keys[next.key];
            path.resize(next.parentPathLength);
            path += '\\';
            path += key.name;
            if (!key.values.empty() || key.subKeys.empty())
                AppendSection(out, path, key);
            pushSubKeys(key);
        }
    }
    out += kStoreEnd;
    out += '\n';
    return out;
}

int RoundTripStoreText(const std::string& text, std::string& out, uint32_t* errorLine)
{
    Tree tree;
    if (ParseStoreText(text, tree, errorLine) != 0)
        return -1;
    out = FormatStoreText(tree);
    return 0;
}

namespace {

// Replaces the store at its checked place with text so that a reader sees the old file or the new
// one, never a part. It keeps the old file's access list.
int WriteStoreFile(const CTrustedPlace& place, const std::string& text, std::string& reason)
{
    errno = 0;
    CAtomicFile file(place.WithName(place.Name()), 0600, true);
    CAtomicFile::Result rc = file.Write(text.data(), text.size());
    if (rc == CAtomicFile::kOk)
        rc = file.Commit();
    if (rc == CAtomicFile::kOk || rc == CAtomicFile::kFolderNotSynced)
        return 0;  // replaced; a folder that could not be flushed does not undo the change
    const int error = errno != 0 ? errno : EIO;
    reason = file.Reason().empty() ? std::strerror(error) : file.Reason();
    return error;
}

// Which file the cache was read from: another process replacing the store gives it another identity.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity Of(const struct stat& info)
    {
        return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileIdentity& o) const
    {
        const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               same(modified, o.modified) && same(changed, o.changed);
    }
};

FileIdentity IdentityOf(const std::string& path)
{
    // A link to nothing has the identity of the link, so that removing or mending it is seen.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 || ::lstat(path.c_str(), &info) == 0 ? FileIdentity::Of(info)
                                                                                : FileIdentity();
}

// The lock every writer holds from reading the store to replacing it, so that writers in several
// processes take turns and none writes over a change it has not read. It is an exclusive lock on a
// file beside the store that stays there (removing it would let two writers lock different files).
// The store's path is walked once by the trusted rule, its missing folders made (mode 0700); the lock,
// the read under it and the write all go through the folders reached.
class WriteLock
{
public:
    explicit WriteLock(const std::string& storePath)
    {
        CTrustedPlace beside;
        m_error = trustedpath::Walk(storePath, trustedpath::kCreateFolders, beside, m_reason);
        if (m_error != 0)
            return;
        m_fd.Reset(trustedpath::Open(beside.WithName(beside.Name() + ".lock"), O_RDWR | O_CREAT, m_reason, 0600));
        if (m_fd.Get() < 0) {
            m_error = errno;
            return;
        }
        // In a folder others can write, another user may hold the lock file: wait a bounded time only.
        m_error = LockFileBounded(m_fd.Get(), LOCK_EX);
        if (m_error != 0) {
            m_reason = m_error == EWOULDBLOCK ? storePath + ".lock is held by another process" : std::strerror(m_error);
            return;
        }
        m_store = beside.WithName(beside.Name());
        m_error = trustedpath::Follow(m_store, m_reason);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // 0 while held, else why it could not be taken (Reason).
    int Error() const { return m_error; }
    const std::string& Reason() const { return m_reason; }
    // Where the store is, a link as its name followed.
    const CTrustedPlace& Store() const { return m_store; }

private:
    CUniqueFd m_fd;
    CTrustedPlace m_store;
    int m_error = 0;
    std::string m_reason;
};

struct Store
{
    std::mutex lock;
    std::string override;  // set by SetRegistryStoreFile
    std::string path;
    bool loaded = false;
    bool broken = false;   // the file could not be read, trusted or parsed: neither used nor overwritten
    std::string failure;   // why it is broken, naming the file
    std::string changeFailure;  // why the last change did not reach the file; empty after one that did
    FileIdentity read;     // the file the cache holds
    Tree tree;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Reads the store on first use and again whenever the file was replaced since, through the checked
// place when given. Caller holds the lock.
bool EnsureCurrent(Store& store, const CTrustedPlace* at = nullptr)
{
    if (!store.loaded)
        store.path = store.override.empty() ? settings::GetRegistryFile().GetText() : store.override;
    else if (IdentityOf(store.path) == store.read)
        return !store.broken;
    store.loaded = true;
    store.broken = false;
    store.failure.clear();
    store.read = FileIdentity();
    store.tree = Tree();
    std::string text;
    std::string why;
    struct stat info;
    // The store holds the editor password: one that another user could have written is not used.
    const int rc = at != nullptr ? settings::ReadTrustedFileAt(*at, text, kStoreLimit, &info, &why)
                                 : settings::ReadTrustedFile(store.path.c_str(), text, kStoreLimit, &info, &why);
    if (rc == ENOENT)
        return true;  // an empty store; the file appears with the first write
    if (rc != 0) {
        store.read = IdentityOf(store.path);
    } else {
        store.read = FileIdentity::Of(info);
        if (ReadStoreText(text, store.tree, why) == 0)
            return true;
    }
    store.tree = Tree();
    store.broken = true;
    store.failure = "the registry store " + store.path + " is not used: " + why;
    TraceMessage(s_empty + "Registry: " + store.failure.c_str() + "; the store is left untouched");
    return false;
}

// Runs a read-only look-up on the current store.
template <typename Fn>
int Read(Fn&& fn)
{
    Store& store = TheStore();
    const std::lock_guard<std::mutex> guard(store.lock);
    if (!EnsureCurrent(store))
        return -1;
    return fn(store.tree);
}

// Applies a change to a copy of the current store, writes the copy and keeps it only when it is on
// disk. fn returns -1 (failure), 0 (changed) or 1 (nothing to write).
template <typename Fn>
int Change(Fn&& fn)
{
    Store& store = TheStore();
    const std::lock_guard<std::mutex> guard(store.lock);
    store.changeFailure.clear();
    const auto refuse = [&store](std::string why) {
        TraceMessage(s_empty + "Registry: " + why.c_str());
        store.changeFailure = std::move(why);
        return -1;
    };
    if (!store.loaded && !EnsureCurrent(store)) {
        store.changeFailure = store.failure;
        return -1;
    }
    const WriteLock writing(store.path);
    if (writing.Error() != 0)
        return refuse("cannot write " + store.path + ": " + writing.Reason());
    // Under the lock the file is read again whatever its identity says: an inode number can be reused
    // and file times can be coarser than two quick writes of another process, so a cache that only
    // looks current could overwrite them.
    store.loaded = false;
    if (!EnsureCurrent(store, &writing.Store())) {
        store.changeFailure = store.failure;
        return -1;
    }
    Tree copy = store.tree;
    const int rc = fn(copy);
    if (rc < 0)
        return -1;
    if (rc == 0) {
        const std::string text = FormatStoreText(copy);
        if (text.size() > kStoreLimit)
            return refuse("the change would make " + store.path + " larger than a store can be read; not written");
        std::string why;
        if (WriteStoreFile(writing.Store(), text, why) != 0)
            return refuse("cannot write " + store.path + ": " + why);
        store.tree = std::move(copy);
        struct stat written;
        store.read = writing.Store().StatEntry(written) ? FileIdentity::Of(written) : FileIdentity();
    }
    return 0;
}

// Finds root\subKey in tree; NULL when it does not exist.
Key* Lookup(Tree& tree, RegistryRoot root, const char* subKey)
{
    const int hive = HiveIndex(root);
    std::vector<std::string_view> steps;
    if (hive < 0 || !SplitKeyPath(subKey != nullptr ? subKey : "", steps))
        return nullptr;
    const uint32_t key = FindKey(tree, static_cast<uint32_t>(hive), steps);
    return key != kNoKey ? &tree.keys[key] : nullptr;
}

uint32_t LookupOrCreate(Tree& tree, RegistryRoot root, const char* subKey)
{
    const int hive = HiveIndex(root);
    std::vector<std::string_view> steps;
    if (hive < 0 || !SplitKeyPath(subKey != nullptr ? subKey : "", steps))
        return kNoKey;
    return FindOrCreateKey(tree, static_cast<uint32_t>(hive), steps);
}

int WriteValue(RegistryRoot root, const char* subKey, const char* name, uint32_t type, const void* data, uint32_t size)
{
    if (data == nullptr && size != 0)
        return -1;
    std::string bytes(static_cast<const char*>(data), data != nullptr ? size : 0);
    return Change([&](Tree& tree) {
        const uint32_t key = LookupOrCreate(tree, root, subKey);
        if (key == kNoKey)
            return -1;
        SetValue(tree.keys[key], name != nullptr ? name : "", type, std::move(bytes));
        return 0;
    });
}

}  // namespace

}  // namespace registry

using namespace registry;

void SetRegistryStoreFile(const char* path)
{
    Store& store = TheStore();
    const std::lock_guard<std::mutex> guard(store.lock);
    store.override = path != nullptr ? path : "";
    store.loaded = false;
    store.broken = false;
    store.tree = Tree();
}

int RegistryStoreKey::Open(RegistryRoot root, const char* subKey, uint32_t /*access*/)
{
    Close();
    const int rc = Read([&](Tree& tree) { return Lookup(tree, root, subKey) != nullptr ? 0 : -1; });
    if (rc == 0) {
        m_root = root;
        m_subKey = subKey != nullptr ? subKey : "";
        m_open = true;
    }
    return rc;
}

int RegistryStoreKey::Create(RegistryRoot root, const char* subKey)
{
    Close();
    const int rc = Change([&](Tree& tree) {
        if (Lookup(tree, root, subKey) != nullptr)
            return 1;
        return LookupOrCreate(tree, root, subKey) != kNoKey ? 0 : -1;
    });
    if (rc == 0) {
        m_root = root;
        m_subKey = subKey != nullptr ? subKey : "";
        m_open = true;
    }
    return rc;
}

int RegistryStoreKey::QueryValue(const char* name, uint32_t* type, void* data, uint32_t* size) const
{
    if (!m_open || (data != nullptr && size == nullptr))
        return -1;
    return Read([&](Tree& tree) {
        Key* key = Lookup(tree, m_root, m_subKey.c_str());
        if (key == nullptr)
            return -1;
        const auto it = FindValue(*key, name != nullptr ? name : "");
        if (it == key->values.end())
            return -1;
        const uint32_t needed = static_cast<uint32_t>(it->data.size());
        if (type != nullptr)
            *type = it->type;
        if (data != nullptr && *size < needed) {
            *size = needed;
            return -1;
        }
        if (data != nullptr)
            std::memcpy(data, it->data.data(), needed);
        if (size != nullptr)
            *size = needed;
        return 0;
    });
}

int RegistryStoreKey::SetValue(const char* name, uint32_t type, const void* data, uint32_t size)
{
    if (!m_open || (data == nullptr && size != 0))
        return -1;
    std::string bytes(static_cast<const char*>(data), data != nullptr ? size : 0);
    return Change([&](Tree& tree) {
        Key* key = Lookup(tree, m_root, m_subKey.c_str());
        if (key == nullptr)
            return -1;  // deleted since it was opened
        registry::SetValue(*key, name != nullptr ? name : "", type, std::move(bytes));
        return 0;
    });
}

void RegistryStoreKey::Close()
{
    m_open = false;
    m_subKey.clear();
}

int ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, void* buffer, uint32_t bufferSize,
                      uint32_t* outSize)
{
    if (buffer != nullptr)
        std::memset(buffer, 0, bufferSize);
    if (outSize != nullptr)
        *outSize = bufferSize;
    RegistryStoreKey key;
    if (key.Open(root, subKey, KEY_READ) != 0)
        return -1;
    uint32_t size = bufferSize;
    const int rc = key.QueryValue(valueName, nullptr, buffer, &size);
    if (outSize != nullptr)
        *outSize = size;
    return rc;
}

int ReadRegistryDword(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* value)
{
    uint8_t bytes[4] = {};
    uint32_t size = 0;
    if (value == nullptr || ReadRegistryValue(root, subKey, valueName, bytes, sizeof bytes, &size) != 0)
        return -1;
    *value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return 0;
}

int WriteRegistryBinary(RegistryRoot root, const char* subKey, const char* valueName, const void* data, uint32_t size)
{
    return WriteValue(root, subKey, valueName, REG_BINARY, data, size);
}

int WriteRegistryString(RegistryRoot root, const char* subKey, const char* valueName, const char* text)
{
    if (text == nullptr)
        return -1;
    return WriteValue(root, subKey, valueName, REG_SZ, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

int WriteRegistryDword(RegistryRoot root, const char* subKey, const char* valueName, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteValue(root, subKey, valueName, REG_DWORD, bytes, sizeof bytes);
}

int DeleteRegistryKey(RegistryRoot root, const char* subKey, const char* valueName, bool recursive)
{
    return Change([&](Tree& tree) {
        if (valueName != nullptr) {
            Key* key = Lookup(tree, root, subKey);
            if (key == nullptr)
                return -1;
            const auto it = FindValue(*key, valueName);
            if (it == key->values.end())
                return -1;
            key->values.erase(it);
            return 0;
        }
        const int hive = HiveIndex(root);
        std::vector<std::string_view> steps;
        if (hive < 0 || !SplitKeyPath(subKey != nullptr ? subKey : "", steps) || steps.empty())
            return -1;  // a hive itself is never deleted
        const std::string_view last = steps.back();
        steps.pop_back();
        const uint32_t parent = FindKey(tree, static_cast<uint32_t>(hive), steps);
        const uint32_t key = parent != kNoKey ? FindChild(tree, parent, last) : kNoKey;
        if (key == kNoKey)
            return -1;
        if (!recursive && (!tree.keys[key].subKeys.empty() || !tree.keys[key].values.empty()))
            return -1;
        std::vector<uint32_t>& siblings = tree.keys[parent].subKeys;
        siblings.erase(std::find(siblings.begin(), siblings.end(), key));
        Compact(tree);  // drops the key and everything below it
        return 0;
    });
}

int CountRegistrySubKeys(RegistryRoot root, const char* subKey)
{
    return Read([&](Tree& tree) {
        const Key* key = Lookup(tree, root, subKey);
        return key != nullptr ? static_cast<int>(key->subKeys.size()) : -1;
    });
}

int CountRegistryValues(RegistryRoot root, const char* subKey)
{
    return Read([&](Tree& tree) {
        const Key* key = Lookup(tree, root, subKey);
        return key != nullptr ? static_cast<int>(key->values.size()) : -1;
    });
}

namespace {

// Copies name with its NUL when it fits in size bytes.
bool CopyName(const std::string& name, char* out, uint32_t size)
{
    if (out == nullptr || name.size() >= size)
        return false;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

int EnumRegistrySubKey(RegistryRoot root, const char* subKey, uint32_t* index, char* name, uint32_t nameSize)
{
    if (index == nullptr)
        return -1;
    return Read([&](Tree& tree) {
        const Key* key = Lookup(tree, root, subKey);
        if (key == nullptr || *index >= key->subKeys.size() || !CopyName(tree.keys[key->subKeys[*index]].name, name, nameSize))
            return -1;
        ++*index;
        return 0;
    });
}

int EnumRegistryValue(RegistryRoot root, const char* subKey, uint32_t* index, char* name, uint32_t* nameSize)
{
    if (index == nullptr || nameSize == nullptr)
        return -1;
    return Read([&](Tree& tree) {
        const Key* key = Lookup(tree, root, subKey);
        if (key == nullptr || *index >= key->values.size())
            return -1;
        const std::string& found = key->values[*index].name;
        if (!CopyName(found, name, *nameSize))
            return -1;
        *nameSize = static_cast<uint32_t>(found.size());
        ++*index;
        return 0;
    });
}

int RegistryKeyExists(RegistryRoot root, const char* subKey)
{
    return RegistryKeyExists(root, subKey, KEY_ALL_ACCESS);
}

int RegistryStoreReadable()
{
    return RegistryStoreReadable(nullptr);
}

int RegistryStoreReadable(std::string* reason)
{
    Store& store = TheStore();
    const std::lock_guard<std::mutex> guard(store.lock);
    if (EnsureCurrent(store))
        return 0;
    if (reason != nullptr)
        *reason = store.failure;
    return -1;
}

std::string RegistryLastChangeFailure()
{
    Store& store = TheStore();
    const std::lock_guard<std::mutex> guard(store.lock);
    return store.changeFailure;
}

int RegistryKeyExists(RegistryRoot root, const char* subKey, uint32_t access)
{
    RegistryStoreKey key;
    return key.Open(root, subKey, access);
}
