/*
 * Runs the tool tip as a small state machine driven by idle steps. Show picks waiting or showing,
 * OnIdle compares the clock with the time the state began, and Hide goes back to idle and leaves
 * the removal to the owner. Appear works out the place only when the tool tip becomes visible, so
 * it follows where the pointer is then, not where it was at Show. The time of the last hide is
 * shared by all instances and links one tool tip to the next.
 */
#include "NBFramework/Controls/ToolTip.h"

#include "NBFramework/Application/FrameworkApp.h"

#include <cmath>

namespace NB
{

uint32_t LToolTip::Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetMilliseconds() : 0;
}

HRESULT LToolTip::Show()
{
    if (IRootWindow* window = GetRootWindow())
    {
        LLayoutDescriptor::SizeLimitSpec minimum, maximum;
        GetLayout()->GetAxisSizeLimits(0, minimum, maximum);
        maximum.absolute = std::round(static_cast<double>(window->GetScreenRect().width)) - kWindowMargin;
        SetAxisSizeLimits(0, minimum, maximum);
    }
    const uint32_t now = Now();
    mStateTime = now;
    // With the last hide at 10000, a Show at 10049 appears at once and one at 10050 waits.
    mState = now - sLastHideTime < kFollowWindow ? kShowing : kWaiting;
    if (mState == kShowing)
        Appear();
    StartIdleProcessing();
    return 0;
}

HRESULT LToolTip::Hide()
{
    if (mState != kIdle)
    {
        mState = kIdle;
        StopIdleProcessing();
    }
    // Only a tool tip that was seen starts the window in which the next one appears at once.
    if (IsEffectivelyVisible(false))
        sLastHideTime = Now();
    LControl* owner = GetParent();
    return owner != nullptr ? owner->RemoveChildLater(this) : E_INVALIDARG;
}

HRESULT LToolTip::OnIdle()
{
    const uint32_t now = Now();
    if (mState == kWaiting && now - mStateTime > kAppearDelay)
    {
        mState = kShowing;
        // Restarting the time here makes the showing time count from the appearance, not from
        // Show.
        mStateTime = now;
        Appear();
    }
    else if (mState == kShowing && now - mStateTime > kShowTime)
    {
        Hide();
    }
    return 0;
}

HRESULT LToolTip::ApplyCreateParams()
{
    SetNotFocusable(true);
    return 0;
}

HRESULT LToolTip::OnInitialized()
{
    SetVisible(false);
    return 0;
}

void LToolTip::Appear()
{
    IRootWindow* window = GetRootWindow();
    if (window != nullptr)
    {
        const PointT<long> pointer = window->GetCursorPosition();
        const RectT<long> screen = window->GetScreenRect();
        const double position[2] = {
            PlaceOnAxis(0, static_cast<double>(pointer.x), static_cast<double>(screen.width)),
            PlaceOnAxis(1, static_cast<double>(pointer.y) + kPointerGap, static_cast<double>(screen.height))};
        for (int axis = 0; axis < 2; ++axis)
        {
            LLayoutDescriptor::PositionSpec where = GetLayout()->GetPosition(axis);
            where.kind = LLayoutDescriptor::kPositionParent;
            where.anchor = 0;
            where.relative = 0;
            where.name = String();
            where.absolute = position[axis];
            SetAxisPlacement(axis, where, GetLayout()->GetSize(axis));
        }
    }
    SetVisible(true);
}

double LToolTip::PlaceOnAxis(int axis, double pointer, double windowSize) const
{
    // A 200 wide tool tip with the pointer at 700 in an 800 wide window is pulled back to 600; for
    // an owner at 300 without scrolling the result is 300.
    const RectT<double> frame = GetFrame();
    const double size = std::round(axis == 0 ? frame.width : frame.height);
    double p = pointer;
    if (std::round(windowSize) < p + size)
        p = std::round(windowSize) - size;
    // Tested last, so a tool tip larger than the window keeps its left or top edge in view.
    if (p < 0)
        p = 0;
    const LControl* owner = GetParent();
    if (owner == nullptr)
        return p;
    const PointT<double> origin = owner->GetRectInRoot();
    const PointT<double> scroll = owner->GetScrollOffset();
    return p - (axis == 0 ? origin.x - scroll.x : origin.y - scroll.y);
}

} // namespace NB
