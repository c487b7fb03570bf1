// Values, text, visibility and the enabled state of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Notification/NotificationParams.h"

#include <algorithm>
#include <cmath>

namespace NB
{

// With recursive set, the walk climbs through the parents and one hidden ancestor is enough for
// false; otherwise only this control is tested. A control without a layout counts as hidden.
bool LControl::IsEffectivelyVisible(bool recursive) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        // Written as a negated comparison so that a NaN size fails the test as well as a zero or
        // negative one.
        if (control->mLayout == nullptr || !control->mLayout->IsVisible() || !(control->mFrame.width > 0) ||
            !(control->mFrame.height > 0))
            return false;
        if (!recursive)
            break;
    }
    return true;
}

// Follows the same parent walk as IsEffectivelyVisible, but ignores the frame size, so an empty
// control can still be enabled.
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
    if (mLayout != nullptr && mLayout->IsVisible() != visible)
    {
        // Hiding invalidates before the flag changes, while the control still counts as visible;
        // showing has to wait until after it.
        if (!visible)
            InvalidateFrame();
        mLayout->SetVisible(visible);
        if (visible)
            InvalidateFrame();
        UpdateConditions();
    }
    // This is the effective state, not the flag just set: showing a control under a hidden parent
    // returns false.
    return IsEffectivelyVisible(true);
}

void LControl::SetEnabled(bool enabled)
{
    if (mLayout == nullptr || mLayout->IsEnabled() == enabled)
        return;
    mLayout->SetEnabled(enabled);
    UpdateConditions();
    InvalidateFrame();
}

// An unchanged text gives 1, which FAILED does not treat as an error.
HRESULT LControl::SetText(const String& text) { return ApplyText(text, true) ? 0 : 1; }

bool LControl::ApplyText(const String& text, bool relayout)
{
    if (text == mText)
        return false;
    mText = text;
    for (auto look = mLooks.rbegin(); look != mLooks.rend(); ++look)
        if (*look != nullptr)
            (*look)->SetLabelText(mText);
    // A text that may widen or heighten the control changes its frame.
    if (relayout && mLayout != nullptr &&
        (mLayout->GetTextOverflowX() != LLayoutDescriptor::kOverflowClip ||
         mLayout->GetTextOverflowY() != LLayoutDescriptor::kOverflowClip))
        UpdateLayout();
    InvalidateFrame();
    return true;
}

String LControl::GetLocalizedString(const wchar_t* id) const
{
    String text;
    // Without a string table the result is an empty string.
    if (mStringTable != nullptr)
        mStringTable->Lookup(id, text);
    return text;
}

bool LControl::IsLabelTextClipped() const
{
    LFontText* label = GetShownLabelText();
    // Only the width is compared, so text cut off in height is not reported.
    return label != nullptr && label->GetNaturalWidth() > label->GetWidth();
}

double LControl::SetValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == mNormalizedValue)
        return mNormalizedValue;
    // Stored before the hook and the notification, so both already see the new value.
    mNormalizedValue = value;
    OnValueChanged();
    Send(L"NID_VALUE_CHANGE", LValueParam::Create(value, NormalizedToValue(value)));
    return mNormalizedValue;
}

HRESULT LControl::SetValueRange(double minimum, double maximum, int32_t type)
{
    // Type 1 divides by the minimum and raises the ratio to a power, so both ends must be
    // positive. A rejected call leaves the old range in place.
    if (type != 0 && (type != 1 || !(minimum > 0) || !(maximum > 0)))
        return E_INVALIDARG;
    mMinValue = minimum;
    mMaxValue = maximum;
    mValueRangeType = type;
    return 0;
}

// With a range of 10 to 1000 and t = 0.5, type 1 gives 10 * 100^0.5 = 100, while type 0 gives 10 +
// 990 * 0.5 = 505.
double LControl::NormalizedToValue(double t) const
{
    if (mValueRangeType == 1)
        return mMinValue * std::pow(mMaxValue / mMinValue, t);
    return mMinValue + (mMaxValue - mMinValue) * t;
}

} // namespace NB
