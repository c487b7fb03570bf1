/*
 * Keeps a client extent, a scroll offset and two optional bars consistent with one another. A new
 * extent, a new size or a moved bar or corner leads to ArrangeScrollBars, which settles which bars
 * show and then gives them their ranges, steps and thumbs. A bar's value change comes in through
 * OnBarMoved and becomes a scroll offset; an offset set by other means is written back to the bars
 * in OnScrollOffsetChanged with their notifications muted. The flags mArranging, mScrolling and
 * mResizing mark changes the view is making itself, so that the child placement reports they cause
 * do not start the work again. Initialize has to find the bars before any of this affects them.
 */
#include "NBFramework/Controls/ScrollView.h"

#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/Controls/Scrollbar.h"
#include "NBFramework/System/KeyCode.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// The extent of an axis without content, and the largest extent the children give.
constexpr double kUnlimited = 4503599627370496.0; // 2^52
// Extents closer than this are the same.
constexpr double kExtentTolerance = 2.220446049250313e-15;
// A bar's value in rows is a sum of 1 / rows steps, which lands a hair below a whole row (13 steps
// of 1/38 make 12.999999999999998): that much short still counts as the row.
constexpr double kRowTolerance = 1e-9;

// Axis 0 is x and width, axis 1 is y and height, as in the members that take an axis. This
// overload returns a reference, so that UpdateBar can replace one coordinate and leave the other.
double& Along(PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }
double Along(const PointT<double>& point, int axis) { return axis == 0 ? point.x : point.y; }
double SizeAlong(const RectT<double>& rect, int axis) { return axis == 0 ? rect.width : rect.height; }

// A create parameter switched on: "true" in any case, blanks around it allowed.
bool IsParamOn(const ConstRCPtr<LStringTable>& params, const wchar_t* id)
{
    constexpr const wchar_t* kBlanks = L" \t\r\n";
    String value;
    // An id that is absent counts as off, and so does any other spelling: " True " switches the
    // parameter on, "1" or "yes" does not.
    return params->Lookup(id, value) &&
           value.TrimLeftChars(kBlanks).TrimRightChars(kBlanks).ToLower() == String(L"true");
}

} // namespace

// --- Extent ------------------------------------------------------------------------------------

HRESULT LScrollView::SetClientExtent(double width, double height)
{
    // From 16 upwards neighbouring doubles lie at least 3.5e-15 apart, more than the tolerance, so
    // for ordinary sizes this asks for exact equality. The early return also ends the recursion:
    // ArrangeScrollBars recomputes an automatic extent, which comes back here with the same
    // numbers.
    if (std::fabs(width - mClientExtent.x) < kExtentTolerance &&
        std::fabs(height - mClientExtent.y) < kExtentTolerance)
        return 1;
    // Stored before the hook runs, because ArrangeScrollBars and the bar updates read the member
    // and not the arguments.
    mClientExtent = {width, height};
    // When the call comes from within ArrangeScrollBars, the base hook finds mArranging set and
    // returns at once; the arrangement in progress goes on with the new extent. The notification
    // below is sent either way.
    OnClientExtentChanged();
    Send(NID_CLIENT_EXTENT_CHANGE);
    return 0;
}

HRESULT LScrollView::OnClientExtentChanged()
{
    ArrangeScrollBars();
    return 0;
}

HRESULT LScrollView::SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY)
{
    // Mode and margins are stored first because the update reads them. Switching to kAutoExtentOff
    // leaves the last extent standing, and the result is 0 even if the extent did not change.
    mAutoExtentMode = mode;
    mMarginX = marginX;
    mMarginY = marginY;
    UpdateAutoClientExtent();
    return 0;
}

RectT<double> LScrollView::GetClientRect() const
{
    const RectT<double> look = GetLookRect(-1);
    const RectT<double> children = GetChildrenBounds();
    const PointT<double> offset = GetScrollOffset();
    // With a look 300 wide, children reaching to 1000 and an offset of 800, the width is min(300,
    // 1000 - 800) = 200. An offset past the children would give a negative width, which the last
    // line raises to 1.
    const double x = std::max(offset.x, 0.0);
    const double y = std::max(offset.y, 0.0);
    const double width = std::min(look.width, children.x + children.width - x);
    const double height = std::min(look.height, children.y + children.height - y);
    return {x, y, std::max(width, 1.0), std::max(height, 1.0)};
}

