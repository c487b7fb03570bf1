/*
 * Holds a value from 0 to 1 and shows it as the position of a thumb in a channel. Presses on the
 * arrows or the channel and offered keys change the value through SetValue, which clamps it and
 * places the thumb. Dragging works the other way round: OnThumbMove places the thumb and derives
 * the value from it, while SetValue only notes what others ask for. A held arrow or channel
 * repeats from OnIdle, timed by mTimeToNextRepeat and mLastTick. Initialize finds the parts and
 * the orientation, on which the measuring in OnSizeChanged and SizeThumb depends.
 */
#include "NBFramework/Controls/Scrollbar.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/ObjectBase/Exception.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// The range until an owner such as LScrollView sets its own.
constexpr double kDefaultRangeMaximum = 100.0;
// The channel pages at the press, after the first delay, then every period; the arrows likewise
// with their own times (the times of an auto-repeating button).
constexpr double kChannelFirstDelay = 0.4;
constexpr double kChannelPeriod = 0.2;
constexpr double kArrowFirstDelay = 0.3;
constexpr double kArrowPeriod = 0.1;
// One bit for each of the eight rows of kKeys; SetKeyMask refuses a mask above it.
constexpr uint32_t kAllKeys = 0xFF;

// What a key does to the value.
enum KeyMove
{
    // OnKeyOffered uses these values as indices into its table of new values, so the two must keep
    // the same order.
    kMinusStep,
    kPlusStep,
    kMinusPage,
    kPlusPage,
    kToStart,
    kToEnd
};

// Which bars a key applies to.
enum KeyOrientation
{
    kVerticalBars,
    kHorizontalBars,
    kEitherBar
};

// Ties a key to its bit in mKeyMask, the bars it works on and its effect.
struct KeyRow
{
    uint32_t code;
    uint32_t bit;
    KeyOrientation orientation;
    KeyMove move;
};

constexpr uint32_t Press(uint32_t virtualKey)
{
    // The code word of a key going down: the key-down flag with the virtual key shifted into its
    // own field.
    return KeyCode::KeyDownBit | (virtualKey << KeyCode::VirtualKeyShift);
}

// OnKeyOffered stops at the first row whose key matches. The arrow and page keys belong to one
// orientation, so a vertical and a horizontal bar side by side do not both react; Home and End
// serve either.
const KeyRow kKeys[] = {
    {Press(VK_UP), LScrollbar::kKeyUp, kVerticalBars, kMinusStep},
    {Press(VK_DOWN), LScrollbar::kKeyDown, kVerticalBars, kPlusStep},
    {Press(VK_LEFT), LScrollbar::kKeyLeft, kHorizontalBars, kMinusStep},
    {Press(VK_RIGHT), LScrollbar::kKeyRight, kHorizontalBars, kPlusStep},
    {Press(VK_PRIOR), LScrollbar::kKeyPageUp, kVerticalBars, kMinusPage},
    {Press(VK_NEXT), LScrollbar::kKeyPageDown, kVerticalBars, kPlusPage},
    {Press(VK_HOME), LScrollbar::kKeyHome, kEitherBar, kToStart},
    {Press(VK_END), LScrollbar::kKeyEnd, kEitherBar, kToEnd},
};

double Now()
{
    // Without an application the time stands at 0, so no time passes and a held part does not
    // repeat.
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

bool Rose(const LConditionsParam& conditions, uint32_t bit)
{
    // True only for the change from off to on; a notification in which the bit was already set,
    // with some other condition changing, does not count as a new press.
    return (conditions.mOldConditions & bit) == 0 && (conditions.mNewConditions & bit) != 0;
}

bool Fell(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mOldConditions & bit) != 0 && (conditions.mNewConditions & bit) == 0;
}

const LConditionsParam* ConditionsOf(const ConstRCPtr<LNotification>& notification)
{
    // Gives null for a parameter of another type, which the handlers answer by returning 1 without
    // acting.
    return dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
}

} // namespace

// --- Creation ----------------------------------------------------------------------------------

