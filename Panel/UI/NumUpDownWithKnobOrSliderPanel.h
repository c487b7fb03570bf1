#pragma once
// LNumUpDownWithKnobOrSliderPanel: one value shown by a knob or a slider with a numeric up/down
// beside it and a name label (skin types "Tessery.Control.KnobNumericUpDownLabelPanel" and
// "Tessery.Control.SliderNumericUpDownLabelPanel"). The inner controls are kept in step, always on
// whole numbers, and the composite raises one NID_VALUE_CHANGE of its own when its value changes,
// so a mirror panel binds one child per parameter and never sees the inner controls.
//
// The inner controls are the first direct children of each class (a knob, a slider, a numeric
// up/down), not found by name. With both a slider and a knob only the slider is followed.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

namespace NB
{
class LKnob;
class LNumericUpDown;
class LSlider;
} // namespace NB

class LNumUpDownWithKnobOrSliderPanel : public LOwnHandlerMap<NB::LPanel, LNumUpDownWithKnobOrSliderPanel>
{
public:
    LNumUpDownWithKnobOrSliderPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds the inner controls (the runtime error when the numeric up/down, or
    // both the knob and the slider, are missing) and binds their changes.
    HRESULT Initialize() override;
    // Stores the range as LControl does (E_INVALIDARG for a logarithmic range whose bounds are not
    // both above 0, the old range kept) and passes it to every inner control in any case.
    HRESULT SetValueRange(double minimum, double maximum, int32_t type) override;
    // Passes the position to the inner controls and answers the composite's own value, which this
    // call never sets itself: it follows when an inner control that changed reports back.
    double SetValue(double t) override;
    // Shows the text in "controlNameLabel" and keeps it as the composite's own text.
    HRESULT SetText(const NB::String& text) override;
    HRESULT ReleaseInternalReferences() override;

    // Limits the numeric field's text to length characters; nothing without one.
    void SetTextMaxLength(int32_t length);

    const NB::RCPtr<NB::LNumericUpDown>& GetNumericUpDown() const { return mNumericUpDown; }
    const NB::RCPtr<NB::LKnob>& GetKnob() const { return mKnob; }
    const NB::RCPtr<NB::LSlider>& GetSlider() const { return mSlider; }

private:
    // The knob or slider the composite follows.
    NB::LControl* GetTarget() const;
    // The user typed a number: the knob or slider follows, then the composite's value.
    HRESULT OnTextValidated(const NB::RCPtr<NB::LNotificationDistributor>& source,
                            const NB::ConstRCPtr<NB::LNotification>& notification);
    // The knob or slider moved: the numeric field and the composite land on the nearest integer.
    HRESULT OnValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                          const NB::ConstRCPtr<NB::LNotification>& notification);

    NB::RCPtr<NB::LNumericUpDown> mNumericUpDown;
    NB::RCPtr<NB::LSlider> mSlider;
    NB::RCPtr<NB::LKnob> mKnob;
};
