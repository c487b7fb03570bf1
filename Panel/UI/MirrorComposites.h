#pragma once
// The steps every mirror panel of value composites (LNumUpDownWithKnobOrSliderPanel) takes with
// its MirrorBinding table, written once: setting a composite up from its row, writing the composite
// that changed, and showing an engine value in the composite of its offset. Also the on/off
// switches (toggle buttons) that some panels bind to a parameter of their own.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "Panel/UI/MirrorBinding.h"

#include <cstddef>
#include <cstdint>

class LNumUpDownWithKnobOrSliderPanel;

namespace MirrorComposites
{
// Characters of a composite's numeric field: every value of the panels' ranges, a minus sign
// included.
constexpr int32_t kTextMaxLength = 3;

// The composite child of panel named by the row, with the row's range (linear), its field limited
// and its label the panel's text for the row's key. Throws the runtime error "Null Pointer :
// <missingDetail>" when there is no such composite.
NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> SetUp(NB::LControl& panel, const MirrorBinding& binding,
                                                 const wchar_t* missingDetail);
// When source is a control of the table, writes its value through the main control above panel.
void QueueChange(NB::LControl& panel, int32_t firstParamID, const MirrorBinding* table, size_t count,
                 const NB::RCPtr<NB::LNotificationDistributor>& source);
// Shows value in controls[i], the composite of the table's row i for offset: 0 (also for a
// composite not found); E_FAIL when no row has that offset.
int32_t Show(const MirrorBinding* table, size_t count,
             const NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>* controls, int32_t offset,
             const NB::Variant& value);

// Writes a switch's state (1 when its value is not 0, else 0, unsigned 8-bit) at id through the
// main control above panel; nothing when there is none.
void QueueSwitch(NB::LControl& panel, int32_t id, const NB::LControl& toggle);
// Sets a switch's text to its own localized text for onKey or offKey, as its value says.
void ShowSwitchText(NB::LControl& toggle, const wchar_t* onKey, const wchar_t* offKey);
} // namespace MirrorComposites
