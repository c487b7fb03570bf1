#include "Panel/UI/KitPage/ReverbPanel.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <iterator>

using namespace NB;

// clang-format off
const EffectBinding LReverbPanel::kBindings[3] = {
    // control   offset         written            shown              label            min max
    {L"level", kLevelOffset, ParamWidth::UInt8, ParamWidth::UInt8, L"LEVEL_LABEL", 0,  99},
    {L"color", kColorOffset, ParamWidth::UInt8, ParamWidth::UInt8, L"COLOR_LABEL", 0,  99},
    {L"size",  kSizeOffset,  ParamWidth::UInt8, ParamWidth::UInt8, L"SIZE_LABEL",  0,  99},
};
// clang-format on

LReverbPanel::LReverbPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LReverbPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    for (size_t i = 0; i < std::size(kBindings); ++i)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control(
            dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(GetSubControl(kBindings[i].mControlName).Get()));
        if (!control)
            NB_THROW_RUNTIME("Null Pointer : Cannot find child Control");
        EffectBindings::SetUpValueControl(*this, *control, kBindings[i], kTextMaxLength);
        Bind(&LReverbPanel::OnChildValueChange, control, NID_VALUE_CHANGE);
        mControls[i] = control;
    }
    mTypeComboBox = RCPtr<LComboBox>(dynamic_cast<LComboBox*>(GetSubControl(L"typeComboBox").Get()));
    if (!mTypeComboBox)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child typeComboBox");
    Bind(&LReverbPanel::OnChildSelectionChange, mTypeComboBox, NID_SELECTION_CHANGE);
    return result;
}

HRESULT LReverbPanel::ReleaseInternalReferences()
{
    for (RCPtr<LNumUpDownWithKnobOrSliderPanel>& control : mControls)
        control.Reset();
    mTypeComboBox.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LReverbPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                         const ConstRCPtr<LNotification>&)
{
    EffectBindings::QueueChangedControl(*this, GetFirstParamID(), kBindings, std::size(kBindings),
                                        source.Get());
    return 1;
}

HRESULT LReverbPanel::OnChildSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                             const ConstRCPtr<LNotification>&)
{
    if (!mTypeComboBox || source.Get() != static_cast<LNotificationDistributor*>(mTypeComboBox.Get()))
        return 1;
    // Outside the main control's tree nothing is written and the controls stay as they are.
    if (!EffectBindings::QueueSelectedType(*this, GetFirstParamID() + kTypeOffset, *mTypeComboBox))
        return 1;
    ShowReverbControls(mTypeComboBox->GetSelectedIndex() != 0);
    return 1;
}

int32_t LReverbPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    const int32_t offset = descriptor.mID - GetFirstParamID();
    if (offset == kTypeOffset)
    {
        if (mTypeComboBox)
            EffectBindings::ShowType(*mTypeComboBox, value);
        return 0;
    }
    const EffectBinding* binding = EffectBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    if (binding == nullptr)
        return E_FAIL;
    if (const RCPtr<LNumUpDownWithKnobOrSliderPanel>& control = mControls[binding - kBindings])
        EffectBindings::ShowParamValue(*control, *binding, value);
    return 0;
}

void LReverbPanel::ShowReverbControls(bool show)
{
    for (const int32_t offset : {kLevelOffset, kSizeOffset, kColorOffset})
    {
        if (const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = GetControlAt(offset))
            control->SetVisible(show);
    }
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LReverbPanel::GetControlAt(int32_t offset) const
{
    const EffectBinding* binding = EffectBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    return binding != nullptr ? mControls[binding - kBindings] : nullptr;
}
