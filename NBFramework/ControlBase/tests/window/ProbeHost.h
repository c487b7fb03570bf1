#pragma once
// What the window tests' probe programs share: report lines on standard output, the framework
// application whose exit request closes the main window (saving its placement) before the loop
// ends, and a host that loads the program's skin and strings from its resources, registers the
// program's control types, and shows one main window whose top control comes from the skin. It
// reports, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   control NAME X Y W H      each child of the top control, in screen coordinates
//   start failed: STEP (error N)  a step of the start failed; the probe then ends with 1
//   exit request, exit CODE
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/tests/window/ProbeSupport.h"
#include "NBFramework/Host/HostApplication.h"

namespace NBTest
{

class ProbeFrameworkApp : public TestApplication
{
public:
    ProbeFrameworkApp(const NB::RCPtr<NB::IControlFactory>& factory, CallLog* log,
                      const NB::RCPtr<NB::IClipboard>& clipboard = nullptr)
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

// A click asks for the window's end the way the system's close command does (the probes' skins
// give it the type "Test.CloseBox").
class LCloseBox : public NB::LControl
{
public:
    LCloseBox(NB::LControl* parent, const NB::String& name) : NB::LControl(parent, name) {}
    HRESULT OnLeftClickHook(const NB::RCPtr<NB::LMouseButtonParam>&) override
    {
        PostMessageW(GetRootWindow()->GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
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
        const NB::RCPtr<NB::LControlFactory> factory = StartProbe(mGdiplusToken);
        if (factory == nullptr)
            return Fail("GDI+, skins or strings");
        RegisterProbeControls(*factory);
        mApp = CreateApplication(NB::RCPtr<NB::IControlFactory>(factory.Get()));
        if (mApp->RunApplicationStartup() < 0)
            return Fail("the application's start-up");
        NB::GetApplicationNotificationCenter()->RegisterClient(
            NB::RCPtr<NB::LNotificationReceiver>(mApp.Get()), NB::NID_APP_EXIT_REQ, 0);
        return true;
    }

    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        NB::OSWindow* window = CreateProbeMainWindow(mTitle, mTopControl);
        if (window == nullptr)
            return Fail("the main window");
        mApp->mMainWindow = window;
        PlaceWindow(*window);
        window->Show(true);
        UpdateWindow(window->GetHandle());
        ReportLayout("client", *window);
        OnWindowShown(*window);
        return true;
    }

    bool OnIdle(long count) override { return mApp->DrainNotificationQueues(count == 0) && count < 1; }

    // A start that failed ends with 1, whatever the host's own exit code.
    int ExitInstance() override
    {
        const int code = LHostApplication::ExitInstance();
        return EndProbe(mStartFailed ? 1 : code, mApp, mGdiplusToken);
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
    // Reports the step of the start that failed, with the thread's last error; false.
    bool Fail(const char* step)
    {
        Report("start failed: %s (error %lu)", step, GetLastError());
        mStartFailed = true;
        return false;
    }

    bool mStartFailed = false;
    const wchar_t* mTitle;
    const wchar_t* mTopControl;
    ULONG_PTR mGdiplusToken = 0;
};

} // namespace NBTest
