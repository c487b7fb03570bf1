#pragma once
// LEditVelocityRangeDialog: the dialog "dialogEditVelocityRange" (skin type
// "Tessery.Dialog.EditVelocityRange") in which the user types a velocity range's new start and end
// ("startVelocityNumericUpDown", "endVelocityNumericUpDown", 1 to 127, three digits). OK and Cancel
// are the dialog's standard buttons. The velocity-range list checks what comes back.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Dialog.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

class LEditVelocityRangeDialog : public LOwnHandlerMap<NB::LDialog, LEditVelocityRangeDialog>
{
public:
    LEditVelocityRangeDialog(NB::LControl* parent, const NB::String& name) : LOwnHandlerMap(parent, name) {}

    // The dialog's result; the runtime error naming a missing field.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // Shows start and end (each limited to 1 to 127 by its field).
    void SetRange(int8_t start, int8_t end);
    // The typed values, rounded; start and end are left as they were without the fields.
    void GetRange(int8_t& start, int8_t& end) const;

private:
    NB::RCPtr<NB::LNumericUpDown> mStartVelocity;
    NB::RCPtr<NB::LNumericUpDown> mEndVelocity;
};
