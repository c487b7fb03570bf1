/*
 * Works on one axis at a time, through small accessors, so X and Y share the same arithmetic. For
 * a raw frame, the spans of the parent, its client area or a sibling are looked up, ComputeAxis
 * combines them with the record's factors and offsets, and the result is snapped to pixels. The
 * limits then adjust a position and size in place: a named limit builds a box from the children's
 * frames, an unnamed one compares plain numbers, and label text can raise a minimum. X comes
 * before Y, because the height of label text depends on the width X has settled.
 */
#include "NBFramework/ControlBase/LayoutEngine.h"

#include "NBFramework/ControlBase/FontText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace NB
{

namespace
{

// The name of a limit that refers to all children rather than one.
constexpr wchar_t kChildrenName[] = L"Children";
// Text-box sizes beyond the float mantissa's range are not pixel sizes.
constexpr double kTextAreaLimit = 8388608.0;

double Axis(const PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }

double& Axis(PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }

double Origin(const RectT<double>& rect, int axis) { return axis == 0 ? rect.x : rect.y; }

double& Origin(RectT<double>& rect, int axis) { return axis == 0 ? rect.x : rect.y; }

double Extent(const RectT<double>& rect, int axis) { return axis == 0 ? rect.width : rect.height; }

double& Extent(RectT<double>& rect, int axis) { return axis == 0 ? rect.width : rect.height; }

// A reference span on one axis: where it starts and how long it is.
struct Span
{
    double origin = 0;
    double extent = 0;
};

// The references of one axis of a parent (or of a top-level control's stand-ins).
struct AxisReferences
{
    Span parentArea;
    Span clientArea;
    double scroll = 0;
};

AxisReferences GetAxisReferences(const ILayoutNode* parent, const TopLevelReferences& topLevel, int axis)
{
    AxisReferences references;
    if (parent == nullptr)
    {
        references.parentArea = {Origin(topLevel.screen, axis), Extent(topLevel.screen, axis)};
        references.clientArea = {0, Axis(topLevel.clientSize, axis)};
        return references;
    }
    const RectT<double> client = parent->GetLookRect();
    // Content coordinates start at the parent's client corner, so the parent's own area starts
    // before 0. A parent 100 wide with its client at x 4 and 92 wide gives the parent area {-4,
    // 100} and the client area {0, 92}.
    references.parentArea = {-Origin(client, axis), Extent(parent->GetFrame(), axis)};
    references.clientArea = {0, Extent(client, axis)};
    references.scroll = Axis(parent->GetScrollOffset(), axis);
    return references;
}

// A named sibling's span; a docked sibling is seen where it sits in the scrolled content.
Span GetSiblingSpan(const ILayoutNode* parent, const TopLevelReferences& topLevel, const String& name,
                    double scroll, int axis)
{
    // A top-level control has no siblings: a name stands for the given point with no length, so a
    // relative term adds nothing.
    if (parent == nullptr)
        return {Axis(topLevel.point, axis), 0};
    const ILayoutNode* sibling = parent->GetLayoutChild(name);
    if (sibling == nullptr)
        return {};
    const RectT<double> frame = sibling->GetFrame();
    const LLayoutDescriptor* layout = sibling->GetLayoutDescriptor();
    const bool docked = layout != nullptr && layout->IsDocked(axis);
    // A docked frame already includes the scroll, added by ComputeAxis. With scroll 30, a docked
    // sibling at 40 reads as 10 here, and a docked control placed on it gets the 30 back and lands
    // on 40.
    return {Origin(frame, axis) - (docked ? scroll : 0), Extent(frame, axis)};
}

void ComputeAxis(const LLayoutDescriptor& layout, const ILayoutNode* parent,
                 const TopLevelReferences& topLevel, int axis, double& position, double& size)
{
    const AxisReferences references = GetAxisReferences(parent, topLevel, axis);
    const LLayoutDescriptor::PositionSpec& place = layout.GetPosition(axis);
    Span positionSpan = references.parentArea;
    if (place.kind == LLayoutDescriptor::kPositionClient)
        positionSpan = references.clientArea;
    else if (place.kind == LLayoutDescriptor::kPositionSibling)
        positionSpan = GetSiblingSpan(parent, topLevel, place.name, references.scroll, axis);
    // This is the anchor point, not yet the near edge. Only the relative part is rounded here: 0.5
    // of 101 gives 51.
    position = std::round(place.relative * positionSpan.extent) + positionSpan.origin + place.absolute;

    const LLayoutDescriptor::SizeSpec& sizeSpec = layout.GetSize(axis);
    if (sizeSpec.kind == LLayoutDescriptor::kSizeSelf)
    {
        size = std::max(sizeSpec.absolute, 0.0);
    }
    else
    {
        Span sizeSpan = references.parentArea;
        if (sizeSpec.kind == LLayoutDescriptor::kSizeClient)
            sizeSpan = references.clientArea;
        else if (sizeSpec.kind == LLayoutDescriptor::kSizeSibling)
            sizeSpan = GetSiblingSpan(parent, topLevel, sizeSpec.name, references.scroll, axis);
        // The size term names the far edge; the anchor says how much of the size lies beyond the
        // position (the factor in single precision, as the skins were tuned with).
        const double end =
            std::round(sizeSpec.relative * sizeSpan.extent) + sizeSpan.origin + sizeSpec.absolute;
        const double distance = end - position;
        const float anchor = place.anchor;
        // An anchor point at 50 and an end at 90 leave a distance of 40; with anchor 0.5 half the
        // size lies beyond the point, so the size is 80 and the near edge ends up at 10. An end
        // before the point is met by the near edge instead. The strict bounds keep both divisors
        // from 0, and an end the anchor cannot reach leaves the size 0.
        size = 0;
        if (distance > 0 && anchor >= 0 && anchor < 1)
            size = distance * static_cast<double>(1.0f / (1.0f - anchor));
        else if (distance < 0 && anchor > 0 && anchor <= 1)
            size = distance * static_cast<double>(1.0f / -anchor);
    }
    position -= place.anchor * size;
    // Frames are in content that scrolls, so adding the offset keeps a docked control still while
    // the rest moves.
    if (place.docked)
        position += references.scroll;
}

// A child's frame in the coordinates of the control's parent, the control placed at position.
RectT<double> ChildInParentCoordinates(const ILayoutNode& control, const ILayoutNode& child,
                                       const PointT<double>& position, bool applyDocking)
{
    RectT<double> frame = child.GetFrame();
    const PointT<double> scroll = control.GetScrollOffset();
    const RectT<double> client = control.GetLookRect();
    const LLayoutDescriptor* layout = child.GetLayoutDescriptor();
    for (int axis = 0; axis < 2; ++axis)
    {
        double& origin = Origin(frame, axis);
        // Takes the position passed in, not the control's frame, so the box follows a position
        // this pass has already changed. Without scroll, a child at 5, a client origin of 4 and a
        // position of 100 give 109.
        origin += -Axis(scroll, axis) + Origin(client, axis) + Axis(position, axis);
        if (applyDocking && layout != nullptr && layout->IsDocked(axis))
            origin -= Axis(scroll, axis);
    }
    return frame;
}

enum class LimitKind
{
    Minimum,
    Maximum
};

// The box a named limit refers to, in the parent's coordinates; false when the limit is skipped.
bool GetLimitBox(const ILayoutNode& control, const String& name, const PointT<double>& position, float anchor,
                 int axis, LimitKind kind, RectT<double>& box)
{
    const int count = control.GetLayoutChildCount();
    if (count == 0)
        return false;
    // A child that is really called Children is found first and taken alone.
    if (const ILayoutNode* child = control.GetLayoutChild(name))
    {
        box = ChildInParentCoordinates(control, *child, position, true);
        return true;
    }
    if (name != kChildrenName)
        return false;
    const ILayoutNode* first = control.GetLayoutChildAt(0);
    const LLayoutDescriptor* firstLayout = first->GetLayoutDescriptor();
    if (kind == LimitKind::Maximum && firstLayout != nullptr && firstLayout->IsDocked(0) &&
        firstLayout->IsDocked(1))
        return false;
    box = ChildInParentCoordinates(control, *first, position, false);
    double low = Origin(box, axis);
    double high = low + Extent(box, axis);
    for (int i = 1; i < count; ++i)
    {
        const ILayoutNode* child = control.GetLayoutChildAt(i);
        const LLayoutDescriptor* layout = child->GetLayoutDescriptor();
        // A child that is not clipped to the control does not force it to grow, but a maximum
        // still counts it.
        if (kind == LimitKind::Minimum && (layout == nullptr || !layout->GetClipToParent()))
            continue;
        const RectT<double> frame = ChildInParentCoordinates(control, *child, position, true);
        low = std::min(low, Origin(frame, axis));
        high = std::max(high, Origin(frame, axis) + Extent(frame, axis));
    }
    // Only the children's span is kept, not where they start: a span from 110 to 160 gives 50,
    // laid from the control's position when the anchor is 0. The other axis keeps the first
    // child's numbers.
    Extent(box, axis) = high - low;
    Origin(box, axis) = Axis(position, axis) - anchor * Extent(box, axis);
    return true;
}

// The control's frame minus its look's client area on one axis: what its frame adds around the
// children.
double NonClientMargin(const ILayoutNode& control, int axis)
{
    // Both values come from the control as it stands, not from the size being worked out.
    return Extent(control.GetFrame(), axis) - Extent(control.GetLookRect(), axis);
}

// The label text's box for the control's current size, per the look's text properties.
RectT<double> TextArea(const LLookDescriptor::TextProperties& text, const PointT<double>& size)
{
    // Each edge is a share of the size plus an offset: at size 100, a left of 0 and 4 and a right
    // of 1 and -4 give 4 and 96, a box 92 wide.
    const double left = text.leftRel * size.x + text.leftAbs;
    const double right = text.rightRel * size.x + text.rightAbs;
    const double top = text.topRel * size.y + text.topAbs;
    const double bottom = text.bottomRel * size.y + text.bottomAbs;
    return {left, top, std::clamp(right - left, -kTextAreaLimit, kTextAreaLimit),
            std::clamp(bottom - top, -kTextAreaLimit, kTextAreaLimit)};
}

// The minimum that label text asks for on an axis, at least minimum.
double TextMinimum(const ILayoutNode& control, const LLayoutDescriptor& layout, int axis,
                   const PointT<double>& size, double minimum)
{
    LFontText* label = control.GetShownLabelText();
    const LLookDescriptor::TextProperties* text = control.GetShownTextProperties();
    if (label == nullptr || text == nullptr)
        return minimum;
    const RectT<double> area = TextArea(*text, size);
    if (axis == 0)
    {
        if (layout.GetTextOverflowX() != LLayoutDescriptor::kOverflowExpand)
            return minimum;
        // Wrapping goes off first, so that the lines are measured at their full length; the
        // setting stays on the label after the call.
        label->SetWrap(false);
        double widest = 0;
        for (int i = 0; i < label->GetLineCount(); ++i)
            widest = std::max(widest, static_cast<double>(label->GetLineRect(i).width));
        const double excess = std::ceil(widest - area.width);
        // The box gets only a share of each added pixel, hence the division. At size 100 with a
        // box of 92 and a line of 110.3, the excess is 19: a share of 1 asks for 119, a share of
        // 0.5 for 138.
        if (excess > 0)
            minimum = std::max(minimum, std::ceil(excess / (text->rightRel - text->leftRel)) + size.x);
        const LLayoutDescriptor::SizeLimitSpec& maximum = layout.GetMaxSize(0);
        if (!maximum.named && maximum.absolute > 0 && minimum > maximum.absolute)
        {
            // The maximum stops the growth: the rest of the text goes onto further lines.
            minimum = maximum.absolute;
            label->SetWrap(true);
        }
        return minimum;
    }
    if (layout.GetTextOverflowY() == LLayoutDescriptor::kOverflowClip)
        return minimum;
    // The box width here already reflects any growth from the X pass; measuring before that pass
    // would use a stale width.
    const double needed =
        std::trunc(static_cast<double>(label->GetHeightForWidth(static_cast<int32_t>(area.width))));
    const double excess = std::ceil(needed - area.height);
    if (excess > 0)
        minimum = std::max(minimum, std::ceil(excess / (text->bottomRel - text->topRel)) + size.y);
    return minimum;
}

HRESULT ApplyNamedMinimum(const ILayoutNode& control, const LLayoutDescriptor::SizeLimitSpec& limit,
                          float anchor, int axis, PointT<double>& position, PointT<double>& size)
{
    RectT<double> box;
    if (!GetLimitBox(control, limit.name, position, anchor, axis, LimitKind::Minimum, box))
        return S_OK;
    if (Extent(box, axis) <= 0)
        return S_OK;
    const double edge = limit.relative * Extent(box, axis) + Origin(box, axis) + limit.absolute;
    double& pos = Axis(position, axis);
    double& extent = Axis(size, axis);
    const double oldPos = pos, oldExtent = extent;
    if (pos > edge)
    {
        // An anchor of 0 pins the near side, so it cannot move back to the edge; the failure
        // returns before anything is written.
        if (!(anchor > 0 && anchor <= 1))
            return E_FAIL;
        // The growth splits at the anchor: position 100, edge 90 and anchor 0.5 add 20 to the
        // size, 10 on each side.
        extent += std::round((pos - edge) / anchor);
        pos = edge;
    }
    else if (edge > pos + extent)
    {
        if (!(anchor >= 0 && anchor < 1))
            return E_FAIL;
        // Position 100, size 50, edge 170 and anchor 0.5: the position drops by 20 to 80 and the
        // size becomes 90, so the anchor point stays at 125. The position must change first, since
        // the size is taken from it.
        pos -= std::round(anchor * (edge - pos - extent) / (1 - anchor));
        extent = std::round(edge) - pos;
    }
    if (limit.name == kChildrenName)
        extent += NonClientMargin(control, axis);
    return pos != oldPos || extent != oldExtent ? 1 : S_OK;
}

HRESULT ApplyNamedMaximum(const ILayoutNode& control, const LLayoutDescriptor::SizeLimitSpec& limit,
                          float anchor, int axis, PointT<double>& position, PointT<double>& size)
{
    RectT<double> box;
    if (!GetLimitBox(control, limit.name, position, anchor, axis, LimitKind::Maximum, box))
        return S_OK;
    constexpr double kTiny = DBL_EPSILON;
    // Both sides are tested whatever the axis, so a box with no height also switches off the X
    // maximum.
    if (!(box.width > kTiny && box.height > kTiny))
        return S_OK;
    const double edge = limit.relative * Extent(box, axis) + Origin(box, axis) + limit.absolute;
    double& pos = Axis(position, axis);
    double& extent = Axis(size, axis);
    const double oldPos = pos, oldExtent = extent;
    if (pos < edge && edge < pos + extent && edge > anchor)
    {
        pos += std::round(anchor * (pos + extent - edge));
        // With anchor 0, position 100, size 100 and an edge at 160 leave a size of 60.
        extent = std::round(edge) - pos;
    }
    if (limit.name == kChildrenName)
        extent += NonClientMargin(control, axis);
    return pos != oldPos || extent != oldExtent ? 1 : S_OK;
}

// Grows or shrinks an axis to value keeping the anchor point in place.
void ResizeAroundAnchor(double value, float anchor, double& position, double& size)
{
    // The change is taken before size is overwritten. Growing from 100 to 140 moves the position
    // back by 0, 20 or 40 for an anchor of 0, 0.5 or 1.
    const double change = value - size;
    size = value;
    position -= std::round(anchor * change);
}

} // namespace

void SnapToPixels(RectT<double>& frame)
{
    // Rounding edges instead of the size keeps two controls that share an edge touching. A
    // position of 10.4 and a width of 20.3 give edges 10 and 31, a width of 21.
    const double left = std::round(frame.x);
    const double top = std::round(frame.y);
    const double right = std::round(frame.x + frame.width);
    const double bottom = std::round(frame.y + frame.height);
    frame = {left, top, right - left, bottom - top};
}

HRESULT ComputeControlFrame(const LLayoutDescriptor* layout, const ILayoutNode* parent,
                            const TopLevelReferences& topLevel, RectT<double>& frame)
{
    if (layout == nullptr)
        return E_INVALIDARG;
    ComputeAxis(*layout, parent, topLevel, 0, frame.x, frame.width);
    ComputeAxis(*layout, parent, topLevel, 1, frame.y, frame.height);
    SnapToPixels(frame);
    return S_OK;
}

HRESULT ApplyMinimumSize(const ILayoutNode& control, PointT<double>& position, PointT<double>& size)
{
    const LLayoutDescriptor* layout = control.GetLayoutDescriptor();
    if (layout == nullptr)
        return S_OK;
    HRESULT result = S_OK;
    for (int axis = 0; axis < 2; ++axis)
    {
        const LLayoutDescriptor::SizeLimitSpec& limit = layout->GetMinSize(axis);
        const float anchor = layout->GetPosition(axis).anchor;
        if (limit.named)
        {
            const HRESULT outcome = ApplyNamedMinimum(control, limit, anchor, axis, position, size);
            // S_OK does not hide an earlier result, but a later change does: if X fails and Y
            // grows, the caller sees 1.
            if (outcome != S_OK)
                result = outcome;
            continue;
        }
        const double minimum = TextMinimum(control, *layout, axis, size, limit.absolute);
        if (minimum > Axis(size, axis))
        {
            ResizeAroundAnchor(minimum, anchor, Axis(position, axis), Axis(size, axis));
            result = 1;
        }
    }
    return result;
}

HRESULT ApplyMaximumSize(const ILayoutNode& control, PointT<double>& position, PointT<double>& size)
{
    const LLayoutDescriptor* layout = control.GetLayoutDescriptor();
    if (layout == nullptr)
        return S_OK;
    HRESULT result = S_OK;
    for (int axis = 0; axis < 2; ++axis)
    {
        const LLayoutDescriptor::SizeLimitSpec& limit = layout->GetMaxSize(axis);
        const float anchor = layout->GetPosition(axis).anchor;
        if (limit.named)
        {
            if (ApplyNamedMaximum(control, limit, anchor, axis, position, size) != S_OK)
                result = 1;
            continue;
        }
        // A maximum of exactly 0 means none.
        if (limit.absolute != 0 && Axis(size, axis) > limit.absolute)
        {
            ResizeAroundAnchor(limit.absolute, anchor, Axis(position, axis), Axis(size, axis));
            result = 1;
        }
    }
    return result;
}

RectT<double> ApplySizeLimits(const ILayoutNode& control, const RectT<double>& frame)
{
    PointT<double> position{frame.x, frame.y};
    PointT<double> size{frame.width, frame.height};
    // The outcomes are dropped: an axis whose named minimum cannot be met goes on with its raw
    // size, and the maxima still run.
    ApplyMinimumSize(control, position, size);
    ApplyMaximumSize(control, position, size);
    RectT<double> result{position.x, position.y, size.x, size.y};
    result.Normalize();
    return result;
}

} // namespace NB
