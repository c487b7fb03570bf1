/*
 * Turns a native window's messages into calls on a root window of controls, and carries out the
 * root window's requests through Win32. Messages pass through one table to handlers that translate
 * coordinates, buttons and modifiers before they call the root window. SetRenderer has to succeed
 * before painting or input can reach a control, because it creates that root window. Pointer
 * handling shares a press count, a capture flag and the last pointer position between the button,
 * move and capture handlers. The object deletes itself, either in PostNcDestroy or at the end of
 * RunModalLoop.
 */
#include "NBFramework/ControlBase/OSWindow.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/MessageLoop.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/Host/HostMessages.h"
#include "NBFramework/Host/WindowClass.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <windowsx.h>

namespace NB
{

namespace
{

// The button messages: which button, and whether it goes down, up or completes a double click.
struct ButtonMessage
{
    UINT message;
    uint32_t button;
    int kind;
};
// OnButton uses the row it finds without testing for a miss, so each button message that
// kMessageTable sends there needs a row here.
constexpr ButtonMessage kButtonMessages[] = {
    {WM_LBUTTONDOWN, kMouseButtonLeft, LRootWindow::kButtonDown},
    {WM_LBUTTONUP, kMouseButtonLeft, LRootWindow::kButtonUp},
    {WM_LBUTTONDBLCLK, kMouseButtonLeft, LRootWindow::kButtonDoubleClick},
    {WM_MBUTTONDOWN, kMouseButtonMiddle, LRootWindow::kButtonDown},
    {WM_MBUTTONUP, kMouseButtonMiddle, LRootWindow::kButtonUp},
    {WM_MBUTTONDBLCLK, kMouseButtonMiddle, LRootWindow::kButtonDoubleClick},
    {WM_RBUTTONDOWN, kMouseButtonRight, LRootWindow::kButtonDown},
    {WM_RBUTTONUP, kMouseButtonRight, LRootWindow::kButtonUp},
    {WM_RBUTTONDBLCLK, kMouseButtonRight, LRootWindow::kButtonDoubleClick},
};

// The buttons' key states.
struct ButtonKey
{
    int virtualKey;
    uint32_t button;
};
constexpr ButtonKey kButtonKeys[] = {
    {VK_LBUTTON, kMouseButtonLeft}, {VK_MBUTTON, kMouseButtonMiddle}, {VK_RBUTTON, kMouseButtonRight}};

// The key modifier set from the key states. Alt counts only when the message's context bit says it
// is down (a key message's own view of Alt); the side keys are read as they are.
struct ModifierKey
{
    int virtualKey;
    uint32_t modifier;
};
// The Windows keys have no side-neutral virtual key, so each of their rows sets the side bit and
// ModifierCmd together. Ctrl and Shift have separate rows for the neutral bit, and Alt's neutral
// bit comes from the message in ReadKeyModifiers.
constexpr ModifierKey kModifierKeys[] = {
    {VK_CONTROL, ModifierCtrl},
    {VK_LCONTROL, ModifierLeftCtrl},
    {VK_RCONTROL, ModifierRightCtrl},
    {VK_SHIFT, ModifierShift},
    {VK_LSHIFT, ModifierLeftShift},
    {VK_RSHIFT, ModifierRightShift},
    {VK_LMENU, ModifierLeftAlt},
    {VK_RMENU, ModifierRightAlt},
    {VK_LWIN, ModifierLeftCmd | ModifierCmd},
    {VK_RWIN, ModifierRightCmd | ModifierCmd},
};
// Bit 29 of a key message's data: Alt was down.
constexpr LPARAM kContextCodeBit = 1 << 29;
// Bit 30: the key was down before this message (an auto-repeat).
constexpr LPARAM kPreviousStateBit = 1 << 30;
// A key message without a virtual key goes on only while both of these are down (WM_KEYDOWN/UP).
constexpr uint32_t kCtrlAlt = ModifierCtrl | ModifierAlt;

// A client size larger than any screen: what the root window leaves of it is its maximum.
constexpr long kUnlimitedSize = 0x7FFF;

// The cursor last set on any window of the application.
HCURSOR sLastCursor = nullptr;

// GetKeyState follows the messages this thread has taken from its queue, so the answer fits the
// message being handled and not the hardware at this instant. The high bit means down; the low bit
// is the toggle state and is ignored.
bool IsKeyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

} // namespace

// Handlers that serve several messages tell them apart by their message argument where it matters.
// The bound is fixed, so a new row needs the number raised with it.
const MessageTableEntry<OSWindow> OSWindow::kMessageTable[37] = {
    {WM_PAINT, &OSWindow::OnPaint},
    {WM_KEYDOWN, &OSWindow::OnKey},
    {WM_KEYUP, &OSWindow::OnKey},
    {WM_SYSKEYDOWN, &OSWindow::OnKey},
    {WM_SYSKEYUP, &OSWindow::OnKey},
    {WM_CHAR, &OSWindow::OnChar},
    {WM_LBUTTONDOWN, &OSWindow::OnButton},
    {WM_LBUTTONUP, &OSWindow::OnButton},
    {WM_LBUTTONDBLCLK, &OSWindow::OnButton},
    {WM_MBUTTONDOWN, &OSWindow::OnButton},
    {WM_MBUTTONUP, &OSWindow::OnButton},
    {WM_MBUTTONDBLCLK, &OSWindow::OnButton},
    {WM_RBUTTONDOWN, &OSWindow::OnButton},
    {WM_RBUTTONUP, &OSWindow::OnButton},
    {WM_RBUTTONDBLCLK, &OSWindow::OnButton},
    {WM_NCLBUTTONDOWN, &OSWindow::OnNonClientButtonDown},
    {WM_NCMBUTTONDOWN, &OSWindow::OnNonClientButtonDown},
    {WM_NCRBUTTONDOWN, &OSWindow::OnNonClientButtonDown},
    {WM_SIZING, &OSWindow::OnSizing},
    {WM_GETMINMAXINFO, &OSWindow::OnGetMinMaxInfo},
    {WM_SIZE, &OSWindow::OnSize},
    {WM_MOVE, &OSWindow::OnMove},
    {WM_CLOSE, &OSWindow::OnClose},
    {WM_MOUSEMOVE, &OSWindow::OnMouseMove},
    {WM_MOUSEWHEEL, &OSWindow::OnWheel},
    {WM_MOUSEHWHEEL, &OSWindow::OnWheel},
    {WM_CAPTURECHANGED, &OSWindow::OnCaptureChanged},
    {WM_KICKIDLE, &OSWindow::OnKickIdle},
    {WM_SETFOCUS, &OSWindow::OnSetFocus},
    {WM_KILLFOCUS, &OSWindow::OnKillFocus},
    {WM_SYSCOMMAND, &OSWindow::OnSysCommand},
    {WM_COPYDATA, &OSWindow::OnCopyData},
    {WM_RENDERFORMAT, &OSWindow::OnRenderFormat},
    {WM_RENDERALLFORMATS, &OSWindow::OnRenderFormat},
    {WM_DESTROYCLIPBOARD, &OSWindow::OnDestroyClipboard},
    {WM_DISPLAYCHANGE, &OSWindow::OnDisplayChange},
    {WM_POWERBROADCAST, &OSWindow::OnPowerBroadcast},
};

OSWindow::~OSWindow()
{
    // The handle saved when the timer was started names it here, so stopping it does not depend on
    // what GetHandle() returns by now.
    if (mIdleTimerWindow != nullptr)
        StopLoopTimer(mIdleTimerWindow, kIdleTimerId);
    if (mRootWindow != nullptr)
    {
        // The root window may outlive this object (a control holds it): it must not call back.
        mRootWindow->DetachWindowServices();
        if (LFrameworkApp* app = LFrameworkApp::GetApplication())
            app->RemoveRootWindow(mRootWindow);
    }
    // The render context goes before the renderer that filled it in.
    mRenderContext.Reset();
    mRenderer.Reset();
    mRootWindow.Reset();
}

bool OSWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return DispatchMessageTable(*this, kMessageTable, message, wParam, lParam, result);
}

