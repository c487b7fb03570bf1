#pragma once
// NB::LSlider: the framework's linear value control. Its skin places two markers, "thumbStart" and
// "thumbEnd", at the ends of a straight track; the slider hides them and moves a button "thumb",
// cloned from "thumbStart", between them: the thumb's origin at the start marker is value 0, at the
// end marker value 1 (the normalized value of LControl, mapped to units through the range, 0..127
// unless the owner sets another). The user drags the thumb, clicks or holds the button on the track
// to page 0.1 toward the pointer (after 0.3 s, then every 0.1 s while held), turns the wheel or
// presses the arrow keys (one unit each). A value set from outside while the thumb is dragged is
// held back until the drag ends, so that values coming back from the module do not fight the hand.
//
// Positions are control origins in the slider's content coordinates, in whole pixels. A track of
// zero length (both markers at one point) has one position: its value does not follow the pointer.
//
// Time is the application clock (LFrameworkApp::GetElapsedSeconds), read on the idle steps, which the
// slider asks for only while the button is held on the track.
//
// A slider is a panel: the keys its parent offers to its listeners pass through it, and a key it
// leaves climbs on through the panels around it.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Utilities/Graphics/PointT.h"

namespace NB
{

class LButton;

// LHolder<bool>: true when a thumb drag begins, false when it ends (after a held-back value).
constexpr wchar_t NID_VALUE_CHANGE_CAPTURE[] = L"NID_VALUE_CHANGE_CAPTURE";
// The key event of the first value-changing arrow press.
constexpr wchar_t NID_VALUE_CHANGE_KEY_DOWN[] = L"NID_VALUE_CHANGE_KEY_DOWN";
// The key event of an arrow key's release; no payload when the focus leaves with an arrow held.
constexpr wchar_t NID_VALUE_CHANGE_KEY_UP[] = L"NID_VALUE_CHANGE_KEY_UP";

class LSlider : public LPanel
{
public:
    // The track's looks.
    enum TrackLook : int
    {
        kTrackNormal = 0,
        kTrackFocused = 1,
        kTrackDisabled = 2
    };

    LSlider(LControl* parent, const String& name) : LPanel(parent, name) {}

    // --- Value ---
    // Held back as the pending value while the thumb is dragged (the current value is returned);
    // otherwise applied and the thumb placed.
    double SetValue(double t) override;
    // Sets the value, places the thumb; the normalized value.
    virtual double ApplyValue(double t);
    // Applies the value of the thumb's present origin.
    virtual void UpdateValueFromThumb();
    // Moves the thumb to the value's position; nothing while it is dragged.
    virtual void PlaceThumb();
    // The thumb origin on the track for a pointer position (the grabbed point kept under it).
    virtual PointT<long> ProjectOntoTrack(long x, long y) const;
    // The value of a thumb origin: its distance along the track from the start marker over the
    // track's length, not clamped; below 0 before the start marker.
    virtual double ValueAtPoint(double x, double y) const;
    virtual double GetNormalizedValue() const { return GetValue(); }

    const RCPtr<LControl>& GetThumb() const { return mThumb; }
    bool IsDraggingThumb() const { return mDragging; }
    bool IsPaging() const { return mPaging; }
    // The point of the thumb that page steps aim at the pointer, from the thumb's origin: the start
    // marker's centre, or its placement anchor on an axis where it has one.
    PointT<long> GetPageHotSpot() const;

    // --- LPanel, LControl ---
    // Creates the thumb from "thumbStart", range 0..127, drag threshold 0 (a press on the track
    // starts paging at once). E_FAIL when the base fails.
    HRESULT Initialize() override;
    // Hides the markers, places the thumb.
    HRESULT OnInitialized() override;
    HRESULT OnSizeChanged() override;
    // Paging while the button is held on the track; the track's look.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // One unit per wheel event; always handled.
    HRESULT OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    // One page step toward the click.
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>& release) override;
    // Arrow keys from the thumb or the slider itself: one unit each.
    HRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The page steps of a held button.
    HRESULT OnIdle() override;

protected:
    // A button cloned from marker under a new name, placed by its absolute position alone, shown,
    // keeping its pressed look while dragged; null when the factory cannot make it.
    RCPtr<LButton> CreateThumb(const RCPtr<LControl>& marker, const String& name);
    // Listens to the thumb's drag start, moves and end.
    void SubscribeThumb(LControl* thumb);
    // Sets the thumb's absolute placement to origin when it is elsewhere.
    static void MoveThumb(LControl* thumb, const PointT<long>& origin);
    static PointT<long> OriginOf(const LControl* control);
    // The markers' origins, unrounded; (0, 0) without the marker.
    PointT<double> StartPoint() const;
    PointT<double> EndPoint() const;
    bool HasTrack() const { return mThumb != nullptr && mStartMarker != nullptr && mEndMarker != nullptr; }

    // The thumb's drag: start, move, end (shared with the range slider's thumbs).
    HRESULT OnThumbDragChanged(const RCPtr<LNotificationDistributor>& source,
                               const ConstRCPtr<LNotification>& notification);
    HRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);

    // The thumb the machinery works on (the range slider switches it between its two).
    RCPtr<LControl> mThumb;
    RCPtr<LControl> mStartMarker;
    RCPtr<LControl> mEndMarker;

private:
    void PageToward(const PointT<double>& point);
    // A point of the slider's own coordinates in its content coordinates.
    PointT<double> ToContent(const PointT<double>& local) const;
    void StepUnits(int units);
    // 0 when the key was an arrow that the slider used, 1 when it travels on.
    HRESULT HandleArrowKey(const RCPtr<LKeyParam>& key);
    void UpdateTrackLook(uint32_t oldMask, uint32_t newMask);
    void StartPaging();
    void StopPaging();

    bool mDragging = false;
    PointT<long> mGrabOffset;
    double mPageStep = 0.1;
    bool mPaging = false;
    // Seconds of the application clock.
    double mFirstPageDelay = 0.3;
    double mPagePeriod = 0.1;
    double mLastPagingTime = 0;
    double mTimeToNextPage = 0;
    // A value set during a thumb drag; -1 for none.
    double mPendingValue = -1.0;
    bool mArrowKeyHeld = false;
};

} // namespace NB