PointT<double> LScrollView::GetMaximumSize() const
{
    PointT<double> maximum = LControl::GetMaximumSize();
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (layout == nullptr)
        return maximum;
    const PointT<double> children = GetChildrenExtent();
    for (int axis = 0; axis < 2; ++axis)
    {
        // Each axis is looked at separately, so a layout may tie only its height to the children
        // and keep the base maximum for the width.
        const LLayoutDescriptor::SizeLimitSpec& limit = layout->GetMaxSize(axis);
        if (limit.named && limit.name == L"Children")
            (axis == 0 ? maximum.x : maximum.y) = axis == 0 ? children.x : children.y;
    }
    return maximum;
}

PointT<double> LScrollView::GetChildrenExtent() const
{
    PointT<double> extent;
    const ChildControlList& children = GetChildren();
    for (int i = children.GetCount() - 1; i >= 0; --i)
    {
        const LControl* child = children.GetAt(i, ChildControlList::kInsertionOrder);
        // Position and size are rounded separately and then added: x 10.4 with width 20.4 gives 10
        // + 20 = 30, although the unrounded edge at 30.8 would round to 31.
        const RectT<double> frame = child->GetFrame();
        // Docking is judged per axis: a child docked only horizontally still counts toward the
        // height. The bars and the corner, docked both ways, stay out, or they would enlarge the
        // extent that decides whether they show.
        if (!child->IsDocked(0))
            extent.x = std::max(extent.x, std::round(frame.x) + std::round(frame.width));
        if (!child->IsDocked(1))
            extent.y = std::max(extent.y, std::round(frame.y) + std::round(frame.height));
    }
    return extent;
}

HRESULT LScrollView::UpdateAutoClientExtent()
{
    // Every caller may call this without checking the mode; with the mode off an extent set by the
    // owner stays untouched.
    if (mAutoExtentMode == kAutoExtentOff)
        return 1;
    const PointT<double> children = GetChildrenExtent();
    const double width = std::clamp(children.x + mMarginX, -kUnlimited, kUnlimited);
    const double height = std::clamp(children.y + mMarginY, -kUnlimited, kUnlimited);
    switch (mAutoExtentMode)
    {
    case kAutoExtentWidth:
        // The axis that is not automatic is passed back with its stored value, so the owner's
        // extent there survives. A mode outside the enumeration changes nothing.
        return SetClientExtent(width, mClientExtent.y);
    case kAutoExtentHeight:
        return SetClientExtent(mClientExtent.x, height);
    case kAutoExtentBoth:
        return SetClientExtent(width, height);
    default:
        return 0;
    }
}

// --- Bars --------------------------------------------------------------------------------------

PointT<double> LScrollView::GetScrollBarSize() const
{
    // The corner speaks for both bars when there is one, since ShowScrollBar collapses the corner
    // and not the bar.
    if (mCorner)
        return {mCorner->GetFrame().width, mCorner->GetFrame().height};
    return {mVerticalBar ? mVerticalBar->GetFrame().width : 0.0,
            mHorizontalBar ? mHorizontalBar->GetFrame().height : 0.0};
}

bool LScrollView::IsBarInUse(int axis) const
{
    const RCPtr<LScrollbar>& bar = Bar(axis);
    // A collapsed bar may still be flagged visible, so its frame has to have an area too.
    // Viewport, wheel handling and ShowScrollBar rely on this test.
    return bar && bar->IsVisible() && bar->GetFrame().width > 0 && bar->GetFrame().height > 0;
}

double LScrollView::ShownThickness(int axis) const
{
    // Axis 0's bar lies along the bottom and takes height; axis 1's takes width.
    const PointT<double> size = GetScrollBarSize();
    return axis == 0 ? size.y : size.x;
}

RectT<double> LScrollView::GetViewportRect() const
{
    // Starts from the whole look and gives up room only for bars in use: a look 300 wide with a
    // vertical bar of 17 leaves 283. The result stops at 0 when a bar is thicker than the view.
    RectT<double> viewport = GetLookRect(-1);
    if (IsBarInUse(1))
        viewport.width = std::max(0.0, viewport.width - ShownThickness(1));
    if (IsBarInUse(0))
        viewport.height = std::max(0.0, viewport.height - ShownThickness(0));
    return viewport;
}

