/*
 * Prepares value composites for their parameter and handles on/off switches. QueueSwitch and
 * ShowSwitchText apply the same non-zero test, so the text and the queued state agree.
 */
#include "Panel/UI/MirrorComposites.h"

#include "Panel/UI/MirrorBinding.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

namespace MirrorComposites
{

void SetUp(const NB::LControl& panel, LNumUpDownWithKnobOrSliderPanel& composite, const wchar_t* labelKey,
           double minimum, double maximum)
{
    composite.SetValueRange(minimum, maximum, NB::LControl::kLinearRange);
    composite.SetTextMaxLength(kTextMaxLength);
    composite.SetText(panel.GetLocalizedString(labelKey));
}

void QueueSwitch(NB::LControl& panel, int32_t id, const NB::LControl& toggle)
{
    // The result is dropped: without a main control the change is not queued and the caller is not
    // told.
    MirrorBindings::QueueParamValue(panel, id, toggle.GetValue() != 0 ? 1 : 0, ParamWidth::UInt8);
}

void ShowSwitchText(NB::LControl& toggle, const wchar_t* onKey, const wchar_t* offKey)
{
    toggle.SetText(toggle.GetLocalizedString(toggle.GetValue() != 0 ? onKey : offKey));
}

} // namespace MirrorComposites
