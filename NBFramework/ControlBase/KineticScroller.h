#pragma once
// NB::LKineticScroller: the kinetic scrolling of one control's content. Each control owns one and
// hands its kinetic-scroll operations to it (StartKineticScroll, StopKineticScroll, the fling of a
// content-scrolling release, the step of each idle pass), so that LControl keeps only the operations.
//
// Per axis (0 x, 1 y) an animation moves the owner's scroll offset at a velocity, in pixels per
// second, between two limits on every idle pass, and may carry a dragged control along (the
// auto-scroll near the edges of a drag). A fling is such an animation started by a quick release: it
// keeps its speed for a second and then slows down until it stops. An animation holds an idle request
// of the owner while it runs.
//
// Times are the application clock's, given by the owner (seconds for the steps, milliseconds for the
// fling's coasting).
//
// Threads: UI thread only, as its control.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/PointT.h"

#include <cstdint>

namespace NB
{

class LControl;

class LKineticScroller
{
public:
    explicit LKineticScroller(LControl& owner) : mOwner(owner) {}
    LKineticScroller(const LKineticScroller&) = delete;
    LKineticScroller& operator=(const LKineticScroller&) = delete;
    ~LKineticScroller();

    // Animates axis at velocity between minimum and maximum from now (seconds); an axis already
    // animating takes the new values and keeps its time. E_INVALIDARG for another axis; else 0.
    HRESULT Start(int axis, double velocity, double maximum, double minimum, const RCPtr<LControl>& target,
                  double now);
    // 1 when the axis was not animating; E_INVALIDARG for another axis; else 0.
    HRESULT Stop(int axis);
    // Stops the axes that fling (a new press catches the content).
    void StopFlings();
    // A content-scrolling release at nowMs: each axis the drag flags allow whose pointer velocity
    // reaches the fling speed flings toward the owner's drag limits, provided the release followed
    // the last move (lastMoveMs) closely.
    void Fling(const PointT<double>& velocity, uint32_t dragFlags, uint32_t lastMoveMs, uint32_t nowMs,
               double now);
    // One idle pass at now (seconds) and nowMs: moves each animating axis and slows a fling that has
    // coasted its second.
    void Step(double now, uint32_t nowMs);

    bool IsAnimating(int axis) const { return mAxes[axis].animating; }
    bool IsFlinging(int axis) const { return mAxes[axis].flinging; }
    double GetVelocity(int axis) const { return mAxes[axis].velocity; }

private:
    struct Axis
    {
        bool animating = false;
        bool flinging = false;
        double time = 0; // application seconds of the last step
        double velocity = 0;
        double minimum = 0;
        double maximum = 0;
        RCPtr<LControl> target;
    };

    void StepAxis(int axis, double now, uint32_t nowMs);
    // Moves a dragged control along with a scroll, to where the pointer is now.
    void CarryDragTarget(const RCPtr<LControl>& target);

    LControl& mOwner;
    Axis mAxes[2];
    uint32_t mFlingStartTime = 0;
    // Pixels per second per second, once a fling has run for a second.
    double mFlingDeceleration = 1000.0;
};

} // namespace NB
