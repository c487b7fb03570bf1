// Values, text, visibility and the enabled state of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

#include <algorithm>
#include <cmath>

namespace NB
{

// --- Value ------------------------------------------------------------------------------------

double LControl::SetValue(double t)
{
    // NaN would compare unequal to every stored value and be sent on and on; it is no position.
    if (std::isnan(t))
        return mNormalizedValue;
    t = std::clamp(t, 0.0, 1.0);
    if (t == mNormalizedValue)
        return mNormalizedValue;
    // A receiver may release the control.
    const RCPtr<LControl> self(this);
    mNormalizedValue = t;
    OnValueChanged();
    Send(NID_VALUE_CHANGE, LValueParam::Create(t, NormalizedToValue(t)));
    return mNormalizedValue;
}

HRESULT LControl::SetValueRange(double minimum, double maximum, int32_t type)
{
    const bool linear = type == kLinearRange;
    const bool logarithmic = type == kLogarithmicRange && minimum > 0 && maximum > 0;
    if (!linear && !logarithmic)
        return E_INVALIDARG;
    mValueRangeType = type;
    mMinValue = minimum;
    mMaxValue = maximum;
    return 0;
}

double LControl::NormalizedToValue(double t) const
{
    if (mValueRangeType == kLogarithmicRange)
        return mMinValue * std::pow(mMaxValue / mMinValue, t);
    return mMinValue + (mMaxValue - mMinValue) * t;
}

double LControl::ValueToNormalized(double x) const
{
    x = std::clamp(x, std::min(mMinValue, mMaxValue), std::max(mMinValue, mMaxValue));
    if (mMinValue == mMaxValue)
        return 0;
    if (mValueRangeType == kLogarithmicRange)
        return std::log(x / mMinValue) / std::log(mMaxValue / mMinValue);
    return (x - mMinValue) / (mMaxValue - mMinValue);
}

double LControl::SetRangeValue(double x)
{
    SetValue(ValueToNormalized(x));
    return NormalizedToValue(mNormalizedValue);
}

// --- Text -------------------------------------------------------------------------------------

HRESULT LControl::SetText(const String& text) { return ApplyText(text, true) ? 0 : 1; }

bool LControl::ApplyText(const String& text, bool relayout)
{
    if (text == mText)
        return false;
    if (mRootWindow != nullptr)
        mRootWindow->SetTitle(text);
    mText = text;
    for (auto it = mLooks.rbegin(); it != mLooks.rend(); ++it)
        if (*it != nullptr)
            (*it)->SetLabelText(mText);
    if (relayout && mLayout != nullptr)
    {
        // Only an axis whose minimum is the control's own and whose text may overflow grows with it.
        const bool followsX =
            !mLayout->GetMinSize(0).named && mLayout->GetTextOverflowX() != LLayoutDescriptor::kOverflowClip;
        const bool followsY =
            !mLayout->GetMinSize(1).named && mLayout->GetTextOverflowY() != LLayoutDescriptor::kOverflowClip;
        if (followsX || followsY)
            UpdateLayout();
    }
    InvalidateFrame();
    return true;
}

// --- Visibility and the enabled state ---------------------------------------------------------

bool LControl::IsEffectivelyVisible(bool recursive) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout == nullptr || !control->mLayout->IsVisible() || !(control->mFrame.width > 0) ||
            !(control->mFrame.height > 0))
            return false;
        if (!recursive)
            break;
    }
    return true;
}

bool LControl::IsEnabled(bool recursive) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout == nullptr || !control->mLayout->IsEnabled())
            return false;
        if (!recursive)
            break;
    }
    return true;
}

bool LControl::IsActive() const { return IsEffectivelyVisible(true) && IsEnabled(true); }

bool LControl::SetVisible(bool visible)
{
    if (mLayout == nullptr || mLayout->IsVisible() == visible)
        return IsEffectivelyVisible(true);
    if (!visible)
    {
        // Before the flag changes: a hidden control invalidates nothing.
        InvalidateFrame();
        InvalidateFloatingDescendants();
    }
    mLayout->SetVisible(visible);
    if (visible)
    {
        if (TakesFocus() && mParent != nullptr && mParent->mHasFocus)
            SetFocus(true);
        InvalidateFrame();
        InvalidateFloatingDescendants();
    }
    else if ((mHasFocus || mContainsFocus) && mParent != nullptr)
    {
        mParent->SetFocus(true);
    }
    UpdateConditions();
    return IsEffectivelyVisible(true);
}

void LControl::SetEnabled(bool enabled)
{
    if (mLayout == nullptr || mLayout->IsEnabled() == enabled)
        return;
    mLayout->SetEnabled(enabled);
    if (!enabled && (mHasFocus || mContainsFocus) && mParent != nullptr)
        mParent->SetFocus(true);
    if (TakesFocus() && mParent != nullptr && mParent->mHasFocus)
        SetFocus(true);
    UpdateConditions();
    InvalidateFrame();
    InvalidateFloatingDescendants();
}

} // namespace NB
