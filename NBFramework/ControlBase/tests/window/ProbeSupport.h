#pragma once
// What the window tests' probe programs share: report lines on standard output, the framework
// application whose exit request closes the main window, and a host that reads the probe's skin and
// strings from its resources, opens the main window with the skin's "probePanel" and reports the
// layout. A probe adds its control types, its window placement and what it reports besides.
//
// Threads: the UI thread only (a probe has no other).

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

// One report line on standard output, flushed at once so the driver sees it as it happens.
inline void Report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline std::string NameOf(const NB::LControl& control) { return NB::StringA(control.GetName()).GetData(); }

// The test application; its exit request ("exit request") closes the main window before the loop
// ends.
class ProbeFrameworkApp : public TestApplication
{
public:
    ProbeFrameworkApp(const NB::RCPtr<NB::IControlFactory>& factory, CallLog* log,
                      const NB::RCPtr<NB::IClipboard>& clipboard)
        : TestApplication(factory, log, clipboard)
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

// The host's phases for a probe: GDI+, the factory from the resources ("::"), the application's
// start-up, and the exit ("exit CODE").
class ProbeHost : public NB::LHostApplication
{
public:
    explicit ProbeHost(const wchar_t* title) : NB::LHostApplication(title), mTitle(title) {}

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0 ||
            !RegisterControlTypes(*factory))
            return false;
        mApp = NB::RCPtr<ProbeFrameworkApp>(
            new ProbeFrameworkApp(NB::RCPtr<NB::IControlFactory>(factory.Get()), &mLog, CreateClipboard()));
        if (mApp->RunApplicationStartup() < 0)
            return false;
        NB::GetApplicationNotificationCenter()->RegisterClient(
            NB::RCPtr<NB::LNotificationReceiver>(mApp.Get()), NB::NID_APP_EXIT_REQ, 0);
        return true;
    }

    bool OnIdle(long count) override { return mApp->DrainNotificationQueues(count == 0) && count < 1; }

    int ExitInstance() override
    {
        const int code = NB::LHostApplication::ExitInstance();
        if (mApp != nullptr)
            mApp->RunApplicationShutdown();
        mApp.Reset();
        if (mGdiplusToken != 0)
            Gdiplus::GdiplusShutdown(mGdiplusToken);
        Report("exit %d", code);
        return code;
    }

protected:
    // The probe's own control types; false ends the start.
    virtual bool RegisterControlTypes(NB::LControlFactory& factory) = 0;
    // The application's clipboard service; none by default.
    virtual NB::RCPtr<NB::IClipboard> CreateClipboard() { return nullptr; }

    // The main window at initial (left, top, right, bottom) with the top control "probePanel", not
    // shown yet; null when it can't be made (a window that failed is gone with its object).
    NB::OSWindow* OpenMainWindow(const RECT& initial)
    {
        NB::OSWindow* window = new NB::OSWindow;
        if (!window->CreateEx(0, NB::OSWindow::kMainWindowClassName, mTitle, WS_OVERLAPPEDWINDOW, initial,
                              nullptr))
        {
            Report("no window: error %lu", GetLastError());
            return nullptr;
        }
        mApp->mMainWindow = window;
        if (window->CreateRenderer(NB::LRenderer::kGdiPlus) < 0)
            return nullptr;
        window->GetRootWindow()->CreateRootControl(L"probePanel");
        return window;
    }

    // "client X Y W H", then "control NAME X Y W H" for each child of the top control, in screen
    // coordinates.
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
            Report("control %s %ld %ld %ld %ld", NameOf(*child).c_str(), client.x + std::lround(at.x),
                   client.y + std::lround(at.y), std::lround(frame.width), std::lround(frame.height));
        }
    }

    NB::RCPtr<ProbeFrameworkApp> mApp;

private:
    const wchar_t* mTitle;
    ULONG_PTR mGdiplusToken = 0;
    CallLog mLog;
};

} // namespace NBTest
