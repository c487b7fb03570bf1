#include "Panel/UI/KitPage/AmplifierPanel.h"

#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <iterator>

using namespace NB;

// clang-format off
const MirrorBinding LAmplifierPanel::kBindings[4] = {
    // control   offset          width              label            min   max
    {L"attack", kAttackOffset, ParamWidth::UInt8, L"ATTACK_LABEL", 0,   99},
    {L"decay",  kDecayOffset,  ParamWidth::UInt8, L"DECAY_LABEL",  0,   99},
    {L"pan",    kPanOffset,    ParamWidth::Int8,  L"PAN_LABEL",    -50, 50},
    {L"level",  kLevelOffset,  ParamWidth::UInt8, L"LEVEL_LABEL",  0,   99},
};
// clang-format on

LAmplifierPanel::LAmplifierPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LAmplifierPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    for (size_t i = 0; i < std::size(kBindings); ++i)
        mControls[i] = SetUpChildControl(kBindings[i]);
    return result;
}

HRESULT LAmplifierPanel::ReleaseInternalReferences()
{
    for (RCPtr<LNumUpDownWithKnobOrSliderPanel>& control : mControls)
        control.Reset();
    return LPanel::ReleaseInternalReferences();
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LAmplifierPanel::SetUpChildControl(const MirrorBinding& binding)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> control(
        dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(GetSubControl(binding.mControlName).Get()));
    if (!control)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child Control");
    control->SetValueRange(binding.mMinimum, binding.mMaximum, kLinearRange);
    control->SetTextMaxLength(kTextMaxLength);
    control->SetText(GetLocalizedString(binding.mLabelKey));
    Bind(&LAmplifierPanel::OnChildValueChange, control, NID_VALUE_CHANGE);
    return control;
}

HRESULT LAmplifierPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                            const ConstRCPtr<LNotification>&)
{
    const auto* control = dynamic_cast<const LControl*>(source.Get());
    if (control == nullptr)
        return 1;
    if (const MirrorBinding* binding =
            MirrorBindings::FindByName(kBindings, std::size(kBindings), control->GetName()))
        MirrorBindings::QueueControlValue(*this, GetFirstParamID(), *binding, *control);
    return 1;
}

int32_t LAmplifierPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    const int32_t offset = descriptor.mID - GetFirstParamID();
    if (offset == kUnshownOffset)
        return 0;
    const MirrorBinding* binding = MirrorBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    if (binding == nullptr)
        return E_FAIL;
    const RCPtr<LNumUpDownWithKnobOrSliderPanel>& control = mControls[binding - kBindings];
    if (control)
        MirrorBindings::ShowParamValue(*control, *binding, value);
    return 0;
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LAmplifierPanel::GetControlAt(int32_t offset) const
{
    const MirrorBinding* binding = MirrorBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    return binding != nullptr ? mControls[binding - kBindings] : nullptr;
}
