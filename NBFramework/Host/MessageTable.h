#pragma once
// The message table of a host window subclass: one record per message, read by one loop, so a
// window's handling is a table to read rather than a switch to follow.
//
//   const MessageTableEntry<LMyWindow> kTable[] = {{WM_PAINT, &LMyWindow::OnPaint}, ...};
//   bool LMyWindow::OnMessage(UINT m, WPARAM w, LPARAM l, LRESULT& r)
//   { return DispatchMessageTable(*this, kTable, m, w, l, r); }
//
// A handler gets the message itself too, so that one handler can serve a family of messages (the
// buttons, the keys). It returns the message's result; one that wants the default processing as
// well calls LHostWindow::Default itself, before or after its own work.
//
// Threads: the window's thread.

#include <windows.h>

#include <cstddef>

namespace NB
{

template <class Window>
struct MessageTableEntry
{
    UINT mMessage;
    LRESULT (Window::*mHandler)(UINT message, WPARAM wParam, LPARAM lParam);
};

// Calls the first entry for the message: true with its result, false when the table has none.
template <class Window, size_t Count>
bool DispatchMessageTable(Window& window, const MessageTableEntry<Window> (&table)[Count], UINT message,
                          WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    for (const MessageTableEntry<Window>& entry : table)
    {
        if (entry.mMessage != message)
            continue;
        result = (window.*entry.mHandler)(message, wParam, lParam);
        return true;
    }
    return false;
}

} // namespace NB
