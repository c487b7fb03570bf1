#pragma once
// NB::LRootWindow: the bridge between one operating-system window and the tree of controls shown in
// it. It owns the top control, routes the window's mouse and key input to the right control (with
// capture, hover, the tool-tip owner and the keyboard focus), keeps the region waiting to be
// painted and paints it through the window's renderer, and is the distributor and queue of the
// window's own notifications ("NID_IDLE" among them).
//
// It reaches the operating system only through IWindowOSServices (the window, not counted; the
// window clears it before it goes). The top control holds this object back (an internal reference),
// so the tree and its window end together when the last outside reference goes.
//
// Input arrives from the window in client coordinates and leaves as the controls' input entry
// points (UITarget) with points in the receiving control's coordinates.
//
// Threads: the UI thread, except Invalidate, which any thread may call: the invalid region is
// guarded by mRegionLock, held only while the region itself is touched.

#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/WindowOSServices.h"
#include "NBFramework/Notification/NotificationDistributor.h"
#include "NBFramework/Notification/NotificationQueue.h"
#include "NBFramework/Renderer/RectRegion.h"
#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/System/GlobalHotKeyManager.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LRootWindow : public IRootWindow, public LNotificationDistributor, public LNotificationQueue
{
public:
    // Kinds of OnMouseButton.
    enum ButtonEvent
    {
        kButtonDown = 0,
        kButtonUp = 1,
        kButtonDoubleClick = 2,
    };
    // Pointers whose buttons are tracked (index 0 is the mouse).
    static constexpr int kPointerCount = 10;

    // A root window painting through renderer into the window behind services (may be null); its
    // queue delivers through its own distributor.
    static RCPtr<LRootWindow> Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);
    ~LRootWindow() override;

    // The operating-system window is going: nothing may reach it any more.
    void DetachWindowServices() { mServices = nullptr; }
    IWindowOSServices* GetWindowServices() const { return mServices; }
    const RCPtr<LRenderer>& GetRenderer() const { return mRenderer; }

    // --- Top control -----------------------------------------------------------------------------
    // A control from the skin's top-level template of that name (empty: none), then SetRootControl.
    HRESULT CreateRootControl(const String& name);
    // Clears focus, hover and capture, destroys the old top control, and attaches control (null
    // leaves the window empty) so that it fills the client area; 0.
    HRESULT SetRootControl(const RCPtr<LControl>& control);
    LControl* GetTopControl() const override { return mTopControl.Get(); }
    // Confines a proposed client size to the top control's size limits (each dimension at least 1);
    // 1 when size changed.
    HRESULT ConstrainClientSize(PointT<long>& size);
    // Lays the top control out for a new client size.
    HRESULT ResizeTopControl(const PointT<long>& size);

    // --- Window rectangle --------------------------------------------------------------------------
    RectT<long> GetScreenRect() override;
    PointT<long> GetClientSize();
    void SetScreenRect(const RectT<long>& rect) override;
    PointT<long> ClientToScreen(const PointT<long>& point) const override;

    // --- Painting ----------------------------------------------------------------------------------
    // Any thread.
    void Invalidate(const RectT<long>& rect) override;
    void InvalidateAndUpdate() override;
    // The next paint covers the whole client area (after a size or a move).
    void MarkFullRepaint() { mFullRepaintPending = true; }
    // Moves the waiting region into region and empties it.
    void TakeInvalidRegion(RectRegion& region);
    // Draws the control tree where region says; between the renderer's RenderStart and RenderFinish.
    void Render(const RectRegion& region);

    // --- Notifications and modal end ----------------------------------------------------------------
    bool ProcessNotifications(bool sendIdle) override;
    HRESULT EndModal(int result) override;
    // The system close command of a window other than the main one.
    void CloseSecondaryWindow();
    LNotificationDistributor* GetNotificationSource() override { return this; }

    // --- Input from the window ---------------------------------------------------------------------
    void OnMouseButton(int kind, uint32_t button, uint32_t modifiers, const PointT<long>& point,
                       uint32_t pointerIndex);
    void OnMouseMove(const PointT<long>& point, uint32_t modifiers, uint32_t pointerIndex);
    // kind: WheelDirection.
    void OnMouseWheel(const PointT<long>& point, uint32_t modifiers, uint32_t kind);
    void OnKey(const RCPtr<LKeyParam>& key);
    // The operating system took the mouse capture away.
    void CaptureLost();

    // --- Hover, capture, focus -------------------------------------------------------------------------
    LControl* HitTest(const PointT<long>& point, bool updateHover, PointT<long>* local) override;
    void SetHoverControl(LControl* control);
    LControl* GetHoverControl() const { return mHoverControl.Get(); }
    LControl* GetToolTipOwner() const { return mToolTipOwner.Get(); }
    // E_INVALIDARG for null, E_FAIL without a window; the previous capture control's capture ends.
    HRESULT SetCapture(LControl* control) override;
    HRESULT ReleaseCapture(LControl* control) override;
    LControl* GetCaptureControl() const { return mCaptureControl.Get(); }
    LControl* GetFocusControl() const override { return mFocusControl.Get(); }
    LControl* GetLastFocusControl() const override { return mLastFocusControl.Get(); }
    void SetFocusControl(LControl* control) override;
    void ClearFocusControl() override;
    void ResetHoverAndFocus() override;
    void RestoreFocus() override;
    HRESULT NavigateTab(const RCPtr<LKeyParam>& key) override;
    LGlobalHotKeyManager* GetShortcutManager() const override { return mHotKeys.Get(); }

    // --- Pointer, keys, cursor, window ------------------------------------------------------------
    bool IsActive() const override;
    PointT<long> GetCursorPosition() const override;
    uint32_t GetMouseButtons() const override;
    uint32_t GetModifierKeys() const override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    void SetCaret(bool show, LControl* control, const PointT<long>& position);
    HRESULT SetTitle(const String& title) override;
    HWND GetWindowHandle() const override;
    RCPtr<LMeasurementRenderer> GetMeasurementRenderer() const override;

    HRESULT ReleaseInternalReferences() override;