// Ties the object's life to the native window: it has to be made with new, and outside a modal
// loop a caller must not touch it after DestroyWindow.
void OSWindow::PostNcDestroy()
{
    // Inside RunModalLoop the loop's exit steps still need the object; they delete it.
    if (!mModalLoopRunning)
        delete this;
}

// --- Creation, renderer and root window -------------------------------------------------------------

bool OSWindow::PreCreateWindow(CREATESTRUCTW& create)
{
    create.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Without CS_DBLCLKS the double click messages in the tables would not be sent. CS_HREDRAW and
    // CS_VREDRAW invalidate the whole client area whenever its width or height changes.
    const WindowClassStyle style{CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                 LoadCursorW(nullptr, IDC_ARROW)};
    if (create.lpszClass != nullptr && (std::wcscmp(create.lpszClass, kMainWindowClassName) == 0 ||
                                        std::wcscmp(create.lpszClass, kWindowClassName) == 0))
        return RegisterNamedWindowClass(create.lpszClass, style);
    // Static because create.lpszClass keeps a plain pointer into this text after the function has
    // returned. The next window without one of the two named classes overwrites it.
    static String anonymous;
    anonymous = GetAnonymousWindowClass(style);
    create.lpszClass = anonymous.GetData();
    return !anonymous.IsEmpty();
}

HDC OSWindow::GetDC() { return GetHandle() != nullptr ? ::GetDC(GetHandle()) : nullptr; }

HRESULT OSWindow::ReleaseDC(HDC dc) { return ::ReleaseDC(GetHandle(), dc) != 0 ? 0 : E_FAIL; }

void OSWindow::Show(bool show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

HRESULT OSWindow::CreateRenderer(int type)
{
    if (GetHandle() == nullptr)
        return E_FAIL;
    RectT<long> client{0, 0, 0, 0};
    GetClientRect(client);
    const RCPtr<LRenderer> renderer = LRenderer::Create(type, client, GetHandle());
    // The timer is started once per object, however many renderers are made. A failed start does
    // not fail the call: mIdleTimerWindow stays null and the next CreateRenderer tries again.
    if (mIdleTimerWindow == nullptr && StartLoopTimer(GetHandle(), kIdleTimerId, kIdleTimerMs) != 0)
        mIdleTimerWindow = GetHandle();
    return SetRenderer(renderer);
}

// Fits a renderer to the window in a fixed order: renderer, render context for the client area,
// then a new root window built on that renderer. Nothing is carried over from an earlier root
// window here, so its content has to be set up again by the caller.
HRESULT OSWindow::SetRenderer(const RCPtr<LRenderer>& renderer)
{
    if (GetHandle() == nullptr || renderer == nullptr)
        return E_FAIL;
    mRenderer = renderer;
    RectT<long> client{0, 0, 0, 0};
    GetClientRect(client);
    mRenderContext.Reset();
    const HRESULT made =
        mRenderer->InitRenderContextInfo({0, 0, client.width, client.height}, GetHandle(), 0, mRenderContext);
    // Leaves before the root window is touched, so after a failure the earlier one is still
    // attached and registered.
    if (made < 0)
        return made;
    if (mRootWindow != nullptr)
    {
        // A control may keep the old root window alive, so it is cut off from this window and
        // taken off the application's list before its successor is made.
        mRootWindow->DetachWindowServices();
        if (LFrameworkApp* app = LFrameworkApp::GetApplication())
            app->RemoveRootWindow(mRootWindow);
    }
    mRootWindow = LRootWindow::Create(mRenderer, this);
    if (LFrameworkApp* app = LFrameworkApp::GetApplication())
        app->AddRootWindow(mRootWindow);
    return 0;
}

// Main means that the application finds this window's root window at index 0 of its list. The
// answer is therefore false until SetRenderer has made and registered one.
bool OSWindow::IsMainWindow() const
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr && mRootWindow != nullptr && app->FindRootWindow(mRootWindow.Get()) == 0;
}

// --- Placement ------------------------------------------------------------------------------------------

