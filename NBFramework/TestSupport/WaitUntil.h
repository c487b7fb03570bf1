#pragma once
// Bounded waits for the tests. A test waits for what it asserts (the state reached, the notification
// heard), never for time to pass, and gives up only after a time-out that a passing run never reaches,
// even on a loaded two-core machine.
//
// Threads: any thread; the condition runs on the calling thread, so it may drain that thread's queue.

#include <windows.h>

#include <functional>

namespace NBTest
{

// Long enough for anything that should happen; a test that reaches it has failed.
constexpr DWORD kWaitMs = 30000;
// How long a test watches for something that must not happen.
constexpr DWORD kQuietMs = 200;

// Asks condition until it holds or timeoutMs has passed, and returns its last answer. Between asks it
// waits on wake when one is given (an event that is set whenever the condition may have turned true);
// without one it looks again after a few milliseconds, for conditions that other threads or programs
// change without signalling anything.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs, HANDLE wake = nullptr);

} // namespace NBTest