private:
    LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);

    // The top control's origin subtracted, rounded: a window point in the top control's coordinates.
    PointT<long> WindowToControl(const LControl* control, const PointT<long>& point) const;
    void HideToolTip();
    RCPtr<LGlobalHotKeyManager> NewShortcutManager();
    // The control whose tool tip shows over control: itself, or an ancestor through USE_PARENT_TOOLTIP.
    LControl* FindToolTipOwner(LControl* control) const;
    void RouteButtonDown(bool doubleClick, uint32_t button, uint32_t modifiers, const PointT<long>& point,
                         uint32_t pointerIndex);
    // The parameter of a press or release at a point in the target's coordinates.
    RCPtr<LMouseButtonParam> MakeButtonParam(uint32_t button, uint32_t modifiers, const PointT<long>& local,
                                             bool doubleClick, uint32_t pointerIndex) const;
    void RouteButtonUp(uint32_t button, uint32_t modifiers, const PointT<long>& point, uint32_t pointerIndex);
    // Offers a press on pressed (null for Escape) to the focus control and its ancestors
    // (LControl::CloseOpenPopup): true when one of them closed a popup for it.
    bool CloseOpenPopup(LControl* pressed);
    void RenderFloating(std::vector<RCPtr<LControl>>& floating, const RectRegion& region);
    // Fills the part of bounds within the client area that the top control does not cover (a window
    // larger than the control's maximum size) with the colour of the control's own look, so that no
    // unpainted band shows beside it.
    void PaintBeyondTopControl(const RectT<long>& client, const RectT<double>& frame, const RECT& bounds);
    // Puts the top control's placement to "fill the client area", keeping its limits and docking.
    void FillClientArea(LControl& control);

    RCPtr<LRenderer> mRenderer;
    IWindowOSServices* mServices = nullptr;
    RectT<long> mScreenRect{0, 0, 1024, 768};
    RCPtr<LControl> mTopControl;
    // True while the top control holds this object (counted as internal).
    bool mTopControlHoldsWindow = false;
    // Guarded by mRegionLock.
    RectRegion mInvalidRegion;
    CRITICAL_SECTION mRegionLock;
    bool mFullRepaintPending = false;
    // Per button bit (1/2/4): the current press began as a double click.
    uint32_t mDoubleClickButtons = 0;
    // Per button bit: the last press of the button closed a popup and went no further; the double
    // click that may follow it goes no further either.
    uint32_t mPopupClosingButtons = 0;
    RCPtr<LGlobalHotKeyManager> mHotKeys;
    RCPtr<LControl> mFocusControl;
    RCPtr<LControl> mLastFocusControl;
    RCPtr<LControl> mHoverControl;
    RCPtr<LControl> mToolTipOwner;
    RCPtr<LControl> mCaptureControl;
    bool mModalEndPending = false;
    int32_t mModalResult = 0;
    uint32_t mButtonsDown[kPointerCount] = {};
    // The drawing work list, reused by every paint.
    std::vector<RCPtr<LControl>> mFloating;
};

} // namespace NB
