#include "NBFramework/Host/HostWindow.h"

#include "NBFramework/Host/HostMessages.h"

namespace NB
{

namespace
{

// The wrapper whose CreateEx runs on this thread: messages sent before WM_NCCREATE (WM_GETMINMAXINFO)
// arrive before the creation parameters can be read.
thread_local LHostWindow* tCreating = nullptr;

} // namespace

LHostWindow::~LHostWindow()
{
    if (mHandle == nullptr)
        return;
    const HWND handle = mHandle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    mHandle = nullptr;
    ::DestroyWindow(handle);
}

bool LHostWindow::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                           const RECT& rect, HWND parent)
{
    if (mHandle != nullptr)
        return false;
    CREATESTRUCTW create{};
    create.dwExStyle = exStyle;
    create.lpszClass = className;
    create.lpszName = title;
    create.style = style;
    create.x = rect.left;
    create.y = rect.top;
    create.cx = rect.right - rect.left;
    create.cy = rect.bottom - rect.top;
    create.hwndParent = parent;
    create.hInstance = GetModuleHandleW(nullptr);
    if (!PreCreateWindow(create))
        return false;
    LHostWindow* const outer = tCreating;
    tCreating = this;
    mCreating = true;
    const HWND handle =
        CreateWindowExW(create.dwExStyle, create.lpszClass, create.lpszName, create.style, create.x, create.y,
                        create.cx, create.cy, create.hwndParent, nullptr, create.hInstance, this);
    mCreating = false;
    tCreating = outer;
    if (handle == nullptr)
    {
        // Refused before its end reached the wrapper (or without one): nothing of it is left.
        mHandle = nullptr;
        return false;
    }
    return mHandle == handle;
}

BOOL LHostWindow::DestroyWindow()
{
    if (mHandle == nullptr)
        return FALSE;
    return ::DestroyWindow(mHandle);
}

LHostWindow* LHostWindow::FromHandle(HWND handle)
{
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<LHostWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

void LHostWindow::Attach(HWND handle)
{
    mHandle = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK LHostWindow::WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    LHostWindow* window = FromHandle(handle);
    if (window == nullptr && tCreating != nullptr && tCreating->mHandle == nullptr)
    {
        window = tCreating;
        window->Attach(handle);
    }
    if (window == nullptr)
        return DefWindowProcW(handle, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return window->Dispatch(message, wParam, lParam);
    const LRESULT result = window->Dispatch(message, wParam, lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    window->mHandle = nullptr;
    window->mContinueModal = false;
    // A window that ends inside its own CreateEx was never made: its creator, told so by CreateEx,
    // still owns the object and deletes it. Deleting it here as well would end it twice.
    if (!window->mCreating)
        window->PostNcDestroy();
    return result;
}

LRESULT LHostWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers send messages to their own window; each level keeps its own current message.
    const bool hadOuter = mHasCurrentMessage;
    const CurrentMessage outer = mCurrentMessage;
    mHasCurrentMessage = true;
    mCurrentMessage = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnMessage(message, wParam, lParam, result))
        result = DefWindowProcW(mHandle, message, wParam, lParam);
    mHasCurrentMessage = hadOuter;
    mCurrentMessage = outer;
    return result;
}

LRESULT LHostWindow::Default()
{
    if (!mHasCurrentMessage || mHandle == nullptr)
        return 0;
    return DefWindowProcW(mHandle, mCurrentMessage.mMessage, mCurrentMessage.mWParam,
                          mCurrentMessage.mLParam);
}

void LHostWindow::BeginModalState() { EnableWindow(mHandle, FALSE); }

void LHostWindow::EndModalState() { EnableWindow(mHandle, TRUE); }

void LHostWindow::EndModalLoop(int result)
{
    mModalResult = result;
    mContinueModal = false;
    // A loop waiting in GetMessage would not look at the flag before the next message.
    if (mHandle != nullptr)
        PostMessageW(mHandle, WM_NULL, 0, 0);
}

void LHostWindow::ShowPendingWindow(bool& showPending)
{
    if (!showPending || mHandle == nullptr)
        return;
    ShowWindow(mHandle, SW_SHOWNORMAL);
    UpdateWindow(mHandle);
    showPending = false;
}

int LHostWindow::RunModalLoop()
{
    if (mHandle == nullptr)
        return -1;
    mContinueModal = true;
    mModalResult = 0;
    bool showPending = (GetWindowLongW(mHandle, GWL_STYLE) & WS_VISIBLE) == 0;
    const HWND parent = GetParent(mHandle);
    bool idle = true;
    LPARAM idleCount = 0;
    MSG message;
    while (mContinueModal)
    {
        while (idle && mContinueModal && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
        {
            ShowPendingWindow(showPending);
            if (parent != nullptr && idleCount == 0)
                SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(mHandle));
            if (mHandle == nullptr || !SendMessageW(mHandle, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        // Sleeps here until a message arrives.
        if (mContinueModal && !GetMessageW(&message, nullptr, 0, 0))
        {
            mContinueModal = false;
            PostQuitMessage(static_cast<int>(message.wParam));
            return -1;
        }
        if (!mContinueModal)
            break;
        if (message.message == kSystemTimerMessage || message.message == WM_SYSKEYDOWN)
            ShowPendingWindow(showPending);
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (IsIdleMessage(message))
        {
            idle = true;
            idleCount = 0;
        }
    }
    return mModalResult;
}

} // namespace NB