RectT<double> LScrollView::GetScrollRange() const
{
    const RectT<double> viewport = GetViewportRect();
    auto range = [&](int axis)
    {
        const double extent = Along(mClientExtent, axis);
        // An extent of 1000 in a viewport of 283 can scroll by 717; an extent that fits gives 0.
        // Zero or less stands for no known content and lifts the limit instead of forbidding
        // scrolling.
        return extent <= 0 ? kUnlimited : std::max(0.0, extent - SizeAlong(viewport, axis));
    };
    return {0, 0, range(0), range(1)};
}

RectT<double> LScrollView::GetContentBounds() const
{
    const RectT<double> viewport = GetViewportRect();
    return {0, 0, viewport.width, viewport.height};
}

RectT<double> LScrollView::GetDragLimits(LControl*) { return GetScrollRange(); }

HRESULT LScrollView::ArrangeScrollBars()
{
    // Collapsing a bar, setting the extent and the hooks below can all lead back here. The nested
    // call returns 1 and leaves the work to the outer one, which would otherwise recurse.
    if (mArranging)
        return 1;
    mArranging = true;
    // Whether each bar takes room now, judged by what collapses it (the corner, else the bar).
    const PointT<double> shown = GetScrollBarSize();
    const bool verticalWasShown = shown.x > 0;
    const bool horizontalWasShown = shown.y > 0;
    const RectT<double> viewport = GetViewportRect();
    // Adds the thickness of the bars now shown back to the viewport, giving the room there would
    // be without bars. The decision below then does not depend on the state the bars happen to be
    // in.
    const double availableWidth = viewport.width + (verticalWasShown ? mBarThickness[1] : 0);
    const double availableHeight = viewport.height + (horizontalWasShown ? mBarThickness[0] : 0);
    // Brings an automatic extent up to date before it is compared; with mArranging set, a change
    // here does not start a second arrangement.
    UpdateAutoClientExtent();
    // The vertical bar narrows the view, which may call for the horizontal one, and the other way.
    bool needVertical = mClientExtent.y > availableHeight;
    // With 300 by 200 available and bars 17 thick, an extent of 290 by 250 needs the vertical bar,
    // and 290 > 283 then calls for the horizontal one. An extent of 350 by 190 first needs only
    // the horizontal bar, after which 190 > 183 calls for the vertical one. No third pass is
    // needed, because the horizontal bar is already on in that case.
    const bool needHorizontal = mClientExtent.x > availableWidth - (needVertical ? mBarThickness[1] : 0);
    if (needHorizontal && !needVertical)
        needVertical = mClientExtent.y > availableHeight - mBarThickness[0];
    ShowScrollBar(1, needVertical);
    ShowScrollBar(0, needHorizontal);
    // Comes after both bars have been shown or collapsed, since the ranges are computed from the
    // viewport they leave.
    UpdateScrollBars();
    if (IsBarInUse(1) != verticalWasShown)
        OnScrollBarVisibilityChanged(1);
    if (IsBarInUse(0) != horizontalWasShown)
        OnScrollBarVisibilityChanged(0);
    // Position is compared as well as size, because a derived view's GetViewportRect may move
    // without changing its size.
    const RectT<double> now = GetViewportRect();
    if (now.x != viewport.x || now.y != viewport.y || now.width != viewport.width ||
        now.height != viewport.height)
        OnViewportChanged();
    // Picks up what the hooks and the new bar layout did to the children, while the flag still
    // keeps a changed extent from arranging again.
    UpdateAutoClientExtent();
    mArranging = false;
    return 0;
}

void LScrollView::ShowScrollBar(int axis, bool show)
{
    // Nothing to do without a bar or when it is already in the wanted state, which spares a
    // placement change on each arrangement.
    const RCPtr<LScrollbar>& bar = Bar(axis);
    if (!bar || IsBarInUse(axis) == show)
        return;
    // The horizontal bar is collapsed across its height, the vertical one across its width.
    const int across = axis == 0 ? 1 : 0;
    LControl& collapsed = mCorner ? *mCorner : *bar;
    const RCPtr<LLayoutDescriptor>& layout = collapsed.GetLayout();
    // Works on a copy of the size and replaces only its kind and absolute part; the position goes
    // back unchanged. A thickness of 17.6 is cut to 17 when shown.
    LLayoutDescriptor::SizeSpec size = layout->GetSize(across);
    size.kind = LLayoutDescriptor::kSizeSelf;
    size.absolute = show ? std::trunc(mBarThickness[axis]) : 0;
    collapsed.SetAxisPlacement(across, layout->GetPosition(across), size);
}

