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
#include "NBFramework/ControlBase/tests/window/ProbeSupport.h"
#include "NBFramework/Host/HostApplication.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

using namespace NB;

namespace
{

using NBTest::Name;
using NBTest::Report;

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
        RCPtr<LControlFactory> factory = NBTest::StartProbe(mGdiplusToken);
        if (factory == nullptr)
            return false;
        factory->RegisterControlCreateFunction(L"Test.Probe", &CreateControl<LProbeControl>);
        if (!NBTest::StartProbeApplication(mApp, factory, &mLog))
            return false;
        return true;
    }

    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        OSWindow* window = NBTest::CreateProbeMainWindow(L"Kestro Window Probe", L"probePanel");
        if (window == nullptr)
            return false;
        mApp->mMainWindow = window;
        if (mArgc == 6 && std::strcmp(mArgv[1], "--place") == 0)
            SetWindowPos(window->GetHandle(), nullptr, std::atoi(mArgv[2]), std::atoi(mArgv[3]),
                         std::atoi(mArgv[4]), std::atoi(mArgv[5]), SWP_NOZORDER);
        else
            window->RestorePlacement();
        window->Show(true);
        UpdateWindow(window->GetHandle());
        NBTest::ReportLayout("client", *window);
        return true;
    }

    bool OnIdle(long count) override { return mApp->DrainNotificationQueues(count == 0) && count < 1; }

    int ExitInstance() override
    {
        return NBTest::EndProbe(LHostApplication::ExitInstance(), mApp, mGdiplusToken);
    }

private:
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