HRESULT LScrollbar::Initialize()
{
    if (FAILED(LControl::Initialize()))
        return E_FAIL;
    // Calls the base version, because the override would first map the present value through the
    // old range to preserve it.
    LControl::SetValueRange(0, kDefaultRangeMaximum, kLinearRange);
    HandlerMap& handlers = GetHandlerMap();
    const auto onPart = static_cast<HandlerMap::HandlerFunction>(&LScrollbar::OnPartConditions);
    auto listenToPart = [&](const RCPtr<LControl>& part)
    {
        const RCPtr<LNotificationDistributor> source(part.Get());
        NB_THROW_IF_FAILED(handlers.AddHandler(onPart, source, NID_LEFT_DRAG_CONDITION_CHANGE));
        NB_THROW_IF_FAILED(handlers.AddHandler(onPart, source, NID_HOVER_CONDITION_CHANGE));
    };
    mChannel = GetSubControl(L"channel");
    if (mChannel)
    {
        // The channel and the arrows share OnPartConditions, which tells them apart by the source.
        // A handler that cannot be added throws.
        listenToPart(mChannel);
        // The thumb is the channel's child and not the bar's, which is why its frame is measured
        // in the channel's client area.
        mThumb = mChannel->GetSubControl(L"thumb");
    }
    if (mThumb)
    {
        const RCPtr<LNotificationDistributor> thumb(mThumb.Get());
        // The thumb has handlers of its own for dragging and does not take part in the hold and
        // repeat of the other parts.
        NB_THROW_IF_FAILED(handlers.AddHandler(
            static_cast<HandlerMap::HandlerFunction>(&LScrollbar::OnThumbMove), thumb, NID_MOUSE_MOVE));
        NB_THROW_IF_FAILED(
            handlers.AddHandler(static_cast<HandlerMap::HandlerFunction>(&LScrollbar::OnThumbDragConditions),
                                thumb, NID_LEFT_DRAG_CONDITION_CHANGE));
    }
    mDec = GetSubControl(L"dec");
    mInc = GetSubControl(L"inc");
    for (const RCPtr<LControl>& arrow : {mDec, mInc})
        if (arrow)
            listenToPart(arrow);
    if (mDec && mInc)
    {
        const RectT<double> dec = mDec->GetFrame();
        const RectT<double> inc = mInc->GetFrame();
        // The axis on which the arrows lie farther apart is the bar's: dec at (0, 0) and inc at
        // (0, 183) make it vertical, and equal distances count as vertical too. Without both
        // arrows mVertical keeps the value it had. It must be settled before OnSizeChanged
        // measures along it.
        mVertical = !(std::fabs(inc.x - dec.x) > std::fabs(inc.y - dec.y));
    }
    OnSizeChanged();
    SetKeyMask(kAllKeys);
    return 0;
}

HRESULT LScrollbar::OnInitialized()
{
    // Neither the bar nor its parts take the focus; keys arrive as sibling keys through
    // OnKeyOffered.
    SetNotFocusable(true);
    for (const RCPtr<LControl>& part : {mDec, mInc, mChannel, mThumb})
        if (part)
            part->SetNotFocusable(true);
    // The thumb is never shorter than it is thick.
    if (mThumb)
        mMinimumThumbLength = mVertical ? mThumb->GetFrame().width : mThumb->GetFrame().height;
    // Measures again because the minimum length has just changed, and with it perhaps the thumb's
    // length and position.
    OnSizeChanged();
    return 0;
}

HRESULT LScrollbar::ReleaseInternalReferences()
{
    mChannel.Reset();
    mThumb.Reset();
    mDec.Reset();
    mInc.Reset();
    return LControl::ReleaseInternalReferences();
}

HRESULT LScrollbar::SetKeyMask(uint32_t mask)
{
    // Rejects bits that belong to no key and leaves the present mask in force.
    if (mask > kAllKeys)
        return E_INVALIDARG;
    if (mask != 0 && mKeyMask == 0)
    {
        const auto onKey = static_cast<HandlerMap::HandlerFunction>(&LScrollbar::OnKeyOffered);
        HandlerMap& handlers = GetHandlerMap();
        if (LControl* parent = GetParent())
            handlers.AddHandler(onKey, RCPtr<LNotificationDistributor>(parent), NID_SIBLING_KEY);
        handlers.AddSourcelessHandler(onKey, NID_SIBLING_KEY);
    }
    mKeyMask = mask;
    return 0;
}

