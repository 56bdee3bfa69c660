// A lock that the owning thread may take again while it holds it, a guard that holds it for a scope,
// and bounded waits for file locks.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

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
    // The data manager and the model take it on every call, nearly always uncontended: a free lock is
    // taken by one exchange and the owner takes it again by a count alone, where a recursive mutex
    // costs several times that. 0 free, 1 held, 2 held with threads waiting.
    std::atomic<int> m_state{0};
    std::atomic<std::thread::id> m_owner{};
    unsigned m_depth = 0;  // written by the owner only
};

// Takes the lock at construction and releases it exactly once: at Unlock or when the scope is left,
// also by an exception.
class CScopedLock
{
public:
    explicit CScopedLock(ILock* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Lock();
    }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;
    ~CScopedLock() { Unlock(); }

    void Unlock()
    {
        ILock* lock = m_lock;
        m_lock = nullptr;
        if (lock != nullptr)
            lock->Unlock();
    }

private:
    ILock* m_lock;
};

// File locks (flock) that another process may hold. No wait for one is unbounded: a lock still held by
// someone else when the wait ends is not taken, and the caller fails with its reason.

// The longest wait for a file lock, 10 seconds unless set.
std::chrono::milliseconds GetFileLockWait();
// Test seam: sets the longest wait; a negative value restores the default.
void SetFileLockWait(std::chrono::milliseconds wait);

// Takes the flock operation (LOCK_EX or LOCK_SH) on fd, waiting at most until the deadline. 0 when
// held; EWOULDBLOCK when another holder kept it until then; else flock's errno.
int LockFileUntil(int fd, int operation, std::chrono::steady_clock::time_point deadline);
// The same, waiting at most GetFileLockWait() from now.
int LockFileBounded(int fd, int operation);