void LScrollView::UpdateScrollBars()
{
    const RectT<double> viewport = GetViewportRect();
    // A bar that has left the control tree may still be referenced here, so its parent is checked
    // before it is updated.
    if (mHorizontalBar && mHorizontalBar->GetParent() != nullptr)
        UpdateBar(0, viewport);
    if (!mVerticalBar || mVerticalBar->GetParent() == nullptr)
        return;
    // Whole rows exist only vertically; the horizontal bar works in pixels in either mode.
    if (ScrollsInRows())
        UpdateStepBar(viewport);
    else
        UpdateBar(1, viewport);
}

void LScrollView::UpdateBar(int axis, const RectT<double>& viewport)
{
    // Both callers have checked that the bar exists. With 200 visible of 1000 the thumb takes 0.2
    // of the channel, a page is 200 / 800 = 0.25 and a step 0.025, which is 20 pixels. With 200
    // visible of 300 the page would be 2 and is held at 1.
    LScrollbar& bar = *Bar(axis);
    const double visible = SizeAlong(viewport, axis);
    const double extent = Along(mClientExtent, axis);
    float fraction = 1;
    float page = 1;
    if (extent > visible)
    {
        fraction = static_cast<float>(visible / extent);
        page = std::clamp(static_cast<float>(visible / (extent - visible)), 0.0f, 1.0f);
    }
    // LScrollbar::SetValueRange keeps the value in pixels, so content that grows does not shift
    // under the user. An extent smaller than the viewport gives a negative maximum, which the
    // lower bound of 0 on the offset below absorbs.
    bar.SetValueRange(0, extent - visible, kLinearRange);
    bar.SetThumbFraction(fraction);
    // SizeThumb computes the length from the fraction, so it has to follow the line above.
    bar.SizeThumb();
    bar.SetPage(page);
    bar.SetStep(page / 10.0);
    const double offset = std::max(0.0, std::round((extent - visible) * bar.GetValue()));
    PointT<double> scroll = GetScrollOffset();
    // Scrolls only if the new range really moved the content, for example when a shorter extent
    // pulled the offset back.
    if (offset == Along(scroll, axis))
        return;
    Along(scroll, axis) = offset;
    SetScrollOffset(scroll);
}

void LScrollView::UpdateStepBar(const RectT<double>& viewport)
{
    LScrollbar& bar = *mVerticalBar;
    // The range counts rows and not pixels. An extent of 1000 with rows of 20 has 50 rows; a
    // viewport of 250 holds 12 whole ones, so the maximum is 38, a step 1/38 and a page 12/38. The
    // caller ensures a positive step size, which the divisions need.
    const double steps = std::trunc(mClientExtent.y / mVerticalStepSize);
    const double visibleSteps = std::trunc(viewport.height / mVerticalStepSize);
    const bool scrolls = steps > visibleSteps;
    const double step = scrolls ? 1.0 / (steps - visibleSteps) : 1.0;
    bar.SetStep(step);
    bar.SetThumbFraction(scrolls ? visibleSteps / steps : 1.0);
    bar.SetPage(std::min(1.0, visibleSteps * step));
    bar.SizeThumb();
    // The bar keeps its row through the new range; its value change scrolls the content.
    const double maximum = scrolls ? steps - visibleSteps : 0;
    bar.SetValueRange(0, maximum, kLinearRange);
    bar.SetRangeValue(std::min(bar.NormalizedToValue(bar.GetValue()), maximum));
}

HRESULT LScrollView::OnBarMoved(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>&)
{
    // Starts from the present offset so that the axis of the bar that did not move keeps its
    // position.
    PointT<double> scroll = GetScrollOffset();
    if (mHorizontalBar && source.Get() == static_cast<LNotificationDistributor*>(mHorizontalBar.Get()))
    {
        scroll.x = std::round(mHorizontalBar->NormalizedToValue(mHorizontalBar->GetValue()));
    }
    else if (mVerticalBar && source.Get() == static_cast<LNotificationDistributor*>(mVerticalBar.Get()))
    {
        // In row mode the value is a row number: row 13 of 20 pixels scrolls to 260. Without the
        // tolerance 12.999999999999998 would be cut to 12 and the view would stop at 240.
        const double value = mVerticalBar->NormalizedToValue(mVerticalBar->GetValue());
        scroll.y =
            ScrollsInRows() ? std::trunc(value + kRowTolerance) * mVerticalStepSize : std::round(value);
    }
    SetScrollOffset(scroll);
    return 1;
}

