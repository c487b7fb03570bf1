#pragma once
// What the window test programs share: report lines on standard output, a framework application
// whose exit request closes the main window, and a host that starts GDI+, loads the program's skin
// and strings from its resources, lets the program register its control types, runs the
// application's start-up, drains the notification queues at idle time and shuts it all down.
// Each program adds its main window (InitInstance) and its own report lines.

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/Notification/NotificationCenter.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdarg>
#include <cstdio>

namespace NBTest
{

// One report line, flushed at once: the driver reads the program's output while it runs.
inline void Report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The test application's answers, and the exit that closes the main window (saving its placement)
// before the loop ends. Reports "exit request".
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

// Reports "exit CODE" as the program ends.
class ProbeHost : public NB::LHostApplication
{
public:
    explicit ProbeHost(const NB::String& name) : NB::LHostApplication(name) {}

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
            return false;
        if (FAILED(RegisterControlTypes(*factory)))
            return false;
        mApp = NB::RCPtr<ProbeFrameworkApp>(
            new ProbeFrameworkApp(NB::RCPtr<NB::IControlFactory>(factory.Get()), &mLog));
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
    // The program's control types, before the application's start-up registers the framework's.
    virtual HRESULT RegisterControlTypes(NB::LControlFactory& factory) = 0;

    // The main window (the profile under the maker's name, the editor's window class, GDI+
    // drawing), not shown yet; null when it cannot be made.
    NB::OSWindow* OpenMainWindow(const wchar_t* title, const RECT& initial)
    {
        SetRegistryKey(L"Quorel");
        NB::OSWindow* window = new NB::OSWindow;
        if (!window->CreateEx(0, NB::OSWindow::kMainWindowClassName, title, WS_OVERLAPPEDWINDOW, initial,
                              nullptr))
        {
            delete window;
            return nullptr;
        }
        mApp->mMainWindow = window;
        return window->CreateRenderer(NB::LRenderer::kGdiPlus) < 0 ? nullptr : window;
    }

    NB::RCPtr<ProbeFrameworkApp> mApp;

private:
    ULONG_PTR mGdiplusToken = 0;
    CallLog mLog;
};

} // namespace NBTest
