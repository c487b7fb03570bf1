#pragma once
// The host's own window messages and the rule that says which messages start a new idle pause.
//
// Threads: any; IsIdleMessage keeps the last pointer position per thread.

#include <windows.h>

namespace NB
{

// Sent by a modal loop to its window while no message waits: wParam MSGF_DIALOGBOX, lParam the
// count of idle calls in this pause. The window answers non-zero while it wants more idle calls.
constexpr UINT WM_KICKIDLE = 0x036A;

// The system's caret-blink timer.
constexpr UINT kSystemTimerMessage = 0x0118;

// False for messages that change nothing an idle pass would act on: a pointer move to where the
// pointer already was, a paint, and the caret-blink timer. Every other message starts a new idle
// pause, so the idle count begins again at 0.
bool IsIdleMessage(const MSG& message);

} // namespace NB
