// The program the popup-menu window test drives (run-popup-test): the host's phases, a main window
// with a menu owner whose string table gives it a context menu with a submenu, and a close box. It
// reports on standard output, one line each, flushed at once:
//   client X Y W H                      the client area in screen coordinates, once the window shows
//   control NAME X Y W H                each control of the panel, in screen coordinates
//   menu X Y W H current I pending P    the context menu's place, current row and submenu timer
//                                       (1 running) while it is shown
//   submenu X Y W H current I           the same for its open submenu
//   menu gone, submenu gone             when they are no longer shown
//   picked ID index I of N              the owner received the item's notification: the activated
//                                       row of a menu of N items
//   exit request, exit CODE
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/PopupMenu.h"

using namespace NB;
using NBTest::Report;

namespace
{

// Takes its context menu from its string table and reports the notifications its menu sends it.
class LMenuOwner : public LControl
{
public:
    LMenuOwner(LControl* parent, const String& name) : LControl(parent, name) {}

    HRESULT Initialize() override
    {
        const HRESULT result = LControl::Initialize();
        RCPtrArray<LMenuDescriptor> menus;
        if (CreateContextMenuDescriptor(menus) == 0 && menus.GetCount() > 0)
            SetContextMenuDescriptor(menus.ElementAt(0));
        return result;
    }

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        const ConstRCPtr<LMenuActivationParam> picked =
            ConstRCPtr<LMenuActivationParam>::CastFrom(notification->mParam);
        if (!source && picked)
        {
            const ConstRCPtr<LMenuDescriptor> menu = ConstRCPtr<LMenuDescriptor>::CastFrom(picked->mMenu);
            Report("picked %s index %d of %d", StringA(String(notification->mID)).GetData(),
                   picked->mItemIndex, menu ? menu->GetItemCount() : -1);
        }
        return LControl::ProcessNotification(source, notification);
    }
};

// Reports a popup's place and current row when they change, and its going.
class PopupWatch
{
public:
    explicit PopupWatch(const char* label) : mLabel(label) {}

    void Check(const LControl& window, LPopupMenu* popup)
    {
        std::string state = std::string(mLabel) + " gone";
        if (popup != nullptr && popup->IsEffectivelyVisible(true))
        {
            const RectT<long> client = window.GetRootWindow()->GetScreenRect();
            const PointT<double> at = popup->GetRectInRoot();
            const RectT<double> frame = popup->GetFrame();
            char line[128];
            std::snprintf(line, sizeof line, "%s %ld %ld %ld %ld current %d pending %d", mLabel,
                          client.x + std::lround(at.x), client.y + std::lround(at.y),
                          std::lround(frame.width), std::lround(frame.height), popup->GetEndIndex(),
                          popup->IsSubmenuPending() ? 1 : 0);
            state = line;
        }
        if (state == mLast)
            return;
        // Nothing to report before the first showing.
        if (!mLast.empty() || state.find(" gone") == std::string::npos)
            Report("%s", state.c_str());
        mLast = state;
    }

private:
    const char* mLabel;
    std::string mLast;
};

// The submenu timer needs the real clock; the test application's stands still.
class ClockedProbeApp : public NBTest::ProbeFrameworkApp
{
public:
    using NBTest::ProbeFrameworkApp::ProbeFrameworkApp;
    uint32_t GetMilliseconds() override { return GetTickCount(); }
    double GetElapsedSeconds() override { return GetTickCount() / 1000.0; }
};

class ProbeHost : public NBTest::ProbeHost
{
public:
    ProbeHost() : NBTest::ProbeHost(L"Kestro Popup Menu Probe", L"probePanel") {}

    bool OnIdle(long count) override
    {
        const bool more = NBTest::ProbeHost::OnIdle(count);
        if (mOwner)
        {
            LPopupMenu* menu = dynamic_cast<LPopupMenu*>(mOwner->GetSubControl(L"contextMenu").Get());
            mMenu.Check(*mOwner, menu);
            mSubmenu.Check(*mOwner, menu != nullptr ? menu->GetSubmenu().Get() : nullptr);
        }
        return more;
    }

    int ExitInstance() override
    {
        mOwner.Reset();
        return NBTest::ProbeHost::ExitInstance();
    }

protected:
    void RegisterProbeControls(LControlFactory& factory) override
    {
        factory.RegisterControlCreateFunction(L"Test.Panel", &CreateControl<LControl>);
        factory.RegisterControlCreateFunction(L"Test.MenuOwner", &CreateControl<LMenuOwner>);
        factory.RegisterControlCreateFunction(L"Test.CloseBox", &CreateControl<NBTest::LCloseBox>);
        RegisterFrameworkControls();
    }
    RCPtr<NBTest::ProbeFrameworkApp> CreateApplication(const RCPtr<IControlFactory>& factory) override
    {
        return RCPtr<NBTest::ProbeFrameworkApp>(new ClockedProbeApp(factory, &mLog));
    }
    void OnWindowShown(OSWindow& window) override
    {
        if (LControl* top = window.GetRootWindow()->GetTopControl())
            mOwner = top->GetSubControl(L"owner");
    }

private:
    RCPtr<LControl> mOwner;
    PopupWatch mMenu{"menu"};
    PopupWatch mSubmenu{"submenu"};
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
