/*
 * Runs two thumbs through slider code written for one by pointing mThumb at the thumb in question.
 * The thumb notifications make their sender current before passing on to the base's drag code or
 * to ApplyValue, and the geometry and value methods then branch on which thumb is current. Each
 * end of the range is kept in its thumb's own value, and ApplyValue keeps the two apart. Any call
 * that places a thumb also switches mThumb, so the order of such calls matters.
 */
#include "NBFramework/Controls/RangeSlider.h"

#include "NBFramework/Controls/Button.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

long Round(double value) { return std::lround(value); }

} // namespace

// For 0..127 the low thumb gets 0..126 and the high thumb 1..127. Both spans are equally long, so
// equal normalized values lie one unit apart: 0.5 is 63 on the low thumb and 64 on the high one.
// ApplyValue relies on this when it compares the two.
void LRangeSlider::SetRange(int minimum, int maximum)
{
    SetValueRange(minimum, maximum, kLinearRange);
    if (mLowThumb != nullptr)
        mLowThumb->SetValueRange(minimum, maximum - 1, kLinearRange);
    if (mHighThumb != nullptr)
        mHighThumb->SetValueRange(minimum + 1, maximum, kLinearRange);
}

// --- Creation ---------------------------------------------------------------------------------

HRESULT LRangeSlider::Initialize()
{
    // The slider's own Initialize would make a third thumb.
    if (FAILED(LPanel::Initialize()))
        return E_FAIL;
    mEndMarker = GetSubControl(L"thumbEnd");
    mStartMarker = GetSubControl(L"thumbStart");
    // Both markers are needed; with one missing there are no thumbs, and GetThumbStart and
    // GetThumbEnd return null.
    if (mStartMarker != nullptr && mEndMarker != nullptr)
    {
        mLowThumb = CreateThumb(mStartMarker, L"thumbRangeLow");
        mHighThumb = CreateThumb(mEndMarker, L"thumbRangeHigh");
        Subscribe(mLowThumb.Get());
        Subscribe(mHighThumb.Get());
        // The thumbs' ranges first: a value in a range of no length is always 0.
        SetRange(0, 127);
        // With the high thumb at 1 first, setting the low one to 0 does not meet it and pushes
        // nothing.
        mThumb = mHighThumb;
        ApplyValue(1.0);
        mThumb = mLowThumb;
        ApplyValue(0.0);
    }
    OnSizeChanged();
    SetRange(0, 127);
    SetDragThreshold(0);
    return S_OK;
}

void LRangeSlider::Subscribe(LControl* thumb)
{
    if (thumb == nullptr)
        return;
    const RCPtr<LNotificationDistributor> source(thumb);
    const struct
    {
        HandlerMap::HandlerFunction handler;
        const wchar_t* name;
    } subscriptions[] = {
        {static_cast<HandlerMap::HandlerFunction>(&LRangeSlider::OnRangeThumbMove), NID_MOUSE_MOVE},
        {static_cast<HandlerMap::HandlerFunction>(&LRangeSlider::OnRangeThumbClick), NID_LEFT_CLICK},
        {static_cast<HandlerMap::HandlerFunction>(&LRangeSlider::OnRangeThumbDrag),
         NID_LEFT_DRAG_CONDITION_CHANGE},
        {static_cast<HandlerMap::HandlerFunction>(&LRangeSlider::OnRangeThumbValue), NID_VALUE_CHANGE},
    };
    for (const auto& subscription : subscriptions)
        NB_THROW_IF_FAILED(GetHandlerMap().AddHandler(subscription.handler, source, subscription.name));
}

HRESULT LRangeSlider::OnSizeChanged()
{
    PlaceThumbOf(mLowThumb);
    PlaceThumbOf(mHighThumb);
    return 0;
}

// Leaves mThumb on this thumb even when PlaceThumb moves nothing; a caller that still needs the
// earlier one, as ApplyValue does, must put it back.
void LRangeSlider::PlaceThumbOf(const RCPtr<LControl>& thumb)
{
    if (thumb == nullptr)
        return;
    mThumb = thumb;
    PlaceThumb();
}

