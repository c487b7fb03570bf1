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

// Posts from worker threads wake no one, so the loop looks again this often while nothing arrives;
// it matches the windows' repaint timer, which gives controls NID_IDLE about 30 times a second.
constexpr DWORD IdleWakeMilliseconds = 33;

// Runs until the thread's quit message; returns the code QuitMessageLoop was given.
int RunMessageLoop(LFrameworkApp& app);
// The idle passes while the queue is empty: the first delivers NID_IDLE as well, a second runs when
// the first left notifications waiting; none once an exit has been requested.
void RunIdlePasses(LFrameworkApp& app);
// Ends RunMessageLoop on this thread after the messages already queued.
void QuitMessageLoop(int exitCode);

} // namespace NB
