// Values, text, visibility and the enabled state of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

bool LControl::IsEffectivelyVisible(bool recursive) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout == nullptr || !control->mLayout->IsVisible() || !(control->mFrame.width > 0) ||
            !(control->mFrame.height > 0))
            return false;
        if (!recursive)
            break;
    }
    return true;
}

bool LControl::IsEnabled(bool recursive) const
{
    for (const LControl* control = this; control != nullptr; control = control->mParent.Get())
    {
        if (control->mLayout == nullptr || !control->mLayout->IsEnabled())
            return false;
        if (!recursive)
            break;
    }
    return true;
}

bool LControl::IsActive() const { return IsEffectivelyVisible(true) && IsEnabled(true); }

bool LControl::SetVisible(bool visible)
{
    if (mLayout != nullptr && mLayout->IsVisible() != visible)
    {
        if (!visible)
            InvalidateFrame();
        mLayout->SetVisible(visible);
        if (visible)
            InvalidateFrame();
        UpdateConditions();
    }
    return IsEffectivelyVisible(true);
}

void LControl::SetEnabled(bool enabled)
{
    if (mLayout == nullptr || mLayout->IsEnabled() == enabled)
        return;
    mLayout->SetEnabled(enabled);
    UpdateConditions();
    InvalidateFrame();
}

} // namespace NB
