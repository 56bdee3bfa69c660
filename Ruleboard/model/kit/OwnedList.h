// The child lists of the element classes: ordered interface pointers owned by the parent, filled
// only with copies, with the two index policies and their exact messages.
#pragma once

#include "Failure.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace rbkit {

// What GetAt and RemoveAt do with an index at or beyond the count.
enum class OnBadIndex : uint8_t
{
    kNullOrIgnore,  // GetAt gives NULL, RemoveAt does nothing (the groups)
    kThrow,         // "invalid index= " i ", max=" n, and "invalid index=" i ", max= " n (the zones)
};

// A maker of new default children of the concrete class C.
template <class C>
C* New()
{
    return new C;
}
// The same, giving NULL when memory runs out, for the classes that answer that with their own message.
template <class C>
C* TryNew()
{
    return new (std::nothrow) C;
}

template <class I>
class OwnedList
{
public:
    struct Deleter
    {
        void operator()(I* item) const { delete item; }
    };
    using Held = std::unique_ptr<I, Deleter>;

    OwnedList() = default;
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList() { Clear(); }

    uint32_t Count() const { return static_cast<uint32_t>(m_items.size()); }
    I* Item(uint32_t index) const { return m_items[index]; }

    I* GetAt(uint32_t index, OnBadIndex policy, Site where = Site::current()) const
    {
        if (index < Count())
            return m_items[index];
        if (policy == OnBadIndex::kThrow)
            Fail(CInlineString("invalid index= ") + index + ", max=" + Count(), where);
        return nullptr;
    }

    void RemoveAt(uint32_t index, OnBadIndex policy, Site where = Site::current())
    {
        if (index >= Count())
        {
            if (policy == OnBadIndex::kThrow)
                Fail(CInlineString("invalid index=") + index + ", max= " + Count(), where);
            return;
        }
        I* item = m_items[index];
        m_items.erase(m_items.begin() + index);
        delete item;
    }

    // Deletes the children at indexes (ascending; those at or beyond the count are ignored) and closes
    // the gaps in one pass, so that removing many costs one walk of the list.
    void RemoveEach(std::span<const uint32_t> indexes)
    {
        if (indexes.empty() || indexes.front() >= Count())
            return;
        size_t next = 0;
        uint32_t kept = indexes.front();
        for (uint32_t i = indexes.front(); i < Count(); ++i)
        {
            while (next < indexes.size() && indexes[next] < i)
                ++next;
            if (next < indexes.size() && indexes[next] == i)
                delete m_items[i];
            else
                m_items[kept++] = m_items[i];
        }
        m_items.resize(kept);
    }

    // Deletes every child, last first.
    void Clear()
    {
        while (!m_items.empty())
        {
            I* item = m_items.back();
            m_items.pop_back();
            delete item;
        }
    }

    // Trades children with another list (a copy built aside taking the place of the old children).
    void Swap(OwnedList& other) noexcept { m_items.swap(other.m_items); }

    // Takes a new child into a guard until it is appended.
    static Held Hold(I* item) { return Held(item); }
    void Append(I* owned) { m_items.push_back(owned); }
    // Before the child at index; at or beyond the end appends.
    void Insert(uint32_t index, I* owned)
    {
        m_items.insert(index < Count() ? m_items.begin() + index : m_items.end(), owned);
    }

    // Add and InsertAt: a new child made by make() copies item; a failing copy is deleted and answered
    // by how (reset resets the parent where the pattern asks for it).
    template <class Make, class ResetFn = void (*)()>
    void AddCopy(const I* item, Make&& make, ChildFailure how, ResetFn&& reset = NoReset,
                 Site where = Site::current())
    {
        InsertCopy(Count(), item, make, how, reset, where);
    }
    template <class Make, class ResetFn = void (*)()>
    void InsertCopy(uint32_t index, const I* item, Make&& make, ChildFailure how, ResetFn&& reset = NoReset,
                    Site where = Site::current())
    {
        Held copy = Copy(item, make, how, reset, where);
        Insert(index, copy.get());  // the list owns it once it holds it
        copy.release();
    }

    // ImportFromConfig's children: each child of source (GetCount, GetAt) copied in order.
    template <class Source, class Make, class ResetFn>
    void CopyFrom(const Source& source, Make&& make, ChildFailure how, ResetFn&& reset,
                  Site where = Site::current())
    {
        const uint32_t count = source.GetCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            Held copy = Copy(source.GetAt(i), make, how, reset, where);
            Append(copy.get());
            copy.release();
        }
    }

private:
    template <class Make, class ResetFn>
    static Held Copy(const I* item, Make& make, ChildFailure how, ResetFn& reset, Site where)
    {
        Held copy(make());
        if (copy == nullptr)
            FailNoChild(how, reset, where);
        RunChildStep(how, [&] { copy->ImportFromConfig(item); }, [&] { copy.reset(); }, reset, where);
        return copy;
    }

    std::vector<I*> m_items;
};

// A single owned child: NULL or one object, replaced only by a finished copy.
template <class I>
class OwnedChild
{
public:
    OwnedChild() = default;
    OwnedChild(const OwnedChild&) = delete;
    OwnedChild& operator=(const OwnedChild&) = delete;
    ~OwnedChild() { Clear(); }

    I* Get() const { return m_child; }
    void Clear()
    {
        I* child = m_child;
        m_child = nullptr;
        delete child;
    }
    // Takes ownership of a new child (from an import).
    void Adopt(I* owned)
    {
        Clear();
        m_child = owned;
    }
    // The setter: copies source first (a failing copy is deleted and leaves the held child), then
    // replaces the held child. NULL leaves no child. Safe when source is the held child itself.
    // When make() gives NULL (no memory) no child is left and createFailed is thrown.
    template <class Make>
    void SetCopyOf(const I* source, Make&& make, const char* createFailed = nullptr, Site where = Site::current())
    {
        if (source == nullptr)
        {
            Clear();
            return;
        }
        std::unique_ptr<I, typename OwnedList<I>::Deleter> copy(make());
        if (copy == nullptr)
        {
            Clear();
            Fail(createFailed != nullptr ? createFailed : "out of memory", where);
        }
        copy->ImportFromConfig(source);
        Adopt(copy.release());
    }
    // Trades children with another slot.
    void Swap(OwnedChild& other) noexcept { std::swap(m_child, other.m_child); }
    // An import's child: a new child made by make() replaces the held one and is returned for the
    // import to fill; NULL (no memory) leaves no child.
    template <class Make>
    I* Emplace(Make&& make)
    {
        Adopt(make());
        return m_child;
    }

private:
    I* m_child = nullptr;
};

}  // namespace rbkit
