// The program the window test drives (run-window-test): the host's phases, a main window from the
// probe skin, and probe controls whose looks follow the input the root window routes to them. It
// reports on standard output, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   control NAME X Y W H      each probe, in screen coordinates
//   enter|leave|down|click NAME, char NAME CODE, key NAME CODE, focus NAME, tooltip NAME on|off
//   exit request, exit CODE
// Options: --place X Y W H puts the window there after start (a user's move and resize); without
// it the window takes the placement stored when it last closed.
#include "NBFramework/ControlBase/tests/window/ProbeSupport.h"

#include <cstdlib>
#include <cstring>

using namespace NB;
using NBTest::NameOf;
using NBTest::Report;

namespace
{

// A control whose look shows its state: 0 normal, 1 under the pointer, 2 pressed, 3 typed into.
class LProbeControl : public LControl
{
public:
    LProbeControl(LControl* parent, const String& name) : LControl(parent, name) {}

    HRESULT OnMouseEnter() override
    {
        mHovered = true;
        Report("enter %s", NameOf(*this).c_str());
        return ShowState();
    }
    HRESULT OnMouseLeave() override
    {
        mHovered = false;
        Report("leave %s", NameOf(*this).c_str());
        return ShowState();
    }
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& press) override
    {
        mPressed = true;
        SetFocus(true);
        GetRootWindow()->SetCapture(this);
        Report("down %s %d %d", NameOf(*this).c_str(), press->mPoint.x, press->mPoint.y);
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
        Report("click %s", NameOf(*this).c_str());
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
            Report("key %s %08X", NameOf(*this).c_str(), code);
            return 0;
        }
        mTyped = true;
        Report("char %s %u", NameOf(*this).c_str(), code & KeyCode::CharacterMask);
        return ShowState();
    }
    HRESULT ShowToolTip(bool show) override
    {
        Report("tooltip %s %s", NameOf(*this).c_str(), show ? "on" : "off");
        return 0;
    }
    HRESULT SetFocus(bool) override
    {
        GetRootWindow()->SetFocusControl(this);
        Report("focus %s", NameOf(*this).c_str());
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

class ProbeHost : public NBTest::ProbeHost
{
public:
    ProbeHost(int argc, char** argv) : NBTest::ProbeHost(L"Kestro Window Probe"), mArgc(argc), mArgv(argv) {}

    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        OSWindow* window = OpenMainWindow({100, 100, 700, 560});
        if (window == nullptr)
            return false;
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

protected:
    bool RegisterControlTypes(LControlFactory& factory) override
    {
        factory.RegisterControlCreateFunction(L"Test.Probe", &CreateControl<LProbeControl>);
        return true;
    }

private:
    int mArgc;
    char** mArgv;
};

} // namespace

int main(int argc, char** argv)
{
    ProbeHost host(argc, argv);
    return host.RunPhases();
}
