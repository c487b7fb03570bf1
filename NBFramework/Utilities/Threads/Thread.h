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
    DWORD GetId() const;

private:
    HANDLE mHandle = nullptr;
    DWORD mId = 0;
};

} // namespace NB
