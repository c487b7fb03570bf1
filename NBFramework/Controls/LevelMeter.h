#pragma once
// NB::LLevelMeter: a signal level as a bar, an optional peak marker and a clip light. The caller
// gives everything with each update (level and peak as fractions 0..1 of the meter's length, and a
// running count of clip events); the meter keeps no time: peak hold and fall are the caller's.
//
// The bar is the child "activeOverlay", sized along the meter's long axis (a vertical meter's bar
// covers the part above the level); the peak marker is the child "peakLo", moved from its own skin
// position toward that of the child "peakHi"; the clip light is the button "clipButton". A new clip
// count lights the light; without latching the next update without a new clip puts it out, with
// latching it stays lit until clicked, which sends "NID_CLIPLIGHT_UNLATCHED". A skin without
// "peakLo" or "peakHi" gives no marker, one without "activeOverlay" no bar.
//
// Threads: UI thread only; callers on other threads post their updates to the UI thread.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

// Sent when a click puts out a latched clip light.
constexpr wchar_t NID_CLIPLIGHT_UNLATCHED[] = L"NID_CLIPLIGHT_UNLATCHED";

class LLevelMeter : public LControl
{
public:
    LLevelMeter(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Updates ---
    // SetLevel with the current clip count. 0.
    virtual HRESULT SetLevel(double level, double peak);
    // The clip light (lit by a count that differs from the last), the value, the bar and the peak
    // marker. Outside 0..1 counts as the nearer end; a peak that is not a number as 0. 0.
    virtual HRESULT SetLevel(double level, double peak, int32_t clipCount);
    // Puts the light out and, when latch changes, starts or stops listening to its clicks. E_FAIL
    // without "clipButton"; else 0.
    virtual HRESULT SetLatching(bool latch);
    // The clip light exists and is on.
    virtual bool IsClipLit() const;
    virtual int32_t GetClipCount() const { return mClipCount; }
    // Stores the count without touching the light.
    virtual void SetClipCount(int32_t count) { mClipCount = count; }
    bool IsLatching() const { return mLatching; }
    bool IsVertical() const { return mVertical != 0; }

    // --- LControl ---
    // Outside an update: SetLevel (value, peak 0, current clip count), so that SetValue moves the bar
    // and hides the marker. 0.
    HRESULT OnValueChanged() override;
    // Finds the children; the marker and the bar pass their mouse input to the meter. The base's result.
    HRESULT Initialize() override;
    // Takes the orientation and the marker's two positions, hides the pieces, makes everything not
    // focusable, and shows the current value. 0.
    HRESULT OnInitialized() override;

private:
    HRESULT OnClipLightClick(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);
    void UpdateClipLight(int32_t clipCount);
    void UpdateBar();
    void UpdatePeakMarker(double peak);
    // Hides a piece and keeps it out of the focus.
    static void Retire(LControl& piece);

    int32_t mClipCount = 0;
    bool mLatching = false;
    PointT<double> mPeakLowPosition;
    PointT<double> mPeakHighPosition;
    RCPtr<LControl> mPeakMarker;
    RCPtr<LControl> mBar;
    RCPtr<LControl> mClipLight;
    // Set while SetLevel sets the value, so that OnValueChanged does not update again.
    bool mUpdating = false;
    // 1 when the meter is taller than wide at creation: the axis that the bar and marker follow.
    int32_t mVertical = 0;
};

} // namespace NB
