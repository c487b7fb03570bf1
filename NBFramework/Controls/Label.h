#pragma once
// NB::LLabel: a control that shows its text (drawn by its looks) and nothing else. It never takes
// the focus. When its text does not fit, the text itself is its tool tip.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

namespace NB
{

class LLabel : public LControl
{
public:
    LLabel(LControl* parent, const String& name) : LControl(parent, name) {}

    // Makes the label not focusable; 0.
    HRESULT OnInitialized() override;
    // The label's own text while it is clipped, else the skin's tool-tip text.
    String GetToolTipText() const override;
};

} // namespace NB
