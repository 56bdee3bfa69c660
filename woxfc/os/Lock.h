// A lock that the owning thread may take again while it holds it, and a guard that holds it for a scope.
#pragma once

#include <mutex>

class ILock
{
public:
    virtual ~ILock() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class CCriticalSectionLock : public ILock
{
public:
    CCriticalSectionLock() = default;
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;
    ~CCriticalSectionLock() override;

    void Lock() override;
    void Unlock() override;

private:
    std::recursive_mutex m_mutex;
};

// Takes the lock at construction and releases it exactly once: at Unlock or when the scope is left,
// also by an exception.
class CScopedLock
{
public:
    explicit CScopedLock(ILock* lock);
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;
    ~CScopedLock();

    void Unlock();

private:
    ILock* m_lock;
};
