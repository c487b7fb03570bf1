// The program the button window test drives (run-button-window-test): a main window holding the
// button skin's panel of framework buttons (a push button, a toggle, a radio group of three and a
// close button) on the application's real clock, so that Enter's pressed look ends as it does in
// the editor. Beside the host's lines (ProbeHost.h) it reports, one line each, flushed at once:
//   click NAME       a button's "NID_LEFT_CLICK"
//   value NAME V     a button's "NID_VALUE_CHANGE", V with two decimals
// A click on "closeButton" asks for the window's end the way the system's close command does.
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/FrameworkControls.h"

using namespace NB;
using NBTest::Name;
using NBTest::Report;

namespace
{

class ButtonReporter : public LNotificationReceiver
{
public:
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        LControl* button = dynamic_cast<LControl*>(source.Get());
        if (button == nullptr)
            return 0;
        const std::string name = Name(*button);
        if (notification->mID == InternNotificationName(NID_VALUE_CHANGE))
        {
            Report("value %s %.2f", name.c_str(), button->GetValue());
            return 0;
        }
        Report("click %s", name.c_str());
        if (name == "closeButton")
            PostMessageW(button->GetRootWindow()->GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }
};

// The application's clock runs in real time (the test application's stands still).
class ButtonProbeApp : public NBTest::ProbeFrameworkApp
{
public:
    using ProbeFrameworkApp::ProbeFrameworkApp;

    double GetElapsedSeconds() override { return (GetTickCount64() - mStart) / 1000.0; }
    uint32_t GetMilliseconds() override { return static_cast<uint32_t>(GetTickCount64() - mStart); }

private:
    ULONGLONG mStart = GetTickCount64();
};

class ButtonProbeHost : public NBTest::ProbeHost
{
public:
    ButtonProbeHost() : ProbeHost(L"Kestro Button Probe", L"buttonPanel") {}

protected:
    // The panel is a plain control: unlike a label it lets the buttons take the focus.
    void RegisterProbeControls(LControlFactory& factory) override
    {
        RegisterFrameworkControls();
        factory.RegisterControlCreateFunction(L"Test.Panel", &CreateControl<LControl>);
    }
    RCPtr<NBTest::ProbeFrameworkApp> CreateApplication(const RCPtr<IControlFactory>& factory) override
    {
        return RCPtr<NBTest::ProbeFrameworkApp>(new ButtonProbeApp(factory, &mLog));
    }
    void OnWindowShown(OSWindow& window) override
    {
        LControl* top = window.GetRootWindow()->GetTopControl();
        for (int i = 0; top != nullptr && i < top->GetChildren().GetCount(); ++i)
        {
            LControl* child = top->GetChildren().GetAt(i, LControl::ChildControlList::kInsertionOrder);
            for (const wchar_t* id : {L"NID_LEFT_CLICK", NID_VALUE_CHANGE})
                child->RegisterClient(mReporter, id, 0);
        }
    }

private:
    RCPtr<LNotificationReceiver> mReporter{new ButtonReporter};
};

} // namespace

int main()
{
    ButtonProbeHost host;
    return host.RunPhases();
}
