// The condition mask of NB::LControl and the notifications of its changes.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{
namespace
{

// Sent after "NID_CONDITION_CHANGE", in this order, for each entry whose bits changed.
struct ConditionNotification
{
    uint32_t bits;
    const wchar_t* name;
};

constexpr ConditionNotification kConditionNotifications[] = {
    {LControl::kHasFocus, NID_HAS_FOCUS_CONDITION_CHANGE},
    {LControl::kContainsFocus, NID_CONTAINS_FOCUS_CONDITION_CHANGE},
    // The highlighted flag counts as hover, so a keyboard-chosen entry looks and reports hovered.
    {LControl::kHoverOrHighlighted, NID_HOVER_CONDITION_CHANGE},
    {LControl::kCapture, NID_CAPTURE_CONDITION_CHANGE},
    {LControl::kLeftDown | LControl::kLeftDrag, NID_LEFT_DRAG_CONDITION_CHANGE},
    {LControl::kMiddleDown | LControl::kMiddleDrag, NID_MIDDLE_DRAG_CONDITION_CHANGE},
    {LControl::kRightDown | LControl::kRightDrag, NID_RIGHT_DRAG_CONDITION_CHANGE},
    {LControl::kEnabled, NID_ENABLED_CONDITION_CHANGE},
    // Spelt as the controls and skins that subscribe to it spell it.
    {LControl::kVisible, NID_VISIBLITY_CONDITION_CHANGE},
};

bool Rose(uint32_t oldMask, uint32_t newMask, uint32_t bit)
{
    return (oldMask & bit) == 0 && (newMask & bit) != 0;
}

bool Fell(uint32_t oldMask, uint32_t newMask, uint32_t bit) { return Rose(newMask, oldMask, bit); }

} // namespace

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

void LControl::UpdateConditions()
{
    const uint32_t newMask = GetConditions();
    const uint32_t oldMask = mConditions->mNewConditions;
    if (newMask == oldMask)
        return;
    // A handler below may change the control again; its nested call compares with what is stored
    // here and reports only the further change, while this call goes on with its own masks.
    mConditions->mOldConditions = oldMask;
    mConditions->mNewConditions = newMask;
    mConditions->mPosition = {mDrag.GetPressPoint().x, mDrag.GetPressPoint().y};
    const uint32_t changed = oldMask ^ newMask;
    const bool over = (newMask & kHover) != 0;
    UpdateCursor(oldMask, newMask);
    if (mDrag.GetMode() != kDragNone && Fell(oldMask, newMask, kLeftDrag))
        EndDrag();
    OnConditionsChanged(mConditions);
    Send(NID_CONDITION_CHANGE, mConditions);
    for (const ConditionNotification& entry : kConditionNotifications)
        if ((changed & entry.bits) != 0)
            Send(entry.name, mConditions);
    // Read after the hook and the notifications, so that a mode chosen there applies to this drag.
    if (mDrag.GetMode() != kDragNone && Rose(oldMask, newMask, kLeftDrag))
        BeginDrag();
    // The hover belongs to what is under the pointer now that this control vanished or let go.
    const bool vanished = over && (changed & kVisible) != 0 && (newMask & kVisible) == 0 && !mCaptured;
    const bool letGoElsewhere = Fell(oldMask, newMask, kCapture) && !over;
    IRootWindow* window = GetRootWindow();
    if (window != nullptr && (vanished || letGoElsewhere))
        window->HitTest(window->GetCursorPosition(), true, nullptr);
    // The children's enabled and visible bits follow this control's.
    if ((changed & (kEnabled | kVisible)) == 0)
        return;
    std::vector<RCPtr<LControl>> children;
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
        children.emplace_back(mChildren.GetAt(i, ChildControlList::kInsertionOrder));
    for (const RCPtr<LControl>& child : children)
        child->UpdateConditions();
}

void LControl::UpdateCursor(uint32_t oldMask, uint32_t newMask)
{
    if (mCursor == nullptr)
        return;
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return;
    const bool over = (newMask & kHover) != 0;
    if (Rose(oldMask, newMask, kHover) && !mCaptured)
        mRestoreCursor = ApplyCursor();
    // A captured drag keeps the cursor when the pointer leaves; it goes when the capture ends outside.
    if ((Fell(oldMask, newMask, kHover) && !mCaptured) || (Fell(oldMask, newMask, kCapture) && !over))
        window->SetCursor(mRestoreCursor);
}

void LControl::SetHighlighted(bool highlighted)
{
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    UpdateConditions();
}

void LControl::SetCursor(HCURSOR cursor)
{
    if (cursor == mCursor)
        return;
    const HCURSOR previous = mCursor;
    mCursor = cursor;
    if (!mHover)
        return;
    const HCURSOR shown = ApplyCursor();
    if (previous == nullptr)
        mRestoreCursor = shown;
}

HCURSOR LControl::ApplyCursor()
{
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return nullptr;
    return window->SetCursor(mCursor != nullptr ? mCursor : GetNamedCursor(String(L"UI_CURSOR_ARROW")));
}

} // namespace NB
