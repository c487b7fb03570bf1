/*
 * Turns the position of a thumb on a straight track between two marker children into a normalized
 * value, and back. Outside a drag the value leads: ApplyValue stores it and PlaceThumb moves the
 * thumb to match. During a thumb drag the thumb leads: its new origin is projected onto the track
 * and the value is read from it, while values set through SetValue wait for the release. Holding
 * the track pages toward the pointer on idle calls, and wheel and arrow keys step by one range
 * unit.
 */
#include "NBFramework/Controls/Slider.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/ControlBase/Look.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// Lies outside 0..1, so the range test at the end of a drag skips it.
constexpr double kNoPendingValue = -1.0;
// Tested as a group: when focus passes between the slider and a child, one bit replacing the other
// is neither a gain nor a loss.
constexpr uint32_t kFocusInside = LControl::kHasFocus | LControl::kContainsFocus;

// The arrow keys pressed without modifiers, and the units each one moves the value.
struct ArrowKey
{
    uint32_t virtualKey;
    int units;
};
// Units are in the value range, not normalized; StepUnits converts them.
constexpr ArrowKey kArrowKeys[] = {{VK_UP, 1}, {VK_RIGHT, 1}, {VK_LEFT, -1}, {VK_DOWN, -1}};

uint32_t VirtualKeyOf(uint32_t code) { return (code & KeyCode::VirtualKeyMask) >> KeyCode::VirtualKeyShift; }

const ArrowKey* FindArrowKey(uint32_t code)
{
    for (const ArrowKey& arrow : kArrowKeys)
        if (VirtualKeyOf(code) == arrow.virtualKey)
            return &arrow;
    return nullptr;
}

// Without an application the time stays 0, so the paging countdown does not advance.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

// True when none of the bits was set before and at least one is now. With two bits, going from one
// of them to the other gives false.
bool Rose(uint32_t oldMask, uint32_t newMask, uint32_t bits)
{
    return (oldMask & bits) == 0 && (newMask & bits) != 0;
}

bool Fell(uint32_t oldMask, uint32_t newMask, uint32_t bits) { return Rose(newMask, oldMask, bits); }

long Round(double value) { return std::lround(value); }

} // namespace

// --- Value ------------------------------------------------------------------------------------

double LSlider::SetValue(double t)
{
    // While the user drags, only the last value set is kept, and the caller gets back the value
    // still in force.
    if (!mDragging)
        return ApplyValue(t);
    mPendingValue = t;
    return GetNormalizedValue();
}

// Skips the drag check of SetValue, so the drag itself can change the value. The thumb is placed
// after the value is stored because PlaceThumb reads it back; during a drag PlaceThumb does
// nothing and the thumb stays with the pointer.
double LSlider::ApplyValue(double t)
{
    LControl::SetValue(t);
    PlaceThumb();
    return GetNormalizedValue();
}

// The thumb must already be at its new origin, since the value comes from its frame.
void LSlider::UpdateValueFromThumb()
{
    if (mThumb == nullptr)
        return;
    const PointT<long> origin = OriginOf(mThumb.Get());
    ApplyValue(ValueAtPoint(origin.x, origin.y));
}

void LSlider::PlaceThumb()
{
    if (mDragging || !HasTrack())
        return;
    const double v = GetNormalizedValue();
    const PointT<long> start = StartPoint().ToLong();
    const PointT<long> end = EndPoint().ToLong();
    // Each axis is interpolated separately, so the end may lie left of or above the start. With
    // start y 200, end y 0 and value 0.25, y is 200 + 0.25 * -200 = 150.
    MoveThumb(mThumb.Get(), {start.x + Round(v * (end.x - start.x)), start.y + Round(v * (end.y - start.y))});
}

