/*
 * Works out how far a bar between panes may travel and turns its travel into a new size for the
 * anchor, the sibling it is positioned from. ComputeRange derives the limits from the panes;
 * UpdateLayout uses them to pull an anchored bar back, and BeginDrag shifts them into pointer
 * limits for ConstrainDragRect. A drag needs the order BeginDrag, OnDragMoved, EndDrag: the first
 * saves the tie to the anchor and replaces it with a client position, the second resizes the
 * anchor, the last restores the tie. A non-null mAnchor tells the later steps that the bar is
 * detached.
 */
#include "NBFramework/Controls/Splitter.h"

#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/Notification/ApplicationServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NB
{
namespace
{

// The splitter's range before anything limits it.
constexpr double kUnlimited = 4503599627370496.0; // 2^52
// A pane whose limited size differs from its laid-out size by less than this is not at a limit.
constexpr double kSizeTolerance = 2.220446049250313e-15;

constexpr const wchar_t* kCursorNames[] = {L"UI_CURSOR_SIZE_NS", L"UI_CURSOR_SIZE_WE"};

// The looks by state; the focused ones lie kFocusedLooks further on.
constexpr int kNormalLook = 0;
constexpr int kHoverLook = 1;
constexpr int kDraggedLook = 2;
constexpr int kFocusedLooks = 3;
constexpr int kDisabledLook = 6;

double Along(const PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }
double Along(const RectT<double>& rect, int axis) { return axis == 0 ? rect.x : rect.y; }
double Extent(const RectT<double>& rect, int axis) { return axis == 0 ? rect.width : rect.height; }

// The relative factor of a later sibling's tie to the splitter named name along axis; false when
// the sibling is not a pane after it.
bool FindTie(const LLayoutDescriptor& layout, const String& name, int axis, float& relative)
{
    const LLayoutDescriptor::SizeSpec& size = layout.GetSize(axis);
    const LLayoutDescriptor::PositionSpec& position = layout.GetPosition(axis);
    // The size tie is tested first, so a pane tied by both size and position reports the factor of
    // its size.
    if (size.kind == LLayoutDescriptor::kSizeSibling && size.name == name)
    {
        relative = size.relative;
        return true;
    }
    // A sibling that is only positioned from the splitter counts unless its size kind is
    // kSizeSelf; such a sibling sets no limit.
    if (position.kind == LLayoutDescriptor::kPositionSibling && position.name == name &&
        size.kind != LLayoutDescriptor::kSizeSelf)
    {
        relative = position.relative;
        return true;
    }
    return false;
}

} // namespace

HRESULT LSplitterBase::Initialize()
{
    const HRESULT result = LControl::Initialize();
    // The cursor table runs opposite to the axis numbers: axis 0 (X) takes entry 1, the west-east
    // cursor.
    SetCursor(GetNamedCursor(String(kCursorNames[GetAxis() == 0 ? 1 : 0])));
    return result;
}

double LSplitterBase::GetPosition() const { return Along(GetFrame(), GetAxis()); }

RCPtr<LControl> LSplitterBase::FindAnchor() const
{
    const LLayoutDescriptor* layout = GetLayout().Get();
    if (layout == nullptr || GetParent() == nullptr)
        return nullptr;
    const LLayoutDescriptor::PositionSpec& position = layout->GetPosition(GetAxis());
    if (position.kind != LLayoutDescriptor::kPositionSibling)
        return nullptr;
    return GetParent()->GetSubControl(position.name);
}

void LSplitterBase::GetRange(double& low, double& high)
{
    const RCPtr<LControl> anchor = FindAnchor();
    ComputeRange(anchor.Get(), low, high);
}

// Each limit is the present position shifted by what a pane can still give or take, and the
// tightest one wins. With the splitter at 200 and an anchor of size 150, minimum 100 and maximum
// 300, low is 200 - 50 = 150 and high is 200 + 300 - 150 = 350. Conflicting panes can leave low
// above high.
void LSplitterBase::ComputeRange(LControl* anchor, double& low, double& high)
{
    low = 0;
    high = kUnlimited;
    LControl* parent = GetParent();
    if (parent == nullptr || GetLayout() == nullptr)
        return;
    const int axis = GetAxis();
    const double p = GetPosition();
    if (anchor != nullptr && anchor->GetLayout() != nullptr)
    {
        // The absolute part of the layout size is read, not the frame, because that is the number
        // UpdateLayout and OnDragMoved change.
        const double s = anchor->GetLayout()->GetSize(axis).absolute;
        const double minimum = Along(anchor->GetPreferredSize(), axis);
        const double maximum = Along(anchor->GetMaximumSize(), axis);
        low = std::max(low, p - (s - minimum));
        // A maximum of 0 means the pane has none.
        if (maximum > 0)
            high = std::min(high, p + maximum - s);
    }
    const int32_t order = GetLayout()->GetLayoutOrder();
    // The loop walks its own counted references, so it does not depend on the child list while
    // panes are being measured.
    std::vector<RCPtr<LControl>> siblings;
    for (int i = 0; i < parent->GetChildren().GetCount(); ++i)
        siblings.emplace_back(parent->GetChildren().GetAt(i, ChildControlList::kInsertionOrder));
    for (const RCPtr<LControl>& pane : siblings)
    {
        const LLayoutDescriptor* layout = pane->GetLayout().Get();
        float relative = 0;
        if (pane.Get() == this || layout == nullptr || layout->GetLayoutOrder() <= order ||
            !FindTie(*layout, GetName(), axis, relative))
            continue;
        // Only a pane held at a limit right now limits the splitter.
        RectT<double> frame;
        // The frame is computed afresh from the layout record, so t is the size before the limits
        // are applied.
        ComputeControlFrame(layout, parent, TopLevelReferences{}, frame);
        const double t = Extent(frame, axis);
        if (std::fabs(Extent(ApplySizeLimits(*pane, frame), axis) - t) < kSizeTolerance)
            continue;
        const double minimum = Along(pane->GetPreferredSize(), axis);
        const double maximum = Along(pane->GetMaximumSize(), axis);
        // A pane that starts at the splitter shrinks as it moves on; one that ends there grows.
        if (relative != 0)
        {
            // A pane laid out at 60 with a minimum of 80 gives high = p - 20: the limit lies
            // behind the present position and calls the splitter back.
            high = std::min(high, p + t - minimum);
            if (maximum > 0)
                low = std::max(low, p - (maximum - t));
        }
        else
        {
            // The mirror case: the same pane, 60 against a minimum of 80, gives low = p + 20 and
            // pushes the splitter on.
            low = std::max(low, p - (t - minimum));
            if (maximum > 0)
                high = std::min(high, p + maximum - t);
        }
    }
}

HRESULT LSplitterBase::UpdateLayout()
{
    const HRESULT result = LControl::UpdateLayout();
    if (mKeepingInRange || GetParent() == nullptr)
        return result;
    mKeepingInRange = true;
    const RCPtr<LControl> anchor = FindAnchor();
    double low = 0;
    double high = 0;
    ComputeRange(anchor.Get(), low, high);
    // std::clamp requires low <= high. When the limits conflict, the splitter may stay anywhere
    // between them: low 220 and high 180 leave a position of 200 alone.
    if (low > high)
        std::swap(low, high);
    const double p = GetPosition();
    const double target = std::clamp(p, low, high);
    // Without an anchor nothing here can move the splitter: it stays where its layout puts it.
    if (anchor != nullptr && anchor->GetLayout() != nullptr && target != p)
    {
        const int axis = GetAxis();
        LLayoutDescriptor::SizeSpec size = anchor->GetLayout()->GetSize(axis);
        // The splitter is measured from the anchor, so resizing the anchor by the missing distance
        // moves it there: position 200 with target 180 takes 20 off the anchor.
        size.absolute += target - p;
        anchor->SetAxisPlacement(axis, anchor->GetLayout()->GetPosition(axis), size);
    }
    mKeepingInRange = false;
    return result;
}

HRESULT LSplitterBase::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const uint32_t rose = conditions->mNewConditions & ~conditions->mOldConditions;
    const uint32_t fell = conditions->mOldConditions & ~conditions->mNewConditions;
    if ((rose & kLeftDrag) != 0)
        SetDragMode(kDragMoveScroll, GetAxis() == 0 ? kDragX : kDragY);
    // EndDrag needs mAnchor to restore the tie, so it has to run before the anchor is dropped
    // here.
    if ((fell & kLeftDrag) != 0)
        mAnchor = nullptr;
    ShowLookOf(conditions->mNewConditions);
    return 0;
}

