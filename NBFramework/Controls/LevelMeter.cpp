/*
 * Shows a level as the length of a bar, a peak as the place of a marker and clipping as a light,
 * using pieces the skin supplies; a missing piece is skipped. Initialize fetches the pieces, and
 * OnInitialized hides the bar and marker and records the marker's travel. Plain value changes and
 * SetLevel calls meet in the three-argument SetLevel, where mUpdating stops the value change it
 * makes itself from starting a second round.
 */
#include "NBFramework/Controls/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace NB
{
namespace
{

// A fraction of a length in whole pixels, half away from zero.
double Pixels(double length, double fraction) { return std::round(length * fraction); }

// Where the skin placed a piece, in the meter's content coordinates (those of its position specs).
PointT<double> Origin(const LControl& piece)
{
    const RectT<double> frame = piece.GetFrame();
    return {frame.x, frame.y};
}

} // namespace

HRESULT LLevelMeter::Initialize()
{
    const HRESULT result = LControl::Initialize();
    mPeakMarker = GetSubControl(L"peakLo");
    if (mPeakMarker)
        mPeakMarker->SetPassInputToParent(true);
    mBar = GetSubControl(L"activeOverlay");
    // The bar and the marker hand their input to the meter, while the clip light keeps its own
    // because its clicks release the latch.
    if (mBar)
        mBar->SetPassInputToParent(true);
    mClipLight = GetSubControl(L"clipButton");
    return result;
}

void LLevelMeter::Retire(LControl& piece)
{
    piece.SetVisible(false);
    piece.SetNotFocusable(true);
}

HRESULT LLevelMeter::OnInitialized()
{
    const RectT<double> frame = GetFrame();
    // Doubles as the axis index in the layout calls, 0 for x and 1 for y; a square meter counts as
    // horizontal.
    mVertical = frame.height > frame.width ? 1 : 0;
    if (mPeakMarker)
    {
        Retire(*mPeakMarker);
        mPeakLowPosition = Origin(*mPeakMarker);
        const RCPtr<LControl> high = GetSubControl(L"peakHi");
        if (high)
        {
            Retire(*high);
            mPeakHighPosition = Origin(*high);
        }
        else
        {
            // Without the high mark there is no travel to scale, so the marker is given up,
            // already hidden by Retire.
            mPeakMarker = nullptr;
        }
    }
    if (mBar)
        Retire(*mBar);
    if (mClipLight)
        mClipLight->SetNotFocusable(true);
    SetNotFocusable(true);
    OnValueChanged();
    return 0;
}

HRESULT LLevelMeter::OnValueChanged()
{
    if (!mUpdating)
        SetLevel(GetValue(), 0, mClipCount);
    return 0;
}

HRESULT LLevelMeter::SetLevel(double level, double peak) { return SetLevel(level, peak, mClipCount); }

HRESULT LLevelMeter::SetLevel(double level, double peak, int32_t clipCount)
{
    UpdateClipLight(clipCount);
    mUpdating = true;
    SetValue(level);
    mUpdating = false;
    UpdateBar();
    // NaN passes through std::clamp unchanged, so it is turned into 0 first, which hides the
    // marker.
    UpdatePeakMarker(std::isnan(peak) ? 0 : std::clamp(peak, 0.0, 1.0));
    return 0;
}

void LLevelMeter::UpdateClipLight(int32_t clipCount)
{
    // Any different count lights the lamp, a lower one too. The next call with the same count puts
    // it out, unless latching keeps it lit.
    const bool newClip = clipCount != mClipCount;
    mClipCount = clipCount;
    if (!mClipLight || (!newClip && mLatching))
        return;
    mClipLight->SetValue(newClip ? 1.0 : 0.0);
}

void LLevelMeter::UpdateBar()
{
    if (!mBar)
        return;
    const RectT<double> frame = GetFrame();
    // The value, not the argument: SetValue has limited it to 0..1.
    const double length =
        Pixels(mVertical ? frame.height : frame.width, mVertical ? 1 - GetValue() : GetValue());
    if (length < 1)
    {
        mBar->SetVisible(false);
        return;
    }
    mBar->SetVisible(true);
    LLayoutDescriptor::SizeSpec size = mBar->GetLayout()->GetSize(mVertical);
    size.kind = LLayoutDescriptor::kSizeSelf;
    size.absolute = length;
    mBar->SetAxisPlacement(mVertical, mBar->GetLayout()->GetPosition(mVertical), size);
}

void LLevelMeter::UpdatePeakMarker(double peak)
{
    if (!mPeakMarker)
        return;
    const double span =
        mVertical ? mPeakHighPosition.y - mPeakLowPosition.y : mPeakHighPosition.x - mPeakLowPosition.x;
    const double offset = Pixels(span, peak);
    // Tested against 0 and not for less than 1, because the span is negative when the high mark
    // lies above the low one: -80 at 0.5 gives -40.
    if (offset == 0)
    {
        mPeakMarker->SetVisible(false);
        return;
    }
    mPeakMarker->SetVisible(true);
    LLayoutDescriptor::PositionSpec position = mPeakMarker->GetLayout()->GetPosition(mVertical);
    position.absolute = offset;
    mPeakMarker->SetAxisPlacement(mVertical, position, mPeakMarker->GetLayout()->GetSize(mVertical));
}

HRESULT LLevelMeter::SetLatching(bool latch)
{
    if (!mClipLight)
        return E_FAIL;
    mClipLight->SetValue(0.0);
    // The lamp is already out by now, even if the mode stays the same. Returning here keeps the
    // click handler from being added twice.
    if (latch == mLatching)
        return 0;
    mLatching = latch;
    const RCPtr<LNotificationDistributor> light(mClipLight.Get());
    if (latch)
        NB_THROW_IF_FAILED(GetHandlerMap().AddHandler(
            static_cast<HandlerMap::HandlerFunction>(&LLevelMeter::OnClipLightClick), light, NID_LEFT_CLICK));
    else
        GetHandlerMap().RemoveHandler(light, NID_LEFT_CLICK);
    return 0;
}

bool LLevelMeter::IsClipLit() const { return mClipLight && mClipLight->GetValue() >= 0.5; }

HRESULT LLevelMeter::OnClipLightClick(const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>&)
{
    if (!IsClipLit())
        return 1;
    mClipLight->SetValue(0.0);
    Send(NID_CLIPLIGHT_UNLATCHED);
    return 1;
}

} // namespace NB