// Takes a pointer position in content coordinates and returns the thumb origin nearest to it on
// the track, after removing the grab offset. Vertical and horizontal tracks are handled apart
// because the slope, or its inverse, would divide by zero; there the thumb keeps its other
// coordinate.
PointT<long> LSlider::ProjectOntoTrack(long x, long y) const
{
    if (!HasTrack())
        return {};
    const PointT<double> s = StartPoint();
    const PointT<double> e = EndPoint();
    const PointT<double> q{static_cast<double>(x - mGrabOffset.x), static_cast<double>(y - mGrabOffset.y)};
    const PointT<double> thumb{mThumb->GetFrame().x, mThumb->GetFrame().y};
    PointT<long> result;
    if (s.x == e.x)
        result = {static_cast<long>(thumb.x), Round(q.y)};
    else if (s.y == e.y)
        result = {Round(q.x), static_cast<long>(thumb.y)};
    else
    {
        // The foot of the perpendicular from the pointer onto the slanted track.
        const float k = static_cast<float>((e.y - s.y) / (e.x - s.x));
        const float c = static_cast<float>(s.y - s.x * k);
        // Intersects y = kx + c with the perpendicular through q. For a track from (0,0) to
        // (100,100) and q at (60,40), k is 1 and c is 0, so footX is (40 + 60) / 2 = 50 and the
        // thumb goes to (50,50).
        const float footX =
            (static_cast<float>(q.y) - static_cast<float>(q.x) * (-1 / k) - c) / (k - (-1 / k));
        result.x = Round(footX);
        result.y = Round(result.x * k + c);
    }
    const PointT<long> sr = s.ToLong();
    const PointT<long> er = e.ToLong();
    // The markers can be in either order on an axis, so the bounds are sorted first; std::clamp
    // needs low <= high.
    result.x = std::clamp(result.x, std::min(sr.x, er.x), std::max(sr.x, er.x));
    result.y = std::clamp(result.y, std::min(sr.y, er.y), std::max(sr.y, er.y));
    return result;
}

// The dot product with the track direction, divided by the squared length, gives the fraction
// along the track. From (0,0) to (200,0), x = 50 gives 50 * 200 / 40000 = 0.25. The result is not
// clamped; callers keep it in range.
double LSlider::ValueAtPoint(double x, double y) const
{
    const PointT<double> s = StartPoint();
    const PointT<double> e = EndPoint();
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double squaredLength = dx * dx + dy * dy;
    // A track of one point has no direction: the value stays where it is.
    if (squaredLength == 0)
        return GetNormalizedValue();
    // Signed along the track, so that a point before the start marker reads below 0 and a page
    // step aimed there goes toward it.
    return ((x - s.x) * dx + (y - s.y) * dy) / squaredLength;
}

// --- Creation ---------------------------------------------------------------------------------

HRESULT LSlider::Initialize()
{
    if (FAILED(LPanel::Initialize()))
        return E_FAIL;
    mEndMarker = GetSubControl(L"thumbEnd");
    mStartMarker = GetSubControl(L"thumbStart");
    if (mStartMarker != nullptr)
    {
        mThumb = CreateThumb(mStartMarker, L"thumb");
        SubscribeThumb(mThumb.Get());
    }
    // If no thumb was created above, this looks for a child already named "thumb".
    OnSizeChanged();
    // With this default range, one wheel or arrow step is 1/127 of the track.
    SetValueRange(0, 127, kLinearRange);
    SetDragThreshold(0);
    return S_OK;
}

// Builds the thumb from the start marker's descriptor and a copy of its layout, so editing the
// placement leaves the marker alone. Returns null without a factory or a layout, or when the
// created control is not an LButton; callers must accept that.
RCPtr<LButton> LSlider::CreateThumb(const RCPtr<LControl>& marker, const String& name)
{
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (factory == nullptr || marker->GetLayout() == nullptr)
        return nullptr;
    // Placed by its absolute position alone: the slider moves it by that.
    const RCPtr<LLayoutDescriptor> layout = marker->GetLayout()->Clone();
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::PositionSpec position;
        LLayoutDescriptor::SizeSpec size;
        layout->GetAxisPlacement(axis, position, size);
        // With docking, anchor and relative part cleared, the absolute coordinate written by
        // MoveThumb is the origin that OriginOf later reads from the frame.
        position.docked = false;
        position.anchor = 0;
        position.relative = 0;
        layout->SetAxisPlacement(axis, position, size);
    }
    layout->SetTabStop(0);
    RCPtr<LControl> created;
    factory->CreateControl(created, factory->CloneControlDescriptor(marker->GetDescriptor(), layout, name),
                           this);
    const RCPtr<LButton> thumb = RCPtr<LButton>::CastFrom(created);
    if (thumb == nullptr)
        return nullptr;
    thumb->SetVisible(true);
    thumb->SetKeepPressedLook(true);
    return thumb;
}