// --- Geometry ---------------------------------------------------------------------------------

long LRangeSlider::GetThumbWidth() const
{
    return mLowThumb != nullptr ? static_cast<long>(mLowThumb->GetFrame().width) : 0;
}

// With a track from 10 to 210 and thumbs 20 wide, the low thumb's origin runs from 10 to 189 and
// the high thumb's from 31 to 210. Both travels are 179 long, so at equal normalized values the
// origins are 21 apart: one thumb width and a pixel.
PointT<long> LRangeSlider::GetLowLimit() const
{
    const PointT<long> end = EndPoint().ToLong();
    return {end.x - GetThumbWidth() - 1, end.y};
}

PointT<long> LRangeSlider::GetHighLimit() const
{
    const PointT<long> start = StartPoint().ToLong();
    return {start.x + GetThumbWidth() + 1, start.y};
}

void LRangeSlider::PlaceThumb()
{
    // During a drag neither thumb is repositioned from its value, including the one that
    // ApplyValue pushes on.
    if (IsDraggingThumb() || !HasTrack())
        return;
    const double v = GetNormalizedValue();
    if (IsCurrent(mLowThumb))
    {
        const PointT<long> start = StartPoint().ToLong();
        const PointT<long> limit = GetLowLimit();
        MoveThumb(mThumb.Get(),
                  {start.x + Round((limit.x - start.x) * v), start.y + Round((limit.y - start.y) * v)});
    }
    else if (IsCurrent(mHighThumb))
    {
        const PointT<long> end = EndPoint().ToLong();
        const PointT<long> limit = GetHighLimit();
        MoveThumb(mThumb.Get(),
                  {limit.x + Round((end.x - limit.x) * v), limit.y + Round((end.y - limit.y) * v)});
    }
}

PointT<long> LRangeSlider::ProjectOntoTrack(long x, long y) const
{
    if (!HasTrack())
        return {};
    // A track that is not level goes to the base's projection, which knows nothing of the limit
    // set by the other thumb here.
    if (StartPoint().y != EndPoint().y)
        return LSlider::ProjectOntoTrack(x, y);
    const long thumbY = static_cast<long>(mThumb->GetFrame().y);
    const long width = GetThumbWidth();
    if (IsCurrent(mHighThumb))
    {
        // The high thumb stops at the low thumb's right edge plus a pixel: with the low origin at
        // 50 and a width of 20, that is 71.
        const long lowest = std::max(OriginOf(mLowThumb.Get()).x + width + 1, GetHighLimit().x);
        return {x < lowest ? lowest : std::min(x, EndPoint().ToLong().x), thumbY};
    }
    if (IsCurrent(mLowThumb))
    {
        const long start = StartPoint().ToLong().x;
        // The pointer holds the right edge, so the origin lies one width to its left. A pointer at
        // 100 and a width of 20 ask for 80; a high thumb at 90 caps that at 69.
        const long left = x - width;
        const long highest = std::min(OriginOf(mHighThumb.Get()).x - width - 1, GetLowLimit().x);
        return {left < start ? start : std::min(left, highest), thumbY};
    }
    return {0, thumbY};
}

// The inverse of PlaceThumb, so x is a thumb origin and not a raw pointer position. On a low
// travel of 10 to 189, 10 gives 0 and 189 gives 1.
double LRangeSlider::ValueAtPoint(double x, double) const
{
    const PointT<double> start = StartPoint();
    const PointT<double> end = EndPoint();
    // Signed, so that a page step aimed before a thumb's travel goes toward the pointer; a travel of
    // no length leaves the value where it is.
    if (IsCurrent(mLowThumb))
    {
        const double travel = GetLowLimit().x - start.x;
        return travel != 0 ? (x - start.x) / travel : GetNormalizedValue();
    }
    if (IsCurrent(mHighThumb))
    {
        const double travel = end.x - GetHighLimit().x;
        return travel != 0 ? 1 - (end.x - x) / travel : GetNormalizedValue();
    }
    return 0;
}

