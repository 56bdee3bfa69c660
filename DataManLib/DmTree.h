// The data manager's document: elements, attributes, texts and CDATA sections, held in one arena that
// is released whole, with every element and attribute name stored once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dataman {

enum class NodeKind : uint8_t
{
    kElement,
    kText,
    kCData,
};

struct Attribute
{
    Attribute* next = nullptr;
    const char* name = nullptr;   // stored once per document; NUL-terminated
    const char* value = nullptr;  // NUL-terminated
    uint32_t nameLength = 0;
    uint32_t length = 0;          // bytes of value

    std::string_view Name() const { return {name, nameLength}; }
    std::string_view Value() const { return {value, length}; }
};

struct Node;

// Where a walk over the child elements of one name stands, kept per parent and name, so that opening
// the children of a name one after another costs one pass over the children in all, however the reads
// inside each child interleave with it.
struct NamedCursor
{
    NamedCursor* next = nullptr;
    const char* name = nullptr;  // the document's stored name
    bool counted = false;
    uint32_t count = 0;          // child elements of that name
    uint32_t index = 0;          // the walk stands on the index-th of them...
    Node* position = nullptr;    // ...here
    Node* first = nullptr;
};

// A walk by position among the child elements, or among all child nodes.
struct Cursor
{
    uint32_t index = 0;
    Node* position = nullptr;  // NULL: not placed yet
};

// The walks over the children of an element, hung on the element once it is walked by index: counts
// taken in one pass and positions kept, so that each step of a walk in order costs O(1). Kept up to
// date as children are appended; a removal has them counted and placed again.
struct ChildIndex
{
    bool counted = false;
    uint32_t elements = 0;  // child elements
    uint32_t nodes = 0;     // child nodes of every kind
    Cursor elementWalk;
    Cursor nodeWalk;
    NamedCursor* named = nullptr;  // one per name asked for
};

struct Node
{
    Node* parent = nullptr;  // NULL for the root and for the top of a removed subtree
    Node* next = nullptr;
    Node* prev = nullptr;
    Node* children = nullptr;
    Node* last = nullptr;
    // An element's name (stored once per document), or the content of a text or CDATA section;
    // NUL-terminated either way.
    const char* text = nullptr;
    uint32_t length = 0;  // bytes of text
    NodeKind kind = NodeKind::kElement;
    Attribute* attributes = nullptr;
    ChildIndex* index = nullptr;  // made when the children are first walked

    bool IsElement() const { return kind == NodeKind::kElement; }
    std::string_view Name() const { return {text, length}; }
    std::string_view Content() const { return {text, length}; }
};

// Memory handed out in order from a few large blocks and given back only all at once.
class Arena
{
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { Clear(); }

    void* Allocate(size_t size, size_t alignment);
    template <class T>
    T* Make()
    {
        return new (Allocate(sizeof(T), alignof(T))) T();
    }
    // A NUL-terminated copy.
    char* Copy(std::string_view text);
    void Clear();
    size_t Bytes() const { return m_bytes; }

private:
    std::vector<void*> m_blocks;
    char* m_at = nullptr;
    char* m_end = nullptr;
    size_t m_bytes = 0;  // in blocks
};

// A name the document stores (from Document::Intern): its one copy and its length.
struct StoredName
{
    const char* text;
    uint32_t length;
};

class Document
{
public:
    Node* root = nullptr;

    Node* NewElement(StoredName name);
    // kind kText or kCData.
    Node* NewText(NodeKind kind, std::string_view content);
    Attribute* NewAttribute(StoredName name, std::string_view value);
    // Stores the new text of a text node or attribute value: over the old one while it fits in the room
    // the largest text of that node or attribute took, else anew (what it replaces then stays in the
    // arena until the document goes).
    void SetContent(Node* node, std::string_view content);
    void SetValue(Attribute* attribute, std::string_view value);

    // The stored copy of a name, kept once however often it is used.
    const char* Intern(std::string_view name);
    // The stored copy, or NULL when no element or attribute of the document was ever given that name.
    const char* Interned(std::string_view name) const
    {
        // Asked again from the same place, as nearly every time: settled here, without a call.
        const Recent& recent = m_recent[RecentSlot(name)];
        if (recent.asked == name.data() && recent.length == name.size() &&
            std::memcmp(recent.stored, name.data(), name.size()) == 0)
            return recent.stored;
        return InternedAnew(name);
    }
    // Whether a stored name passed the check of element and attribute names, so that the check is made
    // once per name rather than once per use; the mark is a byte kept before the stored copy.
    static bool NameChecked(const char* stored) { return stored[-1] != 0; }
    static void MarkNameChecked(const char* stored) { const_cast<char*>(stored)[-1] = 1; }

    template <class T>
    T* Make()
    {
        return m_arena.Make<T>();
    }
    void Clear();
    size_t Bytes() const { return m_arena.Bytes(); }

private:
    // Names asked for lately, by where the caller's text lies: callers ask for the same few names from
    // the same places again and again. A hit still compares the text.
    struct Recent
    {
        const char* asked = nullptr;
        size_t length = 0;
        const char* stored = nullptr;
    };

    Arena m_arena;
    std::unordered_map<std::string_view, const char*> m_names;  // keys view the stored copies
    static constexpr unsigned kRecentBits = 10;  // room for every name a model asks for by place
    // Fibonacci hashing of where the text lies: the places a model asks from spread over the table.
    static size_t RecentSlot(std::string_view name)
    {
        const uint64_t place = (uint64_t{reinterpret_cast<uintptr_t>(name.data())} ^ name.size()) * 0x9E3779B97F4A7C15u;
        return static_cast<size_t>(place >> (64 - kRecentBits));
    }
    // Interned for a name not asked from that place lately.
    const char* InternedAnew(std::string_view name) const;

    mutable std::array<Recent, size_t{1} << kRecentBits> m_recent{};
};

// Links a node as the last child.
void AppendChild(Node* parent, Node* child);
// Takes a node out of its parent's children; its own subtree stays with it.
void Unlink(Node* node);

}  // namespace dataman
