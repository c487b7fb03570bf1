// The program the text-box window test drives (run-textbox-test): the host's phases, a main window
// with two real text boxes from the probe skin, the system clipboard and the application's edit
// shortcuts. It reports on standard output, one line each, flushed at once:
//   client X Y W H                      the client area in screen coordinates, once the window shows
//   control NAME X Y W H                each control of the panel, in screen coordinates
//   box NAME focus F caret C sel S L text HEX   a text box's state whenever it changed; HEX is the
//                                       text as UTF-8 bytes in hex, "-" when empty
//   exit request, exit CODE
#include "NBFramework/ControlBase/Clipboard.h"
#include "NBFramework/ControlBase/tests/window/ProbeHost.h"
#include "NBFramework/Controls/FrameworkControls.h"
#include "NBFramework/Controls/TextBox.h"

#include <vector>

using namespace NB;
using NBTest::Name;
using NBTest::Report;

namespace
{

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

class ProbeHost : public NBTest::ProbeHost
{
public:
    ProbeHost() : NBTest::ProbeHost(L"Kestro Text Box Probe", L"probePanel") {}

    bool OnIdle(long count) override
    {
        const bool more = NBTest::ProbeHost::OnIdle(count);
        for (BoxWatch& watch : mWatches)
            watch.Check();
        return more;
    }

    int ExitInstance() override
    {
        mWatches.clear();
        return NBTest::ProbeHost::ExitInstance();
    }

protected:
    void RegisterProbeControls(LControlFactory& factory) override
    {
        factory.RegisterControlCreateFunction(L"Test.Panel", &CreateControl<LControl>);
        factory.RegisterControlCreateFunction(L"Test.CloseBox", &CreateControl<NBTest::LCloseBox>);
        RegisterFrameworkControls();
    }
    // The system clipboard behind the application's edit shortcuts.
    RCPtr<NBTest::ProbeFrameworkApp> CreateApplication(const RCPtr<IControlFactory>& factory) override
    {
        return RCPtr<NBTest::ProbeFrameworkApp>(
            new NBTest::ProbeFrameworkApp(factory, &mLog, RCPtr<IClipboard>(new LClipboard)));
    }
    void OnWindowShown(OSWindow& window) override
    {
        LControl* top = window.GetRootWindow()->GetTopControl();
        for (int i = 0; top != nullptr && i < top->GetChildren().GetCount(); ++i)
        {
            RCPtr<LControl> child(top->GetChildren().GetAt(i, LControl::ChildControlList::kInsertionOrder));
            if (const RCPtr<LTextBox> box = RCPtr<LTextBox>::CastFrom(child))
                mWatches.emplace_back(box);
        }
    }

private:
    std::vector<BoxWatch> mWatches;
};

} // namespace

int main()
{
    ProbeHost host;
    return host.RunPhases();
}
