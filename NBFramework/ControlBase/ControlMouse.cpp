// Mouse input, capture and clicks of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NB
{
namespace
{

// Compares for equality, so a mask that combines two buttons is refused as well. OnMouseUp relies
// on this check when it dereferences what FlagsOf returns.
bool IsKnownButton(uint32_t button)
{
    return button == kMouseButtonLeft || button == kMouseButtonMiddle || button == kMouseButtonRight;
}

// A press point far outside any window would make the rounding in OnMouseMove overflow.
constexpr double kPointLimit = 4503599627370496.0; // 2^52

double LimitPoint(double value) { return std::min(std::max(value, -kPointLimit), kPointLimit); }

} // namespace

// OnMouseUp reads mHover: a release counts as a click only while the pointer is over the control.
HRESULT LControl::OnMouseEnter()
{
    mHover = true;
    UpdateConditions();
    return 0;
}

HRESULT LControl::OnMouseLeave()
{
    mHover = false;
    UpdateConditions();
    return 0;
}

HRESULT LControl::SetDragThreshold(int32_t pixels) { return mDrag.SetThreshold(pixels); }

// The search starts at the parent and leaves out this control's own flags, which TakeFocusOnPress
// tests itself. A barrier's own mNotFocusable still counts, because it is tested before the walk
// stops there.
bool LControl::HasNotFocusableAncestor() const
{
    for (const LControl* ancestor = mParent.Get(); ancestor != nullptr; ancestor = ancestor->mParent.Get())
    {
        if (ancestor->mNotFocusable)
            return true;
        // A barrier (a menu) keeps what lies above it from deciding for the controls below.
        if (ancestor->mFocusBarrier)
            break;
    }
    return false;
}

// A control that may not hold the focus passes the request to its parent, where RequestChildFocus
// climbs until an ancestor may take it. The outcome is ignored: the press goes on even when the
// focus stays where it was.
void LControl::TakeFocusOnPress()
{
    if (mNotFocusable || (!mFocusBarrier && HasNotFocusableAncestor()))
    {
        if (mParent != nullptr)
            mParent->RequestChildFocus(this);
        return;
    }
    SetFocus(true);
}

// For any other value, such as the 0 of a capture begun without a button, both pointers are null,
// so OnCaptureStart tests them before writing.
LControl::ButtonFlags LControl::FlagsOf(uint32_t button)
{
    switch (button)
    {
    case kMouseButtonLeft:
        return {&mLeftDown, &mLeftDragging};
    case kMouseButtonMiddle:
        return {&mMiddleDown, &mMiddleDragging};
    case kMouseButtonRight:
        return {&mRightDown, &mRightDragging};
    default:
        return {};
    }
}

HRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& press)
{
    if (press == nullptr || !IsKnownButton(press->mButton))
        return E_INVALIDARG;
    // A control that holds the capture still gets presses after it has become inactive.
    if (!mCaptured && !IsActive())
        return 1;
    // A further button pressed during a capture neither moves the focus nor gets a pressed flag,
    // so its release makes no click.
    if (!mCaptured)
        TakeFocusOnPress();
    switch (press->mButton)
    {
    case kMouseButtonLeft:
        mMouseDownParam = press;
        OnLeftDownHook(press);
        break;
    case kMouseButtonMiddle:
        OnMiddleDownHook(press);
        break;
    default:
        OnRightDownHook(press);
        break;
    }
    Send(NID_MOUSE_DOWN, press);
    // The hook or a NID_MOUSE_DOWN handler may already have started the capture.
    if (!mCaptured)
        OnCaptureStart(press->mButton, press->mPoint.x, press->mPoint.y);
    return 0;
}

