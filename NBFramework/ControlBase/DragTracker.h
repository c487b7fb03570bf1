#pragma once
// NB::LDragTracker: the drag of one control. Each control owns one and hands its dragging
// operations to it (SetDragMode, BeginDrag, ResetDragOrigin, DragMove, EndDrag and what they read),
// so that LControl keeps only the operations and the hooks that derived controls override.
//
// It holds the drag mode and flags, the press point and the times of the pointer's moves, what the
// control's placement and its parent's scroll were when the drag started, the drop target, and the
// pointer's displacement and velocity; and it runs the steps: moving or resizing the control inside
// its parent's visible content, scrolling the control's own content, carrying it to a drop target, and
// scrolling the parent (or the target) while the pointer is near its edges.
//
// Threads: UI thread only, as its control.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>

namespace NB
{

class LControl;

class LDragTracker
{
public:
    explicit LDragTracker(LControl& owner) : mOwner(owner) {}
    LDragTracker(const LDragTracker&) = delete;
    LDragTracker& operator=(const LDragTracker&) = delete;
    ~LDragTracker();

    // --- Mode and threshold ------------------------------------------------------------------
    // Values of LControl::DragMode and LControl::DragFlag.
    void SetMode(int32_t mode, uint32_t flags);
    // A left press: no mode until the control chooses one; the flags stay.
    void ClearMode();
    int32_t GetMode() const { return mMode; }
    uint32_t GetFlags() const { return mFlags; }
    // E_INVALIDARG for a negative value.
    HRESULT SetThreshold(int32_t pixels);
    int32_t GetThreshold() const { return mThreshold; }

    // --- The press and the pointer's moves -----------------------------------------------------
    // A press at point, in the parent's content coordinates: the drag will measure from there.
    void Press(const PointT<double>& point);
    // The capture starts at now (milliseconds): the moves are timed from here, the velocity is 0.
    void StartMoves(uint32_t now);
    // A move arrives at now; MoveDone makes it the previous one once it has been handled.
    void MoveArrived(uint32_t now) { mMoveTime = now; }
    void MoveDone() { mPreviousMoveTime = mMoveTime; }
    const PointT<double>& GetPressPoint() const { return mPressPoint; }
    uint32_t GetPreviousMoveTime() const { return mPreviousMoveTime; }

    // --- The drag's steps ----------------------------------------------------------------------
    // The left drag rose (leftDragging) or another button's did: takes the start placement, and for
    // drag and drop lifts the control out to float under the pointer.
    void Begin(bool leftDragging);
    // The current state becomes the start of the drag.
    void ResetOrigin();
    // One step to point, in the owner's coordinates.
    void Move(const PointT<double>& point);
    // The drag ended: stops the auto-scroll; a dropped control lands and its target takes it.
    void End();

    // The displacement of the current drag in the parent's content coordinates.
    PointT<double> GetOffset() const { return mOffset; }
    const RCPtr<LControl>& GetDropTarget() const { return mDropTarget; }
    // The pointer velocity of the last content-scrolling step, pixels per second.
    PointT<double> GetVelocity() const { return mVelocity; }

private:
    // Which way the parent scrolls on each axis when a drag nears its edges (-1, 0, 1), and how deep
    // the pointer is in the margin.
    struct EdgeScroll
    {
        int direction[2] = {0, 0};
        double depth[2] = {0, 0};
    };

    void TakeStartGeometry();
    void TakeStartPlacement();
    // Holds the displacement inside the parent's visible content and finds the edges to scroll.
    void HoldPointer(const PointT<double>& point, PointT<double>& displacement, EdgeScroll& edge);
    void TestEdge(int axis, double pointer, const RectT<double>& bounds, const RectT<double>& area,
                  double displacement, EdgeScroll& edge) const;
    void PlaceDraggedControl(const PointT<double>& displacement);
    void ScrollContentByDrag(const PointT<double>& displacement);
    // Finds the control a drop would go to and tells the old and new ones; the current target.
    RCPtr<LControl> TrackDropTarget(const PointT<double>& rootPoint);
    void AutoScroll(const RCPtr<LControl>& scrolled, const EdgeScroll& edge);

    LControl& mOwner;
    int32_t mMode = 0;
    uint32_t mFlags = 0;
    int32_t mThreshold = 1;
    // The press point of the last press in the parent's content coordinates.
    PointT<double> mPressPoint;
    // Application milliseconds of the current and the previous pointer move.
    uint32_t mMoveTime = 0;
    uint32_t mPreviousMoveTime = 0;
    PointT<double> mStartParentScroll;
    PointT<double> mStartSize;
    // The absolute parts of the x and y positions and of the width and height at the drag's start.
    double mStartPlacement[4] = {0, 0, 0, 0};
    bool mWasFloating = false;
    bool mWasDocked[2] = {false, false};
    RCPtr<LControl> mDropTarget;
    PointT<double> mOffset;
    PointT<double> mVelocity;
};

} // namespace NB
