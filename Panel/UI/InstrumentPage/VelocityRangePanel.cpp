/*
 * Keeps two numeric fields and two slider thumbs in step with a pair of velocity parameters. A
 * thumb moved by the user sets its field, the bound field writes the parameter, and the engine's
 * report returns through ShowParamValue to the field and the thumb. mShowingEngineValue breaks
 * that circle at the thumbs, so a report is not written back as if the user had made it.
 */
#include "Panel/UI/InstrumentPage/VelocityRangePanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/RangeSlider.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/ObjectBase/Exception.h"

#include <iterator>
#include <string>

using namespace NB;

namespace
{
// The slider's whole range; its thumbs take 0 to 126 and 1 to 127 from it, as the fields do.
constexpr int kSliderMinimum = 0;
constexpr int kSliderMaximum = 127;
} // namespace

// clang-format off
const MirrorBinding LVelocityRangePanel::kBindings[2] = {
    // control       offset        width              label  min  max
    {L"rangeLow",  kLowOffset,  ParamWidth::UInt8, L"",   0,   126},
    {L"rangeHigh", kHighOffset, ParamWidth::UInt8, L"",   1,   127},
};
// clang-format on

void LVelocityRangePanel::SetUpBindings()
{
    // The offsets double as indexes into kBindings here and in ShowParamValue, so the table's rows
    // must stay in offset order.
    mRangeLow = SetUpField(kBindings[kLowOffset]);
    mRangeHigh = SetUpField(kBindings[kHighOffset]);
    mRangeSlider = RCPtr<LRangeSlider>(dynamic_cast<LRangeSlider*>(GetSubControl(L"rangeSlider").Get()));
    if (!mRangeSlider)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child rangeSlider");
    mRangeSlider->SetRange(kSliderMinimum, kSliderMaximum);
    mLowThumb = mRangeSlider->GetThumbStart();
    if (!mLowThumb)
        NB_THROW_RUNTIME("Null Pointer : Rangeslider failed to create low thumb");
    mHighThumb = mRangeSlider->GetThumbEnd();
    if (!mHighThumb)
        NB_THROW_RUNTIME("Null Pointer : Rangeslider failed to create high thumb");
    // A thumb that cannot be followed still leaves the fields working.
    mNotificationHandler->AddHandler(&LVelocityRangePanel::OnThumbValueChange, mLowThumb, NID_VALUE_CHANGE,
                                     0);
    // Both thumbs share one handler, which tells them apart by the notification's source.
    mNotificationHandler->AddHandler(&LVelocityRangePanel::OnThumbValueChange, mHighThumb, NID_VALUE_CHANGE,
                                     0);
}

RCPtr<LNumericUpDown> LVelocityRangePanel::SetUpField(const MirrorBinding& binding)
{
    RCPtr<LNumericUpDown> field(dynamic_cast<LNumericUpDown*>(GetSubControl(binding.mControlName).Get()));
    if (!field)
        NB_THROW_RUNTIME((std::wstring(L"Null Pointer : Cannot find child ") + binding.mControlName).c_str());
    BindControl(field, binding.mOffset, binding.mWidth, binding.mShownWidth);
    // The limits come from the field's own row: the low field stops at 126 and the high one starts
    // at 1.
    field->SetValueRange(binding.mMinimum, binding.mMaximum, kLinearRange);
    if (field->GetTextBox())
        field->GetTextBox()->SetMaxLength(MirrorComposites::kTextMaxLength);
    return field;
}

HRESULT LVelocityRangePanel::ReleaseInternalReferences()
{
    // Once these are null, a late thumb change matches no thumb and a late report stops before it
    // reaches one.
    mRangeLow.Reset();
    mRangeHigh.Reset();
    mLowThumb.Reset();
    mHighThumb.Reset();
    mRangeSlider.Reset();
    return LMirrorPanel::ReleaseInternalReferences();
}

HRESULT LVelocityRangePanel::OnThumbValueChange(const RCPtr<LNotificationDistributor>& source,
                                                const ConstRCPtr<LNotification>&)
{
    // This change came from ShowParamValue, not from the user; passing it to the field would write
    // it to the engine.
    if (mShowingEngineValue)
        return 1;
    const LNotificationDistributor* from = source.Get();
    const auto follow = [](LNumericUpDown* field, const LControl& thumb)
    {
        if (field != nullptr)
            field->SetRangeValue(thumb.NormalizedToValue(thumb.GetValue()));
    };
    // The cast brings the thumb to the same base type as the source, so that the two addresses can
    // be compared. A source that is neither thumb changes nothing.
    if (mHighThumb && from == static_cast<LNotificationDistributor*>(mHighThumb.Get()))
        follow(mRangeHigh.Get(), *mHighThumb);
    else if (mLowThumb && from == static_cast<LNotificationDistributor*>(mLowThumb.Get()))
        follow(mRangeLow.Get(), *mLowThumb);
    return 1;
}

int32_t LVelocityRangePanel::ShowParamValue(int32_t offset, const Variant& value)
{
    // The base call must come first and refuse offsets other than 0 and 1: the next line takes any
    // offset but the low one as high, and kBindings is indexed with it further down.
    const int32_t result = LMirrorPanel::ShowParamValue(offset, value);
    const RCPtr<LControl>& thumb = offset == kLowOffset ? mLowThumb : mHighThumb;
    if (result != 0 || !thumb)
        return result;
    // The thumb shows the stored value without moving a field: a thumb that pushes the other one
    // on would otherwise write a value the engine never reported.
    mShowingEngineValue = true;
    // The flag covers only the notifications that arrive before this call returns, so the thumb
    // must be set between the two assignments.
    MirrorBindings::ShowHeld(*thumb, SettingHold::RangeValue, kBindings[offset].mShownWidth, value);
    mShowingEngineValue = false;
    return 0;
}
