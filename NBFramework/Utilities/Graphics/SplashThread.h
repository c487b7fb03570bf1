#pragma once
// The splash window shown while the program starts: a picture with a progress bar under it, on a
// thread of its own so that it keeps painting and its bar keeps moving while the UI thread is busy.
//
// The UI thread drives it only by posting thread messages: Start, StartTimedProgress, SetPosition,
// Stop. The thread works on a state of its own that it shares with this object (the picture, the
// windows, the steps left); the thread holds its share until its last message is handled, so Stop
// never frees the picture, nor deleting this object the state, while the thread may still paint.
// The picture is a copy of a bitmap's GDI+ image: the splash thread never touches the bitmap.
//
// Threads: Init, SetImage, Start, StartTimedProgress, SetPosition and Stop on one thread (the UI
// thread); the splash thread touches only the shared state.

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <memory>

#include <windows.h>

namespace NB
{
class LBitmap;
}

class SplashThread
{
public:
    // Thread messages the splash thread understands (the bar's own message numbers).
    static const UINT kSetPositionMessage = WM_USER + 2;   // wParam: position 0..100; stops a timed progress
    static const UINT kTimedProgressMessage = WM_USER + 4; // wParam: to << 16 | from; lParam: seconds
    static const UINT kSetBarColorMessage = WM_USER + 9;   // passed to the bar as its colour message
    // How long Start waits for the window to show, and Stop for the thread to end.
    static const DWORD kStartTimeoutMs = 5000;
    static const DWORD kStopTimeoutMs = 1000;

    SplashThread() = default;
    // Stops the thread when it runs.
    ~SplashThread();
    SplashThread(const SplashThread&) = delete;
    SplashThread& operator=(const SplashThread&) = delete;

    // Forgets everything: no thread, no picture, empty title. Call on a stopped object only.
    void Init();
    // Keeps a private copy of the bitmap's picture (its whole root image, even for a sub-bitmap),
    // unless one is kept already; a null bitmap, or one GDI+ can't copy, keeps none.
    void SetImage(const NB::ConstRCPtr<NB::LBitmap>& bitmap);
    // Starts the thread unless one runs and waits (5 s at most) until its window shows. Without a
    // picture the thread ends at once and Start returns after the full wait.
    void Start();
    // Moves the bar from one position to another over whole seconds (at least 1), in quarter-second
    // steps.
    void StartTimedProgress(int from, int to, int seconds);
    // Sets the bar's position (0..100) and stops a timed progress.
    void SetPosition(int position);
    // Ends the thread (waiting 1 s at most) and frees this object's share of the picture.
    void Stop();

    // The splash thread's id, 0 while none was started; for tests and diagnostics.
    DWORD GetThreadId() const { return mThreadId; }

    struct State;

private:
    static unsigned __stdcall ThreadMain(void* argument);

    HANDLE mThread = nullptr;
    DWORD mThreadId = 0;
    // Shared with the running thread: the start event, the picture, the window handles, the title,
    // the steps left.
    std::shared_ptr<State> mState;
};
