#pragma once

#include <windows.h>

namespace NB
{

// The framework's lock: a recursive Win32 critical section. The thread that holds it may enter it again
// (it counts its own entries) and must leave it as often as it entered. Lock through an NB::MutexLock for
// the extent of a block, so the lock is also left when an exception passes.
// Any thread may use it.
class Mutex
{
public:
    Mutex();
    virtual ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits as long as another thread holds the lock.
    void Lock();
    void Unlock();
    // Enters only when no other thread holds the lock; true when entered.
    bool TryLock();

private:
    CRITICAL_SECTION mSection;
};

// Scope guard: enters the mutex in its constructor and leaves it in its destructor.
// A null mutex locks nothing (pools built without locking pass theirs as it is).
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex);
    explicit MutexLock(Mutex* mutex);
    ~MutexLock();

    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* mMutex = nullptr;
};

} // namespace NB