// Listens to the thumb's own moves and drag changes; a handler that cannot be added throws.
void LSlider::SubscribeThumb(LControl* thumb)
{
    if (thumb == nullptr)
        return;
    const RCPtr<LNotificationDistributor> source(thumb);
    NB_THROW_IF_FAILED(GetHandlerMap().AddHandler(
        static_cast<HandlerMap::HandlerFunction>(&LSlider::OnThumbMouseMove), source, NID_MOUSE_MOVE));
    NB_THROW_IF_FAILED(
        GetHandlerMap().AddHandler(static_cast<HandlerMap::HandlerFunction>(&LSlider::OnThumbDragChanged),
                                   source, NID_LEFT_DRAG_CONDITION_CHANGE));
}

// The markers are hidden but still needed: their frames define the ends of the track.
HRESULT LSlider::OnInitialized()
{
    for (const RCPtr<LControl>& marker : {mEndMarker, mStartMarker})
        if (marker != nullptr)
            marker->SetVisible(false);
    return OnSizeChanged();
}

// The point inside the thumb that paging brings to the pointer. A marker 20 wide gives x = 10 with
// anchor 0, and x = 5 with anchor 0.25.
PointT<long> LSlider::GetPageHotSpot() const
{
    if (mStartMarker == nullptr)
        return {};
    // Read when used: the marker's size is known only once the slider is laid out.
    const RectT<double> frame = mStartMarker->GetFrame();
    const double extent[2] = {frame.width, frame.height};
    long hotSpot[2] = {};
    for (int axis = 0; axis < 2; ++axis)
    {
        // The skin's markers hang their thumbs from an anchor: the step aims that point.
        const float anchor = mStartMarker->GetLayout()->GetPosition(axis).anchor;
        hotSpot[axis] = Round(extent[axis] * (anchor != 0 ? anchor : 0.5));
    }
    return {hotSpot[0], hotSpot[1]};
}

// Also called during creation. A new size can move the markers, so the thumb is placed again from
// the unchanged value.
HRESULT LSlider::OnSizeChanged()
{
    LPanel::OnSizeChanged();
    if (mThumb == nullptr)
        mThumb = GetSubControl(L"thumb");
    if (mThumb != nullptr)
        PlaceThumb();
    return 0;
}

// --- Geometry ---------------------------------------------------------------------------------

void LSlider::MoveThumb(LControl* thumb, const PointT<long>& origin)
{
    // A thumb already at the origin is left alone, which avoids needless layout changes.
    if (thumb == nullptr || OriginOf(thumb) == origin)
        return;
    const long coordinate[2] = {origin.x, origin.y};
    for (int axis = 0; axis < 2; ++axis)
    {
        LLayoutDescriptor::PositionSpec position;
        LLayoutDescriptor::SizeSpec size;
        thumb->GetLayout()->GetAxisPlacement(axis, position, size);
        // Only the absolute part changes; the size and the rest of the placement are written back
        // as read.
        position.absolute = coordinate[axis];
        thumb->SetAxisPlacement(axis, position, size);
    }
}

PointT<long> LSlider::OriginOf(const LControl* control)
{
    const RectT<double> frame = control->GetFrame();
    return PointT<double>{frame.x, frame.y}.ToLong();
}

// The thumb's origin at value 0. A missing marker gives (0,0); with both missing the track has no
// length and ValueAtPoint keeps the current value.
PointT<double> LSlider::StartPoint() const
{
    return mStartMarker != nullptr ? PointT<double>{mStartMarker->GetFrame().x, mStartMarker->GetFrame().y}
                                   : PointT<double>{};
}

PointT<double> LSlider::EndPoint() const
{
    return mEndMarker != nullptr ? PointT<double>{mEndMarker->GetFrame().x, mEndMarker->GetFrame().y}
                                 : PointT<double>{};
}

// Converts a point local to the slider into the coordinates of the marker and thumb frames. With
// local x 30, client x 4 and scroll 10, the result is 36.
PointT<double> LSlider::ToContent(const PointT<double>& local) const
{
    const LLook* look = GetLook(-1);
    const RectT<long> client = look != nullptr ? look->GetClientRect() : RectT<long>{};
    const PointT<double> scroll = GetScrollOffset();
    return {local.x - client.x + scroll.x, local.y - client.y + scroll.y};
}

// --- Thumb drag -------------------------------------------------------------------------------

