// The drag of one control: moving, resizing, content scrolling, drag and drop, and the auto-scroll
// near the edges of the parent.
#include "NBFramework/ControlBase/DragTracker.h"

#include "NBFramework/ControlBase/Control.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// The pointer scrolls the parent when it comes this close to the edge of the visible area.
constexpr double kEdgeMargin = 30.0;
// Auto-scroll speed per pixel of depth in the margin (plus one), in pixels per second.
constexpr double kAutoScrollStep = 15.0;
// Moves closer together than this are averaged with the velocity before, to calm jitter.
constexpr double kVelocitySmoothingSeconds = 0.2;

// The bits of the drag flags that move each axis, and those that let the edge test scroll it.
constexpr uint32_t kAxisFlag[2] = {LControl::kDragX, LControl::kDragY};
constexpr uint32_t kEdgeScrollFlags[2] = {
    LControl::kDragX | LControl::kDragRightEdge | LControl::kDragLeftEdge,
    LControl::kDragY | LControl::kDragTopEdge | LControl::kDragBottomEdge};
// The far edge (right, bottom) that grows the size, and the near edge (left, top) that moves it.
constexpr uint32_t kFarEdge[2] = {LControl::kDragRightEdge, LControl::kDragBottomEdge};
constexpr uint32_t kNearEdge[2] = {LControl::kDragLeftEdge, LControl::kDragTopEdge};

double& Coord(PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }
double Coord(const PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }
double Start(const RectT<double>& rect, int axis) { return axis == 0 ? rect.x : rect.y; }
double Extent(const RectT<double>& rect, int axis) { return axis == 0 ? rect.width : rect.height; }
double Limit(double value, double low, double high) { return std::min(std::max(value, low), high); }

bool IsMoving(int32_t mode)
{
    return mode == LControl::kDragAndDrop || mode == LControl::kDragMove || mode == LControl::kDragMoveScroll;
}

bool IsResizing(int32_t mode) { return mode == LControl::kDragResize || mode == LControl::kDragResizeScroll; }

bool ScrollsParentAtEdges(int32_t mode)
{
    return mode == LControl::kDragMoveScroll || mode == LControl::kDragResizeScroll;
}

PointT<double> ScrollOffsetOf(const LControl* control)
{
    return control != nullptr ? control->GetScrollOffset() : PointT<double>{};
}

} // namespace

LDragTracker::~LDragTracker() = default;

void LDragTracker::SetMode(int32_t mode, uint32_t flags)
{
    mMode = mode;
    mFlags = flags;
}

void LDragTracker::ClearMode() { mMode = LControl::kDragNone; }

HRESULT LDragTracker::SetThreshold(int32_t pixels)
{
    if (pixels < 0)
        return E_INVALIDARG;
    mThreshold = pixels;
    return 0;
}

void LDragTracker::Press(const PointT<double>& point)
{
    mPressPoint = point;
    mOffset = {};
}

void LDragTracker::StartMoves(uint32_t now)
{
    mPreviousMoveTime = now;
    mVelocity = {};
}

void LDragTracker::TakeStartGeometry()
{
    const RectT<double> frame = mOwner.GetFrame();
    mStartSize = {frame.width, frame.height};
    mStartParentScroll = ScrollOffsetOf(mOwner.GetParent());
}

void LDragTracker::TakeStartPlacement()
{
    const RCPtr<LLayoutDescriptor>& layout = mOwner.GetLayout();
    if (layout == nullptr)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        mStartPlacement[axis] = layout->GetPosition(axis).absolute;
        mStartPlacement[2 + axis] = layout->GetSize(axis).absolute;
    }
}

void LDragTracker::Begin(bool leftDragging)
{
    const RCPtr<LLayoutDescriptor>& layout = mOwner.GetLayout();
    if (leftDragging)
    {
        TakeStartGeometry();
        if (mMode == LControl::kDragAndDrop && layout != nullptr)
        {
            mDropTarget = nullptr;
            mWasFloating = !mOwner.GetClipToParent();
            // Floating, the control is drawn and hit above everything while it is carried.
            mOwner.SetClipToParent(false);
            const RectT<double> frame = mOwner.GetFrame();
            const PointT<double> frameOrigin{frame.x, frame.y};
            for (int axis = 0; axis < 2; ++axis)
            {
                mWasDocked[axis] = mOwner.IsDocked(axis);
                if (mWasDocked[axis])
                    continue;
                // Docked to the visible part of the parent, it stays under the pointer when the parent
                // scrolls beneath it.
                LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
                position.docked = true;
                position.absolute = Coord(frameOrigin, axis) - Coord(mStartParentScroll, axis);
                mOwner.SetAxisPlacement(axis, position, layout->GetSize(axis));
            }
        }
    }
    TakeStartPlacement();
}

void LDragTracker::ResetOrigin()
{
    mPressPoint = mPressPoint + mOffset;
    TakeStartGeometry();
    TakeStartPlacement();
}

