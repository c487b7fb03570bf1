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
//                                       row of a menu of N items (a menu-bar item's comes through
//                                       the window)
//   title NAME X Y W H                  each title of the menu bar, once the window shows
//   bar NAME X Y W H current I pending P  the open drop-down of the bar's title NAME
//   barsub X Y W H current I pending P  the open submenu of a drop-down
//   bar gone, barsub gone               when no drop-down (submenu) is shown any more
//   focus NAME                          the window's focus control, when it changes
//   exit request, exit CODE
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/ComboMenu.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/MainMenu.h"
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
        if (picked)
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

    // ownerName, when given, follows the label in the report: which title's drop-down is open.
    void Check(const LControl& window, LPopupMenu* popup, const std::string& ownerName = std::string())
    {
        mOwnerName = ownerName.empty() ? ownerName : " " + ownerName;
        std::string state = std::string(mLabel) + " gone";
        if (popup != nullptr && popup->IsEffectivelyVisible(true))
        {
            const RectT<long> client = window.GetRootWindow()->GetScreenRect();
            const PointT<double> at = popup->GetRectInRoot();
            const RectT<double> frame = popup->GetFrame();
            char line[128];
            std::snprintf(line, sizeof line, "%s%s %ld %ld %ld %ld current %d pending %d", mLabel,
                          mOwnerName.c_str(), client.x + std::lround(at.x), client.y + std::lround(at.y),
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
    std::string mOwnerName;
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
            CheckBar();
            CheckFocus();
        }
        return more;
    }

    int ExitInstance() override
    {
        mOwner.Reset();
        mBar.Reset();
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
        LControl* top = window.GetRootWindow()->GetTopControl();
        if (top == nullptr)
            return;
        mOwner = top->GetSubControl(L"owner");
        mBar = RCPtr<LMainMenu>::CastFrom(top->GetSubControl(L"menuBar"));
        if (!mOwner || !mBar)
            return;
        // A menu-bar item's notification is posted to the window and handed to its subscribers.
        const RCPtr<LNotificationDistributor> source(window.GetRootWindow()->GetNotificationSource());
        for (const wchar_t* id : {L"NID_PROBE_ONE_A", L"NID_PROBE_ONE_B", L"NID_PROBE_TWO_A", L"NID_PROBE_TWO_SUB_A",
                                  L"NID_PROBE_TWO_SUB_B"})
            source->RegisterClient(RCPtr<LNotificationReceiver>(mOwner.Get()), id, 0);
        const RectT<long> client = window.GetRootWindow()->GetScreenRect();
        for (int32_t i = 0; i < mBar->GetMenuCount(); ++i)
        {
            const RCPtr<LComboMenu> title = mBar->GetMenuAt(i);
            const PointT<double> at = title->GetRectInRoot();
            const RectT<double> frame = title->GetFrame();
            Report("title %s %ld %ld %ld %ld", StringA(title->GetName()).GetData(), client.x + std::lround(at.x),
                   client.y + std::lround(at.y), std::lround(frame.width), std::lround(frame.height));
        }
    }

private:
    // The drop-down shown, if any, and its submenu.
    void CheckBar()
    {
        if (!mBar)
            return;
        LPopupMenu* shown = nullptr;
        std::string name;
        for (int32_t i = 0; i < mBar->GetMenuCount() && shown == nullptr; ++i)
        {
            const RCPtr<LComboMenu> title = mBar->GetMenuAt(i);
            if (title->IsDropDownShown())
            {
                shown = title->GetPopupMenu().Get();
                name = StringA(title->GetName()).GetData();
            }
        }
        mBarMenu.Check(*mOwner, shown, name);
        mBarSubmenu.Check(*mOwner, shown != nullptr ? shown->GetSubmenu().Get() : nullptr);
    }

    void CheckFocus()
    {
        LControl* focus = mOwner->GetRootWindow() != nullptr ? mOwner->GetRootWindow()->GetFocusControl() : nullptr;
        const std::string name = focus != nullptr ? StringA(focus->GetName()).GetData() : "none";
        if (name != mLastFocus)
            Report("focus %s", name.c_str());
        mLastFocus = name;
    }

    RCPtr<LControl> mOwner;
    RCPtr<LMainMenu> mBar;
    PopupWatch mBarMenu{"bar"};
    PopupWatch mBarSubmenu{"barsub"};
    std::string mLastFocus;
    PopupWatch mMenu{"menu"};
    PopupWatch mSubmenu{"submenu"};
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
