// The program the mirror window test drives (run-mirror-window-test): the real engine against the
// simulated module (the stand-in Pomarch.dll beside the program), and a main window whose top
// control is the main control over a test device view, instrument page and layer holding one
// amplifier panel (data/MirrorProbeSkin.xml). It reports on standard output, one line each, flushed
// at once:
//   engine CODE               the engine's start-up result (0: connected to the module)
//   client X Y W H            the client area in screen coordinates, once the window shows
//   knob NAME X Y W H         the knob of the amplifier's control NAME, in screen coordinates
//   close X Y W H             the close box
//   value NAME V              the amplifier's control NAME changed to V (from the engine or the hand)
//   module level V            after a drag of the level knob ended: what the module holds for level
//   exit request, exit CODE
// Once it has reported what the module holds, it turns the decay to 0 on the module, as a person
// turns the module's own knob. A click on the close box ends the program.
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "Panel/UI/tests/MirrorContainers.h"
#include "Panel/UI/tests/window/EngineProbeHost.h"

#include <cmath>
#include <string>

using namespace NB;
using NBTest::Report;

namespace
{

constexpr wchar_t kAmplifierPath[] = L"viewDevice/instrument/layer/amplifier";
constexpr const wchar_t* kControls[] = {L"level", L"pan", L"decay", L"attack"};

// Reports the amplifier's value changes and the end of a level drag.
class AmplifierListener : public LNotificationReceiver
{
public:
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        const auto* control = dynamic_cast<const LControl*>(source.Get());
        const std::string name = control != nullptr ? NBTest::Name(*control) : "?";
        const ConstRCPtr<LRefCountedObject> payload = notification->GetParam();
        if (const auto value = ConstRCPtr<LValueParam>::CastFrom(payload))
        {
            Report("value %s %ld", name.c_str(), std::lround(value->mMappedValue));
        }
        else if (const auto capture = ConstRCPtr<LHolder<bool>>::CastFrom(payload))
        {
            if (capture->GetValue())
                return 1;
            Variant held;
            EditorTest::PeekModule(EditorTest::kInstrumentAmplifierID + LAmplifierPanel::kLevelOffset, held);
            Report("module level %u", static_cast<unsigned>(held.ToUInt8()));
            EditorTest::TurnModule(EditorTest::kInstrumentAmplifierID + LAmplifierPanel::kDecayOffset,
                                   Variant(static_cast<uint8_t>(0)));
        }
        return 1;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }
};

class MirrorProbeHost : public EditorTest::EngineProbeHost
{
public:
    MirrorProbeHost() : EngineProbeHost(L"Kestro Mirror Probe", L"mainControl") {}

protected:
    void RegisterEditorTypes(LControlFactory& factory) override
    {
        EditorTest::RegisterEditorTestTypes(factory);
        factory.RegisterControlCreateFunction(L"Test.CloseBox", &CreateControl<NBTest::LCloseBox>);
    }
    void PlaceWindow(OSWindow&) override {}
    void OnWindowShown(OSWindow& window) override
    {
        const RCPtr<LRootWindow>& root = window.GetRootWindow();
        LControl* top = root->GetTopControl();
        const RectT<long> client = root->GetScreenRect();
        const auto place = [&](const char* label, const LControl& control)
        {
            const PointT<double> at = control.GetRectInRoot();
            Report("%s %ld %ld %ld %ld", label, client.x + std::lround(at.x), client.y + std::lround(at.y),
                   std::lround(control.GetFrame().width), std::lround(control.GetFrame().height));
        };
        const RCPtr<LControl> close = top != nullptr ? top->GetSubControl(L"closeBox") : nullptr;
        RCPtr<LControl> amplifier(top);
        for (const wchar_t* step : {L"viewDevice", L"instrument", L"layer", L"amplifier"})
            amplifier = amplifier ? amplifier->GetSubControl(step) : nullptr;
        if (!close || !amplifier)
        {
            Report("no amplifier");
            return;
        }
        place("close", *close);
        for (const wchar_t* name : kControls)
        {
            const RCPtr<LControl> composite = amplifier->GetSubControl(name);
            const RCPtr<LControl> knob = composite ? composite->GetSubControl(L"knob") : nullptr;
            if (!knob)
                continue;
            composite->RegisterClient(mListener, L"NID_VALUE_CHANGE", 0);
            if (std::wstring(name) == L"level")
                knob->RegisterClient(mListener, L"NID_VALUE_CHANGE_CAPTURE", 0);
            place(("knob " + NBTest::Name(*composite)).c_str(), *knob);
        }
    }

private:
    RCPtr<AmplifierListener> mListener{new AmplifierListener};
};

} // namespace

int main()
{
    MirrorProbeHost host;
    return host.RunPhases();
}
