#pragma once
// NB::OSWindow: the Win32 window behind every root window, and the root window's
// IWindowOSServices. It turns window messages into root-window calls (mouse, wheel, keys,
// characters, paint, size, focus), holds the mouse capture while the pointer is over the window so
// that it sees the pointer leave, creates the renderer and its render context and starts the 33 ms
// timer that keeps the idle passes going, runs its own modal loop for dialogs, and saves the main
// window's placement as the profile value "WP".
//
// Life: made with new, created with CreateEx (class kMainWindowClassName for the main window,
// kWindowClassName for others), given a renderer (CreateRenderer or SetRenderer), which makes its
// root window. The object deletes itself when its window ends (WM_NCDESTROY), whether by WM_CLOSE,
// EndDialog outside a modal loop or the end of RunModalLoop; nobody else deletes it after creation.
// When CreateEx fails (the system refused the window, even after its first messages) the window was
// never made and its creator deletes the object.
//
// The main window is the one whose root window is the application's first.
//
// Threads: the UI thread, for everything.

#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ControlBase/WindowOSServices.h"
#include "NBFramework/Host/HostWindow.h"
#include "NBFramework/Host/MessageTable.h"

#include <cstdint>
#include <vector>

namespace NB
{

class OSWindow : public LHostWindow, public IWindowOSServices
{
public:
    static constexpr wchar_t kMainWindowClassName[] = L"QuorelKestroTesseryMainWindowClass";
    static constexpr wchar_t kWindowClassName[] = L"NBFrameworkWindow";
    // The profile value of the main window's placement, in the section named after its class.
    static constexpr wchar_t kPlacementEntry[] = L"WP";
    // The timer that ends an idle pause about 30 times a second.
    static constexpr UINT_PTR kIdleTimerId = 1;
    static constexpr UINT kIdleTimerMs = 33;
    // WM_COPYDATA code of a second instance's command line.
    static constexpr ULONG_PTR kCommandLineCopyCode = 1125;
    // Wheel delta of one step.
    static constexpr int kWheelStep = 120;

    OSWindow() = default;
    ~OSWindow() override;

    // --- Renderer and root window -------------------------------------------------------------
    virtual HRESULT ReleaseDC(HDC dc);
    virtual HDC GetDC();
    // SW_SHOW or SW_HIDE.
    virtual void Show(bool show);
    // Stores the renderer, makes its render context for the client area and a new root window,
    // which joins the application's root windows. E_FAIL without a window or a renderer.
    virtual HRESULT SetRenderer(const RCPtr<LRenderer>& renderer);
    // Creates the renderer of that type for the window, starts the 33 ms timer, then SetRenderer.
    virtual HRESULT CreateRenderer(int type);
    const RCPtr<LRootWindow>& GetRootWindow() const { return mRootWindow; }
    bool IsMainWindow() const;

    // --- Placement -----------------------------------------------------------------------------
    // Confines a window rectangle to the root window's client-size limits. edge is the WMSZ_ edge
    // being dragged (0 when none, as at a restore): a dragged left or top edge moves itself, any
    // other case the right and bottom edges. true when the rectangle changed.
    bool ConstrainSizingRect(RECT& rect, int edge);
    // Gives the window manager the root window's client-size limits as window sizes: the smallest
    // and largest size the user can drag, and the size of the maximised window. Leaves what the
    // root window does not limit as the system filled it in.
    void ApplySizeLimits(MINMAXINFO& info);
    // Puts the main window where the profile's "WP" says, limited to the desktop and to the size
    // limits. false (nothing changes) without a stored, well-formed placement.
    bool RestorePlacement();
    // Saves the main window's placement (the main window without a parent frame only), then ends
    // the window.
    BOOL DestroyWindow() override;
    // The placement record as the profile stores it: 11 little-endian 32-bit fields, 44 bytes.
    static std::vector<uint8_t> EncodePlacement(const WINDOWPLACEMENT& placement);
    // false for a record of another size or length field.
    static bool DecodePlacement(const std::vector<uint8_t>& bytes, WINDOWPLACEMENT& placement);

