// The program the text-box window test drives (run-textbox-test): the host's phases, a main window
// with two real text boxes from the probe skin, the system clipboard and the application's edit
// shortcuts. It reports on standard output, one line each, flushed at once:
//   client X Y W H                      the client area in screen coordinates, once the window shows
//   control NAME X Y W H                each control of the panel, in screen coordinates
//   box NAME focus F caret C sel S L text HEX   a text box's state whenever it changed; HEX is the
//                                       text as UTF-8 bytes in hex, "-" when empty
//   exit request, exit CODE
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Host/HostApplication.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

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

std::string Hex(const String& text)
{
    const StringA utf8 = text.ToUtf8();
    if (utf8.GetLength() == 0)
        return "-";
    std::string hex;
    char byte[3];
    for (int i = 0; i < utf8.GetLength(); ++i)
    {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(utf8[i]));
        hex += byte;
    }
    return hex;
}

// Reports a text box's state when it differs from the last report.
class BoxWatch
{
public:
    explicit BoxWatch(const RCPtr<LTextBox>& box) : mBox(box) {}

    void Check()
    {
        char line[64];
        std::snprintf(line, sizeof line, " focus %d caret %d sel %d %d text ", mBox->HasFocus() ? 1 : 0,
                      mBox->GetCaret(), mBox->GetSelectionStart(), mBox->GetSelectionLength());
        const std::string state = "box " + Name(*mBox) + line + Hex(mBox->GetText());
        if (state == mLast)
            return;
        mLast = state;
        Report("%s", state.c_str());
    }

private:
    RCPtr<LTextBox> mBox;
    std::string mLast;
};

// A click asks for the window's end the way the system's close command does.
class LCloseBox : public LControl
{
public:
    LCloseBox(LControl* parent, const String& name) : LControl(parent, name) {}
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>&) override
    {
        PostMessageW(GetRootWindow()->GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
};

// The framework application over the system clipboard; the exit closes the main window before the
// loop ends.
class ProbeFrameworkApp : public NBTest::TestApplication
{
public:
    ProbeFrameworkApp(const RCPtr<IControlFactory>& factory, NBTest::CallLog* log)
        : TestApplication(factory, log, RCPtr<IClipboard>(new LClipboard))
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
    ProbeHost() : LHostApplication(L"Kestro Text Box Probe") {}

    bool InitApplication() override
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&mGdiplusToken, &input, nullptr) != Gdiplus::Ok)
            return false;
        RCPtr<LControlFactory> factory = LControlFactory::Create(L"Tessery");
        if (factory == nullptr || factory->LoadStringTablesAndSkins(L"::", 0x0409) < 0)
            return false;
        factory->RegisterControlCreateFunction(L"Test.Panel", &CreateControl<LControl>);
        factory->RegisterControlCreateFunction(L"Test.CloseBox", &CreateControl<LCloseBox>);
        if (RegisterFrameworkControls() < 0)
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
        const RECT initial{150, 120, 650, 420};
        if (!window->CreateEx(0, OSWindow::kMainWindowClassName, L"Kestro Text Box Probe",
                              WS_OVERLAPPEDWINDOW, initial, nullptr))
        {
            Report("no window: error %lu", GetLastError());
            return false;
        }
        mApp->mMainWindow = window;
        if (window->CreateRenderer(LRenderer::kGdiPlus) < 0)
            return false;
        window->GetRootWindow()->CreateRootControl(L"probePanel");
        SetWindowPos(window->GetHandle(), nullptr, initial.left, initial.top, initial.right - initial.left,
                     initial.bottom - initial.top, SWP_NOZORDER);
        window->Show(true);
        UpdateWindow(window->GetHandle());
        ReportLayout(*window);
        return true;
    }

    bool OnIdle(long count) override
    {
        const bool more = mApp->DrainNotificationQueues(count == 0) && count < 1;
        for (BoxWatch& watch : mWatches)
            watch.Check();
        return more;
    }

    int ExitInstance() override
    {
        mWatches.clear();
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
    void ReportLayout(OSWindow& window)
    {
        const RCPtr<LRootWindow>& root = window.GetRootWindow();
        const RectT<long> client = root->GetScreenRect();
        Report("client %ld %ld %ld %ld", client.x, client.y, client.width, client.height);
        LControl* top = root->GetTopControl();
        for (int i = 0; top != nullptr && i < top->GetChildren().GetCount(); ++i)
        {
            LControl* child = top->GetChildren().GetAt(i, LControl::ChildControlList::kInsertionOrder);
            const PointT<double> at = child->GetRectInRoot();
            const RectT<double> frame = child->GetFrame();
            Report("control %s %ld %ld %ld %ld", Name(*child).c_str(), client.x + std::lround(at.x),
                   client.y + std::lround(at.y), std::lround(frame.width), std::lround(frame.height));
            if (const RCPtr<LTextBox> box = RCPtr<LTextBox>::CastFrom(RCPtr<LControl>(child)))
                mWatches.emplace_back(box);
        }
    }

    ULONG_PTR mGdiplusToken = 0;
    NBTest::CallLog mLog;
    RCPtr<ProbeFrameworkApp> mApp;
    std::vector<BoxWatch> mWatches;
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
