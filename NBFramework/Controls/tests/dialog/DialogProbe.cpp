// The program the dialog window test drives (run-dialog-test): a main window from the probe skin,
// then rounds of a modal dialog ("probeDialog", an LDialog with probe buttons) run in a window of
// its own over it, one round after the other. It reports on standard output, one line each,
// flushed at once:
//   dialog X Y W H            the dialog's client area in screen coordinates, once it shows
//   control NAME X Y W H      each of its buttons, in screen coordinates
//   click NAME                a button's click; "key click NAME" when its shortcut clicked it
//   closing CODE cancelled    the probe kept the dialog open (see kRounds)
//   result LOOP CODE          the modal loop's result and the dialog's result code
//   exit CODE
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/ControlBase/tests/window/ProbeSupport.h"
#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Host/HostApplication.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdio>

using namespace NB;

namespace
{

using NBTest::Name;
using NBTest::Report;

// What the probe does with the closes of each round: keep the dialog open once for one result, and
// for the last round also ask the application to quit then.
struct Round
{
    int32_t cancelResult; // 0: cancels nothing
    bool quitOnCancel;
};
const Round kRounds[] = {
    {0, false},    // closed with Yes
    {0, false},    // closed with Escape
    {IDNO, false}, // No is taken back, then OK
    {IDYES, true}, // Yes is taken back and the application quits
};

// A button as far as the dialog needs one: its look shows the pointer and the press, a release
// over it clicks it, and its shortcut ("LHK" in the strings) clicks it as a key would.
class LProbeButton : public LControl
{
public:
    LProbeButton(LControl* parent, const String& name) : LControl(parent, name) {}

    HRESULT Initialize() override
    {
        const HRESULT result = LControl::Initialize();
        GetHandlerMap().AddSourcelessHandler(
            static_cast<HandlerMap::HandlerFunction>(&LProbeButton::OnSimulateClick), L"NID_SIMULATE_CLICK");
        return result;
    }
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>&) override
    {
        Report("click %s", Name(*this).c_str());
        return 0;
    }
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>&) override
    {
        const uint32_t conditions = GetConditions();
        const int look = (conditions & kLeftDown) != 0 ? 2 : (conditions & kHover) != 0 ? 1 : 0;
        return look < GetLookCount() ? SelectLook(look) : 0;
    }

private:
    HRESULT OnSimulateClick(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
    {
        Report("key click %s", Name(*this).c_str());
        OnLeftClick(LMouseButtonParam::Create({0, 0}, 0, kMouseButtonLeft, 0));
        return 0;
    }
};

// The test application with a modal window of its own for dialogs, owned by the main window.
class ProbeFrameworkApp : public NBTest::TestApplication
{
public:
    using TestApplication::TestApplication;

    int RunModalDialog(LControl* control, const RectT<long>& placement) override
    {
        OSWindow* window = new OSWindow;
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // Each dialog a step further down and right, so that the next one leaves the last one's
        // corner free for the test to see it gone.
        const long x = kDialogX + kDialogStep * mDialogCount;
        const long y = kDialogY + kDialogStep * mDialogCount;
        ++mDialogCount;
        RECT rect{x, y, x + placement.width, y + placement.height};
        AdjustWindowRectEx(&rect, style, FALSE, 0);
        if (!window->CreateEx(0, OSWindow::kWindowClassName, L"Kestro Dialog Probe", style, rect,
                              mMainWindow->GetHandle()))
        {
            delete window;
            return E_FAIL;
        }
        if (window->CreateRenderer(LRenderer::kGdiPlus) < 0)
        {
            window->DestroyWindow();
            return E_FAIL;
        }
        window->GetRootWindow()->SetRootControl(RCPtr<LControl>(control));
        window->Show(true);
        UpdateWindow(window->GetHandle());
        SetForegroundWindow(window->GetHandle());
        NBTest::ReportLayout("dialog", *window);
        return window->RunModalLoop();
    }

    OSWindow* mMainWindow = nullptr;

private:
    long mDialogCount = 0;
    static constexpr long kDialogX = 150;
    static constexpr long kDialogY = 150;
    static constexpr long kDialogStep = 40;
};

class ProbeHost : public LHostApplication
{
public:
    ProbeHost() : LHostApplication(L"Kestro Dialog Probe") {}

    bool InitApplication() override
    {
        mFactory = NBTest::StartProbe(mGdiplusToken);
        if (mFactory == nullptr)
            return false;
        mFactory->RegisterControlCreateFunction(L"Test.Dialog", &CreateControl<LDialog>);
        mFactory->RegisterControlCreateFunction(L"Test.Button", &CreateControl<LProbeButton>);
        if (RegisterFrameworkControls() < 0)
            return false;
        if (!NBTest::StartProbeApplication(mApp, mFactory, &mLog))
            return false;
        return true;
    }

    // The main window, then the rounds; the last one ends with the application's quit.
    bool InitInstance() override
    {
        SetRegistryKey(L"Quorel");
        OSWindow* window = NBTest::CreateProbeMainWindow(L"Kestro Dialog Probe Main", L"mainPanel");
        if (window == nullptr)
            return false;
        mApp->mMainWindow = window;
        window->Show(true);
        UpdateWindow(window->GetHandle());
        for (const Round& round : kRounds)
            RunRound(round);
        return true;
    }

    int ExitInstance() override
    {
        mFactory.Reset();
        return NBTest::EndProbe(LHostApplication::ExitInstance(), mApp, mGdiplusToken);
    }

private:
    void RunRound(const Round& round)
    {
        RCPtr<LControl> control;
        mFactory->CreateControlByName(control, L"probeDialog", nullptr);
        const RCPtr<LDialog> dialog = RCPtr<LDialog>::CastFrom(control);
        if (dialog == nullptr)
        {
            Report("no dialog");
            return;
        }
        const RCPtr<LNotificationReceiver> closing(new NBTest::LambdaReceiver(
            [&](const ConstRCPtr<LNotification>& notification)
            {
                if (dialog->GetResultCode() != round.cancelResult)
                    return;
                dynamic_cast<const LCancelArgs&>(*notification->GetParam()).mCancel = true;
                Report("closing %d cancelled", round.cancelResult);
                if (round.quitOnCancel)
                    GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ);
            }));
        dialog->RegisterClient(closing, NID_DIALOG_CLOSING, 0);
        const int loop = dialog->RunModal();
        Report("result %d %d", loop, dialog->GetResultCode());
        dialog->UnregisterClient(closing.Get(), NID_DIALOG_CLOSING);
    }

    ULONG_PTR mGdiplusToken = 0;
    NBTest::CallLog mLog;
    RCPtr<LControlFactory> mFactory;
    RCPtr<ProbeFrameworkApp> mApp;
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