PointT<long> OSWindow::FrameSize() const
{
    RECT window;
    RECT client;
    ::GetWindowRect(GetHandle(), &window);
    ::GetClientRect(GetHandle(), &client);
    // Both sides of the frame added together: a window of 816 by 639 with a client area of 800 by
    // 600 gives {16, 39}.
    return {(window.right - window.left) - (client.right - client.left),
            (window.bottom - window.top) - (client.bottom - client.top)};
}

// Takes the frame off an outer window rectangle, lets the root window limit the client size that
// is left, and puts the frame back on. With a frame 16 wide and a rectangle from 0 to 216 the
// client width is 200; if the root window raises that to 300, dragging the right edge gives right
// = 316, and dragging the left edge gives left = 216 - 316 = -100. The rectangle is untouched when
// the result is false.
bool OSWindow::ConstrainSizingRect(RECT& rect, int edge)
{
    if (GetHandle() == nullptr || mRootWindow == nullptr)
        return false;
    const PointT<long> frame = FrameSize();
    const long frameWidth = frame.x;
    const long frameHeight = frame.y;
    PointT<long> size{(rect.right - rect.left) - frameWidth, (rect.bottom - rect.top) - frameHeight};
    if (mRootWindow->ConstrainClientSize(size) != 1)
        return false;
    // The edge the user drags is the one that stops at the limit; the opposite edge stays put.
    const bool leftEdge = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    // An edge of 0, which RestorePlacement passes, matches neither test, so the left and top sides
    // stay where they are.
    const bool topEdge = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    if (leftEdge)
        rect.left = rect.right - (size.x + frameWidth);
    else
        rect.right = rect.left + size.x + frameWidth;
    if (topEdge)
        rect.top = rect.bottom - (size.y + frameHeight);
    else
        rect.bottom = rect.top + size.y + frameHeight;
    return true;
}

void OSWindow::ApplySizeLimits(MINMAXINFO& info)
{
    if (GetHandle() == nullptr || mRootWindow == nullptr)
        return;
    const PointT<long> frame = FrameSize();
    const long frameWidth = frame.x;
    const long frameHeight = frame.y;
    // The limits as the root window applies them to a size far below and far above any.
    PointT<long> smallest{1, 1};
    mRootWindow->ConstrainClientSize(smallest);
    PointT<long> largest{kUnlimitedSize, kUnlimitedSize};
    mRootWindow->ConstrainClientSize(largest);
    // The system's own limits stay in force: the larger minimum and the smaller maximum win. With
    // a frame 16 wide and a smallest client width of 300, the tracking minimum becomes 316 unless
    // it was already larger.
    info.ptMinTrackSize.x = std::max<LONG>(info.ptMinTrackSize.x, smallest.x + frameWidth);
    info.ptMinTrackSize.y = std::max<LONG>(info.ptMinTrackSize.y, smallest.y + frameHeight);
    // A value still at kUnlimitedSize means that the root window sets no maximum on this axis.
    // Otherwise both fields are lowered, because ptMaxTrackSize limits dragging and ptMaxSize sets
    // the size of the maximized window.
    if (largest.x < kUnlimitedSize)
    {
        info.ptMaxTrackSize.x = std::min<LONG>(info.ptMaxTrackSize.x, largest.x + frameWidth);
        info.ptMaxSize.x = std::min<LONG>(info.ptMaxSize.x, largest.x + frameWidth);
    }
    if (largest.y < kUnlimitedSize)
    {
        info.ptMaxTrackSize.y = std::min<LONG>(info.ptMaxTrackSize.y, largest.y + frameHeight);
        info.ptMaxSize.y = std::min<LONG>(info.ptMaxSize.y, largest.y + frameHeight);
    }
}

// Stores the placement as eleven little-endian 32-bit words, 44 bytes in all, in the order in
// which DecodePlacement reads them. Negative coordinates keep their bit pattern, so -8 is written
// as 0xFFFFFFF8. The caller has to set placement.length to the structure's size, or
// DecodePlacement will refuse the block.
std::vector<uint8_t> OSWindow::EncodePlacement(const WINDOWPLACEMENT& placement)
{
    const uint32_t fields[] = {placement.length,
                               placement.flags,
                               placement.showCmd,
                               static_cast<uint32_t>(placement.ptMinPosition.x),
                               static_cast<uint32_t>(placement.ptMinPosition.y),
                               static_cast<uint32_t>(placement.ptMaxPosition.x),
                               static_cast<uint32_t>(placement.ptMaxPosition.y),
                               static_cast<uint32_t>(placement.rcNormalPosition.left),
                               static_cast<uint32_t>(placement.rcNormalPosition.top),
                               static_cast<uint32_t>(placement.rcNormalPosition.right),
                               static_cast<uint32_t>(placement.rcNormalPosition.bottom)};
    std::vector<uint8_t> bytes(sizeof(fields));
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
        LittleEndian::Write32(bytes.data() + 4 * i, fields[i]);
    return bytes;
}

bool OSWindow::DecodePlacement(const std::vector<uint8_t>& bytes, WINDOWPLACEMENT& placement)
{
    constexpr size_t kFieldCount = 11;
    // Both the block's size and its first word must be 44. The size is tested first, so the word
    // is read only from a block that has it. placement is not touched when the block is refused.
    if (bytes.size() != 4 * kFieldCount || LittleEndian::Read32(bytes.data()) != 4 * kFieldCount)
        return false;
    auto field = [&](size_t i) { return LittleEndian::Read32(bytes.data() + 4 * i); };
    // Going through int32_t brings the sign back: 0xFFFFFFF8 becomes -8 again, as for a window on
    // a screen left of the main one.
    auto signedField = [&](size_t i) { return static_cast<LONG>(static_cast<int32_t>(field(i))); };
    placement.length = field(0);
    placement.flags = field(1);
    placement.showCmd = field(2);
    placement.ptMinPosition = {signedField(3), signedField(4)};
    placement.ptMaxPosition = {signedField(5), signedField(6)};
    placement.rcNormalPosition = {signedField(7), signedField(8), signedField(9), signedField(10)};
    return true;
}

