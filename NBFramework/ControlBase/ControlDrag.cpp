// Dragging of NB::LControl: moving, resizing, content scrolling, drag and drop, and the auto-scroll
// near the edges of the parent.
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
// What a control without a scroll range of its own lets its offset reach.
constexpr double kUnlimited = 4503599627370496.0; // 2^52

// The bits of mDragFlags that move each axis, and those that let the edge test scroll it.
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

} // namespace

HRESULT LControl::SetDragMode(int32_t mode, uint32_t flags)
{
    mDragMode = mode;
    mDragFlags = flags;
    return 0;
}

RectT<double> LControl::GetDragLimits(LControl*) { return {0, 0, kUnlimited, kUnlimited}; }

void LControl::TakeDragStartGeometry()
{
    mDragStartSize = {mFrame.width, mFrame.height};
    mDragStartParentScroll = mParent != nullptr ? mParent->mScrollOffset : PointT<double>{};
}

void LControl::TakeDragStartPlacement()
{
    if (mLayout == nullptr)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        mDragStartPlacement[axis] = mLayout->GetPosition(axis).absolute;
        mDragStartPlacement[2 + axis] = mLayout->GetSize(axis).absolute;
    }
}

HRESULT LControl::BeginDrag()
{
    if (mLeftDragging)
    {
        TakeDragStartGeometry();
        if (mDragMode == kDragAndDrop && mLayout != nullptr)
        {
            mDropTarget = nullptr;
            mDragWasFloating = !GetClipToParent();
            // Floating, the control is drawn and hit above everything while it is carried.
            SetClipToParent(false);
            const PointT<double> frameOrigin{mFrame.x, mFrame.y};
            bool* const wasDocked[2] = {&mDragXWasDocked, &mDragYWasDocked};
            for (int axis = 0; axis < 2; ++axis)
            {
                *wasDocked[axis] = IsDocked(axis);
                if (*wasDocked[axis])
                    continue;
                // Docked to the visible part of the parent, it stays under the pointer when the parent
                // scrolls beneath it.
                LLayoutDescriptor::PositionSpec position = mLayout->GetPosition(axis);
                position.docked = true;
                position.absolute = Coord(frameOrigin, axis) - Coord(mDragStartParentScroll, axis);
                SetAxisPlacement(axis, position, mLayout->GetSize(axis));
            }
        }
    }
    TakeDragStartPlacement();
    return 0;
}

HRESULT LControl::ResetDragOrigin()
{
    mMouseDownPoint = mMouseDownPoint + mDragOffset;
    TakeDragStartGeometry();
    TakeDragStartPlacement();
    return 0;
}

HRESULT LControl::DragMove(const RCPtr<LPointWithModifiersParam>& event)
{
    if (event == nullptr)
        return E_INVALIDARG;
    const PointT<double> point{static_cast<double>(event->mPoint.x), static_cast<double>(event->mPoint.y)};
    const PointT<double> rootPoint = point + GetRectInRoot();
    // The pointer's displacement since the press, in the parent's content coordinates.
    PointT<double> displacement{mFrame.x + point.x - mMouseDownPoint.x,
                                mFrame.y + point.y - mMouseDownPoint.y};
    // Every mode but drag and drop works inside the parent; a parentless control is never put in one.
    if (mDragMode != kDragAndDrop && mParent == nullptr)
        return OnDragMoved(event);
    EdgeScroll edge;
    // Drag and drop follows the pointer anywhere; the other placing modes hold it inside the parent.
    if (mDragMode != kDragAndDrop && (IsMoving(mDragMode) || IsResizing(mDragMode)))
        HoldPointer(point, displacement, edge);
    if (mDragMode == kDragScrollContent)
        ScrollContentByDrag(displacement);
    else
        PlaceDraggedControl(displacement);
    RCPtr<LControl> scrolled = mParent;
    if (mDragMode == kDragAndDrop)
    {
        // A drop target has no scroll direction, so it is never auto-scrolled: this stops it.
        const RCPtr<LControl> target = TrackDropTarget(rootPoint);
        if (target != nullptr)
            scrolled = target;
    }
    AutoScroll(scrolled, edge);
    return OnDragMoved(event);
}

