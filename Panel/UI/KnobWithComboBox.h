#pragma once
// LKnobWithComboBox: a value chosen from a list, shown by a knob and a combo box beside it with a
// name label (skin type "Tessery.Control.KnobComboBoxLabelPanel"). The value is the item index: the
// range is 0 to the item count minus one. Turning the knob selects the nearest item; choosing an
// item turns the knob; either raises the composite's own NID_VALUE_CHANGE, never a selection change.
//
// The inner controls are the first direct children of each class, not found by name. The combo
// box's items must be in place when the composite initialises (the combo box's own string table).
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"

namespace NB
{
class LComboBox;
class LKnob;
} // namespace NB

class LKnobWithComboBox : public LOwnHandlerMap<NB::LPanel, LKnobWithComboBox>
{
public:
    LKnobWithComboBox(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds the knob and the combo box (the runtime error when one is
    // missing), sets the range from the item count and binds their changes.
    HRESULT Initialize() override;
    // Selects the nearest item and turns the knob, and answers the composite's own value, which
    // this call never sets itself: it follows when the combo box reports back.
    double SetValue(double t) override;
    // Shows the text in "controlNameLabel" and keeps it as the composite's own text.
    HRESULT SetText(const NB::String& text) override;
    HRESULT ReleaseInternalReferences() override;

    // Shared with LNumUpDownWithKnobOrSliderPanel: the label child shows text, then the control
    // keeps it as its own text (LControl::SetText's result).
    static HRESULT SetLabelledText(NB::LControl& composite, const NB::String& text);

    const NB::RCPtr<NB::LKnob>& GetKnob() const { return mKnob; }
    const NB::RCPtr<NB::LComboBox>& GetComboBox() const { return mComboBox; }

private:
    HRESULT OnKnobValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                              const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnComboSelectionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);

    NB::RCPtr<NB::LKnob> mKnob;
    NB::RCPtr<NB::LComboBox> mComboBox;
};
