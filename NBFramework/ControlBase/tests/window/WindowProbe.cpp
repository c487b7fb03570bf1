// The program the window test drives (run-window-test): the host's phases, a main window from the
// probe skin, and probe controls whose looks follow the input the root window routes to them. Beside
// the host's lines (ProbeHost.h) it reports on standard output, one line each, flushed at once:
//   enter|leave|down|click NAME, char NAME CODE, key NAME CODE, focus NAME, tooltip NAME on|off,
//   collapsed NAME (F2 lays the focused control out to no width, as a layout change can),
//   narrowed X Y W H (F3 lets the top control be at most 500 wide; the window's client rectangle
//   after it)
// Options: --place X Y W H puts the window there after start (a user's move and resize); without
// it the window takes the placement stored when it last closed.
#include "ProbeHost.h"

#include <cstdlib>
#include <cstring>

using namespace NB;
using NBTest::Name;
using NBTest::Report;

namespace
{

// The top control's widest after F3.
constexpr int32_t kNarrowWidth = 500;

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
        if (code == (KeyCode::KeyDownBit | (VK_F2 << KeyCode::VirtualKeyShift)))
        {
            LLayoutDescriptor::SizeSpec none = GetLayout()->GetSize(0);
            none.kind = LLayoutDescriptor::kSizeParent;
            none.relative = 0;
            none.absolute = 0;
            SetAxisPlacement(0, GetLayout()->GetPosition(0), none);
            Report("collapsed %s", Name(*this).c_str());
            return 0;
        }
        if (code == (KeyCode::KeyDownBit | (VK_F3 << KeyCode::VirtualKeyShift)))
        {
            LControl* top = GetRootWindow()->GetTopControl();
            LLayoutDescriptor::SizeLimitSpec maximum;
            maximum.absolute = kNarrowWidth;
            top->SetAxisSizeLimits(0, top->GetLayout()->GetMinSize(0), maximum);
            const RectT<long> client = GetRootWindow()->GetScreenRect();
            Report("narrowed %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
            return 0;
        }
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
    // The framework's own focus rules, reported where the focus lands.
    HRESULT SetFocus(bool forward) override
    {
        const HRESULT result = LControl::SetFocus(forward);
        if (HasFocus())
            Report("focus %s", Name(*this).c_str());
        return result;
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

class WindowProbeHost : public NBTest::ProbeHost
{
public:
    WindowProbeHost(int argc, char** argv)
        : ProbeHost(L"Kestro Window Probe", L"probePanel"), mArgc(argc), mArgv(argv)
    {
    }

protected:
    void RegisterProbeControls(LControlFactory& factory) override
    {
        factory.RegisterControlCreateFunction(L"Test.Probe", &CreateControl<LProbeControl>);
    }
    // --place X Y W H puts the window there (a user's move and resize).
    void PlaceWindow(OSWindow& window) override
    {
        if (mArgc == 6 && std::strcmp(mArgv[1], "--place") == 0)
            SetWindowPos(window.GetHandle(), nullptr, std::atoi(mArgv[2]), std::atoi(mArgv[3]),
                         std::atoi(mArgv[4]), std::atoi(mArgv[5]), SWP_NOZORDER);
        else
            ProbeHost::PlaceWindow(window);
    }

private:
    int mArgc;
    char** mArgv;
};

} // namespace

int main(int argc, char** argv)
{
    WindowProbeHost host(argc, argv);
    return host.RunPhases();
}