void LControl::HoldPointer(const PointT<double>& point, PointT<double>& displacement, EdgeScroll& edge)
{
    const PointT<double> parentScroll = mParent->mScrollOffset;
    RectT<double> bounds = mParent->GetContentBounds();
    bounds.x += parentScroll.x;
    bounds.y += parentScroll.y;
    RectT<double> area = bounds;
    ConstrainDragRect(area);
    double low[2];
    double high[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        low[axis] = Start(area, axis) - Coord(mMouseDownPoint, axis);
        high[axis] = Start(area, axis) + Extent(area, axis) - Coord(mMouseDownPoint, axis);
    }
    // A resized control keeps at least one pixel.
    if (IsResizing(mDragMode))
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            const double size = Coord(mDragStartSize, axis);
            if ((mDragFlags & kFarEdge[axis]) != 0)
            {
                if (low[axis] <= -size)
                    low[axis] = 1 - size;
            }
            else if ((mDragFlags & kNearEdge[axis]) != 0 && high[axis] >= size)
            {
                high[axis] = size - 1;
            }
        }
    }
    if (ScrollsParentAtEdges(mDragMode))
    {
        PointT<double> inParent = point;
        mParent->MapPointFrom(this, inParent);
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
    mDragOffset = displacement;
}

void LControl::TestEdge(int axis, double pointer, const RectT<double>& bounds, const RectT<double>& area,
                        double displacement, EdgeScroll& edge) const
{
    const double start = Start(bounds, axis);
    const double end = start + Extent(bounds, axis);
    const double press = Coord(mMouseDownPoint, axis);
    const bool mayScroll = (mDragFlags & kEdgeScrollFlags[axis]) != 0;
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

void LControl::PlaceDraggedControl(const PointT<double>& displacement)
{
    if (mLayout == nullptr || !(IsMoving(mDragMode) || IsResizing(mDragMode)))
        return;
    const PointT<double> parentScroll = mParent != nullptr ? mParent->mScrollOffset : PointT<double>{};
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::PositionSpec position = mLayout->GetPosition(axis);
        LLayoutDescriptor::SizeSpec size = mLayout->GetSize(axis);
        // A docked position is measured from the visible area, which moved by what the parent scrolled.
        const double scrolled =
            position.docked ? Coord(parentScroll, axis) - Coord(mDragStartParentScroll, axis) : 0;
        const double d = Coord(displacement, axis);
        const double startPosition = mDragStartPlacement[axis];
        const double startSize = mDragStartPlacement[2 + axis];
        if (IsMoving(mDragMode))
        {
            if ((mDragFlags & kAxisFlag[axis]) == 0)
                continue;
            position.absolute = startPosition + d - scrolled;
        }
        else if ((mDragFlags & kFarEdge[axis]) != 0)
        {
            size.absolute = startSize + d;
        }
        else if ((mDragFlags & kNearEdge[axis]) != 0)
        {
            position.absolute = startPosition + d - scrolled;
            size.absolute = startSize - d;
        }
        else
        {
            continue;
        }
        SetAxisPlacement(axis, position, size);
    }
}

void LControl::ScrollContentByDrag(const PointT<double>& displacement)
{
    const RectT<double> limits = mParent->GetDragLimits(this);
    const double seconds = static_cast<int32_t>(mMoveTime - mPreviousMoveTime) / 1000.0;
    if (!(seconds > 0))
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        // How far the content must move to follow the pointer.
        const double delta = Coord(mDragOffset, axis) - Coord(displacement, axis);
        double& velocity = Coord(mDragVelocity, axis);
        velocity = velocity != 0 && seconds < kVelocitySmoothingSeconds
                       ? 0.5 * velocity + 0.5 * delta / seconds
                       : delta / seconds;
        const bool enabled = mDragFlags == (kDragX | kDragY) || mDragFlags == kAxisFlag[axis];
        if (!enabled || delta == 0)
            continue;
        PointT<double> offset = mScrollOffset;
        Coord(offset, axis) = Limit(Coord(offset, axis) + delta, Start(limits, axis),
                                    Start(limits, axis) + Extent(limits, axis));
        SetScrollOffset(offset);
    }
    mDragOffset = displacement;
}

