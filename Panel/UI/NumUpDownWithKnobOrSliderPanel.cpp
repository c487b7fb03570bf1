/*
 * Keeps a number field, a knob or slider and the composite's own value in step. Typed text goes to
 * the knob or slider and then to the composite; a moved knob or slider goes to the number field
 * and then to the composite. Each handler lifts the binding of the side it writes to, so neither
 * sets off the other. SetValue enters through the inner controls and relies on the second handler
 * to bring the composite's value along. Both handlers use the inner controls unchecked, so
 * Initialize has to succeed first.
 */
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/Knob.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/KnobWithComboBox.h"

#include <cmath>
#include <cwchar>

using namespace NB;

namespace
{
// The first direct child of class T, in insertion order.

// Sets control to x in its own units (limited to its range).
void SetInRangeUnits(LControl& control, double x) { control.SetValue(control.ValueToNormalized(x)); }
} // namespace

LNumUpDownWithKnobOrSliderPanel::LNumUpDownWithKnobOrSliderPanel(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name)
{
}

HRESULT LNumUpDownWithKnobOrSliderPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    // The map has to exist before the Bind calls below, which raise the failed-result error
    // without one.
    CreateNotificationHandler();
    mNumericUpDown = FindFirstChildOf<LNumericUpDown>();
    mSlider = FindFirstChildOf<LSlider>();
    mKnob = FindFirstChildOf<LKnob>();
    if (!mNumericUpDown || (!mSlider && !mKnob))
        NB_THROW_RUNTIME("Required Child Controls Not Found!");
    Bind(&LNumUpDownWithKnobOrSliderPanel::OnTextValidated, mNumericUpDown, NID_TEXTBOX_VALIDATED);
    Bind(&LNumUpDownWithKnobOrSliderPanel::OnValueChange, RCPtr<LControl>(GetTarget()), NID_VALUE_CHANGE);
    return result;
}

HRESULT LNumUpDownWithKnobOrSliderPanel::SetValueRange(double minimum, double maximum, int32_t type)
{
    // The composite and its inner controls need the same range, because SetValue hands one
    // normalized position to all of them.
    const HRESULT result = LPanel::SetValueRange(minimum, maximum, type);
    for (LControl* inner : {static_cast<LControl*>(mNumericUpDown.Get()),
                            static_cast<LControl*>(mSlider.Get()), static_cast<LControl*>(mKnob.Get())})
    {
        if (inner != nullptr)
            inner->SetValueRange(minimum, maximum, type);
    }
    return result;
}

double LNumUpDownWithKnobOrSliderPanel::SetValue(double t)
{
    for (LControl* inner : {static_cast<LControl*>(mNumericUpDown.Get()),
                            static_cast<LControl*>(mSlider.Get()), static_cast<LControl*>(mKnob.Get())})
    {
        if (inner != nullptr)
            inner->SetValue(t);
    }
    return GetValue();
}

HRESULT LNumUpDownWithKnobOrSliderPanel::SetText(const String& text)
{
    return LKnobWithComboBox::SetLabelledText(*this, text);
}

void LNumUpDownWithKnobOrSliderPanel::SetTextMaxLength(int32_t length)
{
    if (mNumericUpDown && mNumericUpDown->GetTextBox())
        mNumericUpDown->GetTextBox()->SetMaxLength(length);
}

HRESULT LNumUpDownWithKnobOrSliderPanel::ReleaseInternalReferences()
{
    mNumericUpDown.Reset();
    mSlider.Reset();
    mKnob.Reset();
    return LPanel::ReleaseInternalReferences();
}

LControl* LNumUpDownWithKnobOrSliderPanel::GetTarget() const
{
    return mSlider ? static_cast<LControl*>(mSlider.Get()) : static_cast<LControl*>(mKnob.Get());
}

HRESULT LNumUpDownWithKnobOrSliderPanel::OnTextValidated(const RCPtr<LNotificationDistributor>&,
                                                         const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LTextValidationParams> pass =
        ConstRCPtr<LTextValidationParams>::CastFrom(notification->GetParam());
    if (pass == nullptr)
        return 1;
    LControl* target = GetTarget();
    // Leading digits after an optional sign; none reads as 0, which the range then limits.
    const long typed = std::wcstol(pass->mText.GetData(), nullptr, 10);
    {
        // With the binding in place, the target's change would run OnValueChange in the middle of
        // this handler and set the composite from there.
        CAutoNotificationDisabler<LNumUpDownWithKnobOrSliderPanel> quiet(
            mNotificationHandler, RCPtr<LControl>(target), NID_VALUE_CHANGE);
        SetInRangeUnits(*target, static_cast<double>(typed));
    }
    // The base's SetValue stores the composite's own value; the override in this class would only
    // send the position to the inner controls again.
    LControl::SetValue(ValueToNormalized(static_cast<double>(typed)));
    return 1;
}

HRESULT LNumUpDownWithKnobOrSliderPanel::OnValueChange(const RCPtr<LNotificationDistributor>&,
                                                       const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LValueParam> moved = ConstRCPtr<LValueParam>::CastFrom(notification->GetParam());
    if (moved == nullptr)
        return 1;
    // Halves round away from zero: 63.4 gives 63, 63.5 gives 64 and -2.5 gives -3.
    const double whole = static_cast<double>(std::lround(moved->mMappedValue));
    // Stays lifted until the handler returns, so a validation raised while the number is set
    // cannot come back through OnTextValidated and move the knob or slider.
    CAutoNotificationDisabler<LNumUpDownWithKnobOrSliderPanel> quiet(mNotificationHandler, mNumericUpDown,
                                                                     NID_TEXTBOX_VALIDATED);
    SetInRangeUnits(*mNumericUpDown, whole);
    LControl::SetValue(ValueToNormalized(whole));
    return 1;
}
