// Reading and writing one element through the data manager, with the import rules of every element
// class in one place: the size query before a text read, preset lengths and counts, which results mean
// absent and which a bad value, and a handle guard that closes on every way out.
#pragma once

#include "Failure.h"
#include "IDataMan.h"
#include "LinkName.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>
#include <memory>

namespace rbkit {

using DmHandle = uint32_t;

// Closes a data-manager handle when the scope ends, unless it was closed before.
class HandleGuard
{
public:
    HandleGuard(IDataMan* dm, DmHandle handle) : m_dm(dm), m_handle(handle) {}
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    ~HandleGuard() { Close(); }

    DmHandle Get() const { return m_handle; }
    // Closes now and gives the data manager's result (0 when nothing was open).
    int32_t Close()
    {
        const DmHandle handle = m_handle;
        m_handle = 0;
        return handle != 0 ? m_dm->CloseElement(handle) : 0;
    }

private:
    IDataMan* m_dm;
    DmHandle m_handle;
};

// What a read found.
enum class Got : uint8_t
{
    kValue,     // read and stored
    kMissing,   // no such attribute or text: the value stays as it was
    kBadValue,  // -104 or -108: the text is not a value of its type, or empty
    kFailed,    // any other failure of the read itself
};

inline bool IsBadValue(int32_t result) { return result == DM_BAD_VALUE_FORMAT || result == DM_EMPTY_VALUE; }

// Plain reads (nothing thrown). Integers and bytes report kMissing for every result but 0, -104
// and -108. Texts ask for the size first: a size still 0 is kMissing.
Got ReadUInt(IDataMan* dm, DmHandle h, const char* attribute, uint32_t* out, int32_t* result = nullptr);
Got ReadText(IDataMan* dm, DmHandle h, const char* attribute, CInlineString* out);
Got ReadElementText(IDataMan* dm, DmHandle h, CInlineString* out);
Got ReadBytes(IDataMan* dm, DmHandle h, const char* attribute, void* out, uint32_t size,
              int32_t* result = nullptr);

// Number of child elements of any name (0 when there are none).
uint32_t CountChildren(IDataMan* dm, DmHandle h);

// How a parent reaches the handle of its index-th child.
enum class ChildBy : uint8_t
{
    kOpenElement,  // OpenElement by child index (every node counts)
    kEnumElement,  // EnumElement over the child elements
};
DmHandle OpenChild(IDataMan* dm, DmHandle h, ChildBy by, uint32_t index);
// The same over the child elements of one name (EnumElement by name).
uint32_t CountNamedChildren(IDataMan* dm, DmHandle h, const char* name);
DmHandle OpenNamedChild(IDataMan* dm, DmHandle h, const char* name, uint32_t index);

// What a child without a handle does to the object being read.
enum class OnNoHandle : uint8_t
{
    kReset,     // the object is reset
    kKeepRead,  // the children read before it stay
};

// When a text read throws.
struct TextRule
{
    enum class Kind : uint8_t
    {
        kNever,       // a failed read leaves the text as it was
        kIfBadValue,  // only -104 and -108 throw
        kIfFailed,    // every failure of a present text throws
    };
    Kind kind;
    const char* message;
};
constexpr TextRule Leniently() { return {TextRule::Kind::kNever, nullptr}; }
constexpr TextRule IfBadValue(const char* message) { return {TextRule::Kind::kIfBadValue, message}; }
constexpr TextRule IfFailed(const char* message) { return {TextRule::Kind::kIfFailed, message}; }

// Writes one element: created under the parent on construction, closed by Close or on every way out.
// A failure throws the message given for that step; the object written is never changed.
class ElementOut
{
public:
    ElementOut(IDataMan* dm, DmHandle parent, const char* element, const char* createFailed,
               Site where = Site::current());

    IDataMan* Dm() const { return m_dm; }
    DmHandle Handle() const { return m_handle.Get(); }

    // Integers: the value itself, or an Opt only when present.
    ElementOut& Int(const char* attribute, int32_t value, const char* failed, Site where = Site::current());
    ElementOut& Int(const char* attribute, const Opt<int32_t>& value, const char* failed,
                    Site where = Site::current());
    // Texts: always (even when empty), or only when not empty.
    ElementOut& Text(const char* attribute, const CInlineString& text, const char* failed,
                     Site where = Site::current());
    ElementOut& Text(const char* attribute, const char* text, const char* failed, Site where = Site::current());
    ElementOut& TextIfSet(const char* attribute, const CInlineString& text, const char* failed,
                          Site where = Site::current());
    ElementOut& Bytes(const char* attribute, const void* bytes, uint32_t size, const char* failed,
                      Site where = Site::current());
    ElementOut& ElementText(const CInlineString& text, const char* failed, Site where = Site::current());
    ElementOut& ElementText(const char* text, const char* failed, Site where = Site::current());
    ElementOut& ElementTextIfSet(const CInlineString& text, const char* failed, Site where = Site::current());