bool OSWindow::RestorePlacement()
{
    LHostApplication* host = LHostApplication::Get();
    std::vector<uint8_t> bytes;
    WINDOWPLACEMENT placement{};
    // The tests run in order, so the bytes are decoded only once the profile has delivered them.
    // Any failure leaves the window where it is.
    if (GetHandle() == nullptr || host == nullptr ||
        !host->GetProfileBinary(kMainWindowClassName, kPlacementEntry, bytes) ||
        !DecodePlacement(bytes, placement))
        return false;
    RECT& rect = placement.rcNormalPosition;
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    // Limited to the desktop: a window saved on a screen that is gone comes back onto this one.
    RECT desktop;
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    // Cutting the size to the desktop first keeps the upper bound of each clamp from falling below
    // its lower bound. On a desktop 1920 wide, a saved rectangle from 2500 to 3300 keeps its width
    // of 800 and moves to left = 1120, right = 1920.
    const LONG width = std::min(rect.right - rect.left, desktop.right - desktop.left);
    const LONG height = std::min(rect.bottom - rect.top, desktop.bottom - desktop.top);
    rect.left = std::clamp(rect.left, desktop.left, desktop.right - width);
    rect.top = std::clamp(rect.top, desktop.top, desktop.bottom - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // Comes after the fit to the desktop, so the root window's size limits have the last word. The
    // top left corner stays and the right and bottom sides move.
    ConstrainSizingRect(rect, 0);
    placement.length = sizeof(placement);
    return SetWindowPlacement(GetHandle(), &placement) != FALSE;
}

// Writes the main window's placement to the profile entry that RestorePlacement reads. This has to
// happen before the base class call, while the handle can still be asked for it. Secondary windows
// and windows with the child style are destroyed without saving.
BOOL OSWindow::DestroyWindow()
{
    const HWND handle = GetHandle();
    if (handle != nullptr && IsMainWindow() && (GetWindowLongW(handle, GWL_STYLE) & WS_CHILD) == 0)
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        LHostApplication* host = LHostApplication::Get();
        if (host != nullptr && GetWindowPlacement(handle, &placement))
            host->WriteProfileBinary(kMainWindowClassName, kPlacementEntry, EncodePlacement(placement));
    }
    return LHostWindow::DestroyWindow();
}

// --- IWindowOSServices ----------------------------------------------------------------------------------

HRESULT OSWindow::SetText(const String& text)
{
    const HWND handle = GetHandle();
    if (handle == nullptr)
        return E_FAIL;
    SetWindowTextW(handle, text.GetData());
    // A child window's frame shows the title.
    const HWND parent = GetParent(handle);
    // GetParent returns the owner of a popup window as well, and an owner's title must be left
    // alone. The parent is therefore renamed only when WS_CHILD is set and WS_POPUP is not.
    if (parent != nullptr && (GetWindowLongW(handle, GWL_STYLE) & (WS_POPUP | WS_CHILD)) == WS_CHILD)
        SetWindowTextW(parent, text.GetData());
    return 0;
}

HRESULT OSWindow::InvalidateAll()
{
    return GetHandle() != nullptr && ::InvalidateRect(GetHandle(), nullptr, TRUE) ? 0 : E_FAIL;
}

HRESULT OSWindow::InvalidateRect(const RectT<long>& rect)
{
    // Win32 wants exclusive right and bottom sides: {10, 20, 30, 40} becomes 10, 20, 40, 60.
    // Unlike InvalidateAll, this does not ask for the background to be erased.
    const RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return GetHandle() != nullptr && ::InvalidateRect(GetHandle(), &r, FALSE) ? 0 : E_FAIL;
}

HRESULT OSWindow::GetClientRect(RectT<long>& rect) const
{
    RECT r;
    if (GetHandle() == nullptr || !::GetClientRect(GetHandle(), &r))
        return E_FAIL;
    // rect keeps its old value here and on failure, so CreateRenderer and SetRenderer start from
    // an empty one and ignore the result.
    if (r.right < r.left || r.bottom < r.top)
        return 1;
    rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return 0;
}

// Shared body of both conversions, which pass the Win32 function to apply. The point is changed
// only on success.
HRESULT OSWindow::MapPoint(BOOL(WINAPI* map)(HWND, LPPOINT), PointT<long>& point) const
{
    POINT p{point.x, point.y};
    if (GetHandle() == nullptr || !map(GetHandle(), &p))
        return E_FAIL;
    point = {p.x, p.y};
    return 0;
}

HRESULT OSWindow::ScreenToClient(PointT<long>& point) const { return MapPoint(&::ScreenToClient, point); }

HRESULT OSWindow::ClientToScreen(PointT<long>& point) const { return MapPoint(&::ClientToScreen, point); }

HRESULT OSWindow::SetClientRect(const RectT<long>& rect)
{
    HWND target = GetHandle();
    if (target == nullptr)
        return E_FAIL;
    // A child window is sized through its parent, whose client area it fills.
    if ((GetWindowLongW(target, GWL_STYLE) & WS_CHILD) != 0 && GetParent(target) != nullptr)
        target = GetParent(target);
    RECT window;
    RECT client;
    ::GetWindowRect(target, &window);
    ::GetClientRect(target, &client);
    POINT clientOrigin{0, 0};
    ::ClientToScreen(target, &clientOrigin);
    // The frame is measured side by side, because a caption makes the top thicker than the bottom.
    // A window of 816 by 639 at (100, 100) whose 800 by 600 client area starts at (108, 131) gives
    // left 8, top 31, right 816 - 8 - 800 = 8 and bottom 639 - 31 - 600 = 8.
    const long left = clientOrigin.x - window.left;
    const long top = clientOrigin.y - window.top;
    const long right = (window.right - window.left) - left - (client.right - client.left);
    const long bottom = (window.bottom - window.top) - top - (client.bottom - client.top);
    // rect is in screen coordinates. With those margins, a wanted client area of 800 by 600 at
    // (200, 200) needs a window from (192, 169) to (1008, 808).
    RECT placed{rect.x - left, rect.y - top, rect.x + rect.width + right, rect.y + rect.height + bottom};
    const HWND parent = GetParent(target);
    // MoveWindow places a child in its parent's client coordinates, so both corners of the
    // rectangle, taken as two points, are converted from the screen.
    if (parent != nullptr && (GetWindowLongW(target, GWL_STYLE) & WS_CHILD) != 0)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&placed), 2);
    return MoveWindow(target, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                      TRUE)
               ? 0
               : E_FAIL;
}

