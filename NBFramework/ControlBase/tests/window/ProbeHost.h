#pragma once
// What the window tests' probe programs share: report lines on standard output, the framework
// application whose exit request closes the main window (saving its placement) before the loop
// ends, and a host that loads the program's skin and strings from its resources, registers the
// program's control types, and shows one main window whose top control comes from the skin. It
// reports, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   control NAME X Y W H      each child of the top control, in screen coordinates
//   exit request, exit CODE
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Host/HostApplication.h"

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

class ProbeFrameworkApp : public TestApplication
{
public:
    ProbeFrameworkApp(const NB::RCPtr<NB::IControlFactory>& factory, CallLog* log)
        : TestApplication(factory, log)
    {
    }

    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        if (notification->mID == NB::InternNotificationName(NB::NID_APP_EXIT_REQ))
        {
            Report("exit request");
            if (mMainWindow != nullptr)
                mMainWindow->DestroyWindow();
            mMainWindow = nullptr;
        }
        return TestApplication::ProcessNotification(source, notification);
    }

    NB::OSWindow* mMainWindow = nullptr;
};

class ProbeHost : public NB::LHostApplication
{
public:
    // title names the main window (the tests find it by it); topControl is the skin's template of
    // the window's top control.
    ProbeHost(const wchar_t* title, const wchar_t* topControl)
        : LHostApplication(title), mTitle(title), mTopControl(topControl)
    {
    }

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
            return false;
        RegisterProbeControls(*factory);
        mApp = CreateApplication(NB::RCPtr<NB::IControlFactory>(factory.Get()));
        if (mApp->RunApplicationStartup() < 0)
            return false;
        NB::GetApplicationNotificationCenter()->RegisterClient(
            NB::RCPtr<NB::LNotificationReceiver>(mApp.Get()), NB::NID_APP_EXIT_REQ, 0);
        return true;
    }

    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        NB::OSWindow* window = new NB::OSWindow;
        const RECT initial{100, 100, 700, 560};
        if (!window->CreateEx(0, NB::OSWindow::kMainWindowClassName, mTitle, WS_OVERLAPPEDWINDOW, initial,
                              nullptr))
        {
            delete window;
            return false;
        }
        mApp->mMainWindow = window;
        if (window->CreateRenderer(NB::LRenderer::kGdiPlus) < 0)
            return false;
        window->GetRootWindow()->CreateRootControl(mTopControl);
        PlaceWindow(*window);
        window->Show(true);
        UpdateWindow(window->GetHandle());
        ReportLayout(*window);
        OnWindowShown(*window);
        return true;
    }

    bool OnIdle(long count) override { return mApp->DrainNotificationQueues(count == 0) && count < 1; }

    int ExitInstance() override
    {
        const int code = LHostApplication::ExitInstance();
        if (mApp != nullptr)
            mApp->RunApplicationShutdown();
        mApp.Reset();
        if (mGdiplusToken != 0)
            Gdiplus::GdiplusShutdown(mGdiplusToken);
        Report("exit %d", code);
        return code;
    }

protected:
    // The program's own control types, before the application starts.
    virtual void RegisterProbeControls(NB::LControlFactory& factory) = 0;
    virtual NB::RCPtr<ProbeFrameworkApp> CreateApplication(const NB::RCPtr<NB::IControlFactory>& factory)
    {
        return NB::RCPtr<ProbeFrameworkApp>(new ProbeFrameworkApp(factory, &mLog));
    }
    // Where the window goes before it shows: the placement stored when it last closed.
    virtual void PlaceWindow(NB::OSWindow& window) { window.RestorePlacement(); }
    // After the layout was reported.
    virtual void OnWindowShown(NB::OSWindow&) {}

    CallLog mLog;
    NB::RCPtr<ProbeFrameworkApp> mApp;

private:
    static void ReportLayout(NB::OSWindow& window)
    {
        const NB::RCPtr<NB::LRootWindow>& root = window.GetRootWindow();
        const NB::RectT<long> client = root->GetScreenRect();
        Report("client %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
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

    const wchar_t* mTitle;
    const wchar_t* mTopControl;
    ULONG_PTR mGdiplusToken = 0;
};

} // namespace NBTest