// --- Scrolling ---------------------------------------------------------------------------------

PointT<double> LScrollView::SetScrollOffset(const PointT<double>& offset)
{
    // Placement reports from children during the base call are the scroll itself, so
    // OnChildPlacementChanged must not recompute the extent from them.
    mScrolling = true;
    const PointT<double> result = LControl::SetScrollOffset(offset);
    mScrolling = false;
    return result;
}

HRESULT LScrollView::OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset)
{
    const RectT<double> viewport = GetViewportRect();
    const RCPtr<HandlerMap> handlers(&GetHandlerMap());
    for (int axis = 0; axis < 2; ++axis)
    {
        const RCPtr<LScrollbar>& bar = Bar(axis);
        if (!bar)
            continue;
        // The bar follows the content without moving it again.
        CAutoNotificationDisabler<LControl> quiet(handlers, RCPtr<LNotificationDistributor>(bar.Get()),
                                                  NID_VALUE_CHANGE);
        // The bar takes a fraction: offset 200 with 1000 of content in a viewport of 200 gives 200
        // / 800 = 0.25, and content that fits gives 0. While the user drags the thumb,
        // LScrollbar::SetValue only notes this value, so the thumb stays with the pointer.
        const double range = std::max(0.0, Along(mClientExtent, axis) - SizeAlong(viewport, axis));
        bar->SetValue(range > 0 ? Along(newOffset, axis) / range : 0.0);
    }
    return LControl::OnScrollOffsetChanged(oldOffset, newOffset);
}

HRESULT LScrollView::OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    const bool vertical = IsBarInUse(1);
    const bool horizontal = IsBarInUse(0);
    // Returns 1 when there is no bar to move and 0 once WheelBar has moved one.
    if (!vertical && !horizontal)
        return 1;
    // The horizontal bar is taken when it is the only one in use, with or without Alt; with both
    // in use the vertical one is the default.
    const bool useHorizontal = !vertical || (horizontal && (wheel->mModifiers & ModifierAlt) != 0);
    return WheelBar(useHorizontal ? mHorizontalBar : mVerticalBar, wheel,
                    wheel->mDirection == kWheelBackward);
}

HRESULT LScrollView::OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    const bool vertical = IsBarInUse(1);
    const bool horizontal = IsBarInUse(0);
    if (!vertical && !horizontal)
        return 1;
    // The horizontal wheel prefers the horizontal bar but still moves the vertical one when that
    // is the only bar in use.
    return WheelBar(horizontal ? mHorizontalBar : mVerticalBar, wheel, wheel->mDirection == kWheelLeft);
}

HRESULT LScrollView::WheelBar(const RCPtr<LScrollbar>& bar, const RCPtr<LMouseWheelParam>& wheel,
                              bool forward)
{
    // Amounts are fractions of the range, as UpdateBar and UpdateStepBar set them. The sum may
    // pass 0 or 1, because LScrollbar::SetValue clamps it; the content follows through OnBarMoved.
    // The callers pass a bar that is in use, so it is not null.
    const double amount = (wheel->mModifiers & ModifierShift) != 0 ? bar->GetPage() : bar->GetStep();
    bar->SetValue(bar->GetValue() + (forward ? amount : -amount));
    return 0;
}

// --- Size, children and skin -------------------------------------------------------------------

HRESULT LScrollView::OnSizeChanging()
{
    // Stays set until OnSizeChanged, so the children laid out in between do not each trigger a new
    // extent.
    mResizing = true;
    return LControl::OnSizeChanging();
}

HRESULT LScrollView::OnSizeChanged()
{
    const HRESULT result = LControl::OnSizeChanged();
    mResizing = false;
    // One update replaces those skipped during the resize. The bars are arranged explicitly
    // afterwards, since an unchanged extent returns early although the view around it has a new
    // size.
    UpdateAutoClientExtent();
    ArrangeScrollBars();
    return result;
}

