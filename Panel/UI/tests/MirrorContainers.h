#pragma once
// Mirror containers for the editor's tests and window probes: controls that are also the module
// interface of a container, each child getter answering the child control of a fixed name when it
// implements the child's interface. They stand in for the device view and the pages, so that a panel
// is reached through the main control's own routing. Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Kit.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/KitInstrument.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Layer.h"
#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Application/IControlFactory.h"
#include "NBFramework/ControlBase/Control.h"
#include "Panel/UI/KitPage/AmplifierPanel.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/KnobWithComboBox.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

namespace EditorTest
{

using NB::RCPtr;

template <class TInterface>
class LTestMirror : public NB::LControl, public TInterface
{
public:
    LTestMirror(NB::LControl* parent, const NB::String& name) : NB::LControl(parent, name) {}

protected:
    template <class TChild>
    RCPtr<TChild> ChildModule(const wchar_t* name) const
    {
        return RCPtr<TChild>(dynamic_cast<TChild*>(GetSubControl(name).Get()));
    }
};

// Children "kit" and "instrument".
class LTestDeviceView : public LTestMirror<IDevice>
{
public:
    using IDevice::GetInstrument;
    using IDevice::GetKit;
    using LTestMirror::LTestMirror;
    RCPtr<IKit> GetKit() override { return ChildModule<IKit>(L"kit"); }
    RCPtr<IInstrument> GetInstrument() override { return ChildModule<IInstrument>(L"instrument"); }
};

// Pad 0 only (child "pad0") and the MIDI settings ("kitMidiSettings"); no effects.
class LTestKitPage : public LTestMirror<IKit>
{
public:
    using IKit::GetCompressor;
    using IKit::GetDelay;
    using IKit::GetKitInstrument;
    using IKit::GetKitMidiSettings;
    using IKit::GetReverb;
    using LTestMirror::LTestMirror;
    RCPtr<IKitMidiSettings> GetKitMidiSettings() override
    {
        return ChildModule<IKitMidiSettings>(L"kitMidiSettings");
    }
    RCPtr<IReverb> GetReverb() override { return nullptr; }
    RCPtr<IDelay> GetDelay(uint32_t) override { return nullptr; }
    RCPtr<ICompressor> GetCompressor() override { return nullptr; }
    RCPtr<IKitInstrument> GetKitInstrument(uint32_t index) override
    {
        return index == 0 ? ChildModule<IKitInstrument>(L"pad0") : nullptr;
    }
};

// Layers "layer0" and "layer1" and the settings "instrumentSettings".
class LTestKitInstrument : public LTestMirror<IKitInstrument>
{
public:
    using IKitInstrument::GetInstrumentSettings;
    using IKitInstrument::GetLayer;
    using LTestMirror::LTestMirror;
    RCPtr<ILayer> GetLayer(uint32_t index) override
    {
        return ChildModule<ILayer>(index == 0 ? L"layer0" : L"layer1");
    }
    RCPtr<IInstrumentSettings> GetInstrumentSettings() override
    {
        return ChildModule<IInstrumentSettings>(L"instrumentSettings");
    }
};

// The layer "layer"; no multi-samples.
class LTestInstrumentPage : public LTestMirror<IInstrument>
{
public:
    using IInstrument::GetLayer;
    using IInstrument::GetMSample;
    using LTestMirror::LTestMirror;
    RCPtr<ILayer> GetLayer() override { return ChildModule<ILayer>(L"layer"); }
    RCPtr<IMSample> GetMSample(uint32_t) override { return nullptr; }
};

// The amplifier "amplifier" only.
class LTestLayer : public LTestMirror<ILayer>
{
public:
    using ILayer::GetAmplifier;
    using ILayer::GetLooped;
    using ILayer::GetTone;
    using ILayer::GetVelocityDynamics;
    using ILayer::GetVelocityRange;
    using LTestMirror::LTestMirror;
    RCPtr<IAmplifier> GetAmplifier() override { return ChildModule<IAmplifier>(L"amplifier"); }
    RCPtr<ITone> GetTone() override { return nullptr; }
    RCPtr<IVelocityDynamics> GetVelocityDynamics() override { return nullptr; }
    RCPtr<IVelocityRange> GetVelocityRange() override { return nullptr; }
    RCPtr<ILooped> GetLooped() override { return nullptr; }
};

// The first ids of the three amplifiers of MirrorTreeFragment (the engine's root starts at 0).
constexpr int32_t kKitAmplifierID =
    ParamLayout::GetPadLayerFirstID(0, 0) + ParamLayout::kLayerAmplifierOffset;
constexpr int32_t kKitLayer1AmplifierID =
    ParamLayout::GetPadLayerFirstID(0, 1) + ParamLayout::kLayerAmplifierOffset;
constexpr int32_t kInstrumentAmplifierID =
    ParamLayout::kInstrumentLayerFirstID + ParamLayout::kLayerAmplifierOffset;
// Their panels' paths below the main control.
constexpr wchar_t kKitAmplifierPath[] = L"viewDevice/kit/pad0/layer0/amplifier";
constexpr wchar_t kKitLayer1AmplifierPath[] = L"viewDevice/kit/pad0/layer1/amplifier";
constexpr wchar_t kInstrumentAmplifierPath[] = L"viewDevice/instrument/layer/amplifier";

// Registers the editor's control types of this library and the containers above ("Test.DeviceView",
// "Test.KitPage", "Test.KitInstrument", "Test.InstrumentPage", "Test.Layer").
inline void RegisterEditorTestTypes(NB::IControlFactory& factory)
{
    struct Type
    {
        const wchar_t* name;
        NB::ControlCreateFunction create;
    };
    const Type types[] = {
        {L"Tessery.MainControl", &NB::CreateControl<NB::LMainControl>},
        {L"Tessery.LayerSettings.Amplifier", &NB::CreateControl<LAmplifierPanel>},
        {L"Tessery.Control.KnobNumericUpDownLabelPanel", &NB::CreateControl<LNumUpDownWithKnobOrSliderPanel>},
        {L"Tessery.Control.SliderNumericUpDownLabelPanel",
         &NB::CreateControl<LNumUpDownWithKnobOrSliderPanel>},
        {L"Tessery.Control.KnobComboBoxLabelPanel", &NB::CreateControl<LKnobWithComboBox>},
        {L"Test.DeviceView", &NB::CreateControl<LTestDeviceView>},
        {L"Test.KitPage", &NB::CreateControl<LTestKitPage>},
        {L"Test.KitInstrument", &NB::CreateControl<LTestKitInstrument>},
        {L"Test.InstrumentPage", &NB::CreateControl<LTestInstrumentPage>},
        {L"Test.Layer", &NB::CreateControl<LTestLayer>},
    };
    for (const Type& type : types)
        factory.RegisterControlCreateFunction(type.name, type.create);
}

} // namespace EditorTest