    // A child element that holds values of this one ("IpAddress", "SubNet"): created inside this
    // element, written through the writer returned, closed when that writer goes (also on a failure).
    ElementOut SubElement(const char* element, const char* createFailed, Site where = Site::current()) const
    {
        return ElementOut(m_dm, Handle(), element, createFailed, where);
    }

    // Each child writes itself inside this element; a failure is answered by `how` (never by a reset:
    // a failed export leaves the object as it was).
    template <class List>
    ElementOut& Children(const List& children, ChildFailure how, Site where = Site::current())
    {
        for (uint32_t i = 0; i < children.Count(); ++i)
            Child(children.Item(i), how, where);
        return *this;
    }
    template <class I>
    ElementOut& Child(const I* child, ChildFailure how, Site where = Site::current())
    {
        if (child != nullptr)
            RunChildStep(how, [&] { child->ExportToDm(m_dm, Handle()); }, NoReset, NoReset, where);
        return *this;
    }

    // Closes the element and gives the data manager's result.
    int32_t Close() { return m_handle.Close(); }

private:
    void Check(int32_t result, const char* failed, Site where);

    IDataMan* m_dm;
    HandleGuard m_handle;
};

class ChildIn;

// Reads one element of an object. A failure that the rules turn into an exception resets the object
// first, when the class resets on import failures.
class ElementIn
{
public:
    template <class Owner>
    ElementIn(IDataMan* dm, DmHandle h, Owner* resetOnFailure)
        : m_dm(dm), m_handle(h), m_owner(resetOnFailure), m_reset([](void* o) { static_cast<Owner*>(o)->Reset(); })
    {
    }
    // For classes that keep what they read when an import fails.
    ElementIn(IDataMan* dm, DmHandle h) : m_dm(dm), m_handle(h) {}

    IDataMan* Dm() const { return m_dm; }
    DmHandle Handle() const { return m_handle; }
    void ResetOwner() const
    {
        if (m_reset != nullptr)
            m_reset(m_owner);
    }

    // An integer: stored and present on success; -104 and -108 reset and throw badValue when the class
    // tests them (badValue not NULL); anything else leaves it absent.
    Got Int(const char* attribute, Opt<int32_t>* out, const char* badValue = nullptr, Site where = Site::current());
    Got Int(const char* attribute, int32_t* out, const char* badValue = nullptr, Site where = Site::current());
    Got Text(const char* attribute, CInlineString* out, TextRule rule, Site where = Site::current());
    Got ElementText(CInlineString* out, TextRule rule, Site where = Site::current());
    Got Bytes(const char* attribute, void* out, uint32_t size, const char* badValue = nullptr,
              Site where = Site::current());
    // A text with its own presence: present (even when empty) once read.
    Got ElementText(Opt<CInlineString>* out, TextRule rule, Site where = Site::current());
    // A link's name: the element text read into a zeroed field of LinkName::kSize bytes in one call;
    // any failure (no text among them) resets the object and throws noText.
    void ElementText(LinkName* out, const char* noText, Site where = Site::current());
    // The same for a link whose element may be empty: no text reads as the empty name.
    void ElementTextOrEmpty(LinkName* out, const char* failed, Site where = Site::current());
    // A dotted address (ParseDottedQuad); a missing text reads as 0.
    uint32_t Address(const char* attribute, TextRule rule, Site where = Site::current());
    uint32_t ElementAddress(TextRule rule, Site where = Site::current());
    // The data manager's result of the last Int read.
    int32_t LastResult() const { return m_lastResult; }

    // The first child element of that name (see ChildIn).
    ChildIn FirstChild(const char* name) const;

    // A single child from the child element at h: a new child made by make() is held and imports
    // itself. NULL from make() (no memory) resets the object and throws createFailed; a failing import
    // is answered by how, the child staying held as its import left it.
    template <class I, class Make>
    void Child(OwnedChild<I>& child, Make&& make, DmHandle h, const char* createFailed, ChildFailure how,
               Site where = Site::current())
    {
        I* held = child.Emplace(make);
        if (held == nullptr)
            Fail(createFailed, where);
        RunChildStep(how, [&] { held->ImportFromDm(m_dm, h); }, NoReset, [this] { ResetOwner(); }, where);
    }

