// The kinetic scrolling and flings of one control's content.
#include "NBFramework/ControlBase/KineticScroller.h"

#include "NBFramework/ControlBase/Control.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// A fling keeps its release speed this long before it starts to slow down.
constexpr int32_t kFlingCoastMs = 1000;
// A fling needs the release to follow the last move closely and the pointer to have been quick.
constexpr uint32_t kFlingMoveWindowMs = 100;
// In pixels per second, compared with the speed regardless of direction: -1000 flings, 999 does
// not.
constexpr double kFlingMinimumVelocity = 1000.0;

double& Coord(PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }

} // namespace

// Defined here, where LControl is a complete type, because the axes release their target
// references.
LKineticScroller::~LKineticScroller() = default;

HRESULT LKineticScroller::Start(int axis, double velocity, double maximum, double minimum,
                                const RCPtr<LControl>& target, double now)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    Axis& animation = mAxes[axis];
    animation.velocity = velocity;
    animation.maximum = maximum;
    animation.minimum = minimum;
    animation.target = target;
    // A running axis already holds its idle request; Stop gives back just one, so a second must
    // not be taken.
    if (animation.animating)
        return 0;
    animation.animating = true;
    animation.time = now;
    mOwner.StartIdleProcessing();
    return 0;
}

HRESULT LKineticScroller::Stop(int axis)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    Axis& animation = mAxes[axis];
    // The target is let go even if the axis was not animating.
    animation.target = nullptr;
    if (!animation.animating)
        return 1;
    animation.animating = false;
    animation.flinging = false;
    mOwner.StopIdleProcessing();
    return 0;
}

void LKineticScroller::StopFlings()
{
    // An animation that is not a fling, such as a drag's auto-scroll, keeps running.
    for (int axis = 0; axis < 2; ++axis)
        if (mAxes[axis].flinging)
            Stop(axis);
}

void LKineticScroller::Fling(const PointT<double>& velocity, uint32_t dragFlags, uint32_t lastMoveMs,
                             uint32_t nowMs, double now)
{
    mFlingStartTime = nowMs;
    // Unsigned subtraction stays right when the millisecond clock wraps: a move at 0xFFFFFFF0 and
    // a release at 0x10 are 32 ms apart.
    if (mFlingStartTime - lastMoveMs >= kFlingMoveWindowMs)
        return;
    const RectT<double> limits = mOwner.GetDragLimits(&mOwner);
    constexpr uint32_t both = LControl::kDragX | LControl::kDragY;
    const bool allowed[2] = {dragFlags == LControl::kDragX || dragFlags == both,
                             dragFlags == LControl::kDragY || dragFlags == both};
    const double speed[2] = {velocity.x, velocity.y};
    const double maximum[2] = {limits.width, limits.height};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!allowed[axis] || std::fabs(speed[axis]) < kFlingMinimumVelocity)
            continue;
        Start(axis, speed[axis], maximum[axis], 0, nullptr, now);
        // Start does not set this flag; without it StepAxis would never slow the axis and
        // StopFlings would pass it over.
        mAxes[axis].flinging = true;
    }
}

void LKineticScroller::Step(double now, uint32_t nowMs)
{
    for (int axis = 0; axis < 2; ++axis)
        StepAxis(axis, now, nowMs);
}

void LKineticScroller::StepAxis(int axis, double now, uint32_t nowMs)
{
    Axis& animation = mAxes[axis];
    if (!animation.animating)
        return;
    const double elapsed = now - animation.time;
    // Moves are whole pixels: 1000 pixels per second over 0.016 s give 16.
    const double distance = std::round(animation.velocity * elapsed);
    animation.time = now;
    if (distance != 0)
    {
        PointT<double> offset = mOwner.GetScrollOffset();
        // From 95 a step of 16 with a maximum of 100 ends at 100. The maximum is applied last, so
        // it wins if it lies below the minimum. Reaching a limit does not end the animation here.
        Coord(offset, axis) =
            std::min(std::max(Coord(offset, axis) + distance, animation.minimum), animation.maximum);
        // The offset is set before the target is carried, because CarryDragTarget reads where the
        // target now lies in the root.
        mOwner.SetScrollOffset(offset);
        // Held here: the target's drag step may stop this animation and drop it.
        const RCPtr<LControl> target = animation.target;
        if (target != nullptr)
            CarryDragTarget(target);
    }
    // The flag is read after the drag step, which may have stopped this axis. The signed
    // difference treats a time slightly before the start as still coasting.
    if (!animation.flinging || static_cast<int32_t>(nowMs - mFlingStartTime) <= kFlingCoastMs)
        return;
    // At 1000 and 0.016 s this is 16, so 1200 drops to 1184 and -1200 rises to -1184. A speed of
    // 16 or less would reach or cross zero, so the axis stops instead of reversing.
    const double slowdown = std::round(mFlingDeceleration * elapsed);
    if (animation.velocity > slowdown)
        animation.velocity -= slowdown;
    else if (animation.velocity < -slowdown)
        animation.velocity += slowdown;
    else
        Stop(axis);
}

void LKineticScroller::CarryDragTarget(const RCPtr<LControl>& target)
{
    IRootWindow* window = mOwner.GetRootWindow();
    if (window == nullptr)
        return;
    // The pointer stands still while the view scrolls under it; the dragged control follows it.
    const PointT<long> cursor = window->GetCursorPosition();
    // The drag step takes the pointer relative to the target: a cursor at (120, 80) and an origin
    // at (100, 50) give (20, 30).
    const PointT<long> origin = target->GetRectInRoot().ToLong();
    target->DragMove(LPointWithModifiersParam::Create(
        {static_cast<int32_t>(cursor.x - origin.x), static_cast<int32_t>(cursor.y - origin.y)},
        window->GetModifierKeys()));
}

} // namespace NB