// --- Value ---------------------------------------------------------------------------------------

double LScrollbar::SetValue(double t)
{
    // The pointer owns the value while it drags the thumb; the last value set meanwhile waits.
    if (mDragging)
    {
        // Kept as given, without clamping; the end of the drag ignores it if it lies outside 0 to
        // 1. The caller gets the value the drag has produced so far.
        mPendingValue = t;
        return GetValue();
    }
    // Steps and pages may overshoot: 0.9 plus a page of 0.25 asks for 1.15 and ends at 1. Placing
    // the thumb comes second because it reads the stored value.
    const double value = LControl::SetValue(std::clamp(t, 0.0, 1.0));
    PlaceThumb();
    return value;
}

HRESULT LScrollbar::SetValueRange(double minimum, double maximum, int32_t type)
{
    // Read while the old range still applies, then turned back into a fraction of the new one. In
    // a linear range of 0 to 800 a value of 0.25 stands for 200; after a change to 0 to 400 it
    // becomes 0.5. During a drag the result waits like any other value set.
    const double mapped = NormalizedToValue(GetValue());
    const HRESULT result = LControl::SetValueRange(minimum, maximum, type);
    SetValue(ValueToNormalized(mapped));
    return result;
}

// --- Thumb -------------------------------------------------------------------------------------

HRESULT LScrollbar::OnSizeChanged()
{
    if (!mThumb || !mChannel)
        return 0;
    // Positions in the channel count from the start of its client area, so mChannelStart is 0 and
    // mChannelEnd its length. mChannelOrigin keeps where that area begins, which OnThumbMove
    // subtracts from the pointer.
    const RectT<double> client = mChannel->GetLookRect(-1);
    mChannelOrigin = Along(mChannel->GetFrame()) + Along(client);
    mChannelStart = 0;
    mChannelEnd = LengthOf(client);
    SizeThumb();
    return 0;
}

void LScrollbar::SizeThumb()
{
    if (!mThumb)
        return;
    // In a channel of 200 a fraction of 0.2 gives a thumb of 40; a fraction of 0.05 would give 10
    // and is raised to a minimum of, say, 17.
    mThumbLength = std::round(std::max(mMinimumThumbLength, (mChannelEnd - mChannelStart) * mThumbFraction));
    const RCPtr<LLayoutDescriptor>& layout = mThumb->GetLayout();
    LLayoutDescriptor::SizeSpec size = layout->GetSize(Axis());
    size.kind = LLayoutDescriptor::kSizeSelf;
    size.absolute = mThumbLength;
    mThumb->SetAxisPlacement(Axis(), layout->GetPosition(Axis()), size);
    // A new length changes how far the thumb can travel, so the same value now belongs to another
    // position.
    PlaceThumb();
}

void LScrollbar::PlaceThumb()
{
    // During a drag the pointer decides the position, and placing the thumb from the value would
    // pull it away.
    if (!mThumb || mDragging)
        return;
    // The value covers the channel less the thumb: channel 200, thumb 40 and value 0.25 give 160 *
    // 0.25 = 40. Since the position is rounded, small value changes may leave the thumb where it
    // is.
    const double position =
        std::round((mChannelEnd - mChannelStart - mThumbLength) * GetValue() + mChannelStart);
    if (position != ThumbPosition())
        SetThumbPosition(position);
}

double LScrollbar::ThumbPosition() const { return Along(mThumb->GetFrame()); }

void LScrollbar::SetThumbPosition(double position)
{
    const RCPtr<LLayoutDescriptor>& layout = mThumb->GetLayout();
    // Only the absolute offset is replaced in the copied position, and the size SizeThumb gave is
    // passed on as it is.
    LLayoutDescriptor::PositionSpec place = layout->GetPosition(Axis());
    place.absolute = position;
    mThumb->SetAxisPlacement(Axis(), place, layout->GetSize(Axis()));
}

