#include "Lock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/file.h>
#include <thread>

CCriticalSectionLock::~CCriticalSectionLock() = default;

void CCriticalSectionLock::Lock()
{
    m_mutex.lock();
}

void CCriticalSectionLock::Unlock()
{
    m_mutex.unlock();
}

CScopedLock::CScopedLock(ILock* lock) : m_lock(lock)
{
    if (m_lock != nullptr)
        m_lock->Lock();
}

CScopedLock::~CScopedLock()
{
    Unlock();
}

void CScopedLock::Unlock()
{
    ILock* lock = m_lock;
    m_lock = nullptr;
    if (lock != nullptr)
        lock->Unlock();
}

namespace {

constexpr std::chrono::milliseconds kDefaultFileLockWait{10000};
std::atomic<int64_t> g_fileLockWait{kDefaultFileLockWait.count()};

}  // namespace

std::chrono::milliseconds GetFileLockWait()
{
    return std::chrono::milliseconds(g_fileLockWait.load());
}

void SetFileLockWait(std::chrono::milliseconds wait)
{
    g_fileLockWait = (wait.count() < 0 ? kDefaultFileLockWait : wait).count();
}

int LockFileUntil(int fd, int operation, std::chrono::steady_clock::time_point deadline)
{
    // flock has no timeout: try without blocking, and between tries sleep a little longer each time, so
    // that a lock let go at once is taken at once and a long hold costs few tries.
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

int LockFileBounded(int fd, int operation)
{
    return LockFileUntil(fd, operation, std::chrono::steady_clock::now() + GetFileLockWait());
}
