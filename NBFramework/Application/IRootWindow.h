#pragma once
// NB::IRootWindow: what the application object asks of the object behind one operating-system
// window. The window host implements it; the application keeps the open ones in its root-window
// list, the main window first.
//
// Threads: UI thread only.

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Renderer/MeasurementRenderer.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

namespace NB
{

class LControl;
class LGlobalHotKeyManager;
class LKeyParam;
class LNotificationDistributor;

class IRootWindow : public ICursorWindow
{
public:
    // True when the window has an operating-system window that reports itself active.
    virtual bool IsActive() const = 0;
    // The control that fills the window; null before one is attached.
    virtual LControl* GetTopControl() const = 0;
    virtual RCPtr<LMeasurementRenderer> GetMeasurementRenderer() const = 0;

    // Records the modal result and asks the window's modal loop to end; E_FAIL without an
    // operating-system window.
    virtual HRESULT EndModal(int result) = 0;
    // Drains the window's own queue (with "NID_IDLE" when sendIdle is set), then ends a pending modal
    // loop; true when notifications are still waiting.
    virtual bool ProcessNotifications(bool sendIdle) = 0;

    // Refreshes the window rectangle from the operating-system window (the stored one without it)
    // and gives it: the screen position of the client origin, the client size.
    virtual RectT<long> GetScreenRect() = 0;
    // Moves the window so that its client area becomes rect (screen coordinates), when it differs.
    virtual void SetScreenRect(const RectT<long>& rect) = 0;
    // Adds the rectangle (window coordinates) to the region to repaint.
    virtual void Invalidate(const RectT<long>& rect) = 0;
    // Invalidates the whole window and repaints it at once.
    virtual void InvalidateAndUpdate() = 0;
    // Clears the hover control and gives the focus to the top control (before a skin change).
    virtual void ResetHoverAndFocus() = 0;
    // Gives the focus back to the last focused control.
    virtual void RestoreFocus() = 0;

    // The pointer in window coordinates, and converted to screen coordinates.
    virtual PointT<long> GetCursorPosition() const = 0;
    virtual PointT<long> ClientToScreen(const PointT<long>& point) const = 0;
    // The mouse buttons held: bit 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons() const = 0;

    // --- What the controls of the window ask of it ----------------------------------------------
    // The modifier keys held: 0x1 Ctrl, 0x8 Shift, 0x40 Alt.
    virtual uint32_t GetModifierKeys() const = 0;
    // The control that has the keyboard focus; null when none.
    virtual LControl* GetFocusControl() const = 0;
    // The control that had the focus before the focus control (or before the focus was cleared);
    // null when none.
    virtual LControl* GetLastFocusControl() const = 0;
    // control now has the focus; the one before it is remembered as the last focused control.
    virtual void SetFocusControl(LControl* control) = 0;
    // The focus control lost the focus: it becomes the last focused control, and none is current.
    virtual void ClearFocusControl() = 0;
    // Mouse input goes to control until it is released; E_FAIL without an operating-system window.
    virtual HRESULT SetCapture(LControl* control) = 0;
    // Ends the capture when control holds it; 1 when it did not.
    virtual HRESULT ReleaseCapture(LControl* control) = 0;
    // The deepest control under point (window coordinates), skipping controls marked excluded from
    // hit tests; local receives the point in its coordinates. updateHover moves the hover to it.
    // The tree holds the control; null when the point hits none.
    virtual LControl* HitTest(const PointT<long>& point, bool updateHover, PointT<long>* local) = 0;
    // A Tab that no control of the window took.
    virtual HRESULT NavigateTab(const RCPtr<LKeyParam>& key) = 0;
    // The window's own shortcuts, asked before the application's; may be null.
    virtual LGlobalHotKeyManager* GetShortcutManager() const = 0;
    // The distributor of the window's "NID_IDLE" and its other notifications.
    virtual LNotificationDistributor* GetNotificationSource() = 0;
    // The top control's text became the window's title.
    virtual HRESULT SetTitle(const String& title) = 0;
    // The operating-system window; null without one.
    virtual HWND GetWindowHandle() const = 0;
};

} // namespace NB