HRESULT LScrollbar::OnThumbDragConditions(const RCPtr<LNotificationDistributor>&,
                                          const ConstRCPtr<LNotification>& notification)
{
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (conditions == nullptr)
        return 1;
    if (Rose(*conditions, kLeftDrag))
    {
        // From now on SetValue notes values instead of applying them, until the button is
        // released.
        mDragging = true;
        // The press point is in the channel's client coordinates, as the thumb's frame is.
        const RectT<double> thumb = mThumb->GetFrame();
        // Where in the thumb the press fell: a press at 55 on a thumb at 40 gives 15. OnThumbMove
        // subtracts it so that the thumb does not jump to the pointer.
        mGrabOffset = {std::round(conditions->mPosition.x - thumb.x),
                       std::round(conditions->mPosition.y - thumb.y)};
        // Values run from 0 to 1, so -1 can mean that nothing is waiting.
        mPendingValue = -1.0;
    }
    else if (Fell(*conditions, kLeftDrag) && mDragging)
    {
        // Cleared before SetValue is called below, which would otherwise only note the value once
        // more.
        mDragging = false;
        const double pending = mPendingValue;
        mPendingValue = -1.0;
        if (mApplyPendingAtDragEnd && pending >= 0 && pending <= 1)
            SetValue(pending);
    }
    return 1;
}

HRESULT LScrollbar::OnThumbMove(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>& notification)
{
    const auto* move = dynamic_cast<const LPointParam*>(notification->GetParam().Get());
    if (!mDragging || move == nullptr)
        return 1;
    PointT<double> pointer{static_cast<double>(move->mPoint.x), static_cast<double>(move->mPoint.y)};
    // Takes the pointer from the thumb's coordinates to the bar's; the next lines go on to the
    // channel's. With the pointer at 120, the channel starting at 17, no inset and a grab offset
    // of 15, the thumb belongs at 88.
    MapPointFrom(mThumb.Get(), pointer);
    const double grab = Along(mGrabOffset);
    double position = Along(pointer) - std::round(mChannelOrigin) - Along(GetLookRect(-1)) - grab;
    const double last = mChannelEnd - mThumbLength;
    // The lower bound is applied last, so a thumb longer than its channel, which makes last
    // negative, stays at the channel's start.
    position = std::max(mChannelStart, std::min(position, last));
    if (position == ThumbPosition())
        return 1;
    SetThumbPosition(position);
    const double travel = last - mChannelStart;
    // Goes to the base directly, since the bar's own SetValue refuses values during a drag and the
    // thumb is already in place. Position 88 with a travel of 160 gives 0.55; without travel the
    // value is 0.
    LControl::SetValue(travel > 0 ? std::clamp((position - mChannelStart) / travel, 0.0, 1.0) : 0.0);
    return 1;
}

// --- Held channel and arrows -------------------------------------------------------------------

HRESULT LScrollbar::OnPartConditions(const RCPtr<LNotificationDistributor>& source,
                                     const ConstRCPtr<LNotification>& notification)
{
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (conditions == nullptr)
        return 1;
    auto from = [&source](const RCPtr<LControl>& part)
    { return part && source.Get() == static_cast<LNotificationDistributor*>(part.Get()); };
    const bool channel = from(mChannel);
    // The handler is attached only to the channel and the two arrows, so a source that is neither
    // the channel nor dec is inc.
    const Held arrow = from(mDec) ? kHeldDec : kHeldInc;
    const bool holdsThis = channel ? IsPaging() : mHeld == arrow;
    if (Rose(*conditions, kLeftDown))
    {
        // The channel's press point is in the bar's content coordinates.
        const Held held =
            channel ? ZoneAt(ChannelClientPoint({conditions->mPosition.x, conditions->mPosition.y})) : arrow;
        // A press in the channel that lands on the thumb gives no zone and starts no hold; the
        // thumb's own handlers deal with it.
        if (held != kHeldNothing)
            StartHolding(held);
    }
    else if (Fell(*conditions, kCapture) && holdsThis)
    {
        // Losing the capture ends the hold, but only when it comes from the part that is held.
        StopHolding();
    }
    else if (Rose(*conditions, kHoverOrHighlighted) && holdsThis)
    {
        // Time spent outside the held part does not count toward the next repeat.
        mLastTick = Now();
    }
    // Runs after the hold has been started or ended above, because the highlight shows that state.
    if (channel)
        UpdateChannelHighlight();
    return 1;
}

