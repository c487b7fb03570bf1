// Scrolling, idle processing, kinetic scrolling and tool tips of NB::LControl; the kinetic scrolling
// itself is the control's LKineticScroller.
#include "NBFramework/ControlBase/Control.h"

#include "NBFramework/Application/FrameworkApp.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// The pointer position is limited before it is mapped, so that a stray value cannot overflow.
constexpr double kPointLimit = 4503599627370496.0; // 2^52

} // namespace

uint32_t LControl::ClockMilliseconds()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetMilliseconds() : 0;
}

double LControl::ClockSeconds()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

PointT<double> LControl::SetScrollOffset(const PointT<double>& offset)
{
    const PointT<double> rounded = offset.Round();
    if (rounded == mScrollOffset)
        return mScrollOffset;
    // Floating descendants are drawn outside this control's area, so the own invalidation misses them.
    InvalidateFloatingDescendants();
    const PointT<double> previous = mScrollOffset;
    mScrollOffset = rounded;
    std::vector<RCPtr<LControl>> children;
    for (int i = 0; i < mChildren.GetCount(); ++i)
        children.emplace_back(mChildren.GetAt(i, ChildControlList::kInsertionOrder));
    for (const RCPtr<LControl>& child : children)
        child->OnParentScrollOffsetChanged(previous, rounded);
    InvalidateFrame();
    OnScrollOffsetChanged(previous, rounded);
    Send(NID_SCROLL_OFFSET_CHANGE);
    RepairHoverAfterScroll();
    return mScrollOffset;
}

void LControl::RepairHoverAfterScroll()
{
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return;
    // The content moved under a still pointer: what it hovers may have changed.
    const PointT<long> cursor = window->GetCursorPosition();
    PointT<double> local{std::min(std::max(static_cast<double>(cursor.x), -kPointLimit), kPointLimit),
                         std::min(std::max(static_cast<double>(cursor.y), -kPointLimit), kPointLimit)};
    MapPointFrom(GetTopLevelControl().Get(), local);
    if (local.x >= 0 && local.y >= 0 && local.x < mFrame.width && local.y < mFrame.height)
        window->HitTest(cursor, true, nullptr);
}

HRESULT LControl::OnParentScrollOffsetChanged(const PointT<double>&, const PointT<double>&)
{
    // A docked control is placed against the visible area, which just moved over the content.
    if (IsDocked(0) || IsDocked(1))
        UpdateLayout();
    return 0;
}

HRESULT LControl::StartIdleProcessing()
{
    if (mIdleRequestCount++ > 0)
        return 0;
    if (GetRootWindow() == nullptr)
        return 0;
    const HRESULT result = SubscribeIdle();
    if (FAILED(result))
        mIdleRequestCount = 0;
    return result;
}

HRESULT LControl::StopIdleProcessing()
{
    // Destroy drops every request at once; a stop that comes after it has nothing to end.
    if (mIdleRequestCount <= 0)
        return 0;
    if (--mIdleRequestCount > 0)
        return 0;
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return 0;
    const RCPtr<LNotificationDistributor> source(window->GetNotificationSource());
    const HRESULT unsubscribed = LNotificationClient::Unsubscribe(source, NID_IDLE);
    const bool removed = mHandlerMap != nullptr && mHandlerMap->RemoveHandler(source, NID_IDLE);
    return removed ? unsubscribed : E_FAIL;
}

HRESULT LControl::SubscribeIdle()
{
    const RCPtr<LNotificationDistributor> source(GetRootWindow()->GetNotificationSource());
    return GetHandlerMap().AddHandler(&LControl::ProcessIdle, source, NID_IDLE);
}

HRESULT LControl::ProcessRootWindowAquired()
{
    // Requests made before the tree had a window subscribe now.
    if (mIdleRequestCount > 0)
        SubscribeIdle();
    for (int i = 0; i < mChildren.GetCount(); ++i)
        mChildren.GetAt(i, ChildControlList::kInsertionOrder)->ProcessRootWindowAquired();
    return 0;
}

HRESULT LControl::StartKineticScroll(int axis, double velocity, double maximum, double minimum,
                                     const RCPtr<LControl>& target)
{
    return mKineticScroller.Start(axis, velocity, maximum, minimum, target, ClockSeconds());
}

HRESULT LControl::StopKineticScroll(int axis) { return mKineticScroller.Stop(axis); }

HRESULT LControl::ProcessIdle(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
{
    mKineticScroller.Step(ClockSeconds(), ClockMilliseconds());
    ProcessDeferredRemovals();
    return OnIdle();
}

} // namespace NB
