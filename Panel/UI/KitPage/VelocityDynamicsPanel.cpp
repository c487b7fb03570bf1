#include "Panel/UI/KitPage/VelocityDynamicsPanel.h"

#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/MirrorComposites.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <iterator>

using namespace NB;

// clang-format off
const MirrorBinding LVelocityDynamicsPanel::kBindings[4] = {
    // control             offset           width              label                        min  max
    {L"velocityToDecay",  kToDecayOffset,  ParamWidth::Int8,  L"VELOCITY_TO_DECAY_LABEL",  -99, 99},
    {L"velocityToTune",   kToTuneOffset,   ParamWidth::Int8,  L"VELOCITY_TO_TUNE_LABEL",   -99, 99},
    {L"velocityToFilter", kToFilterOffset, ParamWidth::Int8,  L"VELOCITY_TO_FILTER_LABEL", -99, 99},
    {L"velocityToVolume", kToVolumeOffset, ParamWidth::UInt8, L"VELOCITY_TO_VOLUME_LABEL", 0,   99},
};
// clang-format on

LVelocityDynamicsPanel::LVelocityDynamicsPanel(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name)
{
}

HRESULT LVelocityDynamicsPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    for (size_t i = 0; i < std::size(kBindings); ++i)
    {
        mControls[i] = MirrorComposites::SetUp(*this, kBindings[i], L"Cannot find child Control");
        Bind(&LVelocityDynamicsPanel::OnChildValueChange, mControls[i], NID_VALUE_CHANGE);
    }
    return result;
}

HRESULT LVelocityDynamicsPanel::ReleaseInternalReferences()
{
    for (RCPtr<LNumUpDownWithKnobOrSliderPanel>& control : mControls)
        control.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LVelocityDynamicsPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                                   const ConstRCPtr<LNotification>&)
{
    MirrorComposites::QueueChange(*this, GetFirstParamID(), kBindings, std::size(kBindings), source);
    return 1;
}

int32_t LVelocityDynamicsPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                   bool)
{
    return MirrorComposites::Show(kBindings, std::size(kBindings), mControls,
                                  descriptor.mID - GetFirstParamID(), value);
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LVelocityDynamicsPanel::GetControlAt(int32_t offset) const
{
    const MirrorBinding* binding = MirrorBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    return binding != nullptr ? mControls[binding - kBindings] : nullptr;
}