void LScrollbar::StartHolding(Held held)
{
    // Ends an earlier hold first, so that each StartIdleProcessing is paired with one
    // StopIdleProcessing.
    if (mHeld != kHeldNothing)
        StopHolding();
    mHeld = held;
    // The first move happens at the press itself. The clock is read afterwards, so time spent by
    // those who react to the change does not shorten the first delay.
    Repeat();
    mLastTick = Now();
    mTimeToNextRepeat = held == kHeldDec || held == kHeldInc ? kArrowFirstDelay : kChannelFirstDelay;
    StartIdleProcessing();
}

void LScrollbar::StopHolding()
{
    // Without a hold there is no idle processing of ours to stop.
    if (mHeld == kHeldNothing)
        return;
    mHeld = kHeldNothing;
    StopIdleProcessing();
}

void LScrollbar::Repeat()
{
    // Indexed by Held: a page for the channel, a step for the arrows, toward 0 before and dec.
    const double change[] = {0, -mPage, mPage, -mStep, mStep};
    // The sum is not clamped here because SetValue does it; at either end a repeat changes
    // nothing.
    if (mHeld != kHeldNothing)
        SetValue(GetValue() + change[mHeld]);
}

bool LScrollbar::HeldPartRepeats() const
{
    if (mHeld == kHeldDec || mHeld == kHeldInc)
    {
        const RCPtr<LControl>& arrow = mHeld == kHeldDec ? mDec : mInc;
        // An arrow repeats only while the pointer is over it and it is enabled. The hold itself
        // goes on, so returning to the arrow resumes the repeats.
        return (arrow->GetConditions() & kHoverOrHighlighted) != 0 && arrow->IsEnabled(true);
    }
    // The zone is looked up afresh each time: once paging has brought the thumb under the pointer,
    // it no longer matches mHeld and paging pauses instead of running past.
    return IsPaging() && (mChannel->GetConditions() & kCapture) != 0 && ZoneAt(PointerInChannel()) == mHeld;
}

HRESULT LScrollbar::OnIdle()
{
    if (!HeldPartRepeats())
        return 0;
    const double now = Now();
    // Counts down by the time since the last tick. An arrow waits 0.3 s after the press and 0.1 s
    // after each repeat. The remainder is set anew and not carried over, so an idle call that
    // comes 0.5 s late makes one step and not five.
    mTimeToNextRepeat -= now - mLastTick;
    mLastTick = now;
    if (mTimeToNextRepeat > 0)
        return 0;
    const bool arrow = mHeld == kHeldDec || mHeld == kHeldInc;
    mTimeToNextRepeat = arrow ? kArrowPeriod : kChannelPeriod;
    Repeat();
    // The thumb has moved, so the highlighted stretch beside it has a new edge, or is gone if the
    // thumb reached the pointer.
    UpdateChannelHighlight();
    return 0;
}

LScrollbar::Held LScrollbar::ZoneAt(const PointT<double>& channelPoint) const
{
    if (!mThumb)
        return kHeldNothing;
    // In a channel from 0 to 200 with a thumb of 40 at position 40, a point at 30 lies before, 60
    // on the thumb and 90 after. The edges 40 and 80 count as channel; points outside the channel
    // give nothing.
    const double at = Along(channelPoint);
    const double thumb = ThumbPosition();
    if (at >= mChannelStart && at <= thumb)
        return kHeldBeforeThumb;
    if (at >= thumb + mThumbLength && at <= mChannelEnd)
        return kHeldAfterThumb;
    return kHeldNothing;
}

PointT<double> LScrollbar::ChannelClientPoint(const PointT<double>& point) const
{
    // Removes the channel's place in the bar and then its client inset, which gives the
    // coordinates ZoneAt and the thumb's frame use.
    const RectT<double> frame = mChannel->GetFrame();
    const RectT<double> client = mChannel->GetLookRect(-1);
    return {point.x - frame.x - client.x, point.y - frame.y - client.y};
}