RCPtr<LControl> LControl::TrackDropTarget(const PointT<double>& rootPoint)
{
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return nullptr;
    mHitTestExcluded = true;
    LControl* hit = window->HitTest(rootPoint.ToLong(), false, nullptr);
    mHitTestExcluded = false;
    const RCPtr<LControl> target = hit != nullptr ? hit->FindDropTarget(this, rootPoint) : nullptr;
    if (target.Get() != mDropTarget.Get())
    {
        if (mDropTarget != nullptr)
        {
            const RCPtr<LControl> left = mDropTarget;
            left->StopKineticScroll(0);
            left->StopKineticScroll(1);
            left->OnDragLeave(this);
        }
        mDropTarget = target;
        if (target != nullptr)
        {
            window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_DROP_MOVE")));
            target->OnDragEnter(this);
        }
    }
    if (mDropTarget != nullptr)
        mDropTarget->OnDragOver(this, rootPoint);
    else
        window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_NO_DROP")));
    return mDropTarget;
}

void LControl::AutoScroll(const RCPtr<LControl>& scrolled, const EdgeScroll& edge)
{
    if (scrolled == nullptr)
        return;
    if (edge.direction[0] == 0 && edge.direction[1] == 0)
    {
        scrolled->StopKineticScroll(0);
        scrolled->StopKineticScroll(1);
        return;
    }
    const RectT<double> limits = scrolled->GetDragLimits(this);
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
                                     Start(limits, axis), RCPtr<LControl>(this));
    }
}

RCPtr<LControl> LControl::FindDropTarget(LControl* dragged, const PointT<double>& point)
{
    IRootWindow* window = GetRootWindow();
    // Floating controls that refused, with what they hold, stay out of the later hit tests.
    std::vector<RCPtr<LControl>> excluded;
    const auto isExcluded = [&excluded](const LControl* control)
    {
        return std::any_of(excluded.begin(), excluded.end(),
                           [control](const RCPtr<LControl>& e) { return e.Get() == control; });
    };
    RCPtr<LControl> result(this);
    while (result != nullptr && !result->CanAcceptDrop(dragged))
    {
        if (result->GetClipToParent())
        {
            result = result->mParent;
            continue;
        }
        // A floating control that refuses: look through it at what lies beneath.
        if (isExcluded(result.Get()) || window == nullptr)
            return nullptr;
        excluded.push_back(result);
        result->GetDescendants(excluded);
        dragged->mHitTestExcluded = true;
        for (const RCPtr<LControl>& control : excluded)
            control->mHitTestExcluded = true;
        // Looking must not move the hover: the drag, not the pointer, decides what is under it.
        LControl* hit = window->HitTest(point.ToLong(), false, nullptr);
        dragged->mHitTestExcluded = false;
        for (const RCPtr<LControl>& control : excluded)
            control->mHitTestExcluded = false;
        result = hit != nullptr && !isExcluded(hit) ? RCPtr<LControl>(hit) : nullptr;
    }
    return result;
}

HRESULT LControl::EndDrag()
{
    if (mDragMode != kDragAndDrop)
    {
        if (mParent != nullptr)
        {
            mParent->StopKineticScroll(0);
            mParent->StopKineticScroll(1);
        }
        return 0;
    }
    IRootWindow* window = GetRootWindow();
    if (window != nullptr)
        window->SetCursor(GetNamedCursor(String(L"UI_CURSOR_ARROW")));
    if (!mDragWasFloating)
        SetClipToParent(true);
    const PointT<double> parentScroll = mParent != nullptr ? mParent->mScrollOffset : PointT<double>{};
    const bool wasDocked[2] = {mDragXWasDocked, mDragYWasDocked};
    for (int axis = 0; mLayout != nullptr && axis < 2; ++axis)
    {
        if (wasDocked[axis])
            continue;
        // Back into content coordinates, where the control was dropped.
        LLayoutDescriptor::PositionSpec position = mLayout->GetPosition(axis);
        position.docked = false;
        position.absolute += Coord(parentScroll, axis);
        SetAxisPlacement(axis, position, mLayout->GetSize(axis));
    }
    if (mDropTarget != nullptr)
    {
        const RCPtr<LControl> target = mDropTarget;
        target->StopKineticScroll(0);
        target->StopKineticScroll(1);
        target->AcceptDrop(this);
        target->OnDragLeave(this);
        mDropTarget = nullptr;
    }
    return 0;
}

} // namespace NB
