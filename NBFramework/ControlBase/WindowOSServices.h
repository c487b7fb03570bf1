#pragma once
// NB::IWindowOSServices: everything a root window asks of its operating-system window, and the only
// way it reaches the operating system. NB::OSWindow implements it for a Win32 window; tests give
// the root window a stand-in.
//
// Rectangles are {x, y, width, height}. Operations that need the window handle return E_FAIL (or
// false, or leave their output alone) when there is none.
//
// Threads: UI thread only.

#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{

class IWindowOSServices
{
public:
    // The window's title (and its parent frame's, for a child window of a frame).
    virtual HRESULT SetText(const String& text) = 0;
    // The whole client area, erasing the background.
    virtual HRESULT InvalidateAll() = 0;
    // A client rectangle, without erasing.
    virtual HRESULT InvalidateRect(const RectT<long>& rect) = 0;
    // The client rectangle; an inverted one leaves rect unchanged.
    virtual HRESULT GetClientRect(RectT<long>& rect) const = 0;
    virtual HRESULT ScreenToClient(PointT<long>& point) const = 0;
    virtual HRESULT ClientToScreen(PointT<long>& point) const = 0;
    // Moves and sizes the window so that its client area becomes rect (screen coordinates); a
    // child window moves its parent instead.
    virtual HRESULT SetClientRect(const RectT<long>& rect) = 0;
    // Win32 show command; whether the window was visible before.
    virtual bool ShowWindow(int command) = 0;
    // Repaints at once.
    virtual HRESULT UpdateNow() = 0;
    virtual HRESULT BringToTop() = 0;
    virtual HRESULT SetTopMost(bool on) = 0;
    // Ends the window's modal loop with result; outside one, ends the window.
    virtual HRESULT EndDialog(int result) = 0;
    // Runs the window modally; the result EndDialog gave, or -1 when the application quits.
    virtual int RunModalLoop() = 0;
    virtual bool IsInModalLoop() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool HasFocus() const = 0;
    virtual HRESULT SetFocus() = 0;
    // Shows cursor over the window; the cursor shown before.
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
    // The pointer in client coordinates.
    virtual PointT<long> GetCursorPos() = 0;
    // The buttons held: 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons() = 0;
    virtual HWND GetWindowHandle() const = 0;
    // Caret for text input; windows here draw their own caret, so this may do nothing.
    virtual HRESULT SetCaret(bool show, const PointT<long>& position) = 0;

protected:
    ~IWindowOSServices() = default;
};

} // namespace NB
