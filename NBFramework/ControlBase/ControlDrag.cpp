// Dragging of NB::LControl: the operations, which hand the drag's state and steps to the control's
// LDragTracker, and the search for a drop target.
#include "NBFramework/ControlBase/Control.h"

#include <algorithm>

namespace NB
{
namespace
{

// What a control without a scroll range of its own lets its offset reach.
constexpr double kUnlimited = 4503599627370496.0; // 2^52

} // namespace

HRESULT LControl::SetDragMode(int32_t mode, uint32_t flags)
{
    mDrag.SetMode(mode, flags);
    return 0;
}

RectT<double> LControl::GetDragLimits(LControl*) { return {0, 0, kUnlimited, kUnlimited}; }

HRESULT LControl::BeginDrag()
{
    mDrag.Begin(mLeftDragging);
    return 0;
}

HRESULT LControl::ResetDragOrigin()
{
    mDrag.ResetOrigin();
    return 0;
}

HRESULT LControl::DragMove(const RCPtr<LPointWithModifiersParam>& event)
{
    if (event == nullptr)
        return E_INVALIDARG;
    mDrag.Move({static_cast<double>(event->mPoint.x), static_cast<double>(event->mPoint.y)});
    return OnDragMoved(event);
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
    mDrag.End();
    return 0;
}

} // namespace NB