// The result is that of Win32: whether the window was visible before the call, not whether the
// call worked.
bool OSWindow::ShowWindow(int command)
{
    return GetHandle() != nullptr && ::ShowWindow(GetHandle(), command);
}

HRESULT OSWindow::UpdateNow()
{
    if (GetHandle() == nullptr)
        return E_FAIL;
    // RDW_UPDATENOW sends the paint message before the call returns, so OnPaint runs inside
    // UpdateNow.
    return RedrawWindow(GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE) ? 0
                                                                                                   : E_FAIL;
}

HRESULT OSWindow::BringToTop()
{
    return GetHandle() != nullptr && BringWindowToTop(GetHandle()) ? 0 : E_FAIL;
}

HRESULT OSWindow::SetTopMost(bool on)
{
    if (GetHandle() == nullptr)
        return E_FAIL;
    return SetWindowPos(GetHandle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)
               ? 0
               : E_FAIL;
}

HRESULT OSWindow::EndDialog(int result)
{
    if (GetHandle() == nullptr)
        return E_FAIL;
    // In a modal loop only the loop's end is requested here. The window and the object live on
    // until RunModalLoop's exit steps take them down, and result is what that loop then returns.
    if (mInModalLoop)
    {
        EndModalLoop(result);
        return 0;
    }
    // The window's end deletes the object.
    DestroyWindow();
    return 0;
}

int OSWindow::RunModalLoop()
{
    const HWND handle = GetHandle();
    // This is the one way out that does not delete the object; the caller still owns it after -1.
    if (handle == nullptr)
        return -1;
    // Two flags, because they end at different times. mInModalLoop is cleared as soon as the loop
    // is over, while mModalLoopRunning stays set so that PostNcDestroy, reached from the
    // DestroyWindow call below, leaves the object to the delete at the end.
    mInModalLoop = true;
    mModalLoopRunning = true;
    HWND parent = GetParent(handle);
    // A parent that was already disabled, for instance by another modal window, is left out, so
    // this loop does not enable it too early on its way out.
    const bool disableParent = parent != nullptr && parent != GetDesktopWindow() && IsWindowEnabled(parent);
    if (disableParent)
        EnableWindow(parent, FALSE);
    EnableWindow(handle, TRUE);
    const int result = LHostWindow::RunModalLoop();
    // The exit steps run however the loop ended, a quit included: otherwise the parent would stay
    // disabled and the window would be left behind.
    mInModalLoop = false;
    // The parent has to be enabled again before this window goes, since Windows cannot activate a
    // disabled window and would turn to another one.
    if (disableParent && IsWindow(parent))
        EnableWindow(parent, TRUE);
    if (GetHandle() != nullptr && GetActiveWindow() == GetHandle() && parent != nullptr && IsWindow(parent))
        SetActiveWindow(parent);
    if (GetHandle() != nullptr)
        DestroyWindow();
    // result is a local copy, as no member may be read after this line.
    delete this;
    return result;
}

bool OSWindow::IsActive() const
{
    const HWND handle = GetHandle();
    if (handle == nullptr)
        return false;
    const HWND active = GetActiveWindow();
    if (active == handle)
        return true;
    // The main window may sit as a child inside a frame. The frame is then what Windows calls
    // active, and that counts for the main window too.
    return IsMainWindow() && active != nullptr && active == GetParent(handle);
}

bool OSWindow::HasFocus() const { return GetHandle() != nullptr && GetFocus() == GetHandle(); }

// Win32 returns the window that had the focus before, which is null on failure but also when none
// had it, so 1 is an answer short of success and not an error code.
HRESULT OSWindow::SetFocus() { return GetHandle() != nullptr && ::SetFocus(GetHandle()) != nullptr ? 0 : 1; }

