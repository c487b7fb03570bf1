/*
 * Tells both message loops whether the message just dispatched restarts their idle calls.
 */
#include "NBFramework/Host/HostMessages.h"

namespace NB
{

bool IsIdleMessage(const MSG& message)
{
    thread_local POINT lastPointer{-1, -1};
    // Zero matches neither move message, so a thread's first move counts.
    thread_local UINT lastMoveMessage = 0;
    if (message.message == WM_MOUSEMOVE || message.message == WM_NCMOUSEMOVE)
    {
        // Switching between client and non-client moves counts even at an unchanged point.
        const bool same = message.message == lastMoveMessage && message.pt.x == lastPointer.x &&
                          message.pt.y == lastPointer.y;
        lastPointer = message.pt;
        lastMoveMessage = message.message;
        return !same;
    }
    return message.message != WM_PAINT && message.message != kSystemTimerMessage;
}

} // namespace NB