HRESULT LSlider::OnThumbDragChanged(const RCPtr<LNotificationDistributor>&,
                                    const ConstRCPtr<LNotification>& notification)
{
    const auto change = ConstRCPtr<LConditionsParam>::CastFrom(notification->GetParam());
    if (change == nullptr || mThumb == nullptr)
        return 1;
    if (Rose(change->mOldConditions, change->mNewConditions, kLeftDrag))
    {
        // Set before the capture notification, so a value that a listener sets in response is
        // already held back.
        mDragging = true;
        // The press point is in the slider's content coordinates, as the thumb's origin.
        mGrabOffset = PointT<double>{change->mPosition.x - mThumb->GetFrame().x,
                                     change->mPosition.y - mThumb->GetFrame().y}
                          .ToLong();
        mPendingValue = kNoPendingValue;
        Send(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(true));
    }
    else if (Fell(change->mOldConditions, change->mNewConditions, kLeftDrag) && mDragging)
    {
        // Cleared before the pending value is applied, because PlaceThumb ignores calls during a
        // drag.
        mDragging = false;
        // A value set during the drag replaces the dragged one. It is applied before the capture
        // ends, so listeners see the change inside the capture.
        if (mPendingValue >= 0 && mPendingValue <= 1)
            ApplyValue(mPendingValue);
        mPendingValue = kNoPendingValue;
        Send(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(false));
    }
    return 1;
}

HRESULT LSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification)
{
    const auto move = ConstRCPtr<LPointWithModifiersParam>::CastFrom(notification->GetParam());
    if (!mDragging || move == nullptr || mThumb == nullptr || source.Get() != mThumb.Get())
        return 1;
    // The move is relative to the thumb, which itself moves, so its current origin is added to get
    // content coordinates.
    const RectT<double> frame = mThumb->GetFrame();
    const PointT<long> target =
        ProjectOntoTrack(Round(move->mPoint.x + frame.x), Round(move->mPoint.y + frame.y));
    // Pointer movement that leaves the thumb on the same pixel, such as across a horizontal track,
    // does not touch the value.
    if (target == OriginOf(mThumb.Get()))
        return 1;
    MoveThumb(mThumb.Get(), target);
    UpdateValueFromThumb();
    return 1;
}

// --- Paging -----------------------------------------------------------------------------------

void LSlider::PageToward(const PointT<double>& point)
{
    if (mThumb == nullptr)
        return;
    const PointT<long> hotSpot = GetPageHotSpot();
    // Shifts the target so that the thumb's hot spot, not its corner, lands on the point.
    const PointT<double> aim{point.x - hotSpot.x, point.y - hotSpot.y};
    const double target = ValueAtPoint(aim.x, aim.y);
    const PointT<long> thumb = OriginOf(mThumb.Get());
    const double current = GetNormalizedValue();
    // A target within one step is reached exactly.
    const double next = target < ValueAtPoint(thumb.x, thumb.y) ? std::max(current - mPageStep, target)
                                                                : std::min(current + mPageStep, target);
    // With value 0.5 and a page step of 0.2, a target of 0.9 gives 0.7 and a target of 0.6 gives
    // 0.6. A point beyond an end yields a target outside 0..1, hence the clamp.
    ApplyValue(std::clamp(next, 0.0, 1.0));
}

// A click makes its page step here, at the release; StartPaging only sets the countdown and moves
// nothing.
HRESULT LSlider::OnLeftClickHook(const RCPtr<LMouseButtonParam>& release)
{
    if (release != nullptr)
        PageToward(
            ToContent({static_cast<double>(release->mPoint.x), static_cast<double>(release->mPoint.y)}));
    return 0;
}

void LSlider::StartPaging()
{
    // The flag keeps StartIdleProcessing and StopIdleProcessing paired, however often start or
    // stop is called.
    if (mPaging || !IsEnabled(true))
        return;
    mPaging = true;
    StartIdleProcessing();
    mLastPagingTime = Now();
    mTimeToNextPage = mFirstPageDelay;
}

void LSlider::StopPaging()
{
    if (!mPaging)
        return;
    mPaging = false;
    StopIdleProcessing();
}

