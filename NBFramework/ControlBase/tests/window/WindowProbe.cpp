// The program the window test drives (run-window-test): the host's phases, a main window from the
// probe skin, and probe controls whose looks follow the input the root window routes to them. It
// reports on standard output, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   control NAME X Y W H      each probe, in screen coordinates
//   enter|leave|down|click NAME, char NAME CODE, key NAME CODE, focus NAME, tooltip NAME on|off
//   exit request, exit CODE
// Options: --place X Y W H puts the window there after start (a user's move and resize); without
// it the window takes the placement stored when it last closed.
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Host/HostApplication.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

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

std::string Name(const LControl& control) { return StringA(control.GetName()).GetData(); }

// A control whose look shows its state: 0 normal, 1 under the pointer, 2 pressed, 3 typed into.
class LProbeControl : public LControl
{
public:
    LProbeControl(LControl* parent, const String& name) : LControl(parent, name) {}

    HRESULT OnMouseEnter() override
    {
        mHovered = true;
        Report("enter %s", Name(*this).c_str());
        return ShowState();
    }
    HRESULT OnMouseLeave() override
    {
        mHovered = false;
        Report("leave %s", Name(*this).c_str());
        return ShowState();
    }
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& press) override
    {
        mPressed = true;
        SetFocus(true);
        GetRootWindow()->SetCapture(this);
        Report("down %s %d %d", Name(*this).c_str(), press->mPoint.x, press->mPoint.y);
        return ShowState();
    }
    HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& release) override
    {
        const bool inside = mPressed && ContainsPoint(release->mPoint.x, release->mPoint.y);
        mPressed = false;
        GetRootWindow()->ReleaseCapture(this);
        ShowState();
        if (!inside)
            return 0;
        Report("click %s", Name(*this).c_str());
        // The close box asks for the window's end the way the system's close command does.
        if (GetName() == String(L"closeBox"))
            PostMessageW(GetRootWindow()->GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    HRESULT OnCaptureEnd() override
    {
        mPressed = false;
        GetRootWindow()->ReleaseCapture(this);
        return ShowState();
    }
    HRESULT OnKey(const RCPtr<LKeyParam>& key) override
    {
        const uint32_t code = key->mKey.mCode;
        if ((code & KeyCode::VirtualKeyMask) != 0)
        {
            Report("key %s %08X", Name(*this).c_str(), code);
            return 0;
        }
        mTyped = true;
        Report("char %s %u", Name(*this).c_str(), code & KeyCode::CharacterMask);
        return ShowState();
    }
    HRESULT ShowToolTip(bool show) override
    {
        Report("tooltip %s %s", Name(*this).c_str(), show ? "on" : "off");
        return 0;
    }
    HRESULT SetFocus(bool) override
    {
        GetRootWindow()->SetFocusControl(this);
        Report("focus %s", Name(*this).c_str());
        return 0;
    }

private:
    HRESULT ShowState()
    {
        const int look = mPressed ? 2 : mHovered ? 1 : mTyped ? 3 : 0;
        return look < GetLookCount() ? SelectLook(look) : 0;
    }

    bool mHovered = false;
    bool mPressed = false;
    bool mTyped = false;
};

// The framework application: the test application's answers, and the exit that closes the main
// window (saving its placement) before the loop ends.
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
    ProbeHost(int argc, char** argv) : LHostApplication(L"Kestro Window Probe"), mArgc(argc), mArgv(argv) {}

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
            return false;
        factory->RegisterControlCreateFunction(L"Test.Probe", &CreateControl<LProbeControl>);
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
        const RECT initial{100, 100, 700, 560};
        if (!window->CreateEx(0, OSWindow::kMainWindowClassName, L"Kestro Window Probe", WS_OVERLAPPEDWINDOW,
                              initial, nullptr))
        {
            delete window;
            return false;
        }
        mApp->mMainWindow = window;
        if (window->CreateRenderer(LRenderer::kGdiPlus) < 0)
            return false;
        window->GetRootWindow()->CreateRootControl(L"probePanel");
        if (mArgc == 6 && std::strcmp(mArgv[1], "--place") == 0)
            SetWindowPos(window->GetHandle(), nullptr, std::atoi(mArgv[2]), std::atoi(mArgv[3]),
                         std::atoi(mArgv[4]), std::atoi(mArgv[5]), SWP_NOZORDER);
        else
            window->RestorePlacement();
        window->Show(true);
        UpdateWindow(window->GetHandle());
        ReportLayout(*window);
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
    static void ReportLayout(OSWindow& window)
    {
        const RCPtr<LRootWindow>& root = window.GetRootWindow();
        const RectT<long> client = root->GetScreenRect();
        Report("client %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
        LControl* top = root->GetTopControl();
        for (int i = 0; top != nullptr && i < top->GetChildren().GetCount(); ++i)
        {
            const LControl* child = top->GetChildren().GetAt(i, LControl::ChildControlList::kInsertionOrder);
            const PointT<double> at = child->GetRectInRoot();
            const RectT<double> frame = child->GetFrame();
            Report("control %s %ld %ld %ld %ld", Name(*child).c_str(), client.x + std::lround(at.x),
                   client.y + std::lround(at.y), std::lround(frame.width), std::lround(frame.height));
        }
    }

    int mArgc;
    char** mArgv;
    ULONG_PTR mGdiplusToken = 0;
    NBTest::CallLog mLog;
    RCPtr<ProbeFrameworkApp> mApp;
};

} // namespace

int main(int argc, char** argv)
{
    ProbeHost host(argc, argv);
    return host.RunPhases();
}