// Returns 1 when no capture was started. Button 0 captures without a press: no press point is
// recorded and no button flag is set.
HRESULT LControl::OnCaptureStart(uint32_t button, int32_t x, int32_t y)
{
    if (!IsActive() || mCaptured)
        return 1;
    IRootWindow* window = GetRootWindow();
    if (button != 0)
    {
        // The hook and the handlers ran since the press, so the button may be up again; a capture
        // begun now would wait for a release that has already passed. Without a window no button
        // counts as held, and the capture is refused.
        const uint32_t held = window != nullptr ? window->GetMouseButtons() : 0;
        if (!IsKnownButton(button) || (held & button) == 0)
            return 1;
        // Stored with the frame's offset added, so the point stays put when the control itself
        // moves. A press at x 10 in a frame at 100 is kept as 110; once the frame is at 105,
        // OnMouseMove reads it back as 5.
        mDrag.Press({LimitPoint(x + mFrame.x), LimitPoint(y + mFrame.y)});
    }
    mKineticScroller.StopFlings();
    mCaptured = true;
    mDrag.StartMoves(ClockMilliseconds());
    if (window != nullptr)
        window->SetCapture(this);
    const ButtonFlags flags = FlagsOf(button);
    if (flags.pressed != nullptr)
        *flags.pressed = true;
    if (button == kMouseButtonLeft)
        mDrag.ClearMode();
    UpdateConditions();
    // With a threshold the press stays a press until OnMouseMove sees enough distance.
    if (mDrag.GetThreshold() != 0 || flags.pressed == nullptr)
        return 0;
    // Without a threshold the press is a drag at once.
    *flags.pressed = false;
    *flags.dragging = true;
    UpdateConditions();
    if (mLeftDragging && mDrag.GetMode() != kDragNone)
        DragMove(LPointWithModifiersParam::Create({x, y}, 0));
    return 0;
}

HRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& point)
{
    if (point == nullptr)
        return E_INVALIDARG;
    mDrag.MoveArrived(ClockMilliseconds());
    if (mLeftDown || mMiddleDown || mRightDown)
    {
        const PointT<double>& pressPoint = mDrag.GetPressPoint();
        const LPointParam::Point pressAt{static_cast<int32_t>(std::round(pressPoint.x - mFrame.x)),
                                         static_cast<int32_t>(std::round(pressPoint.y - mFrame.y))};
        // The larger of the two axis distances decides. With a threshold of 4 and a press at (10,
        // 10), a move to (13, 13) gives 3 and stays a press, while (13, 15) gives 5 and starts the
        // drag. The nested call below passes the press point itself, so its distance is 0 and it
        // does not recurse again.
        const int32_t distance =
            std::max(std::abs(point->mPoint.x - pressAt.x), std::abs(point->mPoint.y - pressAt.y));
        if (distance >= mDrag.GetThreshold())
        {
            // The drag starts from where the button went down: that point is delivered first, still
            // pressed, so that a control tracking moves sees the whole path.
            if (distance > 0)
                OnMouseMove(LPointWithModifiersParam::Create(pressAt, point->mModifiers));
            const uint32_t first = mLeftDown     ? kMouseButtonLeft
                                   : mMiddleDown ? kMouseButtonMiddle
                                                 : kMouseButtonRight;
            *FlagsOf(first).dragging = true;
            // With the pressed flags down, later moves skip this block, so a press turns into a
            // drag once.
            mLeftDown = mMiddleDown = mRightDown = false;
            UpdateConditions();
        }
    }
    OnMouseMoveHook(point);
    Send(NID_MOUSE_MOVE, point);
    // Only a left drag moves anything, and only after the hook and the handlers have seen the
    // point.
    if (mLeftDragging && mDrag.GetMode() != kDragNone)
        DragMove(point);
    mDrag.MoveDone();
    return 0;
}

HRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& release)
{
    if (release == nullptr || !IsKnownButton(release->mButton))
        return E_INVALIDARG;
    // A captured control must see the release even when it is inactive, or its capture would not
    // end here.
    if (!IsActive() && !mCaptured)
        return 1;
    const uint32_t button = release->mButton;
    switch (button)
    {
    case kMouseButtonLeft:
        OnLeftUpHook(release);
        break;
    case kMouseButtonMiddle:
        OnMiddleUpHook(release);
        break;
    default:
        OnRightUpHook(release);
        break;
    }
    // A drag that moved nothing (mode 0) still counts as a click.
    const ButtonFlags flags = FlagsOf(button);
    // Worked out before OnCaptureEnd, which clears the flags these pointers lead to. The fling
    // below needs mLeftDragging for the same reason.
    const bool click = mHover && (*flags.pressed || (*flags.dragging && mDrag.GetMode() == kDragNone));
    // A quick content-scrolling release keeps the content moving.
    if (button == kMouseButtonLeft && mLeftDragging && mDrag.GetMode() == kDragScrollContent)
        mKineticScroller.Fling(mDrag.GetVelocity(), mDrag.GetFlags(), mDrag.GetPreviousMoveTime(),
                               ClockMilliseconds(), ClockSeconds());
    Send(NID_MOUSE_UP, release);
    // The released button is up, whatever the mask says: a key state read after the release was
    // queued, or another window's while this one is inactive, may still show it down.
    if (mCaptured && (release->mButtonsDown & ~button) == 0)
        OnCaptureEnd();
    // Checked again because the handlers of NID_MOUSE_UP may have disabled the control. The click
    // comes after the capture's end, so its handlers find the button flags already cleared when no
    // other button is held.
    if (click && IsEnabled(true))
        OnClick(release);
    return 0;
}

