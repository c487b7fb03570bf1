#pragma once
// NB::LRangeSlider: a slider with two thumbs that select a sub-range of a whole-number range (the
// velocity range of an instrument's zone). From the markers "thumbStart" and "thumbEnd" it creates
// the thumbs "thumbRangeLow" and "thumbRangeHigh"; each thumb's own value (low in
// [minimum, maximum - 1], high in [minimum + 1, maximum]) is that end of the range, always a whole
// unit, and the low end always stays below the high end: moving one end onto the other pushes the
// other one unit on. The thumbs are wide bars that cover what lies outside the range: the low thumb
// travels from the start marker to one thumb width short of the end marker, the high thumb from one
// thumb width past the start marker to the end marker, and a dragged thumb stops a pixel short of
// the other.
//
// The slider machinery (drag, paging, keys) works on the current thumb: the one that last sent the
// range slider a notification. The wheel does nothing. Built for a horizontal track.
//
// Threads: UI thread only.

#include "NBFramework/Controls/Slider.h"

namespace NB
{

class LRangeSlider : public LSlider
{
public:
    LRangeSlider(LControl* parent, const String& name) : LSlider(parent, name) {}

    // The range of the slider and of its thumbs (low: minimum .. maximum - 1, high: minimum + 1 ..
    // maximum), all linear; values and positions are left as they are.
    void SetRange(int minimum, int maximum);
    // The owner reads and sets the ends through the thumbs' own values.
    const RCPtr<LControl>& GetThumbStart() const { return mLowThumb; }
    const RCPtr<LControl>& GetThumbEnd() const { return mHighThumb; }

    // --- LSlider, for the current thumb ---
    // Sets the current thumb to v in whole units, pushing the other thumb a unit on when they meet.
    double ApplyValue(double v) override;
    void PlaceThumb() override;
    // Only x counts on a horizontal track; the pointer holds the low thumb's right edge or the high
    // thumb's left edge, and a thumb never passes the other.
    PointT<long> ProjectOntoTrack(long x, long y) const override;
    double ValueAtPoint(double x, double y) const override;
    double GetNormalizedValue() const override;

    // --- LControl ---
    // Creates both thumbs, high at 1 and low at 0; range 0..127. E_FAIL when the base fails.
    HRESULT Initialize() override;
    HRESULT OnSizeChanged() override;
    // Swallowed: the wheel neither changes a range nor scrolls the parent.
    HRESULT OnVerticalWheel(const RCPtr<LMouseWheelParam>&) override { return 0; }
    HRESULT OnHorizontalWheel(const RCPtr<LMouseWheelParam>&) override { return 0; }

private:
    // The low thumb's last origin and the high thumb's first, one pixel apart from a thumb width.
    PointT<long> GetLowLimit() const;
    PointT<long> GetHighLimit() const;
    long GetThumbWidth() const;
    void Subscribe(LControl* thumb);
    // Makes thumb current and places it.
    void PlaceThumbOf(const RCPtr<LControl>& thumb);
    // Sets a thumb's value in units without hearing it as an owner's change.
    void SetThumbUnits(LControl* thumb, double units);
    bool IsCurrent(const RCPtr<LControl>& thumb) const { return thumb != nullptr && mThumb == thumb; }

    HRESULT OnRangeThumbDrag(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);
    HRESULT OnRangeThumbMove(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);
    HRESULT OnRangeThumbClick(const RCPtr<LNotificationDistributor>& source,
                              const ConstRCPtr<LNotification>& notification);
    HRESULT OnRangeThumbValue(const RCPtr<LNotificationDistributor>& source,
                              const ConstRCPtr<LNotification>& notification);
    void MakeCurrent(const RCPtr<LNotificationDistributor>& source);

    RCPtr<LControl> mLowThumb;
    RCPtr<LControl> mHighThumb;
    // Set while the range slider itself changes a thumb's value.
    bool mSettingThumb = false;
};

} // namespace NB
