#include "Lock.h"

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
