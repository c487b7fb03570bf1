#include "Panel/UI/MirrorComposites.h"

#include "NBFramework/ObjectBase/Exception.h"
#include "Panel/UI/DriverCommon/MainControl.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <string>

namespace MirrorComposites
{

NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> SetUp(NB::LControl& panel, const MirrorBinding& binding,
                                                 const wchar_t* missingDetail)
{
    const NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> control(
        dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(panel.GetSubControl(binding.mControlName).Get()));
    if (!control)
        NB_THROW_RUNTIME((std::wstring(L"Null Pointer : ") + missingDetail).c_str());
    control->SetValueRange(binding.mMinimum, binding.mMaximum, NB::LControl::kLinearRange);
    control->SetTextMaxLength(kTextMaxLength);
    control->SetText(panel.GetLocalizedString(binding.mLabelKey));
    return control;
}

void QueueChange(NB::LControl& panel, int32_t firstParamID, const MirrorBinding* table, size_t count,
                 const NB::RCPtr<NB::LNotificationDistributor>& source)
{
    const auto* control = dynamic_cast<const NB::LControl*>(source.Get());
    if (control == nullptr)
        return;
    if (const MirrorBinding* binding = MirrorBindings::FindByName(table, count, control->GetName()))
        MirrorBindings::QueueControlValue(panel, firstParamID, *binding, *control);
}

int32_t Show(const MirrorBinding* table, size_t count,
             const NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>* controls, int32_t offset,
             const NB::Variant& value)
{
    const MirrorBinding* binding = MirrorBindings::FindByOffset(table, count, offset);
    if (binding == nullptr)
        return E_FAIL;
    if (const NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>& control = controls[binding - table])
        MirrorBindings::ShowParamValue(*control, *binding, value);
    return 0;
}

void QueueSwitch(NB::LControl& panel, int32_t id, const NB::LControl& toggle)
{
    const NB::RCPtr<NB::LControl> top = panel.GetTopLevelControl();
    if (auto* main = dynamic_cast<NB::LMainControl*>(top.Get()))
        main->QueueParamChange(NB::ParamDescriptor(id),
                               NB::Variant(static_cast<uint8_t>(toggle.GetValue() != 0 ? 1 : 0)));
}

void ShowSwitchText(NB::LControl& toggle, const wchar_t* onKey, const wchar_t* offKey)
{
    toggle.SetText(toggle.GetLocalizedString(toggle.GetValue() != 0 ? onKey : offKey));
}

} // namespace MirrorComposites
