#pragma once

#include <windows.h>

namespace NB
{

// Thread priorities: the operating system's values.
namespace ThreadPriority
{
constexpr int Idle = -15;
constexpr int Lowest = -2;
constexpr int BelowNormal = -1;
constexpr int Normal = 0;
constexpr int AboveNormal = 1;
constexpr int Highest = 2;
constexpr int TimeCritical = 15;
} // namespace ThreadPriority

class EventHandle;

// The outcome of a threader's Join.
enum class JoinResult
{
    Idle,     // no job runs (it ended, none was running, or the thread has ended)
    TimedOut, // the job still runs after the time-out
    OwnThread // called on the threader's own thread, where the job cannot end while it waits
};

// One operating-system thread, created suspended. The destructor closes the handle only: it neither
// waits for the thread nor stops it, so whatever the thread uses must outlive it by other means.
class Thread
{
public:
    using StartRoutine = unsigned(__stdcall*)(void* argument);

    // Creates the thread suspended, with the default stack size. When the system refuses, the Thread
    // holds no handle (IsValid false) and the routine never runs.
    Thread(StartRoutine routine, void* argument);
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool IsValid() const;
    // Lets the thread start; true on success.
    bool Resume();
    // One of the NB::ThreadPriority values; true on success.
    bool SetPriority(int priority);
    // Enables or disables the system's temporary priority boost; true on success.
    bool SetPriorityBoost(bool enable);
    // True when the thread has ended within timeoutMs.
    bool Wait(DWORD timeoutMs) const;
    // True when the thread has already ended (or was never created).
    bool IsSignaled() const;
    // True when called on this thread itself: waiting for it there could only time out.
    bool IsCurrentThread() const;
    // Waits up to timeoutMs until idle is signalled or the thread has ended (a thread that died inside
    // a job leaves idle unsignalled for ever): Idle or TimedOut. On this thread itself it does not wait
    // and gives OwnThread. The join of the threaders, which signal idle whenever no job runs.
    JoinResult WaitUntilIdle(const EventHandle& idle, DWORD timeoutMs) const;
    DWORD GetId() const;

private:
    HANDLE mHandle = nullptr;
    DWORD mId = 0;
};

} // namespace NB
