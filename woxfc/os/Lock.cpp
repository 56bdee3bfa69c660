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
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread stores its own id, so a relaxed read that finds it is exact.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    int state = 0;
    if (!m_state.compare_exchange_strong(state, 1, std::memory_order_acquire)) {
        if (state != 2)
            state = m_state.exchange(2, std::memory_order_acquire);
        while (state != 0) {
            m_state.wait(2, std::memory_order_relaxed);
            state = m_state.exchange(2, std::memory_order_acquire);
        }
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
}

void CCriticalSectionLock::Unlock()
{
    if (--m_depth != 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    if (m_state.exchange(0, std::memory_order_release) == 2)
        m_state.notify_one();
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