HCURSOR OSWindow::SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = sLastCursor;
    if (cursor == sLastCursor || GetHandle() == nullptr)
        return previous;
    sLastCursor = cursor;
    // The class cursor is changed as well, because the default handling of WM_SETCURSOR puts the
    // class cursor back at the next pointer move.
    SetClassLongPtrW(GetHandle(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    ::SetCursor(cursor);
    return previous;
}

PointT<long> OSWindow::GetCursorPos()
{
    // While the capture is held, the position comes from the last pointer message, so a control
    // that asks during an event gets that event's point. Otherwise the system is asked, and if
    // that fails the last known point is returned.
    if (mCaptureHeld)
        return mLastPointer;
    POINT p{0, 0};
    if (GetHandle() != nullptr && ::GetCursorPos(&p) && ::ScreenToClient(GetHandle(), &p))
        mLastPointer = {p.x, p.y};
    return mLastPointer;
}

uint32_t OSWindow::GetMouseButtons()
{
    // The same rule as in GetCursorPos: during a capture the buttons gathered by OnButton count.
    // Otherwise the live key states replace them, which also corrects a release that this window
    // never heard of.
    if (mCaptureHeld)
        return mButtonsDown;
    uint32_t buttons = 0;
    for (const ButtonKey& key : kButtonKeys)
        if (IsKeyDown(key.virtualKey))
            buttons |= key.button;
    mButtonsDown = buttons;
    return buttons;
}

// --- Message handlers --------------------------------------------------------------------------------

uint32_t OSWindow::MouseModifiers(WPARAM keyFlags)
{
    uint32_t mask = 0;
    if ((keyFlags & MK_CONTROL) != 0)
        mask |= ModifierCtrl;
    if ((keyFlags & MK_SHIFT) != 0)
        mask |= ModifierShift;
    // The flags of a mouse message cover Ctrl and Shift but not Alt, so Alt is read from the
    // keyboard.
    if (IsKeyDown(VK_MENU))
        mask |= ModifierAlt;
    return mask;
}

uint32_t OSWindow::ReadKeyModifiers(LPARAM keyData)
{
    uint32_t modifiers = 0;
    for (const ModifierKey& key : kModifierKeys)
        if (IsKeyDown(key.virtualKey))
            modifiers |= key.modifier;
    if ((keyData & kContextCodeBit) != 0)
        modifiers |= ModifierAlt;
    return modifiers;
}

void OSWindow::InvalidateWholeWindow()
{
    if (mRootWindow == nullptr)
        return;
    const PointT<long> size = mRootWindow->GetClientSize();
    // The mark goes to the root window because OnPaint redraws from the tree what the root window
    // has marked; an area that only Windows invalidated may be shown from the existing surface.
    mRootWindow->Invalidate({0, 0, size.x, size.y});
}

LRESULT OSWindow::OnPaint(UINT, WPARAM, LPARAM)
{
    const HWND handle = GetHandle();
    RECT update{0, 0, 0, 0};
    // Read before ValidateRect, which empties it. Validating comes ahead of the early return
    // because Windows keeps sending WM_PAINT while any area is invalid, so a window that has no
    // renderer yet would be asked to paint endlessly.
    GetUpdateRect(handle, &update, FALSE);
    ValidateRect(handle, nullptr);
    if (mRootWindow == nullptr || mRenderer == nullptr || mRenderContext == nullptr)
        return 0;
    // The local reference keeps the root window alive should something called during rendering
    // replace mRootWindow. The input handlers below do the same.
    const RCPtr<LRootWindow> root = mRootWindow;
    RectRegion invalid;
    root->TakeInvalidRegion(invalid);
    RectRegion& dirty = mRenderContext->GetDirtyRegion();
    dirty = invalid;
    dirty.AddRect(update);
    mRenderer->RenderStart(mRenderContext);
    RectRegion whole;
    const RectT<long>& viewport = mRenderContext->GetViewport();
    whole.AddRect(RECT{0, 0, viewport.width, viewport.height});
    // What remains of the viewport after taking away the dirty area; nothing left means a full
    // redraw. In a viewport of 800 by 600 with no marks in the tree, an update of the whole area
    // renders everything, while an update of one 100 by 100 corner renders nothing and only shows
    // that corner again.
    RectRegion outside = whole;
    outside.Subtract(dirty);
    // The whole surface is redrawn from the tree; otherwise only what the tree marked, and the rest
    // of the system's update rectangle is shown from the surface as it is.
    root->Render(outside.IsEmpty() ? dirty : invalid);
    mRenderer->RenderFinish(mRenderContext);
    return 0;
}

void OSWindow::DeliverPostedCommands()
{
    // A shortcut's command is posted, and the loop drains posts only once the input waiting has been
    // handled: keys typed quickly after it (Ctrl+C, then End) would otherwise reach the controls before
    // the command does, which then acts on what those keys left (no selection to copy).
    if (LFrameworkApp* app = LFrameworkApp::GetApplication())
        app->DrainNotificationQueues(false);
}

LRESULT OSWindow::OnKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (mRootWindow == nullptr)
        return 0;
    // Done before the key is translated and passed on, so that commands already posted act on the
    // state the user saw when giving them.
    DeliverPostedCommands();
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    const uint32_t virtualKey = static_cast<uint32_t>(wParam) & 0xFF;
    const uint32_t modifiers = ReadKeyModifiers(lParam);
    KeyCode key;
    // A release always counts as previously down, so the auto-repeat bit is read only for presses.
    // Without a virtual key, a system message passes on just the code word made from its
    // modifiers, a plain one goes on only with Ctrl and Alt both down, and anything else is
    // dropped.
    if (virtualKey != 0)
        key = KeyCode::FromKeyMessage(virtualKey, down, down ? (lParam & kPreviousStateBit) != 0 : true,
                                      modifiers);
    else if (system)
        key = KeyCode::FromCodeWord(KeyCode::FromKeyMessage(0, false, false, modifiers).mCode);
    else if ((modifiers & kCtrlAlt) == kCtrlAlt)
        key = KeyCode::FromKeyMessage(0, down, false, modifiers);
    else
        return 0;
    const RCPtr<LRootWindow> root = mRootWindow;
    root->OnKey(LKeyParam::Create(key));
    // No default processing: Alt combinations and F10 reach the controls and nothing else.
    return 0;
}

LRESULT OSWindow::OnChar(UINT, WPARAM wParam, LPARAM lParam)
{
    DeliverPostedCommands();
    // Characters typed while a Windows key is held are kept from the controls, but still get the
    // default processing.
    if (mRootWindow != nullptr && !IsKeyDown(VK_LWIN) && !IsKeyDown(VK_RWIN))
    {
        uint32_t modifiers = 0;
        if (IsKeyDown(VK_SHIFT))
            modifiers |= ModifierShift;
        if (IsKeyDown(VK_CONTROL))
            modifiers |= ModifierCtrl;
        if ((lParam & kContextCodeBit) != 0)
            modifiers |= ModifierAlt;
        const RCPtr<LRootWindow> root = mRootWindow;
        // wParam is a character here, not a virtual key, hence the other constructor. A key that
        // types text so reaches the root window twice: as a key from OnKey, then as the character
        // Windows made from it.
        root->OnKey(LKeyParam::Create(KeyCode(static_cast<uint32_t>(wParam), modifiers)));
    }
    return Default();
}

// The flag set here is what GetCursorPos, GetMouseButtons and OnMouseMove go by. OnCaptureChanged
// clears it when the capture is lost, whoever took it away.
void OSWindow::TakeCapture()
{
    ::SetCapture(GetHandle());
    mCaptureHeld = true;
}

bool OSWindow::IsOverOtherWindow(POINT screen) const { return WindowFromPoint(screen) != GetHandle(); }

bool OSWindow::IsOverNonClientArea(POINT screen) const
{
    RECT window;
    ::GetWindowRect(GetHandle(), &window);
    POINT client = screen;
    ::ScreenToClient(GetHandle(), &client);
    RECT clientRect;
    ::GetClientRect(GetHandle(), &clientRect);
    // The window rectangle is in screen coordinates and the client rectangle in client ones, so
    // each is tested with its own form of the same point.
    return PtInRect(&window, screen) && !PtInRect(&clientRect, client);
}

