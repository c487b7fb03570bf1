#pragma once
// The typed number fields of the velocity-range dialogs: a numeric up/down of the range 1 to 127
// whose text box takes at most three characters.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"

#include <cstdint>

// The dialog's child of that name made a velocity field; the runtime error "Cannot find child"
// with the name when there is none.
NB::RCPtr<NB::LNumericUpDown> SetUpVelocityField(NB::LControl& dialog, const wchar_t* name);
// The field's value in its units, rounded to the nearest whole number (halves away from zero).
int8_t ReadVelocityField(const NB::LNumericUpDown& field);
