// The condition mask of NB::LControl and the notifications of its changes.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

uint32_t LControl::GetConditions() const
{
    uint32_t mask = 0;
    if (mHasFocus)
        mask |= kHasFocus;
    if (mContainsFocus)
        mask |= kContainsFocus;
    if (mHover)
        mask |= kHover;
    if (mCaptured)
        mask |= kCapture;
    if (mLeftDown)
        mask |= kLeftDown;
    if (mMiddleDown)
        mask |= kMiddleDown;
    if (mRightDown)
        mask |= kRightDown;
    if (mLeftDragging)
        mask |= kLeftDrag;
    if (mMiddleDragging)
        mask |= kMiddleDrag;
    if (mRightDragging)
        mask |= kRightDrag;
    if (mLayout != nullptr && mLayout->IsEnabled() && (mParent == nullptr || mParent->IsEnabled(true)))
        mask |= kEnabled;
    if (IsEffectivelyVisible(true))
        mask |= kVisible;
    if (mHover || mHighlighted)
        mask |= kHoverOrHighlighted;
    return mask;
}

void LControl::UpdateConditions() {}

} // namespace NB
