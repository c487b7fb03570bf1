/*
 * Binds the compressor and equalizer controls to their parameter offsets and shows only those the
 * chosen types need. SetUpBindings walks kBindings, finding each control by name below the panel,
 * and then binds the two type lists. A choice in one of these reaches OnTypeChosen, which shows or
 * hides that list's group of controls by offset.
 */
#include "Panel/UI/KitPage/CompressorEQPanel.h"

#include "Panel/UI/KnobWithComboBox.h"

#include <vector>

using namespace NB;

namespace
{
constexpr wchar_t kMissingControl[] = L"Cannot find child Control";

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

template <class T>
RCPtr<T> LCompressorEQPanel::FindDescendant(const wchar_t* name) const
{
    // Name and type must both match. A control with the right name but another type is passed over
    // and the search goes on; the first full match wins, and null means there was none.
    std::vector<RCPtr<LControl>> descendants;
    GetDescendants(descendants);
    for (const RCPtr<LControl>& control : descendants)
    {
        if (control->GetName() != String(name))
            continue;
        if (T* found = dynamic_cast<T*>(control.Get()))
            return RCPtr<T>(found);
    }
    return nullptr;
}

void LCompressorEQPanel::SetUpBindings()
{
    // A row's written and shown widths can differ. A gain of -60 goes out as the unsigned byte 196
    // (256 - 60) and, read back as Int8, is -60 again.
    for (const EffectBinding& row : kBindings)
    {
        // Frequency rows use another control class and skip BindRow. Their 0 to 0 limits in the
        // table are not applied.
        if (IsFrequency(row.mOffset))
        {
            const RCPtr<LKnobWithComboBox> frequency = FindDescendant<LKnobWithComboBox>(row.mControlName);
            if (!frequency)
                NB_THROW_RUNTIME("Null Pointer : Cannot find child Control");
            frequency->SetText(GetLocalizedString(row.mLabelKey));
            BindControl(frequency, row.mOffset, row.mWrittenWidth, row.mShownWidth);
            continue;
        }
        // The search result is handed over untested: BindRow also gets the message for a control
        // that was not found.
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control =
            BindRow(row, FindDescendant<LNumUpDownWithKnobOrSliderPanel>(row.mControlName), kMissingControl);
        // The unit shows beside the number.
        if (const RCPtr<LControl> field = control->GetSubControl(L"numericUpDown"))
            field->ApplyText(control->GetLocalizedString(L"LABEL_UNITS"), false);
    }

    // The list is reached one level at a time, so each missing level has its own error text.
    const RCPtr<LControl> compressor = GetSubControl(L"compressor");
    if (!compressor)
        NB_THROW_RUNTIME("Null Pointer : can not find child compressor");
    const RCPtr<LControl> compressorType = compressor->GetSubControl(L"compressorType");
    if (!compressorType)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child compressorTypePanelControlRCPtr");
    const RCPtr<LComboBox> compressorTypes(
        dynamic_cast<LComboBox*>(compressorType->GetSubControl(L"comboBox").Get()));
    if (!compressorTypes)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child compressorType->comboBox");
    // The type lists are bound after the value controls, so a type choice that arrives finds the
    // controls it has to show or hide.
    BindTypeList(compressorTypes, kCompressorTypeOffset);

    const RCPtr<LComboBox> eqTypes(dynamic_cast<LComboBox*>(GetSubControl(L"eqTypeComboBox").Get()));
    if (!eqTypes)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child eqTypeComboBox");
    BindTypeList(eqTypes, kEqTypeOffset);
}

void LCompressorEQPanel::OnTypeChosen(int32_t offset, int32_t selectedIndex)
{
    // Index 0 hides the group and a higher one shows it. Any offset other than the compressor
    // type's is taken as the equalizer type's.
    if (offset == kCompressorTypeOffset)
        ShowCompressorControls(selectedIndex != 0);
    else
        ShowEqControls(selectedIndex != 0);
}

void LCompressorEQPanel::ShowControls(std::initializer_list<int32_t> offsets, bool show)
{
    for (const int32_t offset : offsets)
    {
        // An offset without a control is skipped, and the rest of the group is still switched.
        if (const RCPtr<LControl> control = GetControlAt(offset))
            control->SetVisible(show);
    }
}

void LCompressorEQPanel::ShowCompressorControls(bool show)
{
    // The type list is not part of the group, so hiding these controls leaves it in place for
    // another choice.
    ShowControls({kLevelOffset, kAmountOffset}, show);
}

void LCompressorEQPanel::ShowEqControls(bool show)
{
    // Both bands are switched together, each with its frequency and its gain.
    ShowControls({kLowBandFreqOffset, kHighBandFreqOffset, kLowBandGainOffset, kHighBandGainOffset}, show);
}

RCPtr<LControl> LCompressorEQPanel::GetControlAt(int32_t offset) const
{
    // The type lists are not value controls.
    if (offset == kCompressorTypeOffset || offset == kEqTypeOffset)
        return nullptr;
    return GetBoundControl(offset);
}