HRESULT LSlider::OnIdle()
{
    // Paging pauses while the pointer is off the slider. The last time is not updated then, so the
    // time away counts toward the next page.
    if (!mPaging || (GetConditions() & kHoverOrHighlighted) == 0 || !IsEnabled(true))
        return 0;
    const double now = Now();
    mTimeToNextPage -= now - mLastPagingTime;
    mLastPagingTime = now;
    if (mTimeToNextPage > 0)
        return 0;
    // Restarts with a full period, so a late idle call makes one page step and not a burst.
    mTimeToNextPage = mPagePeriod;
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return 0;
    // The pointer is read anew for each repeat, so paging follows it without mouse moves and
    // settles once the thumb reaches it.
    const PointT<long> cursor = window->GetCursorPosition();
    const PointT<double> origin = GetRectInRoot();
    PageToward(ToContent({cursor.x - origin.x, cursor.y - origin.y}));
    return 0;
}

// --- Conditions -------------------------------------------------------------------------------

HRESULT LSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const uint32_t oldMask = conditions->mOldConditions;
    const uint32_t newMask = conditions->mNewConditions;
    // This is the slider's own drag bit, from a press on the track; the thumb's is handled in
    // OnThumbDragChanged.
    if (Rose(oldMask, newMask, kLeftDrag))
        StartPaging();
    else if (Fell(oldMask, newMask, kLeftDrag))
        StopPaging();
    else
        UpdateTrackLook(oldMask, newMask);
    return 0;
}

void LSlider::UpdateTrackLook(uint32_t oldMask, uint32_t newMask)
{
    const bool enabled = (newMask & kEnabled) != 0;
    if (Fell(oldMask, newMask, kFocusInside))
    {
        // The key may be released after focus has gone elsewhere, so the key-up notification is
        // sent now to match the key-down.
        if (mArrowKeyHeld)
        {
            mArrowKeyHeld = false;
            Send(NID_VALUE_CHANGE_KEY_UP);
        }
        // Focus can be lost because the slider was disabled, so the look depends on the new
        // enabled state.
        SelectLook(enabled ? kTrackNormal : kTrackDisabled);
    }
    else if (Rose(oldMask, newMask, kFocusInside))
        SelectLook(kTrackFocused);
    else if (((oldMask ^ newMask) & kEnabled) != 0)
        SelectLook(!enabled ? kTrackDisabled : (newMask & kFocusInside) != 0 ? kTrackFocused : kTrackNormal);
}

// --- Wheel and keys ---------------------------------------------------------------------------

void LSlider::StepUnits(int units)
{
    // In the default range, value 0.5 is 63.5 units; one step up gives 64.5, about 0.508. SetValue
    // is used so that a step during a thumb drag waits for its end.
    SetValue(ValueToNormalized(NormalizedToValue(GetNormalizedValue()) + units));
}

HRESULT LSlider::OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    if (wheel != nullptr)
        StepUnits(wheel->mDirection == kWheelForward ? 1 : -1);
    return 0;
}

HRESULT LSlider::OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    if (wheel != nullptr)
        StepUnits(wheel->mDirection == kWheelRight ? 1 : -1);
    return 0;
}

// Returns 0 when the key was taken and 1 when it should go on to others. The key must not be null;
// both callers check.
HRESULT LSlider::HandleArrowKey(const RCPtr<LKeyParam>& key)
{
    const uint32_t code = key->mKey.mCode;
    const ArrowKey* arrow = FindArrowKey(code);
    if (arrow == nullptr || (code & KeyCode::NoKeyBit) != 0)
        return 1;
    // Releases are handled before the modifier test, so a key pressed alone still ends its hold if
    // a modifier is down by then.
    if ((code & KeyCode::KeyDownBit) == 0)
    {
        mArrowKeyHeld = false;
        Send(NID_VALUE_CHANGE_KEY_UP, key);
        return 0;
    }
    // With a modifier the arrow is someone else's shortcut.
    if (code != (KeyCode::KeyDownBit | (arrow->virtualKey << KeyCode::VirtualKeyShift)))
        return 1;
    // Repeated key-downs of a held arrow each move the value, but the key-down notification is
    // sent once, before the first step.
    if (!mArrowKeyHeld)
    {
        mArrowKeyHeld = true;
        Send(NID_VALUE_CHANGE_KEY_DOWN, key);
    }
    StepUnits(arrow->units);
    return 0;
}

HRESULT LSlider::OnKeyDown(const RCPtr<LKeyParam>& key) { return key != nullptr ? HandleArrowKey(key) : 1; }

// Arrow keys bubbling up to the slider act as if pressed on it; the rest go on through LPanel.
HRESULT LSlider::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (key != nullptr && HandleArrowKey(key) == 0)
        return 0;
    return LPanel::BubbleKey(key);
}

} // namespace NB
