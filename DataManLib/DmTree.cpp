#include "DmTree.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace dataman {

namespace {

// Blocks of 2 MiB, aligned to their size: the allocator maps each one by itself and gives it back
// whole, and the system may back each with one large page instead of 512 small ones faulted in turn.
// AddressSanitizer's allocator maps and poisons every such block afresh, which made a small document
// cost more than its parse: under it, blocks come from its cached sizes.
#if defined(__SANITIZE_ADDRESS__)  // gcc
#define DM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define DM_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef DM_ADDRESS_SANITIZER
constexpr size_t kBlockSize = 64u << 10;
#else
constexpr size_t kBlockSize = 2u << 20;
#endif

void* NewBlock()
{
    void* block = std::aligned_alloc(kBlockSize, kBlockSize);
    if (block != nullptr)
        ::madvise(block, kBlockSize, MADV_HUGEPAGE);
    return block;
}
// Larger requests get a block of their own.
constexpr size_t kLargeRequest = kBlockSize / 4;

}  // namespace

void* Arena::Allocate(size_t size, size_t alignment)
{
    if (size >= kLargeRequest) {
        void* block = std::malloc(size);
        if (block == nullptr)
            throw std::bad_alloc();
        m_blocks.push_back(block);
        m_bytes += size;
        return block;
    }
    auto at = reinterpret_cast<uintptr_t>(m_at);
    at = (at + alignment - 1) & ~(uintptr_t(alignment) - 1);
    if (m_at == nullptr || at + size > reinterpret_cast<uintptr_t>(m_end)) {
        void* block = NewBlock();
        if (block == nullptr)
            throw std::bad_alloc();
        m_blocks.push_back(block);
        m_bytes += kBlockSize;
        m_at = static_cast<char*>(block);
        m_end = m_at + kBlockSize;
        at = reinterpret_cast<uintptr_t>(m_at);  // malloc's alignment serves every node
    }
    m_at = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
}

char* Arena::Copy(std::string_view text)
{
    char* copy = static_cast<char*>(Allocate(text.size() + 1, 1));
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void Arena::Clear()
{
    for (void* block : m_blocks)
        std::free(block);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_at = m_end = nullptr;
    m_bytes = 0;
}

const char* Document::Intern(std::string_view name)
{
    // The names an export writes are nearly all stored already, and asked for from the same places.
    if (const char* stored = Interned(name))
        return stored;
    char* room = static_cast<char*>(m_arena.Allocate(name.size() + 2, 1));
    room[0] = 0;  // not checked yet
    char* copy = room + 1;
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = '\0';
    m_names.emplace(std::string_view(copy, name.size()), copy);
    return copy;
}

const char* Document::InternedAnew(std::string_view name) const
{
    const auto found = m_names.find(name);
    if (found == m_names.end())
        return nullptr;
    m_recent[RecentSlot(name)] = Recent{name.data(), name.size(), found->second};
    return found->second;
}

Node* Document::NewElement(StoredName name)
{
    Node* node = m_arena.Make<Node>();
    node->text = name.text;
    node->length = name.length;
    return node;
}

Node* Document::NewText(NodeKind kind, std::string_view content)
{
    Node* node = m_arena.Make<Node>();
    node->kind = kind;
    SetContent(node, content);
    return node;
}

Attribute* Document::NewAttribute(StoredName name, std::string_view value)
{
    Attribute* attribute = m_arena.Make<Attribute>();
    attribute->name = name.text;
    attribute->nameLength = name.length;
    SetValue(attribute, value);
    return attribute;
}

namespace {

// A text or value of its own (never a stored name) carries the room it has in the four bytes before it,
// and is rewritten in place while the new one fits: setting a value again and again then does not keep
// adding to the document's memory.
uint32_t Room(const char* text)
{
    uint32_t room;
    std::memcpy(&room, text - sizeof room, sizeof room);
    return room;
}

const char* Store(Arena& arena, const char* old, std::string_view text)
{
    char* copy;
    if (old != nullptr && text.size() <= Room(old)) {
        copy = const_cast<char*>(old);
    } else {
        const uint32_t room = static_cast<uint32_t>(text.size());
        char* block = static_cast<char*>(arena.Allocate(sizeof room + text.size() + 1, 1));
        std::memcpy(block, &room, sizeof room);
        copy = block + sizeof room;
    }
    if (!text.empty())
        std::memmove(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

}  // namespace

void Document::SetContent(Node* node, std::string_view content)
{
    node->text = Store(m_arena, node->text, content);
    node->length = static_cast<uint32_t>(content.size());
}

void Document::SetValue(Attribute* attribute, std::string_view value)
{
    attribute->value = Store(m_arena, attribute->value, value);
    attribute->length = static_cast<uint32_t>(value.size());
}

void Document::Clear()
{
    root = nullptr;
    m_names.clear();
    m_recent.fill(Recent{});
    m_arena.Clear();
}

void AppendChild(Node* parent, Node* child)
{
    child->parent = parent;
    child->prev = parent->last;
    child->next = nullptr;
    if (parent->last != nullptr)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

void Unlink(Node* node)
{
    Node* parent = node->parent;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else if (parent != nullptr)
        parent->children = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else if (parent != nullptr)
        parent->last = node->prev;
    node->parent = node->prev = node->next = nullptr;
}

}  // namespace dataman
