#include "Panel/UI/KitPage/CompressorEQPanel.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/KnobWithComboBox.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <iterator>
#include <vector>

using namespace NB;

namespace
{
// A frequency is chosen from its list: the control's range is the list's own.
bool IsFrequency(int32_t offset)
{
    return offset == LCompressorEQPanel::kLowBandFreqOffset ||
           offset == LCompressorEQPanel::kHighBandFreqOffset;
}
} // namespace

// In the order they are set up. A gain goes out as the two's-complement byte of its value and comes
// back signed; the module itself declares the gains signed and the threshold unsigned.
// clang-format off
const EffectBinding LCompressorEQPanel::kBindings[6] = {
    // control          offset               written            shown              label                     min  max
    {L"level",        kLevelOffset,        ParamWidth::Int8,  ParamWidth::Int8,  L"LEVEL_LABEL",           -24, 24},
    {L"amount",       kAmountOffset,       ParamWidth::Int8,  ParamWidth::Int8,  L"AMOUNT_LABEL",          -90, 0},
    {L"highBandFreq", kHighBandFreqOffset, ParamWidth::UInt8, ParamWidth::UInt8, L"HIGH_BAND_FREQ_LABEL",  0,   0},
    {L"lowBandFreq",  kLowBandFreqOffset,  ParamWidth::UInt8, ParamWidth::UInt8, L"LOW_BAND_FREQ_LABEL",   0,   0},
    {L"highBandGain", kHighBandGainOffset, ParamWidth::UInt8, ParamWidth::Int8,  L"HIGH_BAND_GAIN_LABEL",  -60, 12},
    {L"lowBandGain",  kLowBandGainOffset,  ParamWidth::UInt8, ParamWidth::Int8,  L"LOW_BAND_GAIN_LABEL",   -60, 12},
};
// clang-format on

LCompressorEQPanel::LCompressorEQPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

template <class T>
RCPtr<T> LCompressorEQPanel::FindDescendant(const wchar_t* name) const
{
    std::vector<RCPtr<LControl>> descendants;
    GetDescendants(descendants);
    for (const RCPtr<LControl>& control : descendants)
    {
        if (control->GetName() != String(name))
            continue;
        if (T* found = dynamic_cast<T*>(control.Get()))
            return RCPtr<T>(found);
    }
    NB_THROW_RUNTIME("Null Pointer : Cannot find child Control");
}

HRESULT LCompressorEQPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    for (size_t i = 0; i < std::size(kBindings); ++i)
    {
        const EffectBinding& binding = kBindings[i];
        if (IsFrequency(binding.mOffset))
        {
            const RCPtr<LKnobWithComboBox> control = FindDescendant<LKnobWithComboBox>(binding.mControlName);
            control->SetText(GetLocalizedString(binding.mLabelKey));
            mControls[i] = control;
        }
        else
        {
            const RCPtr<LNumUpDownWithKnobOrSliderPanel> control =
                FindDescendant<LNumUpDownWithKnobOrSliderPanel>(binding.mControlName);
            EffectBindings::SetUpValueControl(*this, *control, binding, kTextMaxLength);
            // The unit shows beside the number.
            if (const RCPtr<LControl> field = control->GetSubControl(L"numericUpDown"))
                field->ApplyText(control->GetLocalizedString(L"LABEL_UNITS"), false);
            mControls[i] = control;
        }
        Bind(&LCompressorEQPanel::OnChildValueChange, mControls[i], NID_VALUE_CHANGE);
    }

    const RCPtr<LControl> compressor = GetSubControl(L"compressor");
    if (!compressor)
        NB_THROW_RUNTIME("Null Pointer : can not find child compressor");
    const RCPtr<LControl> compressorType = compressor->GetSubControl(L"compressorType");
    if (!compressorType)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child compressorTypePanelControlRCPtr");
    mCompressorTypeComboBox =
        RCPtr<LComboBox>(dynamic_cast<LComboBox*>(compressorType->GetSubControl(L"comboBox").Get()));
    if (!mCompressorTypeComboBox)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child compressorType->comboBox");
    Bind(&LCompressorEQPanel::OnChildSelectionChange, mCompressorTypeComboBox, NID_SELECTION_CHANGE);

    mEqTypeComboBox = RCPtr<LComboBox>(dynamic_cast<LComboBox*>(GetSubControl(L"eqTypeComboBox").Get()));
    if (!mEqTypeComboBox)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child eqTypeComboBox");
    Bind(&LCompressorEQPanel::OnChildSelectionChange, mEqTypeComboBox, NID_SELECTION_CHANGE);
    return result;
}

HRESULT LCompressorEQPanel::ReleaseInternalReferences()
{
    for (RCPtr<LControl>& control : mControls)
        control.Reset();
    mCompressorTypeComboBox.Reset();
    mEqTypeComboBox.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LCompressorEQPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                               const ConstRCPtr<LNotification>&)
{
    EffectBindings::QueueChangedControl(*this, GetFirstParamID(), kBindings, std::size(kBindings),
                                        source.Get());
    return 1;
}

HRESULT LCompressorEQPanel::OnChildSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                                   const ConstRCPtr<LNotification>&)
{
    const LNotificationDistributor* list = source.Get();
    if (mCompressorTypeComboBox &&
        list == static_cast<LNotificationDistributor*>(mCompressorTypeComboBox.Get()))
    {
        if (EffectBindings::QueueSelectedType(*this, GetFirstParamID() + kCompressorTypeOffset,
                                              *mCompressorTypeComboBox))
            ShowCompressorControls(mCompressorTypeComboBox->GetSelectedIndex() != 0);
    }
    else if (mEqTypeComboBox && list == static_cast<LNotificationDistributor*>(mEqTypeComboBox.Get()))
    {
        if (EffectBindings::QueueSelectedType(*this, GetFirstParamID() + kEqTypeOffset, *mEqTypeComboBox))
            ShowEqControls(mEqTypeComboBox->GetSelectedIndex() != 0);
    }
    return 1;
}

int32_t LCompressorEQPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    const int32_t offset = descriptor.mID - GetFirstParamID();
    if (offset == kCompressorTypeOffset || offset == kEqTypeOffset)
    {
        const RCPtr<LComboBox>& list =
            offset == kCompressorTypeOffset ? mCompressorTypeComboBox : mEqTypeComboBox;
        if (list)
            EffectBindings::ShowType(*list, value);
        return 0;
    }
    const EffectBinding* binding = EffectBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    if (binding == nullptr)
        return E_FAIL;
    if (const RCPtr<LControl>& control = mControls[binding - kBindings])
        EffectBindings::ShowParamValue(*control, *binding, value);
    return 0;
}

void LCompressorEQPanel::ShowControls(std::initializer_list<int32_t> offsets, bool show)
{
    for (const int32_t offset : offsets)
    {
        if (const RCPtr<LControl> control = GetControlAt(offset))
            control->SetVisible(show);
    }
}

void LCompressorEQPanel::ShowCompressorControls(bool show)
{
    ShowControls({kLevelOffset, kAmountOffset}, show);
}

void LCompressorEQPanel::ShowEqControls(bool show)
{
    ShowControls({kLowBandFreqOffset, kHighBandFreqOffset, kLowBandGainOffset, kHighBandGainOffset}, show);
}

RCPtr<LControl> LCompressorEQPanel::GetControlAt(int32_t offset) const
{
    const EffectBinding* binding = EffectBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    return binding != nullptr ? mControls[binding - kBindings] : nullptr;
}