LRESULT OSWindow::OnButton(UINT message, WPARAM wParam, LPARAM lParam)
{
    const ButtonMessage* entry =
        std::find_if(std::begin(kButtonMessages), std::end(kButtonMessages),
                     [message](const ButtonMessage& candidate) { return candidate.message == message; });
    // The macros keep the sign. With the capture held, the pointer can be left of or above the
    // window, and LOWORD would turn -5 into 65531.
    const PointT<long> point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const uint32_t modifiers = MouseModifiers(wParam);
    if (entry->kind != LRootWindow::kButtonUp)
        DeliverPostedCommands();
    const RCPtr<LRootWindow> root = mRootWindow;
    if (entry->kind != LRootWindow::kButtonUp)
    {
        mLastPointer = point;
        // With no focused control, the native window takes the focus before the press is
        // delivered, so the keys that follow arrive here.
        if (root != nullptr && root->GetFocusControl() == nullptr)
            ::SetFocus(GetHandle());
        mButtonsDown |= entry->button;
        // Counts presses, double clicks included. The first one takes the capture unless hovering
        // in OnMouseMove already has, so the release arrives even when it happens outside.
        if (mPressCount++ == 0 && !mCaptureHeld)
            TakeCapture();
        if (root != nullptr)
            root->OnMouseButton(entry->kind, entry->button, modifiers, point, 0);
        return Default();
    }
    mButtonsDown &= ~entry->button;
    mLastPointer = point;
    POINT screen{point.x, point.y};
    ::ClientToScreen(GetHandle(), &screen);
    bool anyDown = false;
    for (const ButtonKey& key : kButtonKeys)
        anyDown = anyDown || IsKeyDown(key.virtualKey);
    // Letting go needs three things: the pointer over another window, no button still down, and a
    // press that began here. Dragging out with two buttons and releasing one keeps the capture. A
    // release over the window itself keeps both capture and count, which OnCaptureChanged resets
    // later.
    if (IsOverOtherWindow(screen) && !anyDown && mPressCount != 0)
    {
        // Released outside: the up event still arrives, then the window lets the pointer go.
        mPressCount = 0;
        // Cleared before the up event, so a control that asks for the pointer during it gets the
        // system's position. ReleaseCapture comes last and brings OnCaptureChanged, which tells
        // the root window.
        mCaptureHeld = false;
        if (root != nullptr)
            root->OnMouseButton(LRootWindow::kButtonUp, entry->button, modifiers, point, 0);
        ::ReleaseCapture();
    }
    else if (root != nullptr)
    {
        root->OnMouseButton(LRootWindow::kButtonUp, entry->button, modifiers, point, 0);
    }
    return Default();
}

LRESULT OSWindow::OnNonClientButtonDown(UINT, WPARAM, LPARAM)
{
    if (mRootWindow != nullptr)
        mRootWindow->RestoreFocus();
    return Default();
}

LRESULT OSWindow::OnSizing(UINT, WPARAM wParam, LPARAM lParam)
{
    // lParam points to the system's own drag rectangle, so changing it in place is what limits the
    // drag; returning TRUE reports the message as handled.
    ConstrainSizingRect(*reinterpret_cast<RECT*>(lParam), static_cast<int>(wParam));
    Default();
    return TRUE;
}

LRESULT OSWindow::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam)
{
    // The default processing goes first so that the root window's limits are laid over its values.
    // Windows also sends this message while the window is being created, when there is no root
    // window and ApplySizeLimits does nothing.
    const LRESULT result = Default();
    if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
        ApplySizeLimits(*info);
    return result;
}

LRESULT OSWindow::OnSize(UINT, WPARAM wParam, LPARAM lParam)
{
    if (mRootWindow != nullptr)
    {
        const PointT<long> size{LOWORD(lParam), HIWORD(lParam)};
        // A minimized window keeps its layout.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
        {
            mRootWindow->ResizeTopControl(size);
            mRootWindow->MarkFullRepaint();
        }
        // Runs for each kind of size change. Minimizing therefore gives a viewport of 0 by 0 while
        // the controls keep their last layout.
        if (mRenderContext != nullptr)
            mRenderContext->SetViewport({0, 0, size.x, size.y});
    }
    return Default();
}

LRESULT OSWindow::OnMove(UINT, WPARAM, LPARAM)
{
    if (mRootWindow != nullptr)
    {
        // The flag dates from the previous move: if the window then lay partly outside the work
        // area, the parts now coming into view are drawn afresh.
        if (mOutsideWorkArea)
        {
            mRootWindow->MarkFullRepaint();
            mOutsideWorkArea = false;
        }
        if (LFrameworkApp* app = LFrameworkApp::GetApplication())
        {
            const RectT<long> work = app->GetWorkArea();
            RECT window;
            ::GetWindowRect(GetHandle(), &window);
            // One side beyond the work area is enough. With a work area 1920 wide starting at 0, a
            // right side of 1930 sets the flag for the next move.
            mOutsideWorkArea = window.left < work.x || window.top < work.y ||
                               window.right > work.x + work.width || window.bottom > work.y + work.height;
        }
    }
    return Default();
}

LRESULT OSWindow::OnClose(UINT, WPARAM, LPARAM)
{
    // Ended once, here; the default processing would destroy it a second time. The object goes
    // with the window (PostNcDestroy).
    DestroyWindow();
    return 0;
}