double LRangeSlider::GetNormalizedValue() const
{
    return IsCurrent(mLowThumb) || IsCurrent(mHighThumb) ? mThumb->GetValue() : 0;
}

// --- Values -----------------------------------------------------------------------------------

void LRangeSlider::SetThumbUnits(LControl* thumb, double units)
{
    // A value notification raised while SetValue runs finds the flag set and returns early;
    // otherwise OnRangeThumbValue would call ApplyValue again from within itself.
    mSettingThumb = true;
    thumb->SetValue(thumb->ValueToNormalized(units));
    mSettingThumb = false;
}

double LRangeSlider::ApplyValue(double v)
{
    const bool low = IsCurrent(mLowThumb);
    if (!low && !IsCurrent(mHighThumb))
        return 0;
    // Held separately because placing the other thumb below changes mThumb.
    const RCPtr<LControl> current = mThumb;
    const RCPtr<LControl> other = low ? mHighThumb : mLowThumb;
    const double units = std::round(current->NormalizedToValue(v));
    // The ends never meet: the other thumb moves one unit of the range on.
    const bool meets = low ? v >= other->GetValue() : other->GetValue() >= v;
    if (meets)
    {
        const double otherSpan = other->GetMaxValue() - other->GetMinValue();
        // For 0..127 this is 127 / 126, rounded to 1. A low end moved to 80 while the high end is
        // at 70 therefore sends the high end to 81.
        const double step = otherSpan > 0 ? std::round((GetMaxValue() - GetMinValue()) / otherSpan) : 1;
        double target = low ? units + step : units - step;
        // At the end of the range the pushed thumb takes its last unit and v snaps to match: a low
        // end of 126 puts the high end at 127 and v at 1.
        if (low && target >= other->GetMaxValue())
        {
            target = other->GetMaxValue();
            v = 1.0;
        }
        else if (!low && target <= other->GetMinValue())
        {
            target = other->GetMinValue();
            v = 0.0;
        }
        SetThumbUnits(other.Get(), target);
        PlaceThumbOf(other);
        mThumb = current;
    }
    SetThumbUnits(current.Get(), units);
    return LSlider::ApplyValue(v);
}

// --- Thumb notifications ----------------------------------------------------------------------

void LRangeSlider::MakeCurrent(const RCPtr<LNotificationDistributor>& source)
{
    // A source that is neither thumb leaves the current one unchanged.
    for (const RCPtr<LControl>& thumb : {mLowThumb, mHighThumb})
        if (thumb != nullptr && static_cast<LNotificationDistributor*>(thumb.Get()) == source.Get())
            mThumb = thumb;
}

HRESULT LRangeSlider::OnRangeThumbDrag(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>& notification)
{
    // Has to come before the base handler, since ProjectOntoTrack and ValueAtPoint answer for the
    // current thumb.
    MakeCurrent(source);
    return OnThumbDragChanged(source, notification);
}

HRESULT LRangeSlider::OnRangeThumbMove(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>& notification)
{
    MakeCurrent(source);
    return OnThumbMouseMove(source, notification);
}

HRESULT LRangeSlider::OnRangeThumbClick(const RCPtr<LNotificationDistributor>& source,
                                        const ConstRCPtr<LNotification>&)
{
    MakeCurrent(source);
    return 1;
}

HRESULT LRangeSlider::OnRangeThumbValue(const RCPtr<LNotificationDistributor>& source,
                                        const ConstRCPtr<LNotification>&)
{
    if (mSettingThumb)
        return 1;
    MakeCurrent(source);
    // An owner's SetValue on a thumb arrives here; passing the value through ApplyValue rounds it
    // to a whole unit and pushes the other end if they meet. Both thumbs are then placed, as
    // either may have changed.
    ApplyValue(mThumb->GetValue());
    PlaceThumbOf(mHighThumb);
    PlaceThumbOf(mLowThumb);
    return 1;
}

} // namespace NB
