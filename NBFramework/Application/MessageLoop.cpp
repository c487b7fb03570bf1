#include "NBFramework/Application/MessageLoop.h"

#include "NBFramework/Application/FrameworkApp.h"

namespace NB
{

namespace
{

// Idle passes after the queue runs empty: enough to deliver what the first pass's receivers post.
constexpr int MaxIdlePasses = 2;

} // namespace

int RunMessageLoop(LFrameworkApp& app)
{
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RunIdlePasses(app);
        MsgWaitForMultipleObjectsEx(0, nullptr, IdleWakeMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