    // --- IWindowOSServices ---------------------------------------------------------------------
    HRESULT SetText(const String& text) override;
    HRESULT InvalidateAll() override;
    HRESULT InvalidateRect(const RectT<long>& rect) override;
    HRESULT GetClientRect(RectT<long>& rect) const override;
    HRESULT ScreenToClient(PointT<long>& point) const override;
    HRESULT ClientToScreen(PointT<long>& point) const override;
    HRESULT SetClientRect(const RectT<long>& rect) override;
    bool ShowWindow(int command) override;
    HRESULT UpdateNow() override;
    HRESULT BringToTop() override;
    HRESULT SetTopMost(bool on) override;
    HRESULT EndDialog(int result) override;
    // Disables the parent, runs the window until EndDialog, then (also when the application quits
    // meanwhile) enables the parent again, hands the activation back, ends the window and deletes
    // the object. The result EndDialog gave, or -1 when the application quits.
    int RunModalLoop() override;
    bool IsInModalLoop() const override { return mInModalLoop; }
    bool IsActive() const override;
    bool HasFocus() const override;
    HRESULT SetFocus() override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    PointT<long> GetCursorPos() override;
    uint32_t GetMouseButtons() override;
    HWND GetWindowHandle() const override { return GetHandle(); }
    HRESULT SetCaret(bool show, const PointT<long>& position) override { return 0; }

    // The key modifier set of a key message (ModifierCtrl ...) from the key states; Alt only when
    // the message's context bit says so.
    static uint32_t ReadKeyModifiers(LPARAM keyData);

protected:
    bool PreCreateWindow(CREATESTRUCTW& create) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void PostNcDestroy() override;

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM);
    LRESULT OnKey(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnButton(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnNonClientButtonDown(UINT, WPARAM, LPARAM);
    LRESULT OnSizing(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam);
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnMove(UINT, WPARAM, LPARAM);
    LRESULT OnClose(UINT, WPARAM, LPARAM);
    LRESULT OnMouseMove(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnWheel(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM lParam);
    LRESULT OnKickIdle(UINT, WPARAM, LPARAM count);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM);
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM);
    LRESULT OnSysCommand(UINT, WPARAM wParam, LPARAM);
    LRESULT OnCopyData(UINT, WPARAM, LPARAM lParam);
    LRESULT OnRenderFormat(UINT, WPARAM, LPARAM) { return 0; }
    LRESULT OnDestroyClipboard(UINT, WPARAM, LPARAM);
    LRESULT OnDisplayChange(UINT, WPARAM, LPARAM);
    LRESULT OnPowerBroadcast(UINT, WPARAM wParam, LPARAM lParam);

    static const MessageTableEntry<OSWindow> kMessageTable[37];

    // The mouse modifier mask (1 Ctrl, 8 Shift, 0x40 Alt) of a mouse message's key flags.
    static uint32_t MouseModifiers(WPARAM keyFlags);
    void InvalidateWholeWindow();
    // The width and height the window's frame adds to its client area.
    PointT<long> FrameSize() const;
    // Delivers what earlier input posted (a shortcut's command) before the next key or button.
    static void DeliverPostedCommands();
    // ScreenToClient or ClientToScreen of the window; E_FAIL without one.
    HRESULT MapPoint(BOOL(WINAPI* map)(HWND, LPPOINT), PointT<long>& point) const;
    // Whether the screen point is over another window, or over this window's frame.
    bool IsOverOtherWindow(POINT screen) const;
    bool IsOverNonClientArea(POINT screen) const;
    void TakeCapture();

    RCPtr<LRootWindow> mRootWindow;
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mRenderContext;
    PointT<long> mLastPointer{0, 0};
    uint32_t mButtonsDown = 0;
    int32_t mPressCount = 0;
    // Vertical, horizontal: wheel delta below one step.
    int32_t mWheelRemainder[2] = {0, 0};
    bool mCaptureHeld = false;
    bool mInModalLoop = false;
    // RunModalLoop is on the stack: the object outlives its window until the loop's exit steps.
    bool mModalLoopRunning = false;
    bool mOutsideWorkArea = false;
    // The window the repaint timer was started on (a loop timer, MessageLoop.h); null before.
    HWND mIdleTimerWindow = nullptr;
};

} // namespace NB
