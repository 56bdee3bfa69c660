#include "Lock.h"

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
