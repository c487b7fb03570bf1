// The start-up benchmark's baseline: the least a GDI+ window program does before its first picture.
// It starts GDI+, makes a window of the editor's main window size, paints it once with GDI+ (a fill, a
// frame, a line of text in the skin's face) and logs the end of that first paint the way the editor
// does (NB_FIRST_PAINT_LOG). It ends when its window is closed.

#include "NBFramework/ControlBase/StartupOptions.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

namespace
{

constexpr wchar_t kClassName[] = L"StartupBaselineWindow";
// The editor's main control size.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 700;

bool sFirstPaintLogged = false;

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    {
        Gdiplus::Graphics graphics(dc);
        Gdiplus::SolidBrush background(Gdiplus::Color(255, 0x20, 0x22, 0x26));
        graphics.FillRectangle(&background, 0, 0, kClientWidth, kClientHeight);
        Gdiplus::Pen frame(Gdiplus::Color(255, 0x60, 0x64, 0x6C), 2.0f);
        graphics.DrawRectangle(&frame, 8, 8, kClientWidth - 16, kClientHeight - 16);
        Gdiplus::FontFamily family(L"Arial");
        Gdiplus::Font font(&family, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush text(Gdiplus::Color(255, 0xE0, 0xE0, 0xE0));
        graphics.DrawString(L"Baseline", -1, &font, Gdiplus::PointF(20.0f, 20.0f), &text);
    }
    EndPaint(window, &paint);
    if (!sFirstPaintLogged)
        NB::LogFirstPaintTime();
    sFirstPaintLogged = true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 1;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExW(0, kClassName, L"Startup Baseline", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
