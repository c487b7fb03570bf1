#pragma once
// NB::LScrollbar: a value (the normalized value of LControl, over the range 0..100 unless an owner
// sets another) shown as a thumb on a channel. The value changes when the user drags the thumb,
// holds the channel on either side of it (a page at the press, again after 0.4 s, then every 0.2 s),
// holds the "dec" or "inc" arrow (a step at the press, again after 0.3 s, then every 0.1 s), or
// presses an arrow, page, Home or End key while the bar's parent handles keys (a bar of no size, as
// a view collapses the bar it does not need, takes no keys). Every change goes
// through SetValue and so raises "NID_VALUE_CHANGE".
//
// Children found by name, all optional: "channel" (the track; its look client area holds the thumb's
// positions; look 1, when there is one, highlights the part being paged), "thumb" (a child of the
// channel), "dec" and "inc". The bar is vertical unless "inc" lies further from "dec" across than
// down. The held arrows and channel repeat on the bar's own idle calls, timed by the application
// clock (LFrameworkApp::GetElapsedSeconds); the arrows need nothing of their class but a press.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

class LScrollbar : public LControl
{
public:
    // Keys the bar takes (SetKeyMask); each matches one key press without modifiers.
    enum KeyBit : uint32_t
    {
        kKeyUp = 0x01,       // vertical: value - step
        kKeyDown = 0x02,     // vertical: value + step
        kKeyLeft = 0x04,     // horizontal: value - step
        kKeyRight = 0x08,    // horizontal: value + step
        kKeyPageUp = 0x10,   // vertical: value - page
        kKeyPageDown = 0x20, // vertical: value + page
        kKeyHome = 0x40,     // 0
        kKeyEnd = 0x80,      // 1
    };

    LScrollbar(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Settings (owners such as the scroll view write them, then call SizeThumb) ---
    // Change per arrow repeat or arrow key, as a normalized amount.
    void SetStep(double step) { mStep = step; }
    double GetStep() const { return mStep; }
    // Change per channel repeat or page key.
    void SetPage(double page) { mPage = page; }
    double GetPage() const { return mPage; }
    // The thumb's length as a part of the channel's.
    void SetThumbFraction(double fraction) { mThumbFraction = fraction; }
    double GetThumbFraction() const { return mThumbFraction; }
    // Recomputes the thumb's length from the channel and the fraction, then places it.
    void SizeThumb();
    // E_INVALIDARG for a mask beyond 8 bits, else 0. The first non-zero mask makes the bar listen to
    // the "NID_SIBLING_KEY" of its parent and of itself.
    HRESULT SetKeyMask(uint32_t mask);
    bool IsVertical() const { return mVertical; }
    bool IsDragging() const { return mDragging; }
    // Whether a value set during a thumb drag is applied when the drag ends (true by default).
    void SetApplyPendingAtDragEnd(bool apply) { mApplyPendingAtDragEnd = apply; }

    // --- Value ---
    // During a thumb drag the value is kept for the drag's end and the current one returned;
    // otherwise as LControl, and the thumb follows.
    double SetValue(double t) override;
    // The value in range units survives the change of range, even when the range is refused
    // (E_INVALIDARG, the old range kept); the thumb follows.
    HRESULT SetValueRange(double minimum, double maximum, int32_t type) override;

    // --- Creation ---
    // Finds the children and listens to them; the base's failure as E_FAIL.
    HRESULT Initialize() override;
    // Makes the bar and its parts not focusable and keeps the thumb at least as long as it is thick.
    HRESULT OnInitialized() override;
    // Lets go of the parts, then as LControl.
    HRESULT ReleaseInternalReferences() override;

protected:
    HRESULT OnSizeChanged() override;
    // The held channel or arrow repeats.
    HRESULT OnIdle() override;

private:
    // What a press holds down and repeats.
    enum Held
    {
        kHeldNothing = 0,
        kHeldBeforeThumb = 1, // the channel between its start and the thumb
        kHeldAfterThumb = 2,  // the channel between the thumb and its end
        kHeldDec,
        kHeldInc,
    };

    // Axis coordinate of a point or a rectangle's start and length on the bar's axis.
    double Along(const PointT<double>& point) const { return mVertical ? point.y : point.x; }
    double Along(const RectT<double>& rect) const { return mVertical ? rect.y : rect.x; }
    double LengthOf(const RectT<double>& rect) const { return mVertical ? rect.height : rect.width; }
    int Axis() const { return mVertical ? 1 : 0; }

    // Moves the thumb to the value, unless it is being dragged.
    void PlaceThumb();
    void SetThumbPosition(double position);
    double ThumbPosition() const;
    // The channel part under a point in the channel's coordinates: kHeldBeforeThumb,
    // kHeldAfterThumb or kHeldNothing (the thumb).
    Held ZoneAt(const PointT<double>& channelPoint) const;
    // A point of the bar's content, and the pointer, in the channel's client coordinates.
    PointT<double> ChannelClientPoint(const PointT<double>& point) const;
    PointT<double> PointerInChannel() const;
    bool IsPaging() const { return mHeld == kHeldBeforeThumb || mHeld == kHeldAfterThumb; }
    // One step of what is held: a page or a step toward 0 or 1.
    void Repeat();
    // Starts the repeats of what the press holds: one at once, then after the first delay.
    void StartHolding(Held held);
    void StopHolding();
    // Whether the held part still repeats now (pressed, and the pointer over it).
    bool HeldPartRepeats() const;
    void UpdateChannelHighlight();

    // Presses, releases and hover of the channel and the arrows.
    HRESULT OnPartConditions(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);
    HRESULT OnThumbDragConditions(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);
    HRESULT OnThumbMove(const RCPtr<LNotificationDistributor>& source,
                        const ConstRCPtr<LNotification>& notification);
    HRESULT OnKeyOffered(const RCPtr<LNotificationDistributor>& source,
                         const ConstRCPtr<LNotification>& notification);

    bool mVertical = true;
    RCPtr<LControl> mChannel;
    RCPtr<LControl> mThumb;
    RCPtr<LControl> mDec;
    RCPtr<LControl> mInc;
    double mStep = 0.02;
    double mPage = 0.2;
    double mThumbFraction = 0.1;
    double mMinimumThumbLength = 10.0;
    // Whole pixels.
    double mThumbLength = 0;
    // The thumb's positions run from start to end - thumb length, in the channel's client coordinates.
    double mChannelStart = 0;
    double mChannelEnd = 0;
    // The channel's client origin on the axis, in the bar's content coordinates.
    double mChannelOrigin = 0;
    bool mDragging = false;
    // Press point minus the thumb's origin, channel client coordinates.
    PointT<double> mGrabOffset;
    double mPendingValue = -1.0;
    bool mApplyPendingAtDragEnd = true;
    Held mHeld = kHeldNothing;
    // Application seconds at the last repeat check, and the countdown to the next repeat.
    double mLastTick = 0;
    double mTimeToNextRepeat = 0;
    uint32_t mKeyMask = 0;
};

} // namespace NB
