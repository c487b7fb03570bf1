#pragma once
// What the window test programs (WindowProbe, and the controls' probes built the same way) share:
// their start (GDI+ and a control factory loaded from the program's resources), their main window,
// their end, and what they report on standard output for their drivers: one line per event, flushed
// at once, and the layout of a window's top control in screen coordinates.

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace NBTest
{

inline void Report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline std::string Name(const NB::LControl& control) { return NB::StringA(control.GetName()).GetData(); }

// "<label> X Y W H" for the window's client area, then "control NAME X Y W H" for each child of its
// top control, all in screen coordinates.
inline void ReportLayout(const char* label, NB::OSWindow& window)
{
    const NB::RCPtr<NB::LRootWindow>& root = window.GetRootWindow();
    const NB::RectT<long> client = root->GetScreenRect();
    Report("%s %ld %ld %ld %ld", label, client.x, client.y, client.width, client.height);
    NB::LControl* top = root->GetTopControl();
    for (int i = 0; top != nullptr && i < top->GetChildren().GetCount(); ++i)
    {
        const NB::LControl* child =
            top->GetChildren().GetAt(i, NB::LControl::ChildControlList::kInsertionOrder);
        const NB::PointT<double> at = child->GetRectInRoot();
        const NB::RectT<double> frame = child->GetFrame();
        Report("control %s %ld %ld %ld %ld", Name(*child).c_str(), client.x + std::lround(at.x),
               client.y + std::lround(at.y), std::lround(frame.width), std::lround(frame.height));
    }
}

// Starts GDI+ and loads the skin and strings from the program's resources into a new factory; null
// when a step failed.
inline NB::RCPtr<NB::LControlFactory> StartProbe(ULONG_PTR& gdiplusToken)
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        return nullptr;
    NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
    if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
        return nullptr;
    return factory;
}

// A new App (a test application) on the factory, started up and listening to the exit request;
// false when the start-up failed.
template <class App>
bool StartProbeApplication(NB::RCPtr<App>& app, const NB::RCPtr<NB::LControlFactory>& factory, CallLog* log)
{
    app = NB::RCPtr<App>(new App(NB::RCPtr<NB::IControlFactory>(factory.Get()), log));
    if (app->RunApplicationStartup() < 0)
        return false;
    NB::GetApplicationNotificationCenter()->RegisterClient(NB::RCPtr<NB::LNotificationReceiver>(app.Get()),
                                                           NB::NID_APP_EXIT_REQ, 0);
    return true;
}

// The main window, not shown yet, with a GDI+ renderer and the skin's top-level control of that
// name; null when a step failed.
inline NB::OSWindow* CreateProbeMainWindow(const wchar_t* title, const wchar_t* topControl)
{
    NB::OSWindow* window = new NB::OSWindow;
    const RECT initial{100, 100, 700, 560};
    if (!window->CreateEx(0, NB::OSWindow::kMainWindowClassName, title, WS_OVERLAPPEDWINDOW, initial,
                          nullptr))
    {
        delete window;
        return nullptr;
    }
    if (window->CreateRenderer(NB::LRenderer::kGdiPlus) < 0)
    {
        // The window's end deletes the object.
        window->DestroyWindow();
        return nullptr;
    }
    window->GetRootWindow()->CreateRootControl(topControl);
    return window;
}

// The application's shutdown, then GDI+'s end and the line "exit CODE"; code.
template <class App>
int EndProbe(int code, NB::RCPtr<App>& app, ULONG_PTR gdiplusToken)
{
    if (app != nullptr)
        app->RunApplicationShutdown();
    app.Reset();
    if (gdiplusToken != 0)
        Gdiplus::GdiplusShutdown(gdiplusToken);
    Report("exit %d", code);
    return code;
}

} // namespace NBTest