LRESULT OSWindow::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam)
{
    const PointT<long> point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT screen{point.x, point.y};
    ::ClientToScreen(GetHandle(), &screen);
    if (mCaptureHeld)
    {
        bool anyDown = false;
        for (const ButtonKey& key : kButtonKeys)
            anyDown = anyDown || IsKeyDown(key.virtualKey);
        // The capture ends once no button is down and the pointer has left the client area for the
        // frame or another window. OnCaptureChanged runs inside this call, so the root window
        // hears of the loss before the move below.
        if (!anyDown && (IsOverOtherWindow(screen) || IsOverNonClientArea(screen)))
            ::ReleaseCapture();
    }
    else
    {
        const HWND foreground = GetForegroundWindow();
        const HWND frame = GetAncestor(GetHandle(), GA_ROOT);
        // Mere hovering takes the capture too, so that the window still hears of the pointer when
        // it moves off. It does so only in the foreground: a child window needs its top-level
        // frame there, and a top-level window needs to be there itself with the pointer off its
        // own frame.
        if ((frame != GetHandle() && foreground == frame) ||
            (foreground == GetHandle() && !IsOverNonClientArea(screen)))
            TakeCapture();
    }
    mLastPointer = point;
    if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnMouseMove(point, MouseModifiers(wParam), 0);
    }
    return Default();
}

LRESULT OSWindow::OnWheel(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int axis = message == WM_MOUSEHWHEEL ? 1 : 0;
    int32_t& remainder = mWheelRemainder[axis];
    // Deltas add up per axis until they reach a whole step, so two messages of half a step make
    // one event. Opposite directions cancel out: half a step forward and half a step back leave 0.
    remainder += GET_WHEEL_DELTA_WPARAM(wParam);
    uint32_t kind = 0;
    if (remainder >= kWheelStep)
    {
        // Two and a half steps at once give one event and leave half a step for the next message.
        remainder %= kWheelStep;
        kind = axis == 0 ? kWheelForward : kWheelRight;
    }
    else if (remainder <= -kWheelStep)
    {
        remainder = -(-remainder % kWheelStep);
        kind = axis == 0 ? kWheelBackward : kWheelLeft;
    }
    else
    {
        return axis == 0 ? Default() : 0;
    }
    // One event however many steps the message carried; what is left below a step waits.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(GetHandle(), &point);
    // Wheel messages carry screen coordinates, unlike the button and move messages, so the point
    // is stored only after the conversion.
    mLastPointer = {point.x, point.y};
    if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->OnMouseWheel(mLastPointer, MouseModifiers(GET_KEYSTATE_WPARAM(wParam)), kind);
    }
    return axis == 0 ? Default() : 0;
}

LRESULT OSWindow::OnCaptureChanged(UINT, WPARAM, LPARAM lParam)
{
    // lParam names the window that gains the capture; when that is this window, nothing has been
    // lost.
    if (reinterpret_cast<HWND>(lParam) == GetHandle())
        return 0;
    // Count and flag are cleared before CaptureLost, so controls that ask for the pointer or
    // buttons from there get live values.
    mPressCount = 0;
    mCaptureHeld = false;
    if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->CaptureLost();
    }
    return 0;
}

LRESULT OSWindow::OnKickIdle(UINT, WPARAM, LPARAM count)
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return 0;
    const bool waiting = app->DrainNotificationQueues(count == 0);
    // 1 is returned only while something waits and count is 0 or 1. From 2 on the answer is 0
    // whatever the queues hold, so a queue that keeps filling cannot hold on to the idle phase.
    return waiting && count < 2 ? 1 : 0;
}

LRESULT OSWindow::OnSetFocus(UINT, WPARAM, LPARAM)
{
    if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->RestoreFocus();
    }
    return Default();
}

LRESULT OSWindow::OnKillFocus(UINT, WPARAM, LPARAM)
{
    // Released first, so the root window handles the lost capture before its hover and focus are
    // reset.
    if (mCaptureHeld)
        ::ReleaseCapture();
    if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->ResetHoverAndFocus();
    }
    return Default();
}

LRESULT OSWindow::OnSysCommand(UINT, WPARAM wParam, LPARAM)
{
    // Windows uses the low four bits of the command for itself, so they are masked off before the
    // comparison.
    if ((wParam & 0xFFF0) != SC_CLOSE)
        return Default();
    if (IsMainWindow())
    {
        // The application decides whether to end.
        GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ);
    }
    else if (mRootWindow != nullptr)
    {
        const RCPtr<LRootWindow> root = mRootWindow;
        root->CloseSecondaryWindow();
    }
    // The default processing is skipped for a close command, since it would send WM_CLOSE and end
    // the window without asking.
    return 0;
}

LRESULT OSWindow::OnCopyData(UINT, WPARAM, LPARAM lParam)
{
    const COPYDATASTRUCT* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    // A disabled window, such as the parent of a running modal loop, does not take the command
    // line; the message then gets only the default processing.
    if (block != nullptr && block->dwData == kCommandLineCopyCode && IsWindowEnabled(GetHandle()) &&
        app != nullptr)
    {
        // The sender's text is read within its stated length: a missing terminator ends it there,
        // an early one ends it sooner.
        String text;
        const char* bytes = static_cast<const char*>(block->lpData);
        // A null or empty block leaves text empty, and the application is still called with it.
        if (bytes != nullptr && block->cbData > 0)
        {
            const void* nul = std::memchr(bytes, 0, block->cbData);
            // A block of 5 bytes with a zero at offset 2 gives a length of 2; without a zero, all
            // 5 count.
            const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - bytes)
                                                 : static_cast<size_t>(block->cbData);
            if (length > 0)
                text.AssignUtf8(bytes, static_cast<int>(length));
        }
        app->OnForwardedCommandLine(text);
    }
    return Default();
}

LRESULT OSWindow::OnDestroyClipboard(UINT, WPARAM, LPARAM)
{
    // Another program emptied the clipboard: what this process put there is gone, so let it go.
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app != nullptr && app->GetClipboard())
        app->GetClipboard()->SetData(nullptr);
    return 0;
}

LRESULT OSWindow::OnDisplayChange(UINT, WPARAM, LPARAM)
{
    InvalidateWholeWindow();
    return 1;
}

LRESULT OSWindow::OnPowerBroadcast(UINT, WPARAM wParam, LPARAM lParam)
{
    // 1 lets the power event go ahead. Only the main window asks the application and returns its
    // answer, so the application hears of each event once, while any window repaints itself.
    LRESULT result = 1;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app != nullptr && IsMainWindow())
        result = app->OnPowerBroadcast(wParam, lParam);
    InvalidateWholeWindow();
    return result;
}

} // namespace NB
