#pragma once
// NB::LSingleInstance: one editor per user session. The first instance creates a named mutex; a
// later one finds the first one's main window, brings it (and its last active popup) to the front,
// restoring it when minimised, and hands it its command line as WM_COPYDATA (code OSWindow::kCommandLineCopyCode), then ends. A later
// instance that finds the mutex but no window yet (the first one is still starting) looks again for
// a bounded time; if the first one ended meanwhile it becomes the first. It never goes on starting
// beside a first instance: two editors on one module would write over each other.
//
// The mutex handle is never closed: the name lives until the process ends.
//
// Threads: the UI thread, at start-up; the hand-over blocks until the first instance's UI thread has
// handled the message.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

#include <windows.h>

namespace NB
{

class LSingleInstance
{
public:
    // How long a later instance looks for the first one's window, and how often.
    static constexpr DWORD kFirstWindowWaitMs = 20000;
    static constexpr DWORD kFirstWindowPollMs = 50;

    enum class Outcome
    {
        // This is the first instance: go on starting.
        First,
        // The first instance has the command line now: end with kExitNormal.
        HandedOver,
        // The first instance showed no window within the wait: end without starting.
        FirstSilent,
    };

    // The mutex name of a main window class: the class name followed by "Prevent".
    static String MutexName(const String& windowClassName);
    // The bytes WM_COPYDATA carries: the command line as UTF-8 with its terminating zero; empty for
    // an empty command line (nothing is sent then).
    static std::vector<char> EncodeCommandLine(const String& commandLine);

    explicit LSingleInstance(const String& windowClassName, DWORD firstWindowWaitMs = kFirstWindowWaitMs);

    // Takes the mutex; when another instance holds it, hands commandLine over to its main window
    // (waiting for the window as above).
    Outcome Claim(const String& commandLine);

private:
    // True when this process created the mutex (another handle of ours is given up first).
    bool CreateMutexFirst();
    // Brings the window to the front and sends it the command line.
    void HandOver(HWND firstWindow, const String& commandLine);

    String mWindowClassName;
    DWORD mFirstWindowWaitMs;
    HANDLE mMutex = nullptr;
};

} // namespace NB