HRESULT LControl::OnCaptureEnd()
{
    if (!mCaptured)
        return 1;
    // Cleared before the window is told, so a nested call returns 1 at the top instead of
    // releasing twice.
    mCaptured = false;
    mLeftDown = mMiddleDown = mRightDown = false;
    mLeftDragging = mMiddleDragging = mRightDragging = false;
    IRootWindow* window = GetRootWindow();
    const HRESULT released = window != nullptr ? window->ReleaseCapture(this) : 1;
    UpdateConditions();
    mMouseDownParam = nullptr;
    return released;
}

HRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>& release)
{
    if (release == nullptr)
        return E_INVALIDARG;
    switch (release->mButton)
    {
    case kMouseButtonLeft:
        return OnLeftClick(release);
    case kMouseButtonMiddle:
        return OnMiddleClick(release);
    case kMouseButtonRight:
        return OnRightClick(release);
    default:
        return E_INVALIDARG;
    }
}

// The control's own hook runs before the notification goes out.
HRESULT LControl::Click(ClickHook hook, const wchar_t* name, const RCPtr<LMouseButtonParam>& release)
{
    if (release == nullptr)
        return E_INVALIDARG;
    (this->*hook)(release);
    Send(name, release);
    return 0;
}

HRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>& release)
{
    return Click(&LControl::OnLeftClickHook, NID_LEFT_CLICK, release);
}

HRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>& release)
{
    return Click(&LControl::OnMiddleClickHook, NID_MIDDLE_CLICK, release);
}

HRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>& release)
{
    const HRESULT result = Click(&LControl::OnRightClickHook, NID_RIGHT_CLICK, release);
    if (result != 0)
        return result;
    // Asked for only after the hook and the handlers of the click have run.
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenu())
        ShowContextMenu(menu);
    return 0;
}

HRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>& wheel) { return RouteMouseWheel(wheel); }

HRESULT LControl::OnMouseHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    return RouteMouseWheel(wheel);
}

// Offers the step to one control after another until a result other than 1, an error included,
// ends the walk. Returns 1 when nobody took it.
HRESULT LControl::RouteMouseWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    if (wheel == nullptr)
        return -1;
    const bool vertical = wheel->mDirection == kWheelBackward || wheel->mDirection == kWheelForward;
    IRootWindow* window = GetRootWindow();
    // Floating controls already offered the step; they stay out of the later hit tests.
    std::vector<RCPtr<LControl>> tried;
    // Counted references keep each control alive while its handler runs and until its hit-test
    // mark is taken off again.
    RCPtr<LControl> candidate(this);
    while (candidate != nullptr)
    {
        const HRESULT result =
            vertical ? candidate->OnVerticalWheel(wheel) : candidate->OnHorizontalWheel(wheel);
        if (result != 1)
            return result;
        LControl* parent = candidate->mParent.Get();
        // Climbing to the parent is enough only when both the candidate and its parent are
        // clipped. A clipped top-level control has no parent, which ends the loop.
        if (candidate->GetClipToParent() && (parent == nullptr || parent->GetClipToParent()))
        {
            candidate = parent;
            continue;
        }
        // The candidate may reach beyond its parent: what lies under the pointer is next.
        tried.push_back(candidate);
        if (window == nullptr)
            break;
        for (const RCPtr<LControl>& control : tried)
            control->mHitTestExcluded = true;
        // The marks stay on for this one call: without them it could find the same control again,
        // and left on they would hide the controls from later hit tests.
        candidate = RCPtr<LControl>(window->HitTest({wheel->mPoint.x, wheel->mPoint.y}, true, nullptr));
        for (const RCPtr<LControl>& control : tried)
            control->mHitTestExcluded = false;
    }
    return 1;
}

} // namespace NB
