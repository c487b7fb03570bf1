// The program the knob window test drives (run-knob-test): a main window from the knob probe skin,
// a panel holding one "Framework.Knob" whose eight frames each have a colour of their own. It
// reports on standard output, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   knob X Y W H              the knob, in screen coordinates
//   capture 1|0               the knob's drag began or ended ("NID_VALUE_CHANGE_CAPTURE")
//   value V                   the knob's value changed; V in thousandths of its units (0..127)
//   exit request, exit CODE
// A click on the panel ends the program.
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

using namespace NB;

namespace
{

void Report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reports the knob's notifications, and closes the window when the panel is clicked.
class KnobListener : public LNotificationReceiver
{
public:
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>& notification) override
    {
        const ConstRCPtr<LRefCountedObject> payload = notification->GetParam();
        if (const auto value = ConstRCPtr<LValueParam>::CastFrom(payload))
            Report("value %ld", std::lround(value->mMappedValue * 1000));
        else if (const auto capture = ConstRCPtr<LHolder<bool>>::CastFrom(payload))
            Report("capture %d", capture->GetValue() ? 1 : 0);
        else if (mWindow != nullptr)
            PostMessageW(mWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 1;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

    HWND mWindow = nullptr;
};

// The framework application: the test application's answers, and the exit that closes the main
// window before the loop ends.
class ProbeFrameworkApp : public NBTest::TestApplication
{
public:
    ProbeFrameworkApp(const RCPtr<IControlFactory>& factory, NBTest::CallLog* log)
        : TestApplication(factory, log)
    {
    }

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        if (notification->mID == InternNotificationName(NID_APP_EXIT_REQ))
        {
            Report("exit request");
            if (mMainWindow != nullptr)
                mMainWindow->DestroyWindow();
            mMainWindow = nullptr;
        }
        return TestApplication::ProcessNotification(source, notification);
    }

    OSWindow* mMainWindow = nullptr;
};

class ProbeHost : public LHostApplication
{
public:
    ProbeHost() : LHostApplication(L"Kestro Knob Probe") {}

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
            return false;
        if (FAILED(RegisterFrameworkControls()))
            return false;
        mApp = RCPtr<ProbeFrameworkApp>(new ProbeFrameworkApp(RCPtr<IControlFactory>(factory.Get()), &mLog));
        if (mApp->RunApplicationStartup() < 0)
            return false;
        GetApplicationNotificationCenter()->RegisterClient(RCPtr<LNotificationReceiver>(mApp.Get()),
                                                           NID_APP_EXIT_REQ, 0);
        return true;
    }

    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        OSWindow* window = new OSWindow;
        const RECT initial{150, 120, 650, 620};
        if (!window->CreateEx(0, OSWindow::kMainWindowClassName, L"Kestro Knob Probe", WS_OVERLAPPEDWINDOW,
                              initial, nullptr))
        {
            delete window;
            return false;
        }
        mApp->mMainWindow = window;
        if (window->CreateRenderer(LRenderer::kGdiPlus) < 0)
            return false;
        const RCPtr<LRootWindow>& root = window->GetRootWindow();
        root->CreateRootControl(L"knobPanel");
        LControl* panel = root->GetTopControl();
        const RCPtr<LControl> knob = panel != nullptr ? panel->GetSubControl(L"knob") : nullptr;
        if (knob == nullptr)
            return false;
        mListener->mWindow = window->GetHandle();
        for (const wchar_t* name : {L"NID_VALUE_CHANGE", L"NID_VALUE_CHANGE_CAPTURE"})
            knob->RegisterClient(mListener, name, 0);
        panel->RegisterClient(mListener, L"NID_LEFT_CLICK", 0);
        window->Show(true);
        UpdateWindow(window->GetHandle());
        const RectT<long> client = root->GetScreenRect();
        Report("client %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
        const PointT<double> at = knob->GetRectInRoot();
        Report("knob %ld %ld %ld %ld", client.x + std::lround(at.x), client.y + std::lround(at.y),
               std::lround(knob->GetFrame().width), std::lround(knob->GetFrame().height));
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

private:
    ULONG_PTR mGdiplusToken = 0;
    NBTest::CallLog mLog;
    RCPtr<ProbeFrameworkApp> mApp;
    RCPtr<KnobListener> mListener{new KnobListener};
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
