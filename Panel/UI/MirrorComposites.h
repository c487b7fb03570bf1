#pragma once
// The steps a mirror panel takes with its value composites (LNumUpDownWithKnobOrSliderPanel),
// written once: setting a composite up for its row (range, field length, label). Also the on/off
// switches (toggle buttons) that some panels bind to a parameter of their own.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

class LNumUpDownWithKnobOrSliderPanel;

namespace MirrorComposites
{
// Characters of a composite's numeric field: every value of the panels' ranges, a minus sign
// included.
constexpr int32_t kTextMaxLength = 3;

// Gives composite the range minimum..maximum (linear), limits its field to kTextMaxLength and
// sets its label to panel's text for labelKey.
void SetUp(const NB::LControl& panel, LNumUpDownWithKnobOrSliderPanel& composite, const wchar_t* labelKey,
           double minimum, double maximum);

// Writes a switch's state (1 when its value is not 0, else 0, unsigned 8-bit) at id through the
// main control above panel; nothing when there is none.
void QueueSwitch(NB::LControl& panel, int32_t id, const NB::LControl& toggle);
// Sets a switch's text to its own localized text for onKey or offKey, as its value says.
void ShowSwitchText(NB::LControl& toggle, const wchar_t* onKey, const wchar_t* offKey);
} // namespace MirrorComposites