void LSplitterBase::ShowLookOf(uint32_t conditions)
{
    if ((conditions & kEnabled) == 0)
    {
        SelectLook(kDisabledLook);
        return;
    }
    const bool hovered = (conditions & kHover) != 0;
    const bool captured = (conditions & kCapture) != 0;
    // A press that has not become a drag keeps this normal look, even with the pointer over the
    // splitter.
    int look = kNormalLook;
    if (captured && (conditions & kLeftDrag) != 0)
        look = hovered ? kDraggedLook : kHoverLook;
    else if (hovered && !captured)
        look = kHoverLook;
    // The offset applies to each enabled look: dragged with the focus is 2 + 3 = 5.
    if ((conditions & kHasFocus) != 0)
        look += kFocusedLooks;
    SelectLook(look);
}

HRESULT LSplitterBase::BeginDrag()
{
    const int axis = GetAxis();
    const double press = axis == 0 ? GetConditionsParam()->mPosition.x : GetConditionsParam()->mPosition.y;
    const double p = GetPosition();
    const RCPtr<LControl> anchor = FindAnchor();
    // The range is taken while the splitter is still tied, so it describes the layout the drag
    // starts from.
    ComputeRange(anchor.Get(), mRangeStart, mRangeEnd);
    if (anchor != nullptr && anchor->GetLayout() != nullptr)
    {
        // Detached, the splitter follows the pointer on its own while the anchor is resized.
        mAnchor = anchor;
        LLayoutDescriptor::PositionSpec position = GetLayout()->GetPosition(axis);
        mSavedTieOffset = position.absolute;
        mSavedTieRelative = position.relative;
        mSavedAnchorSize = anchor->GetLayout()->GetSize(axis).absolute;
        // A client position equal to the present one keeps the splitter in place as the tie is
        // undone.
        position.kind = LLayoutDescriptor::kPositionClient;
        position.absolute = p;
        position.relative = 0;
        SetAxisPlacement(axis, position, GetLayout()->GetSize(axis));
    }
    // The range limits the splitter; the drag holds the pointer, which is this far from it.
    mRangeStart += press - p;
    // With the splitter at 200 and the press at 203, a range of 150 to 350 becomes 153 to 353 for
    // the pointer.
    mRangeEnd += press - p;
    // The base comes last, so the limits and the detached position are ready before it starts the
    // drag.
    return LControl::BeginDrag();
}

