// What an adapter operation holds, so that it gives everything back on every way out: its lock, its
// element factory and the objects it made there, its data manager, and caught exceptions
// (CWoxExceptionGuard, WoxException.h) and element handles (rbkit::HandleGuard, DmIo.h).
#pragma once

#include "IDataMan.h"
#include "Lock.h"
#include "QorClassLoader.h"

#include <memory>
#include <utility>

namespace rbadapt {

// Every adapter owns one re-entrant lock and holds it for a scope (CScopedLock).
using AdapterLock = CCriticalSectionLock;

// The factory's create and delete operation of each interface it makes.
template <class I>
struct LoaderOps;
#define RBADAPT_LOADER_OPS(Name)                                                               \
    template <>                                                                                \
    struct LoaderOps<I##Name>                                                                  \
    {                                                                                          \
        static I##Name* Create(IQorClassLoader& loader) { return loader.Create##Name(); }      \
        static void Delete(IQorClassLoader& loader, I##Name* object) { loader.Delete##Name(object); } \
    };
QOR_LOADER_CLASSES(RBADAPT_LOADER_OPS)
#undef RBADAPT_LOADER_OPS

// An object made by an element factory and deleted through it when the holder goes. The factory
// must outlive the holder (declare the QorLoaderScope first).
template <class I>
class LoaderObject
{
public:
    LoaderObject() = default;
    // A new object from loader; empty when there is no loader or it makes nothing.
    explicit LoaderObject(IQorClassLoader* loader)
        : m_loader(loader), m_object(loader != nullptr ? LoaderOps<I>::Create(*loader) : nullptr)
    {
    }
    LoaderObject(LoaderObject&& other) noexcept
        : m_loader(other.m_loader), m_object(std::exchange(other.m_object, nullptr))
    {
    }
    LoaderObject& operator=(LoaderObject&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_loader = other.m_loader;
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~LoaderObject() { Reset(); }

    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    I& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Deletes the object now.
    void Reset()
    {
        if (m_object != nullptr)
            LoaderOps<I>::Delete(*m_loader, std::exchange(m_object, nullptr));
    }

private:
    IQorClassLoader* m_loader = nullptr;
    I* m_object = nullptr;
};

struct DataManDeleter
{
    void operator()(IDataMan* dm) const { DeleteDataMan(dm); }
};
// A data manager for one operation.
using DataManPtr = std::unique_ptr<IDataMan, DataManDeleter>;

struct ClassLoaderDeleter
{
    void operator()(IQorClassLoader* loader) const { QorDeleteClassLoader(loader); }
};
// An element factory that outlives one call (a record's).
using ClassLoaderPtr = std::unique_ptr<IQorClassLoader, ClassLoaderDeleter>;

}  // namespace rbadapt
