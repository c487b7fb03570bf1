/*
 * Wraps a critical section, and pairs each guard's enter with one leave of the same mutex.
 */
#include "NBFramework/Utilities/Threads/Mutex.h"

namespace NB
{

Mutex::Mutex() { InitializeCriticalSection(&mSection); }

Mutex::~Mutex() { DeleteCriticalSection(&mSection); }

void Mutex::Lock() { EnterCriticalSection(&mSection); }

void Mutex::Unlock() { LeaveCriticalSection(&mSection); }

bool Mutex::TryLock() { return TryEnterCriticalSection(&mSection) != FALSE; }

MutexLock::MutexLock(Mutex& mutex) : mMutex(&mutex) { mMutex->Lock(); }

MutexLock::MutexLock(Mutex* mutex) : mMutex(mutex)
{
    if (mMutex != nullptr)
        mMutex->Lock();
}

MutexLock::~MutexLock()
{
    // Mirrors the constructor's test: leaving a section this guard never entered would upset its
    // entry count.
    if (mMutex != nullptr)
        mMutex->Unlock();
}

} // namespace NB
