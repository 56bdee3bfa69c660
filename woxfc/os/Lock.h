// A lock that the owning thread may take again while it holds it, a guard that holds it for a scope,
// and bounded waits for file locks.
#pragma once

#include <chrono>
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
