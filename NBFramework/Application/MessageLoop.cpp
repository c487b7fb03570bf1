#include "NBFramework/Application/MessageLoop.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Notification/NotificationCenter.h"

namespace NB
{

namespace
{

// Idle passes after the queue runs empty: enough to deliver what the first pass's receivers post.
constexpr int MaxIdlePasses = 2;

// The loop timers running on this thread (the loop and its windows share the thread).
thread_local int tLoopTimers = 0;

} // namespace

UINT_PTR StartLoopTimer(HWND window, UINT_PTR id, UINT periodMs)
{
    const UINT_PTR started = SetTimer(window, id, periodMs, nullptr);
    if (started != 0)
        ++tLoopTimers;
    return started;
}

void StopLoopTimer(HWND window, UINT_PTR id)
{
    if (window == nullptr || IsWindow(window))
        KillTimer(window, id);
    if (tLoopTimers > 0)
        --tLoopTimers;
}

DWORD GetIdleWaitMilliseconds() { return tLoopTimers > 0 ? INFINITE : IdleWakeMilliseconds; }

int RunMessageLoop(LFrameworkApp& app)
{
    LNotificationCenterManager::SetDrainingThread(GetCurrentThreadId());
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
            {
                LNotificationCenterManager::SetDrainingThread(0);
                return static_cast<int>(message.wParam);
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RunIdlePasses(app);
        MsgWaitForMultipleObjectsEx(0, nullptr, GetIdleWaitMilliseconds(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void RunIdlePasses(LFrameworkApp& app)
{
    for (int pass = 0; pass < MaxIdlePasses && !app.IsExitRequested(); ++pass)
    {
        if (!app.DrainNotificationQueues(pass == 0))
            return;
    }
}

void QuitMessageLoop(int exitCode) { PostQuitMessage(exitCode); }

} // namespace NB