PointT<double> LScrollbar::PointerInChannel() const
{
    IRootWindow* window = GetRootWindow();
    if (window == nullptr)
        return {-1, -1};
    // Without a window the point (-1, -1) above lies before the channel's start at 0, so ZoneAt
    // finds no zone and nothing repeats.
    const PointT<long> cursor = window->GetCursorPosition();
    PointT<double> point{static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
    // Into the bar's coordinates, then its content's, then the channel's client's.
    MapPointFrom(const_cast<LScrollbar*>(this)->GetTopLevelControl().Get(), point);
    const RectT<double> content = GetLookRect(-1);
    return ChannelClientPoint({point.x - content.x, point.y - content.y});
}

void LScrollbar::UpdateChannelHighlight()
{
    constexpr int kNormalLook = 0;
    constexpr int kPressedLook = 1;
    // A skin that gives the channel no second look has nothing to highlight with.
    if (!mChannel || mChannel->GetLookCount() <= kPressedLook)
        return;
    // The same conditions under which the channel repeats, so the highlight disappears whenever
    // paging pauses or ends.
    if (!IsPaging() || (mChannel->GetConditions() & kCapture) == 0 || ZoneAt(PointerInChannel()) != mHeld)
    {
        mChannel->ClearLookRegions();
        mChannel->SelectLook(kNormalLook);
        return;
    }
    // The pressed look covers the paged part, from the channel's edge to the thumb, across the
    // whole channel; the normal look the rest.
    const RectT<double> client = mChannel->GetLookRect(-1);
    const RectT<double> frame = mChannel->GetFrame();
    const double thumb = ThumbPosition();
    const double from = mHeld == kHeldBeforeThumb ? mChannelStart : thumb + mThumbLength;
    const double to = mHeld == kHeldBeforeThumb ? thumb : mChannelEnd;
    // Zone positions count from the client area, the region from the channel's edge, so the inset
    // is added: with an inset of 2, a stretch from 80 to 200 becomes 82 to 202.
    const LONG start = static_cast<LONG>(std::round(Along(client) + from));
    const LONG end = static_cast<LONG>(std::round(Along(client) + to));
    const LONG across = static_cast<LONG>(std::round(mVertical ? frame.width : frame.height));
    RectRegion region;
    region.AddRect(mVertical ? RECT{0, start, across, end} : RECT{start, 0, end, across});
    // Both looks are drawn together at full opacity, and their regions decide which one shows
    // where.
    mChannel->SetLookOpacity(kPressedLook, 1.0f, false);
    mChannel->SetLookOpacity(kNormalLook, 1.0f, false);
    mChannel->SetLookRegion(kPressedLook, region);
    mChannel->CopyLookRegion(kNormalLook, kPressedLook);
}

// --- Keys --------------------------------------------------------------------------------------

HRESULT LScrollbar::OnKeyOffered(const RCPtr<LNotificationDistributor>&,
                                 const ConstRCPtr<LNotification>& notification)
{
    const auto* key = dynamic_cast<const LSiblingKeyParam*>(notification->GetParam().Get());
    // A bar its view collapsed would take Home or End from the bar the user sees.
    if (key == nullptr || !IsEffectivelyVisible(true))
        return 1;
    for (const KeyRow& row : kKeys)
    {
        // A key whose bit is off in the mask is passed over as if it were not in the table.
        if ((mKeyMask & row.bit) == 0 || !KeyCode::MatchesCodeWord(key->mKey.mCode, row.code))
            continue;
        // Returns without touching mUnhandled, so a Left key offered to a vertical bar stays
        // available to a horizontal one.
        if ((row.orientation == kVerticalBars && !mVertical) ||
            (row.orientation == kHorizontalBars && mVertical))
            return 1;
        // Indexed by KeyMove. Values beyond the ends are clamped in SetValue: Page Down at 0.9
        // with a page of 0.25 goes to 1.
        const double moves[] = {
            GetValue() - mStep, GetValue() + mStep, GetValue() - mPage, GetValue() + mPage, 0.0, 1.0};
        SetValue(moves[row.move]);
        // Marks the key as used, even when the bar was already at its end and the value stayed the
        // same.
        key->mUnhandled = 0;
        return 1;
    }
    return 1;
}

} // namespace NB