HRESULT LScrollView::OnChildPlacementChanged(LControl* child)
{
    if (!mArranging && !mScrolling && !mResizing)
    {
        // Docked on both axes: a bar or the corner, which change what the view shows.
        if (child != nullptr && child->IsDocked(0) && child->IsDocked(1))
            ArrangeScrollBars();
        else
            UpdateAutoClientExtent();
    }
    return LControl::OnChildPlacementChanged(child);
}

HRESULT LScrollView::OnChildRemoved(LControl* child, int index)
{
    // A view that is in no window keeps its extent when children go.
    if (GetRootWindow() != nullptr)
        UpdateAutoClientExtent();
    return LControl::OnChildRemoved(child, index);
}

HRESULT LScrollView::ReleaseInternalReferences()
{
    // From here on the view behaves as one without bars: the code that uses them tests for null
    // first.
    mCorner.Reset();
    mHorizontalBar.Reset();
    mVerticalBar.Reset();
    return LControl::ReleaseInternalReferences();
}

HRESULT LScrollView::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    // The sub controls are looked up only after the base has initialized successfully. Each of the
    // three may be absent.
    mCorner = GetSubControl(L"corner");
    mHorizontalBar = RCPtr<LScrollbar>::CastFrom(GetSubControl(L"hBar"));
    mVerticalBar = RCPtr<LScrollbar>::CastFrom(GetSubControl(L"vBar"));
    return InitScrollBars(true);
}

HRESULT LScrollView::InitScrollBars(bool listen)
{
    mBarThickness[0] = mBarThickness[1] = 0;
    if (mCorner)
    {
        // The indices cross over: the corner's width is the vertical bar's thickness [1], its
        // height the horizontal bar's [0].
        mBarThickness[1] = std::fabs(mCorner->GetLayout()->GetSize(0).absolute);
        mBarThickness[0] = std::fabs(mCorner->GetLayout()->GetSize(1).absolute);
    }
    const auto onBar = static_cast<HandlerMap::HandlerFunction>(&LScrollView::OnBarMoved);
    for (int axis = 0; axis < 2; ++axis)
    {
        const RCPtr<LScrollbar>& bar = Bar(axis);
        if (!bar)
            continue;
        // A view without its bars' notifications only scrolls from code; that is all it loses.
        if (listen)
            GetHandlerMap().AddHandler(onBar, RCPtr<LNotificationDistributor>(bar.Get()), NID_VALUE_CHANGE);
        // Used without a corner, or where the corner's size is 0. It has to be read before
        // ArrangeScrollBars below, which may collapse the bar and leave its frame without
        // thickness.
        if (mBarThickness[axis] == 0)
            mBarThickness[axis] = axis == 0 ? bar->GetFrame().height : bar->GetFrame().width;
    }
    ArrangeScrollBars();
    return 0;
}

HRESULT LScrollView::ApplyCreateParams()
{
    const HRESULT result = LControl::ApplyCreateParams();
    const RCPtr<LControlDescriptor> descriptor = GetDescriptor();
    const ConstRCPtr<LStringTable> params = descriptor ? descriptor->GetCreateParams() : nullptr;
    // Without parameters the mode and margins set from code stay as they are. With a table, an
    // absent entry switches its axis off.
    if (!params)
        return result;
    // The flags combine by bits: width 1 and height 2 make 3, which is kAutoExtentBoth.
    mAutoExtentMode = (IsParamOn(params, L"AUTO_CLIENT_EXTENT_X") ? kAutoExtentWidth : 0) |
                      (IsParamOn(params, L"AUTO_CLIENT_EXTENT_Y") ? kAutoExtentHeight : 0);
    mMarginX = mMarginY = 0;
    UpdateAutoClientExtent();
    return result;
}

HRESULT LScrollView::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    // On the first build the bars are not set up here; Initialize does that.
    if (!IsCreated())
        return LControl::BuildFromSkin(descriptor);
    // The children's skin sizes arrive one by one; the extent follows once the bars are back.
    const int32_t mode = mAutoExtentMode;
    // With the mode off UpdateAutoClientExtent returns at once, so half-built children do not
    // shape the extent. The saved mode is put back before the update that counts.
    mAutoExtentMode = kAutoExtentOff;
    const HRESULT result = LControl::BuildFromSkin(descriptor);
    InitScrollBars(false);
    mAutoExtentMode = mode;
    UpdateAutoClientExtent();
    // Called even if the extent came out the same, because the bars may have new thicknesses.
    ArrangeScrollBars();
    OnSizeChanged();
    return result;
}

} // namespace NB