void LDragTracker::Move(const PointT<double>& point)
{
    const RectT<double> frame = mOwner.GetFrame();
    const PointT<double> rootPoint = point + mOwner.GetRectInRoot();
    // The pointer's displacement since the press, in the parent's content coordinates.
    PointT<double> displacement{frame.x + point.x - mPressPoint.x, frame.y + point.y - mPressPoint.y};
    // Every mode but drag and drop works inside the parent; a parentless control is never put in one.
    if (mMode != LControl::kDragAndDrop && mOwner.GetParent() == nullptr)
        return;
    EdgeScroll edge;
    // Drag and drop follows the pointer anywhere; the other placing modes hold it inside the parent.
    if (mMode != LControl::kDragAndDrop && (IsMoving(mMode) || IsResizing(mMode)))
        HoldPointer(point, displacement, edge);
    if (mMode == LControl::kDragScrollContent)
        ScrollContentByDrag(displacement);
    else
        PlaceDraggedControl(displacement);
    RCPtr<LControl> scrolled(mOwner.GetParent());
    if (mMode == LControl::kDragAndDrop)
    {
        // A drop target has no scroll direction, so it is never auto-scrolled: this stops it.
        const RCPtr<LControl> target = TrackDropTarget(rootPoint);
        if (target != nullptr)
            scrolled = target;
    }
    AutoScroll(scrolled, edge);
}

void LDragTracker::HoldPointer(const PointT<double>& point, PointT<double>& displacement, EdgeScroll& edge)
{
    LControl* parent = mOwner.GetParent();
    const PointT<double> parentScroll = parent->GetScrollOffset();
    RectT<double> bounds = parent->GetContentBounds();
    bounds.x += parentScroll.x;
    bounds.y += parentScroll.y;
    RectT<double> area = bounds;
    mOwner.ConstrainDragRect(area);
    double low[2];
    double high[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        low[axis] = Start(area, axis) - Coord(mPressPoint, axis);
        high[axis] = Start(area, axis) + Extent(area, axis) - Coord(mPressPoint, axis);
    }
    // A resized control keeps at least one pixel.
    if (IsResizing(mMode))
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            const double size = Coord(mStartSize, axis);
            if ((mFlags & kFarEdge[axis]) != 0)
            {
                if (low[axis] <= -size)
                    low[axis] = 1 - size;
            }
            else if ((mFlags & kNearEdge[axis]) != 0 && high[axis] >= size)
            {
                high[axis] = size - 1;
            }
        }
    }
    if (ScrollsParentAtEdges(mMode))
    {
        PointT<double> inParent = point;
        parent->MapPointFrom(&mOwner, inParent);
        for (int axis = 0; axis < 2; ++axis)
            TestEdge(axis, Coord(inParent, axis) + Coord(parentScroll, axis), bounds, area,
                     Coord(displacement, axis), edge);
    }
    for (int axis = 0; axis < 2; ++axis)
    {
        double& value = Coord(displacement, axis);
        const double held = Limit(value, low[axis], high[axis]);
        // A pointer held back at the limit has left the area: no auto-scroll on that axis.
        if (held != value)
            edge.direction[axis] = 0;
        value = held;
    }
    mOffset = displacement;
}

void LDragTracker::TestEdge(int axis, double pointer, const RectT<double>& bounds, const RectT<double>& area,
                            double displacement, EdgeScroll& edge) const
{
    const double start = Start(bounds, axis);
    const double end = start + Extent(bounds, axis);
    const double press = Coord(mPressPoint, axis);
    const bool mayScroll = (mFlags & kEdgeScrollFlags[axis]) != 0;
    // The margin shrinks by what the held area reaches beyond the visible edge.
    if (pointer > start + Extent(bounds, axis) / 2)
    {
        const double margin =
            Limit(kEdgeMargin - (std::trunc(Start(area, axis) + Extent(area, axis)) - std::trunc(end)), 0,
                  kEdgeMargin);
        const double threshold = end - press - margin;
        if (displacement >= threshold && mayScroll)
        {
            edge.direction[axis] = 1;
            edge.depth[axis] = displacement - threshold;
        }
        return;
    }
    const double margin =
        Limit(kEdgeMargin - std::trunc(std::trunc(start) - Start(area, axis)), 0, kEdgeMargin);
    const double threshold = start - press + margin;
    if (displacement <= threshold && mayScroll)
    {
        edge.direction[axis] = -1;
        edge.depth[axis] = threshold - displacement;
    }
}

void LDragTracker::PlaceDraggedControl(const PointT<double>& displacement)
{
    const RCPtr<LLayoutDescriptor>& layout = mOwner.GetLayout();
    if (layout == nullptr || !(IsMoving(mMode) || IsResizing(mMode)))
        return;
    const PointT<double> parentScroll = ScrollOffsetOf(mOwner.GetParent());
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
        LLayoutDescriptor::SizeSpec size = layout->GetSize(axis);
        // A docked position is measured from the visible area, which moved by what the parent scrolled.
        const double scrolled =
            position.docked ? Coord(parentScroll, axis) - Coord(mStartParentScroll, axis) : 0;
        const double d = Coord(displacement, axis);
        const double startPosition = mStartPlacement[axis];
        const double startSize = mStartPlacement[2 + axis];
        if (IsMoving(mMode))
        {
            if ((mFlags & kAxisFlag[axis]) == 0)
                continue;
            position.absolute = startPosition + d - scrolled;
        }
        else if ((mFlags & kFarEdge[axis]) != 0)
        {
            size.absolute = startSize + d;
        }
        else if ((mFlags & kNearEdge[axis]) != 0)
        {
            position.absolute = startPosition + d - scrolled;
            size.absolute = startSize - d;
        }
        else
        {
            continue;
        }
        mOwner.SetAxisPlacement(axis, position, size);
    }
}

