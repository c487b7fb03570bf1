// The program the knob window test drives (run-knob-test): a main window from the knob probe skin,
// a panel holding one "Framework.Knob" whose eight frames each have a colour of their own. It
// reports on standard output, one line each, flushed at once:
//   client X Y W H            the client area in screen coordinates, once the window shows
//   knob X Y W H              the knob, in screen coordinates
//   capture 1|0               the knob's drag began or ended ("NID_VALUE_CHANGE_CAPTURE")
//   value V                   the knob's value changed; V in thousandths of its units (0..127)
//   exit request, exit CODE
// A click on the panel ends the program.
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <cmath>

using namespace NB;
using NBTest::Report;

namespace
{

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

class KnobProbeHost : public NBTest::ProbeHost
{
public:
    KnobProbeHost() : ProbeHost(L"Kestro Knob Probe", L"knobPanel") {}

protected:
    void RegisterProbeControls(LControlFactory&) override { RegisterFrameworkControls(); }
    // Every run starts from the same place: the test drags from the knob's reported position.
    void PlaceWindow(OSWindow&) override {}
    void OnWindowShown(OSWindow& window) override
    {
        const RCPtr<LRootWindow>& root = window.GetRootWindow();
        LControl* panel = root->GetTopControl();
        const RCPtr<LControl> knob = panel != nullptr ? panel->GetSubControl(L"knob") : nullptr;
        if (knob == nullptr)
        {
            Report("no knob");
            return;
        }
        mListener->mWindow = window.GetHandle();
        for (const wchar_t* name : {L"NID_VALUE_CHANGE", L"NID_VALUE_CHANGE_CAPTURE"})
            knob->RegisterClient(mListener, name, 0);
        panel->RegisterClient(mListener, L"NID_LEFT_CLICK", 0);
        const RectT<long> client = root->GetScreenRect();
        const PointT<double> at = knob->GetRectInRoot();
        Report("knob %ld %ld %ld %ld", client.x + std::lround(at.x), client.y + std::lround(at.y),
               std::lround(knob->GetFrame().width), std::lround(knob->GetFrame().height));
    }

private:
    RCPtr<KnobListener> mListener{new KnobListener};
};

} // namespace

int main()
{
    KnobProbeHost host;
    return host.RunPhases();
}
