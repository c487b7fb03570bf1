/*
 * Checks that the holder of a mutex can enter it again, and that scoped locks leave it once per
 * entry, also while an exception unwinds. Re-entry by the holder succeeds, so exclusion shows only
 * from a second thread, which tries the lock without blocking.
 */
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <gtest/gtest.h>

namespace
{

struct TryLockProbe
{
    NB::Mutex* mutex = nullptr;
    bool entered = false;
};

DWORD WINAPI TryLockFromOtherThread(void* argument)
{
    auto* probe = static_cast<TryLockProbe*>(argument);
    probe->entered = probe->mutex->TryLock();
    // A thread that ended while still inside would keep the mutex shut for later callers.
    if (probe->entered)
        probe->mutex->Unlock();
    return 0;
}

// Runs TryLock on a second thread and reports whether it got in.
bool OtherThreadCanEnter(NB::Mutex& mutex)
{
    TryLockProbe probe;
    probe.mutex = &mutex;
    HANDLE thread = CreateThread(nullptr, 0, TryLockFromOtherThread, &probe, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    // The probe lives on this stack, so the thread must be finished before the function returns.
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    return probe.entered;
}

} // namespace

TEST(Mutex, HolderMayEnterAgainAndOthersWaitUntilEveryEntryIsLeft)
{
    NB::Mutex mutex;
    {
        NB::MutexLock outer(mutex);
        {
            NB::MutexLock inner(mutex);
            EXPECT_FALSE(OtherThreadCanEnter(mutex));
        }
        EXPECT_FALSE(OtherThreadCanEnter(mutex));
    }
    EXPECT_TRUE(OtherThreadCanEnter(mutex));
}

TEST(Mutex, LockIsLeftWhenAnExceptionPasses)
{
    NB::Mutex mutex;
    try
    {
        NB::MutexLock lock(mutex);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_TRUE(OtherThreadCanEnter(mutex));
}
