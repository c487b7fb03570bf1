// Keyboard focus and key routing of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

HRESULT LControl::SetFocus(bool) { return 1; }

bool LControl::IsFocusable() const { return IsActive() && !mNotFocusable; }

bool LControl::CanReceiveFocus() const { return false; }

HRESULT LControl::RequestChildFocus(LControl*) { return 1; }

HRESULT LControl::OnKey(const RCPtr<LKeyParam>&) { return 1; }

HRESULT LControl::OnFocusLost()
{
    mHasFocus = false;
    mContainsFocus = false;
    return 1;
}

} // namespace NB
