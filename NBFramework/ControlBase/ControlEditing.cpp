// The edit commands of NB::LControl: which control takes them while another has the focus.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

RCPtr<LControl> LControl::GetEditTarget()
{
    if (SupportsEditing())
        return RCPtr<LControl>(this);
    LControl* parent = GetParent();
    return parent != nullptr ? parent->GetEditTarget() : nullptr;
}

bool LControl::SupportsEditing() const { return false; }

bool LControl::CanPerformEdit(int) { return false; }

HRESULT LControl::PerformEdit(int) { NB_THROW_LOGIC("LControl::PerformEdit must be overridden"); }

} // namespace NB