void LDragTracker::ScrollContentByDrag(const PointT<double>& displacement)
{
    const RectT<double> limits = mOwner.GetParent()->GetDragLimits(&mOwner);
    const double seconds = static_cast<int32_t>(mMoveTime - mPreviousMoveTime) / 1000.0;
    if (!(seconds > 0))
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        // How far the content must move to follow the pointer.
        const double delta = Coord(mOffset, axis) - Coord(displacement, axis);
        double& velocity = Coord(mVelocity, axis);
        velocity = velocity != 0 && seconds < kVelocitySmoothingSeconds
                       ? 0.5 * velocity + 0.5 * delta / seconds
                       : delta / seconds;
        const bool enabled = mFlags == (LControl::kDragX | LControl::kDragY) || mFlags == kAxisFlag[axis];
        if (!enabled || delta == 0)
            continue;
        PointT<double> offset = mOwner.GetScrollOffset();
        Coord(offset, axis) = Limit(Coord(offset, axis) + delta, Start(limits, axis),
                                    Start(limits, axis) + Extent(limits, axis));
        mOwner.SetScrollOffset(offset);
    }
    mOffset = displacement;
}

RCPtr<LControl> LDragTracker::TrackDropTarget(const PointT<double>& rootPoint)
{
    IRootWindow* window = mOwner.GetRootWindow();
    if (window == nullptr)
        return nullptr;
    mOwner.SetHitTestExcluded(true);
    LControl* hit = window->HitTest(rootPoint.ToLong(), false, nullptr);
    mOwner.SetHitTestExcluded(false);
    const RCPtr<LControl> target = hit != nullptr ? hit->FindDropTarget(&mOwner, rootPoint) : nullptr;
    if (target.Get() != mDropTarget.Get())
    {
        if (mDropTarget != nullptr)
        {
            const RCPtr<LControl> left = mDropTarget;
            left->StopKineticScroll(0);
            left->StopKineticScroll(1);
            left->OnDragLeave(&mOwner);
        }
        mDropTarget = target;
        if (target != nullptr)
        {
            window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_DROP_MOVE")));
            target->OnDragEnter(&mOwner);
        }
    }
    if (mDropTarget != nullptr)
        mDropTarget->OnDragOver(&mOwner, rootPoint);
    else
        window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_NO_DROP")));
    return mDropTarget;
}

void LDragTracker::AutoScroll(const RCPtr<LControl>& scrolled, const EdgeScroll& edge)
{
    if (scrolled == nullptr)
        return;
    if (edge.direction[0] == 0 && edge.direction[1] == 0)
    {
        scrolled->StopKineticScroll(0);
        scrolled->StopKineticScroll(1);
        return;
    }
    const RectT<double> limits = scrolled->GetDragLimits(&mOwner);
    for (int axis = 0; axis < 2; ++axis)
    {
        if (edge.direction[axis] == 0)
        {
            scrolled->StopKineticScroll(axis);
            continue;
        }
        // The scroll carries this control along, which brings it back here at every idle step.
        const double velocity = (edge.depth[axis] + 1) * kAutoScrollStep * edge.direction[axis];
        scrolled->StartKineticScroll(axis, velocity, Start(limits, axis) + Extent(limits, axis),
                                     Start(limits, axis), RCPtr<LControl>(&mOwner));
    }
}

void LDragTracker::End()
{
    LControl* parent = mOwner.GetParent();
    if (mMode != LControl::kDragAndDrop)
    {
        if (parent != nullptr)
        {
            parent->StopKineticScroll(0);
            parent->StopKineticScroll(1);
        }
        return;
    }
    IRootWindow* window = mOwner.GetRootWindow();
    if (window != nullptr)
        window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_ARROW")));
    if (!mWasFloating)
        mOwner.SetClipToParent(true);
    const PointT<double> parentScroll = ScrollOffsetOf(mOwner.GetParent());
    const RCPtr<LLayoutDescriptor>& layout = mOwner.GetLayout();
    for (int axis = 0; layout != nullptr && axis < 2; ++axis)
    {
        if (mWasDocked[axis])
            continue;
        // Back into content coordinates, where the control was dropped.
        LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
        position.docked = false;
        position.absolute += Coord(parentScroll, axis);
        mOwner.SetAxisPlacement(axis, position, layout->GetSize(axis));
    }
    if (mDropTarget != nullptr)
    {
        const RCPtr<LControl> target = mDropTarget;
        target->StopKineticScroll(0);
        target->StopKineticScroll(1);
        target->AcceptDrop(&mOwner);
        target->OnDragLeave(&mOwner);
        mDropTarget = nullptr;
    }
}

} // namespace NB
