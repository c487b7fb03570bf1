// The idle benchmark's baseline: the least a window with a 33 ms timer can do while nothing happens.
// One window, the timer, and a bare GetMessage loop; no framework, no idle passes, no painting beyond
// validating. Prints "ready" once the window shows, like the window probe's "client" line.
#include <windows.h>

#include <cstdio>

namespace
{

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 33;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"IdleBaselineWindow";
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(0, wc.lpszClassName, L"Idle baseline", WS_OVERLAPPEDWINDOW, 100, 100,
                                        640, 480, nullptr, nullptr, wc.hInstance, nullptr);
    SetTimer(window, kTimerId, kTimerMs, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
