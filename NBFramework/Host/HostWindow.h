#pragma once
// NB::LHostWindow: the wrapper of one Win32 window. Its messages reach the wrapper through the host
// window procedure (the procedure of every class from WindowClass.h); a subclass answers them from
// a table of its own (MessageTable.h) through OnMessage, and whatever it leaves goes to the default
// window procedure.
//
// Life: the wrapper is attached from the first message of CreateEx until WM_NCDESTROY, when it is
// detached and PostNcDestroy runs; a subclass that owns itself deletes itself there, so that the
// window's end is the one place its object ends. A window that ends inside its own CreateEx (the
// system or a handler refused it) was never made: PostNcDestroy does not run, CreateEx answers
// false and the object stays with its creator, who deletes it.
//
// Modal loops: RunModalLoop pumps the thread's messages until EndModalLoop or the window's end,
// with idle calls (WM_KICKIDLE) while no message waits.
//
// Threads: the thread that created the window, for every operation.

#include <windows.h>

namespace NB
{

class LHostWindow
{
public:
    LHostWindow() = default;
    // Destroys a window that is still attached (its WM_NCDESTROY then finds no wrapper).
    virtual ~LHostWindow();

    LHostWindow(const LHostWindow&) = delete;
    LHostWindow& operator=(const LHostWindow&) = delete;

    // --- Creation and end --------------------------------------------------------------------
    // Creates the window; className names a class from WindowClass.h (PreCreateWindow may change
    // it). false when the window could not be made: no wrapper is attached then, PostNcDestroy has
    // not run, and the caller still owns the object.
    bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                  const RECT& rect, HWND parent);
    // Destroys the window; FALSE without one.
    virtual BOOL DestroyWindow();
    HWND GetHandle() const { return mHandle; }
    // The wrapper attached to a window, or null.
    static LHostWindow* FromHandle(HWND handle);

    // --- Modal loop --------------------------------------------------------------------------
    // Runs until EndModalLoop or the window's end. A window not visible at the start is shown
    // (SW_SHOWNORMAL) at the first idle moment; the parent gets WM_ENTERIDLE once per idle pause.
    // Returns the result EndModalLoop was given (0 when the window ended without one), or -1 for
    // a quit message, which is posted again for the loop outside.
    int RunModalLoop();
    // Makes RunModalLoop return result after the message being handled.
    void EndModalLoop(int result);
    bool ContinueModal() const { return mContinueModal; }
    // Disables and enables the window while another window's modal loop runs above it.
    virtual void BeginModalState();
    virtual void EndModalState();

    // The procedure of the host's window classes.
    static LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Before the window is made: class name, styles and rectangle may be changed; false cancels.
    virtual bool PreCreateWindow(CREATESTRUCTW& create) { return true; }
    // The subclass's table: true when it handled the message, with its result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) { return false; }
    // After the window's last message; the wrapper is detached already. The object may delete
    // itself here and must not be touched by anyone afterwards.
    virtual void PostNcDestroy() {}
    // The default window procedure for the message being handled (0 outside a handler).
    LRESULT Default();

private:
    struct CurrentMessage
    {
        UINT mMessage = 0;
        WPARAM mWParam = 0;
        LPARAM mLParam = 0;
    };

    void Attach(HWND handle);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // The first showing of a modal window that started hidden.
    void ShowPendingWindow(bool& showPending);

    HWND mHandle = nullptr;
    bool mHasCurrentMessage = false;
    CurrentMessage mCurrentMessage;
    bool mContinueModal = false;
    int mModalResult = 0;
    // Inside CreateEx: a WM_NCDESTROY now ends a window that was never made.
    bool mCreating = false;
};

} // namespace NB
