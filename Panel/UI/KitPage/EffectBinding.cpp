/*
 * Carries values between the controls of an effect panel and the engine, guided by rows of an
 * EffectBinding table. SetUpValueControl gives a control its range first, since both directions
 * convert through it. A changed control is then found by name and its value queued under the
 * panel's first id plus the row's offset, while an engine value returns through ShowParamValue.
 * Type lists bypass the table and shift the index by one each way. No state is kept here.
 */
#include "Panel/UI/KitPage/EffectBinding.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/ListBox.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <cwchar>

namespace EffectBindings
{

const EffectBinding* FindByName(const EffectBinding* table, size_t count, const NB::String& name)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The comparison is exact and case-sensitive; with a duplicate name the first row wins.
        if (std::wcscmp(table[i].mControlName, name.GetData()) == 0)
            return &table[i];
    }
    return nullptr;
}

const EffectBinding* FindByOffset(const EffectBinding* table, size_t count, int32_t offset)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (table[i].mOffset == offset)
            return &table[i];
    }
    return nullptr;
}

void SetUpValueControl(const NB::LControl& panel, LNumUpDownWithKnobOrSliderPanel& control,
                       const EffectBinding& binding, int32_t maxLength)
{
    control.SetValueRange(binding.mMinimum, binding.mMaximum, NB::LControl::kLinearRange);
    control.SetTextMaxLength(maxLength);
    control.SetText(panel.GetLocalizedString(binding.mLabelKey));
}

bool QueueControlValue(NB::LControl& panel, int32_t firstParamID, const EffectBinding& binding,
                       const NB::LControl& control)
{
    return MirrorBindings::QueueParamValue(panel, firstParamID + binding.mOffset,
                                           control.NormalizedToValue(control.GetValue()),
                                           binding.mWrittenWidth);
}

void QueueChangedControl(NB::LControl& panel, int32_t firstParamID, const EffectBinding* table, size_t count,
                         const NB::LNotificationDistributor* source)
{
    // A source that is no control, or whose name has no row, queues nothing.
    const auto* control = dynamic_cast<const NB::LControl*>(source);
    if (control == nullptr)
        return;
    if (const EffectBinding* binding = FindByName(table, count, control->GetName()))
        QueueControlValue(panel, firstParamID, *binding, *control);
}

void ShowParamValue(NB::LControl& control, const EffectBinding& binding, const NB::Variant& value)
{
    control.SetRangeValue(MirrorBindings::FromParamValue(value, binding.mShownWidth));
}

bool QueueSelectedType(NB::LControl& panel, int32_t id, const NB::LComboBox& list)
{
    // The shift makes the first item negative, hence the signed width: item 0 goes out as -1, item
    // 2 as 1, and ShowType adds the 1 back.
    return MirrorBindings::QueueParamValue(panel, id, list.GetSelectedIndex() - 1, ParamWidth::Int8);
}

void ShowType(NB::LComboBox& list, const NB::Variant& value) { list.SetSelectedIndex(value.ToInt8() + 1); }

} // namespace EffectBindings