    // Throws message after resetting the object.
    [[noreturn]] void Fail(const char* message, Site where = Site::current()) const;

    // Runs step; a failure resets the object and goes on unchanged.
    template <class Step>
    void ResettingOnFailure(Step&& step) const
    {
        ResetOnFailure(step, [this] { ResetOwner(); });
    }

    // Every child element, whatever its name, becomes a child made by make() that imports itself.
    // No handle: the new child is deleted, the object reset and handleFailed thrown.
    template <class List, class Make>
    void Children(List& list, Make&& make, ChildBy by, const char* handleFailed, ChildFailure how,
                  Site where = Site::current())
    {
        Children(list, make, by, handleFailed, OnNoHandle::kReset, how, where);
    }
    // The same, choosing what a missing handle does to the object.
    template <class List, class Make>
    void Children(List& list, Make&& make, ChildBy by, const char* handleFailed, OnNoHandle onNoHandle,
                  ChildFailure how, Site where = Site::current())
    {
        ChildrenOpenedBy(
            list, make, CountChildren(m_dm, m_handle), [&](uint32_t i) { return OpenChild(m_dm, m_handle, by, i); },
            handleFailed, onNoHandle, how, where);
    }

    // The same over the child elements of one name only (EnumElement by name), so that an element of
    // another name never stands in for one of them.
    template <class List, class Make>
    void NamedChildren(List& list, Make&& make, const char* name, const char* handleFailed, ChildFailure how,
                       Site where = Site::current())
    {
        ChildrenOpenedBy(
            list, make, CountNamedChildren(m_dm, m_handle, name),
            [&](uint32_t i) { return OpenNamedChild(m_dm, m_handle, name, i); }, handleFailed, OnNoHandle::kReset,
            how, where);
    }

protected:
    // Another element read for the same object.
    ElementIn(const ElementIn& holder, DmHandle h)
        : m_dm(holder.m_dm), m_handle(h), m_owner(holder.m_owner), m_reset(holder.m_reset)
    {
    }

private:
    // count children, the i-th opened by open(i) (0: no handle).
    template <class List, class Make, class Open>
    void ChildrenOpenedBy(List& list, Make& make, uint32_t count, Open&& open, const char* handleFailed,
                          OnNoHandle onNoHandle, ChildFailure how, Site where)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            auto child = list.Hold(make());
            if (child == nullptr)
                FailNoChild(how, [this] { ResetOwner(); }, where);
            const DmHandle h = open(i);
            if (h == 0)
            {
                child.reset();
                if (onNoHandle == OnNoHandle::kKeepRead)
                    rbkit::Fail(handleFailed, where);
                Fail(handleFailed, where);
            }
            HandleGuard guard(m_dm, h);
            RunChildStep(
                how, [&] { child->ImportFromDm(m_dm, h); },
                [&] {
                    child.reset();
                    guard.Close();
                },
                [this] { ResetOwner(); }, where);
            guard.Close();
            list.Append(child.release());
        }
    }

    Got Finish(Got got, TextRule rule, Site where) const;

    IDataMan* m_dm;
    DmHandle m_handle;
    void* m_owner = nullptr;
    void (*m_reset)(void*) = nullptr;
    int32_t m_lastResult = DM_OK;
};

// The first child element of one name (EnumElement by name, index 0) of an element being read, for
// values held in child elements. It reads with the rules of its holder (a failure resets the holder's
// object) and closes its handle when it goes, or on Close.
class ChildIn : public ElementIn
{
public:
    ChildIn(const ElementIn& holder, const char* name) : ChildIn(holder, Find(holder, name)) {}
    ChildIn(const ChildIn&) = delete;
    ChildIn& operator=(const ChildIn&) = delete;

    // Whether the child is there (and not closed yet).
    explicit operator bool() const { return m_guard.Get() != 0; }
    // What looking for it gave: 0 when found.
    int32_t Result() const { return m_result; }
    int32_t Close() { return m_guard.Close(); }

private:
    struct Found
    {
        DmHandle handle;
        int32_t result;
    };
    static Found Find(const ElementIn& holder, const char* name);
    ChildIn(const ElementIn& holder, Found found)
        : ElementIn(holder, found.handle), m_guard(holder.Dm(), found.handle), m_result(found.result)
    {
    }

    HandleGuard m_guard;
    int32_t m_result;
};

inline ChildIn ElementIn::FirstChild(const char* name) const
{
    return ChildIn(*this, name);
}

}  // namespace rbkit