void LSplitterBase::ConstrainDragRect(RectT<double>& area)
{
    if (GetAxis() == 0)
    {
        area.x = mRangeStart;
        area.width = mRangeEnd - mRangeStart;
        return;
    }
    area.y = mRangeStart;
    area.height = mRangeEnd - mRangeStart;
}

HRESULT LSplitterBase::OnDragMoved(const RCPtr<LPointWithModifiersParam>&)
{
    if (mAnchor == nullptr || mAnchor->GetLayout() == nullptr)
        return 0;
    const int axis = GetAxis();
    LLayoutDescriptor::SizeSpec size = mAnchor->GetLayout()->GetSize(axis);
    // The offset is added to the size saved at the start, not to the current one, so repeated
    // moves do not add up: 150 with an offset of 30 is 180 after any number of steps.
    size.absolute = mSavedAnchorSize + Along(GetDragOffset(), axis);
    mAnchor->SetAxisPlacement(axis, mAnchor->GetLayout()->GetPosition(axis), size);
    return 0;
}

HRESULT LSplitterBase::EndDrag()
{
    if (mAnchor != nullptr && GetLayout() != nullptr)
    {
        const int axis = GetAxis();
        LLayoutDescriptor::PositionSpec position = GetLayout()->GetPosition(axis);
        // The saved offset and factor return unchanged; the anchor's new size is what keeps the
        // splitter where it was dropped.
        position.kind = LLayoutDescriptor::kPositionSibling;
        position.name = mAnchor->GetName();
        position.relative = mSavedTieRelative;
        position.absolute = mSavedTieOffset;
        SetAxisPlacement(axis, position, GetLayout()->GetSize(axis));
    }
    return LControl::EndDrag();
}

} // namespace NB
