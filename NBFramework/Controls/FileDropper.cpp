#include "NBFramework/Controls/FileDropper.h"

namespace NB
{

HRESULT LFileDropperBase::OnInitialized()
{
    SetNotFocusable(true);
    SetVisible(true);
    return 0;
}

HRESULT LFileDropperBase::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if ((conditions->mNewConditions & ~conditions->mOldConditions & kLeftDown) == 0)
        return 0;
    SetDragMode(kDragAndDrop, kDragX | kDragY);
    // The owner's press already was the start of a drag: the first move carries the dropper.
    SetDragThreshold(0);
    return 0;
}

HRESULT LFileDropperBase::EndDrag()
{
    const HRESULT result = LControl::EndDrag();
    if (GetParent() != nullptr)
        GetParent()->RemoveChildLater(this);
    return result;
}

} // namespace NB
