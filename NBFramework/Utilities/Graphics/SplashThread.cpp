/*
 * Shows a picture window with a progress bar from a thread of its own. Start gives the thread a
 * share of the State and waits for its event; ThreadMain makes the window, signals the event and
 * runs the message loop. Requests arrive as posted thread messages, which HandleThreadMessage
 * turns into calls on the window and the bar. SetImage has to come before Start, since a thread
 * that finds no picture ends at once. Stop posts WM_QUIT, waits for a limited time and drops this
 * object's share.
 */
#include "NBFramework/Utilities/Graphics/SplashThread.h"

#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Graphics/GdiPlus.h"

#include <commctrl.h>
#include <process.h>

#include <algorithm>
#include <string>

namespace
{

const wchar_t kWindowClass[] = L"SplashWnd";
const UINT_PTR kProgressTimer = 10;
const UINT kProgressTimerPeriodMs = 250;
// Timed progress moves in quarter seconds: four steps a second.
const int kStepsPerSecond = 4;
// The bar: inset from the window's sides, above its bottom edge, and its height, in pixels.
const int kBarInset = 4;
const int kBarAboveBottom = 20;
const int kBarHeight = 16;
const int kBarMaximum = 100;

} // namespace

// The picture is set before the thread runs; after that the window handles and the step count are
// written by the splash thread alone, so no lock guards them. Whichever share goes last closes the
// event and disposes of the image.
struct SplashThread::State
{
    State() : mStartEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~State()
    {
        if (mStartEvent != nullptr)
            CloseHandle(mStartEvent);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Auto-reset; signalled by the thread once its window shows.
    HANDLE mStartEvent = nullptr;
    NB::GdipPtr<Gdiplus::GpImage> mImage;
    HWND mWindow = nullptr;
    // Empty: the window is a tool window, kept off the task bar.
    std::wstring mTitle;
    // Null until the first position message makes the bar.
    HWND mBar = nullptr;
    // Timer ticks left in a timed progress, four to a second.
    int mStepsLeft = 0;
};

namespace
{

using State = SplashThread::State;

SIZE ImageSize(Gdiplus::GpImage* image)
{
    UINT width = 0;
    UINT height = 0;
    NB::Gdip::GdipGetImageWidth(image, &width);
    NB::Gdip::GdipGetImageHeight(image, &height);
    return {static_cast<LONG>(width), static_cast<LONG>(height)};
}

// Null until ThreadMain stores the pointer, so messages sent while the window is being created
// find no state; Paint and SetBarPosition test for that.
State* StateOf(HWND window) { return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void Paint(HWND window, State* state)
{
    Gdiplus::GpGraphics* graphics = nullptr;
    if (state != nullptr && state->mImage != nullptr &&
        NB::Gdip::GdipCreateFromHWND(window, &graphics) == Gdiplus::Ok)
    {
        const NB::GdipPtr<Gdiplus::GpGraphics> owned(graphics);
        const SIZE size = ImageSize(state->mImage.get());
        // Giving the size explicitly draws one image pixel per window pixel; without it GDI+ would
        // scale by the image's resolution.
        NB::Gdip::GdipDrawImageRectI(graphics, state->mImage.get(), 0, 0, size.cx, size.cy);
    }
    // There is no BeginPaint here to clear the update region, and Windows would keep sending
    // WM_PAINT if it stayed dirty. This runs even when nothing was drawn.
    ValidateRect(window, nullptr);
}

// Sets the bar's position, making the bar first when the window has none yet.
void SetBarPosition(HWND window, State* state, WPARAM position)
{
    if (state == nullptr)
        return;
    if (state->mBar == nullptr)
    {
        RECT client = {};
        GetClientRect(window, &client);
        // In a 300 x 200 client area the bar lands at (4, 180), 292 wide and 16 high, which leaves
        // 4 pixels below it.
        state->mBar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, kBarInset,
                                      client.bottom - kBarAboveBottom, client.right - 2 * kBarInset,
                                      kBarHeight, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(state->mBar, PBM_SETRANGE, 0, MAKELPARAM(0, kBarMaximum));
    }
    SendMessageW(state->mBar, PBM_SETPOS, position, 0);
}

LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        Paint(window, StateOf(window));
        return 0;
    }
    if (message == SplashThread::kSetPositionMessage)
    {
        SetBarPosition(window, StateOf(window), wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The thread's own handling of a message before it is dispatched.
void HandleThreadMessage(State& state, const MSG& message)
{
    const HWND window = state.mWindow;
    if (message.message == WM_TIMER && message.wParam == kProgressTimer)
    {
        SendMessageW(state.mBar, PBM_STEPIT, 0, 0);
        // The tick that finds one step left stops the timer, so a count of 4 gives exactly four
        // steps.
        if (state.mStepsLeft >= 2)
            --state.mStepsLeft;
        else
        {
            KillTimer(window, kProgressTimer);
            state.mStepsLeft = 0;
        }
    }
    else if (message.message == SplashThread::kSetPositionMessage)
    {
        // Stopped first, so that a running timed progress does not go on moving the bar away from
        // the requested position.
        KillTimer(window, kProgressTimer);
        // A posted thread message has no window, so DispatchMessageW would not deliver it. Sending
        // it to the window calls SplashWindowProc directly, and the bar exists on return.
        SendMessageW(window, SplashThread::kSetPositionMessage, message.wParam, message.lParam);
    }
    else if (message.message == SplashThread::kTimedProgressMessage)
    {
        const int from = LOWORD(message.wParam);
        const int to = HIWORD(message.wParam);
        // 3 seconds give 12 steps; zero or negative seconds count as 1 and give 4.
        const int steps = std::max(1, static_cast<int>(message.lParam)) * kStepsPerSecond;
        // Must precede the step message: besides placing the bar at its start, this makes it when
        // there is none yet.
        SendMessageW(window, SplashThread::kSetPositionMessage, static_cast<WPARAM>(from), 0);
        // Whole-number division: 0 to 100 over 5 seconds is 20 steps of 5, while over 3 seconds it
        // is 12 steps of 8, ending at 96.
        SendMessageW(state.mBar, PBM_SETSTEP, static_cast<WPARAM>((to - from) / steps), 0);
        state.mStepsLeft = steps;
        // Setting a timer with the same window and id replaces the old one, so a new request
        // restarts the timing.
        SetTimer(window, kProgressTimer, kProgressTimerPeriodMs, nullptr);
    }
    else if (message.message == SplashThread::kSetBarColorMessage)
    {
        // The colour message needs a bar to go to; sending position 0 makes one.
        if (state.mBar == nullptr)
            SendMessageW(window, SplashThread::kSetPositionMessage, 0, 0);
        SendMessageW(state.mBar, PBM_SETBARCOLOR, message.wParam, message.lParam);
    }
}

bool RegisterSplashClass(HINSTANCE module)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SplashWindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
    windowClass.hIcon = LoadIconW(module, IDI_APPLICATION);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = kWindowClass;
    // The class stays registered after a splash thread ends, so a later Start finds it there and
    // may go on.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Makes the window, centred in the work area in the picture's size; null on failure.
HWND CreateSplashWindow(HINSTANCE module, const State& state)
{
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const SIZE size = ImageSize(state.mImage.get());
    const int width = static_cast<int>(size.cx);
    const int height = static_cast<int>(size.cy);
    const DWORD extendedStyle = state.mTitle.empty() ? WS_EX_TOOLWINDOW : 0;
    // Summing both edges also centres in a work area that does not begin at 0: from 100 to 1100, a
    // width of 400 gives x = 400. WS_CLIPCHILDREN keeps the picture from being painted over the
    // bar.
    return CreateWindowExW(extendedStyle, kWindowClass, state.mTitle.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                           (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, width,
                           height, nullptr, nullptr, module, nullptr);
}

} // namespace

SplashThread::~SplashThread() { Stop(); }

void SplashThread::Init()
{
    mThread = nullptr;
    mThreadId = 0;
    mState = std::make_shared<State>();
}

void SplashThread::SetImage(const NB::ConstRCPtr<NB::LBitmap>& bitmap)
{
    if (mState == nullptr)
        mState = std::make_shared<State>();
    if (mState->mImage != nullptr || bitmap == nullptr || bitmap->GetRootImage() == nullptr)
        return;
    Gdiplus::GpImage* copy = nullptr;
    if (NB::Gdip::GdipCloneImage(bitmap->GetRootImage(), &copy) == Gdiplus::Ok)
        mState->mImage.reset(copy);
}

void SplashThread::Start()
{
    if (mThread != nullptr)
        return;
    if (mState == nullptr)
        mState = std::make_shared<State>();
    // The thread's own share of the state, which it releases when it ends.
    auto* share = new std::shared_ptr<State>(mState);
    unsigned threadId = 0;
    mThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, share, 0, &threadId));
    if (mThread == nullptr)
    {
        // No thread took the share over, so it is freed here; otherwise ThreadMain frees it.
        delete share;
        return;
    }
    mThreadId = threadId;
    // Waiting also ensures that the thread can receive posted messages once Start returns. A
    // timeout is merely logged: the handle is kept, so Stop still works.
    if (WaitForSingleObject(mState->mStartEvent, kStartTimeoutMs) != WAIT_OBJECT_0)
        OutputDebugStringW(L"Error starting SplashThread\n");
}

void SplashThread::StartTimedProgress(int from, int to, int seconds)
{
    // From 10 to 90 packs as 0x005A000A; the masks keep either value from spilling into the
    // other's 16 bits.
    const WPARAM positions = (static_cast<WPARAM>(to & 0xFFFF) << 16) | static_cast<WPARAM>(from & 0xFFFF);
    PostThreadMessageW(mThreadId, kTimedProgressMessage, positions, static_cast<LPARAM>(seconds));
}

void SplashThread::SetPosition(int position)
{
    PostThreadMessageW(mThreadId, kSetPositionMessage, static_cast<WPARAM>(position), 0);
}

void SplashThread::Stop()
{
    if (mThread != nullptr)
    {
        // WM_QUIT makes GetMessageW return 0, which ends the thread's loop.
        PostThreadMessageW(mThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(mThread, kStopTimeoutMs);
        CloseHandle(mThread);
        mThread = nullptr;
    }
    // A thread that has not ended yet still holds its own share: the picture stays until it ends.
    mState.reset();
}

unsigned __stdcall SplashThread::ThreadMain(void* argument)
{
    // Owning the share here releases it on every return path.
    const std::unique_ptr<std::shared_ptr<State>> share(static_cast<std::shared_ptr<State>*>(argument));
    State& state = **share;
    if (state.mImage == nullptr)
        return 0;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    if (!RegisterSplashClass(module))
    {
        OutputDebugStringW(L"Unable to register class SplashWnd\n");
        return 0;
    }
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    state.mWindow = CreateSplashWindow(module, state);
    if (state.mWindow == nullptr)
    {
        OutputDebugStringW(L"Unable to create SplashWnd\n");
        return 0;
    }
    // Stored before the window is shown, so that the first WM_PAINT finds the picture.
    SetWindowLongPtrW(state.mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(state.mWindow, SW_SHOWNOACTIVATE);
    MSG message = {};
    // Peeking makes sure the thread has a message queue before the event is set;
    // PostThreadMessageW fails for a thread without one.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(state.mStartEvent);
    for (;;)
    {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            break;
        if (got == -1)
            continue;
        HandleThreadMessage(state, message);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // A window can be destroyed only by the thread that made it. The bar goes with it as its
    // child, so its handle is just cleared.
    DestroyWindow(state.mWindow);
    state.mWindow = nullptr;
    state.mBar = nullptr;
    return 0;
}
