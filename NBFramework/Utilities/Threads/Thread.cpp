/*
 * Creates a suspended thread and learns of its end by waiting on its handle, which the system
 * signals when the thread ends. A null handle means creation failed: the control calls then return
 * false, while the waits count the thread as ended.
 */
#include "NBFramework/Utilities/Threads/Thread.h"

#include "NBFramework/Utilities/Threads/Event.h"

#include <process.h>

namespace NB
{

Thread::Thread(StartRoutine routine, void* argument)
{
    unsigned id = 0;
    // The run-time's own thread start, so its per-thread data is set up for the routine.
    uintptr_t handle = _beginthreadex(nullptr, 0, routine, argument, CREATE_SUSPENDED, &id);
    if (handle == 0)
        return;
    mHandle = reinterpret_cast<HANDLE>(handle);
    mId = id;
}

Thread::~Thread()
{
    if (mHandle != nullptr)
        CloseHandle(mHandle);
}

bool Thread::IsValid() const { return mHandle != nullptr; }

// ResumeThread returns the previous suspend count, 1 for the first resume, so only -1 means
// failure.
bool Thread::Resume() { return mHandle != nullptr && ResumeThread(mHandle) != static_cast<DWORD>(-1); }

bool Thread::SetPriority(int priority)
{
    return mHandle != nullptr && SetThreadPriority(mHandle, priority) != FALSE;
}

bool Thread::SetPriorityBoost(bool enable)
{
    // The system call takes the opposite flag: TRUE disables the boost.
    return mHandle != nullptr && SetThreadPriorityBoost(mHandle, enable ? FALSE : TRUE) != FALSE;
}

bool Thread::Wait(DWORD timeoutMs) const
{
    // Without a thread there is nothing to wait for, so callers that stop or join return at once.
    return mHandle == nullptr || WaitForSingleObject(mHandle, timeoutMs) == WAIT_OBJECT_0;
}

bool Thread::IsSignaled() const { return Wait(0); }

bool Thread::IsCurrentThread() const { return mHandle != nullptr && GetCurrentThreadId() == mId; }

DWORD Thread::GetId() const { return mId; }

JoinResult Thread::WaitUntilIdle(const EventHandle& idle, DWORD timeoutMs) const
{
    if (IsCurrentThread())
        return JoinResult::OwnThread;
    const HANDLE handles[2] = {idle.GetHandle(), mHandle};
    // A null handle would make the whole wait fail, so it is left out of the count.
    const DWORD count = mHandle != nullptr ? 2 : 1;
    const DWORD result = WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
    // With two handles, results 0 and 1 mean Idle; 258 (time-out) and a failed wait both give
    // TimedOut.
    return result < WAIT_OBJECT_0 + count ? JoinResult::Idle : JoinResult::TimedOut;
}

} // namespace NB
