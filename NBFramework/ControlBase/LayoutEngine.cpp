#include "NBFramework/ControlBase/LayoutEngine.h"

#include "NBFramework/ControlBase/Control.h"

#include <cmath>

namespace NB
{
namespace
{

using Layout = LLayoutDescriptor;

// Halves away from zero, through a 64-bit integer.
double RoundHalfAway(double value)
{
    return static_cast<double>(static_cast<int64_t>(value < 0 ? value - 0.5 : value + 0.5));
}

double Along(const PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }

double& Along(PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }

struct Span
{
    double origin = 0;
    double extent = 0;
};

// The areas an axis is measured against.
struct AxisReferences
{
    Span parentArea;
    Span clientArea;
    double scroll = 0;
    double point = 0;
};

AxisReferences ReferencesFor(const LControl* parent, int axis, const RectT<double>& screenRect,
                             const PointT<double>& clientSize, const PointT<double>& point)
{
    AxisReferences refs;
    if (parent == nullptr)
    {
        refs.parentArea = {axis == 0 ? screenRect.x : screenRect.y,
                           axis == 0 ? screenRect.width : screenRect.height};
        refs.clientArea = {0, Along(clientSize, axis)};
        refs.point = Along(point, axis);
        return refs;
    }
    const RectT<double> client = parent->GetLookRect(-1);
    const RectT<double>& frame = parent->GetFrame();
    refs.parentArea = {-(axis == 0 ? client.x : client.y), axis == 0 ? frame.width : frame.height};
    refs.clientArea = {0, axis == 0 ? client.width : client.height};
    refs.scroll = Along(parent->GetScrollOffset(), axis);
    return refs;
}

Span SiblingSpan(const LControl* parent, const String& name, int axis, const AxisReferences& refs)
{
    if (parent == nullptr)
        return {refs.point, 0};
    const RCPtr<LControl> sibling = parent->GetSubControl(name);
    if (sibling == nullptr)
        return {};
    const RectT<double>& frame = sibling->GetFrame();
    Span span{axis == 0 ? frame.x : frame.y, axis == 0 ? frame.width : frame.height};
    if (sibling->IsDocked(axis))
        span.origin -= refs.scroll;
    return span;
}

void ComputeAxis(const Layout& layout, const LControl* parent, int axis, const AxisReferences& refs,
                 double& position, double& size)
{
    const Layout::PositionSpec& pos = layout.GetPosition(axis);
    switch (pos.kind)
    {
    case Layout::kPositionParent:
        position =
            RoundHalfAway(pos.relative * refs.parentArea.extent) + pos.absolute + refs.parentArea.origin;
        break;
    case Layout::kPositionClient:
        position = RoundHalfAway(pos.relative * refs.clientArea.extent) + pos.absolute;
        break;
    default:
    {
        const Span sibling = SiblingSpan(parent, pos.name, axis, refs);
        position = RoundHalfAway(pos.relative * sibling.extent) + sibling.origin + pos.absolute;
        break;
    }
    }
    const Layout::SizeSpec& spec = layout.GetSize(axis);
    const double anchor = pos.anchor;
    if (spec.kind == Layout::kSizeSelf)
    {
        size = spec.absolute < 0 ? 0 : spec.absolute;
    }
    else
    {
        Span span = spec.kind == Layout::kSizeParent   ? refs.parentArea
                    : spec.kind == Layout::kSizeClient ? refs.clientArea
                                                       : SiblingSpan(parent, spec.name, axis, refs);
        const double end = RoundHalfAway(spec.relative * span.extent) + span.origin + spec.absolute;
        const double d = end - position;
        if (d > 0 && anchor >= 0 && anchor < 1)
            size = d * static_cast<double>(1.0f / (1.0f - pos.anchor));
        else if (d < 0 && anchor > 0 && anchor <= 1)
            size = d * static_cast<double>(1.0f / -pos.anchor);
        else
            size = 0;
    }
    position -= anchor * size;
    if (pos.docked)
        position += refs.scroll;
}

// Keeps the anchor point where it was while the size becomes limit.
bool ClampAxis(double limit, double anchor, double& position, double& size)
{
    const double d = limit - size;
    size = limit;
    position -= RoundHalfAway(anchor * d);
    return true;
}

} // namespace

HRESULT ComputeControlFrame(const LLayoutDescriptor* layout, const LControl* parent,
                            const RectT<double>& screenRect, const PointT<double>& clientSize,
                            const PointT<double>& point, RectT<double>& frame)
{
    if (layout == nullptr)
        return E_INVALIDARG;
    PointT<double> position;
    PointT<double> size;
    for (int axis = 0; axis < 2; ++axis)
    {
        const AxisReferences refs = ReferencesFor(parent, axis, screenRect, clientSize, point);
        ComputeAxis(*layout, parent, axis, refs, Along(position, axis), Along(size, axis));
    }
    const double left = RoundHalfAway(position.x);
    const double top = RoundHalfAway(position.y);
    frame = {left, top, RoundHalfAway(position.x + size.x) - left, RoundHalfAway(position.y + size.y) - top};
    return 0;
}

HRESULT ApplyMinimumSize(const LControl& control, PointT<double>& position, PointT<double>& size)
{
    const LLayoutDescriptor* layout = control.GetLayout().Get();
    if (layout == nullptr)
        return 0;
    HRESULT result = 0;
    for (int axis = 0; axis < 2; ++axis)
    {
        const Layout::SizeLimitSpec& minimum = layout->GetMinSize(axis);
        if (minimum.named || minimum.absolute <= Along(size, axis))
            continue;
        ClampAxis(minimum.absolute, layout->GetPosition(axis).anchor, Along(position, axis),
                  Along(size, axis));
        result = 1;
    }
    return result;
}

HRESULT ApplyMaximumSize(const LControl& control, PointT<double>& position, PointT<double>& size)
{
    const LLayoutDescriptor* layout = control.GetLayout().Get();
    if (layout == nullptr)
        return 0;
    HRESULT result = 0;
    for (int axis = 0; axis < 2; ++axis)
    {
        const Layout::SizeLimitSpec& maximum = layout->GetMaxSize(axis);
        // An absolute maximum of exactly 0 means none.
        if (maximum.named || maximum.absolute == 0 || Along(size, axis) <= maximum.absolute)
            continue;
        ClampAxis(maximum.absolute, layout->GetPosition(axis).anchor, Along(position, axis),
                  Along(size, axis));
        result = 1;
    }
    return result;
}

} // namespace NB
