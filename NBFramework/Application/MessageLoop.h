#pragma once
// The UI thread's message loop of the application host: dispatches the thread's messages and, each
// time the queue runs empty, lets the application drain its notification queues (idle passes).
// The application ends the loop with QuitMessageLoop once it has accepted an exit request.
//
// Threads: the UI thread, the one that created the application's windows.

#include <windows.h>

namespace NB
{

class LFrameworkApp;

// A post from a worker thread wakes no one by itself (the engine's workers hurry the drain through
// HurryApplicationDrain), so without a loop timer the loop looks again this often while nothing
// arrives; it matches the windows' repaint timer, which gives controls NID_IDLE about 30 times a second.
constexpr DWORD IdleWakeMilliseconds = 33;

// Runs until the thread's quit message; returns the code QuitMessageLoop was given. It waits for the
// next message as GetIdleWaitMilliseconds says.
int RunMessageLoop(LFrameworkApp& app);

// --- Loop timers ---------------------------------------------------------------------------------
// A loop timer wakes this thread's loop on its own: a window's repaint timer, or a timer standing for
// one. While one runs on the thread, the loop's own look-again interval would only add a second wake
// out of step with the ticks, so the loop then waits for messages alone and wakes once per tick.
// Starts a timer of the window (null: a thread timer) as SetTimer does; its result (0: none started,
// and none counted).
UINT_PTR StartLoopTimer(HWND window, UINT_PTR id, UINT periodMs);
// Ends a timer StartLoopTimer started (id: its result). A destroyed window's timers ended with it;
// the count still goes down.
void StopLoopTimer(HWND window, UINT_PTR id);
// How long the loop waits for a message before it looks again: INFINITE while a loop timer runs on
// this thread, else IdleWakeMilliseconds.
DWORD GetIdleWaitMilliseconds();
// The idle passes while the queue is empty: the first delivers NID_IDLE as well, a second runs when
// the first left notifications waiting; none once an exit has been requested.
void RunIdlePasses(LFrameworkApp& app);
// Ends RunMessageLoop on this thread after the messages already queued.
void QuitMessageLoop(int exitCode);

} // namespace NB
