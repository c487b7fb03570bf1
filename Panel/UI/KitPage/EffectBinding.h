#pragma once
// The binding of the kit's global-effect panels (reverb, multi-effect, compressor/EQ) to their
// module parts. It is the mirror binding of MirrorBinding.h with two differences the effects need:
//   - a parameter may be written in one width and read back in another (the multi-effect's level
//     goes out signed and comes back unsigned; a gain goes out as an unsigned byte and comes back
//     signed), so each row states both;
//   - each effect has a type list whose item i stands for the type value i - 1: item 0 "OFF" is -1,
//     written as a signed byte.
// The engine gives every write its parameter's declared width, so the width written here only
// decides which low bits go out.
//
// Threads: UI thread only.

#include "Panel/UI/MirrorBinding.h"

#include <cstddef>
#include <cstdint>

namespace NB
{
class LComboBox;
}
class LNumUpDownWithKnobOrSliderPanel;

// One bound parameter of an effect panel.
struct EffectBinding
{
    const wchar_t* mControlName;
    int32_t mOffset; // from the panel's FirstParamID
    ParamWidth mWrittenWidth;
    ParamWidth mShownWidth;   // how a value from the engine is read
    const wchar_t* mLabelKey; // in the panel's string table
    double mMinimum;
    double mMaximum;
};

namespace EffectBindings
{
// The first row of the table whose control has that name, or whose offset is that; null when none.
const EffectBinding* FindByName(const EffectBinding* table, size_t count, const NB::String& name);
const EffectBinding* FindByOffset(const EffectBinding* table, size_t count, int32_t offset);

// Sets up a value control for the row: linear range, numeric field limited to maxLength
// characters, caption from panel's string table.
void SetUpValueControl(const NB::LControl& panel, LNumUpDownWithKnobOrSliderPanel& control,
                       const EffectBinding& binding, int32_t maxLength);
// Writes control's value (nearest integer, halves away from zero, in the written width) through the
// main control above panel. False (nothing written) outside a main control's tree.
bool QueueControlValue(NB::LControl& panel, int32_t firstParamID, const EffectBinding& binding,
                       const NB::LControl& control);
// A bound control raised a change: the row of its name (none: nothing) writes its value as above.
// Every panel's NID_VALUE_CHANGE handler.
void QueueChangedControl(NB::LControl& panel, int32_t firstParamID, const EffectBinding* table, size_t count,
                         const NB::LNotificationDistributor* source);
// Sets control from an engine value read in the row's shown width (limited to its range).
void ShowParamValue(NB::LControl& control, const EffectBinding& binding, const NB::Variant& value);

// Writes the list's selected index - 1 as a signed byte at id through the main control above panel.
// False (nothing written) outside a main control's tree.
bool QueueSelectedType(NB::LControl& panel, int32_t id, const NB::LComboBox& list);
// Selects the item of an engine type value: its low byte read as signed, plus 1. A value past the
// list leaves it without a selection (and raises nothing).
void ShowType(NB::LComboBox& list, const NB::Variant& value);
} // namespace EffectBindings
