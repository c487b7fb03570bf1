/*
 * Keeps a knob, a combo box and the panel's own value on one item index. A change at either inner
 * control runs its handler, which sets the other one with that one's notification disabled and
 * then stores the index as the panel's value. SetValue only moves the inner controls and leaves
 * the storing to those handlers. The handlers use both pointers unchecked, so Initialize must have
 * found the two controls first.
 */
#include "Panel/UI/KnobWithComboBox.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Knob.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Notification/NotificationParams.h"

#include <cmath>

using namespace NB;

namespace
{
constexpr wchar_t kLabelName[] = L"controlNameLabel";
} // namespace

LKnobWithComboBox::LKnobWithComboBox(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LKnobWithComboBox::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mComboBox = FindFirstChildOf<LComboBox>();
    mKnob = FindFirstChildOf<LKnob>();
    if (!mComboBox || !mKnob)
        NB_THROW_RUNTIME("Required Child Controls Not Found!");
    const RCPtr<LListBox> list = mComboBox->GetListBox();
    // Twelve items give a last index of 11; an empty or absent list gives -1.
    const double last = (list ? static_cast<double>(list->GetItemCount()) : 0.0) - 1.0;
    // Panel and knob share one range, so a normalized position means the same item in both and
    // SetValue can hand t to the knob unchanged.
    LPanel::SetValueRange(0, last, kLinearRange);
    mKnob->SetValueRange(0, last, kLinearRange);
    Bind(&LKnobWithComboBox::OnKnobValueChange, mKnob, NID_VALUE_CHANGE);
    Bind(&LKnobWithComboBox::OnComboSelectionChange, mComboBox, NID_SELECTION_CHANGE);
    return result;
}

double LKnobWithComboBox::SetValue(double t)
{
    // With five items (range 0 to 4), t = 0.6 maps to 2.4 and selects item 2, while the knob is
    // given 0.6 unrounded.
    if (mComboBox)
        mComboBox->SetSelectedIndex(static_cast<int32_t>(std::lround(NormalizedToValue(t))));
    if (mKnob)
        mKnob->SetValue(t);
    return GetValue();
}

HRESULT LKnobWithComboBox::SetText(const String& text) { return SetLabelledText(*this, text); }

HRESULT LKnobWithComboBox::SetLabelledText(LControl& composite, const String& text)
{
    if (LLabel* label = dynamic_cast<LLabel*>(composite.GetSubControl(kLabelName).Get()))
        label->SetText(text);
    // The qualified call bypasses the override; a virtual call would come back here through
    // LKnobWithComboBox::SetText without end.
    return composite.LControl::SetText(text);
}

HRESULT LKnobWithComboBox::ReleaseInternalReferences()
{
    mKnob.Reset();
    mComboBox.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LKnobWithComboBox::OnComboSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                  const ConstRCPtr<LNotification>&)
{
    // Without this, moving the knob would run OnKnobValueChange, which would set the combo box
    // again.
    CAutoNotificationDisabler<LKnobWithComboBox> quiet(mNotificationHandler, mKnob, NID_VALUE_CHANGE);
    const double index = mComboBox->GetSelectedIndex();
    mKnob->SetValue(mKnob->ValueToNormalized(index));
    LControl::SetValue(ValueToNormalized(index));
    return 1;
}

HRESULT LKnobWithComboBox::OnKnobValueChange(const RCPtr<LNotificationDistributor>&,
                                             const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LValueParam> turned = ConstRCPtr<LValueParam>::CastFrom(notification->GetParam());
    if (turned == nullptr)
        return 1;
    const int32_t index = static_cast<int32_t>(std::lround(turned->mMappedValue));
    CAutoNotificationDisabler<LKnobWithComboBox> quiet(mNotificationHandler, mComboBox, NID_SELECTION_CHANGE);
    mComboBox->SetSelectedIndex(index);
    // Stores the item's position, not the knob's: on a range of 0 to 4, a knob turned to 2.6
    // selects item 3 and stores 0.75.
    LControl::SetValue(ValueToNormalized(index));
    return 1;
}
