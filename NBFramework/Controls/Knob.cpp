/*
 * Turns drags, wheel events and arrow keys into a position from 0 to 1 and shows that position as
 * one frame of a strip of looks. Initialize reads the skin's parameters, and OnInitialized then
 * counts the frames, on which the derived travel, the overlays and the frame choice depend.
 * Gestures write through LControl::SetValue, while other callers reach the override, which parks
 * their value in mPendingValue during a drag. OnConditionsChanged marks the start and end of a
 * drag, seeds the pointer history that LinearGesture compares against and applies the parked value
 * at the end.
 */
#include "NBFramework/Controls/Knob.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/ControlBase/StringTable.h"
#include "NBFramework/ControlBase/VisualPart.h"
#include "NBFramework/Controls/Slider.h" // the value-change ids it sends as a slider does
#include "NBFramework/Utilities/Storage/Holder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NB
{
namespace
{

constexpr double kDefaultFineAdjust = 0.25;
// The range owners replace after creation: the device's 7-bit parameter values.
constexpr double kDefaultRangeMaximum = 127;
// Pointer travel a strip sweeps when the skin gives none: about 128 pixels, a whole number of
// pixels per frame.
constexpr double kDerivedTravel = 128;
constexpr double kFullCircle = 360;
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Arrow keys as key-event code words: the virtual key in bits 16-23, pressed without modifiers.
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint32_t kVirtualKeyUp = 0x26;
constexpr uint32_t kVirtualKeyRight = 0x27;
constexpr uint32_t kVirtualKeyDown = 0x28;

// A press of one key, exactly, with the step it makes.
struct ArrowPress
{
    uint32_t code;
    double step;
};

constexpr ArrowPress kArrowPresses[] = {
    {KeyCode::KeyDownBit | (kVirtualKeyUp << KeyCode::VirtualKeyShift), +1},
    {KeyCode::KeyDownBit | (kVirtualKeyRight << KeyCode::VirtualKeyShift), +1},
    {KeyCode::KeyDownBit | (kVirtualKeyLeft << KeyCode::VirtualKeyShift), -1},
    {KeyCode::KeyDownBit | (kVirtualKeyDown << KeyCode::VirtualKeyShift), -1},
};

// The step of a wheel event, by its kind.
constexpr double kWheelSteps[] = {-1, +1, -1, +1}; // backward, forward, left, right

// Modifiers are left out of the test, unlike in the press table, so letting go of an arrow while
// Shift is down still ends the key work. The range check relies on the four arrow codes being
// consecutive, 0x25 to 0x28.
bool IsArrowRelease(uint32_t code)
{
    const uint32_t key = (code & KeyCode::VirtualKeyMask) >> KeyCode::VirtualKeyShift;
    return key >= kVirtualKeyLeft && key <= kVirtualKeyDown &&
           (code & (KeyCode::KeyDownBit | KeyCode::NoKeyBit)) == 0;
}

// Brings an angle into 0 up to but not including 360: -90 becomes 270, and 360 becomes 0.
double WrapAngle(double degrees)
{
    while (degrees < 0)
        degrees += kFullCircle;
    while (degrees >= kFullCircle)
        degrees -= kFullCircle;
    return degrees;
}

bool CtrlIsDown()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    bool down = false;
    bool toggled = false;
    return app != nullptr && SUCCEEDED(app->GetKeyState(VK_CONTROL, down, toggled)) && down;
}

// A count of steps to divide by: a skin's full range of one pixel (or less) would leave none, so
// one step then sweeps the whole range.
double AtLeastOneStep(double steps) { return steps >= 1 ? steps : 1; }

} // namespace

HRESULT LKnob::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    const RCPtr<LControlDescriptor> descriptor = GetDescriptor();
    const ConstRCPtr<LStringTable> params = descriptor != nullptr ? descriptor->GetCreateParams() : nullptr;
    String value;
    if (params != nullptr)
    {
        // _wtoi gives 0 for text that is not a number, which OnInitialized treats like a missing
        // parameter and replaces with a derived travel.
        if (params->Lookup(L"LINEAR_GESTURE_FULL_RANGE", value))
            mLinearFullRange = _wtoi(value.GetData());
        if (params->Lookup(L"RADIAL_GESTURE_START_ANGLE", value))
            mRadialStartAngle = _wtof(value.GetData());
        if (params->Lookup(L"RADIAL_GESTURE_END_ANGLE", value))
            mRadialEndAngle = _wtof(value.GetData());
        if (params->Lookup(L"FINE_ADJUST_MULTIPLIER", value))
            mFineAdjustMultiplier = _wtof(value.GetData());
    }
    // Decided before the angles are wrapped: a skin giving 0 and 360 for a full turn would have
    // two zeros afterwards and pass for a linear knob.
    mRadial = mRadialStartAngle != 0 || mRadialEndAngle != 0;
    mRadialStartAngle = WrapAngle(mRadialStartAngle);
    mRadialEndAngle = WrapAngle(mRadialEndAngle);
    // A multiplier of 0 stands for missing or unreadable text. It must not stay, because
    // LinearGesture divides by it.
    if (mFineAdjustMultiplier == 0)
        mFineAdjustMultiplier = kDefaultFineAdjust;
    SetValueRange(0, kDefaultRangeMaximum, kLinearRange);
    return result;
}

HRESULT LKnob::OnInitialized()
{
    // GetLook answers an index outside the list with the shown look, so the count is checked first.
    const int lookCount = GetLookCount();
    auto hasLook = [this, lookCount](int index) { return index < lookCount && GetLook(index) != nullptr; };
    int32_t frames = 0;
    while (hasLook(frames))
        ++frames;
    // With 31 frames at 0 to 30, index 31 is the gap, 32 the focus overlay and 33 the disabled
    // overlay. The count must be stored before LayOverlay runs, since that walks the frames by it.
    mFrameCount = static_cast<uint32_t>(frames);
    if (hasLook(frames + 1))
    {
        mFocusOverlayLook = frames + 1;
        if (HasFocus())
            LayOverlay(mFocusOverlayLook, true);
    }
    if (hasLook(frames + 2))
    {
        mDisabledOverlayLook = frames + 2;
        if (!IsEnabled(true))
            LayOverlay(mDisabledOverlayLook, true);
    }
    if (!mRadial && mLinearFullRange == 0)
    {
        // Whole pixels per frame, at least one, so that a long strip still has a travel.
        const double pixelsPerFrame = frames > 0 ? std::max(std::round(kDerivedTravel / frames), 1.0) : 1;
        // 31 frames give round(128 / 31) = 4 pixels each, a travel of 124; 300 frames would round
        // to 0, so they get 1 pixel each and a travel of 300.
        mLinearFullRange =
            frames > 0 ? static_cast<int32_t>(pixelsPerFrame) * frames : static_cast<int32_t>(kDerivedTravel);
    }
    const RectT<double> look = GetLookRect(-1);
    mRotationCentre = {static_cast<long>(look.x + look.width * 0.5),
                       static_cast<long>(look.y + look.height * 0.5)};
    // A value given before the frames were counted (INITIAL_VALUE) shows now.
    OnValueChanged();
    return 0;
}

double LKnob::SetValue(double t)
{
    // The gestures bypass this override by calling LControl::SetValue; through here their own
    // values would be parked too and the knob would stand still under the pointer.
    if (!IsLeftDragging())
        return LControl::SetValue(t);
    mPendingValue = t;
    return GetValue();
}

HRESULT LKnob::OnValueChanged()
{
    // A value can arrive before OnInitialized has counted the frames. Without this return the
    // unsigned count minus 1 would wrap to a huge index. With 31 frames, 0.5 selects look 15.
    if (mFrameCount == 0)
        return 0;
    SelectLook(static_cast<int>(std::round((mFrameCount - 1) * GetValue())));
    return 0;
}

HRESULT LKnob::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const uint32_t oldMask = conditions->mOldConditions;
    const uint32_t newMask = conditions->mNewConditions;
    const uint32_t changed = oldMask ^ newMask;
    if ((changed & kLeftDrag) != 0 && (newMask & kLeftDrag) != 0)
    {
        const RectT<double> frame = GetFrame();
        // Subtracting the frame's origin puts the start point in the same coordinates as the
        // points OnMouseMoveHook delivers, so the first move yields a true distance and not a
        // jump.
        mLastPointer = {std::lround(conditions->mPosition.x - frame.x),
                        std::lround(conditions->mPosition.y - frame.y)};
        mPreviousPointer = mLastPointer;
        if (mRadial)
            RadialGesture(mLastPointer);
        mPendingValue = -1.0;
        Send(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(true));
    }
    else if ((changed & kLeftDrag) != 0)
    {
        // The range test rejects the -1 that means nothing is waiting. Calling the base directly
        // applies the value whatever the drag condition reads at this moment.
        if (mPendingValue >= 0 && mPendingValue <= 1)
            LControl::SetValue(mPendingValue);
        mPendingValue = -1.0;
        Send(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(false));
    }
    else if ((oldMask & ~newMask & kHasFocus) != 0 && mArrowKeyHeld)
    {
        mArrowKeyHeld = false;
        Send(NID_VALUE_CHANGE_KEY_UP);
    }
    if ((changed & kHasFocus) != 0 && mFocusOverlayLook >= 0)
        LayOverlay(mFocusOverlayLook, (newMask & kHasFocus) != 0);
    if ((changed & kEnabled) != 0 && mDisabledOverlayLook >= 0)
        LayOverlay(mDisabledOverlayLook, (newMask & kEnabled) == 0);
    return 0;
}

HRESULT LKnob::OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    if (point == nullptr || !IsLeftDragging())
        return 0;
    const PointT<long> at{point->mPoint.x, point->mPoint.y};
    if (mRadial)
        RadialGesture(at);
    else
        LinearGesture(at);
    return 0;
}

// Moves the value by the distance since the last point, then snaps it to a grid. With a range of
// 128, 10 pixels right from 0 give 10/127; with Ctrl and a multiplier of 0.25 the distance becomes
// 2.5/127, and the finer grid of 128 / 0.25 - 1 = 511 steps rounds it to 10/511.
void LKnob::LinearGesture(const PointT<long>& point)
{
    const bool fine = CtrlIsDown();
    long dx = point.x - mLastPointer.x;
    long dy = point.y - mLastPointer.y;
    const long tx = point.x - mPreviousPointer.x;
    const long ty = point.y - mPreviousPointer.y;
    // A diagonal move whose parts would cancel keeps one axis: the one the pointer has been
    // following over the last two moves.
    if (dx > 0 && dy > 0)
    {
        // For a last move of (2, 5) within a two-move total of (9, 6), the trend is rightward, so
        // the downward part is dropped and the value rises by 2 pixels' worth where it would have
        // fallen by 3.
        if (tx - ty > 0 && dy > dx)
            dy = 0;
        else if (tx - ty < 0 && dx > dy)
            dx = 0;
    }
    else if (dx < 0 && dy < 0)
    {
        if (tx - ty > 0 && dy > dx)
            dx = 0;
        else if (tx - ty < 0 && dx > dy)
            dy = 0;
    }
    const double range = mLinearFullRange;
    double delta = (dx - dy) / AtLeastOneStep(range - 1);
    double steps = range - 1;
    if (fine)
    {
        delta *= mFineAdjustMultiplier;
        // The grid is refined along with the distance; on the coarse grid a small Ctrl move would
        // round back to the old value.
        steps = range / mFineAdjustMultiplier - 1;
    }
    steps = AtLeastOneStep(steps);
    const double moved = std::clamp(GetValue() + delta, 0.0, 1.0);
    LControl::SetValue(std::round(steps * moved) / steps);
    mPreviousPointer = mLastPointer;
    mLastPointer = point;
}

void LKnob::RadialGesture(const PointT<long>& point)
{
    // The exact centre has no direction, so the value is left alone.
    if (point.x == mRotationCentre.x && point.y == mRotationCentre.y)
        return;
    const double dy = static_cast<double>(point.y - mRotationCentre.y);
    const double dx = static_cast<double>(point.x - mRotationCentre.x);
    // With y growing downwards, atan2 is 0 to the right and grows clockwise. The quarter turn
    // moves 0 to the top: a pointer straight right of the centre reads 90.
    double angle = WrapAngle((std::atan2(dy, dx) + kQuarterTurn) * kDegreesPerRadian);
    const double start = mRadialStartAngle;
    double end = mRadialEndAngle;
    // Lifts the end, and then the angle, past the start so that an arc across the top can be
    // measured in one run. From 225 to 135 the end becomes 495; a pointer straight up goes from 0
    // to 360 and gives (360 - 225) / 270 = 0.5.
    if (end <= start)
        end += kFullCircle;
    // An angle equal to the start is lifted too; it lands at the far end of the dead zone and so
    // yields 0, the minimum.
    if (angle <= start)
        angle += kFullCircle;
    double value = 0;
    if (angle <= end)
    {
        value = (angle - start) / (end - start);
        if (!(value >= 0 && value <= 1))
            return;
    }
    else
    {
        // The dead zone between the end and the start: its first half belongs to the maximum.
        value = angle <= end + (start + kFullCircle - end) * 0.5 ? 1 : 0;
    }
    LControl::SetValue(value);
}

// Uses this class's SetValue, so a wheel turn during a left drag is parked until the drag ends.
void LKnob::StepUnits(double step) { SetValue(ValueToNormalized(NormalizedToValue(GetValue()) + step)); }

HRESULT LKnob::OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel)
{
    // A direction outside the table is ignored but still answered with 0.
    if (wheel != nullptr && wheel->mDirection < std::size(kWheelSteps))
        StepUnits(kWheelSteps[wheel->mDirection]);
    return 0;
}

HRESULT LKnob::OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) { return OnVerticalWheel(wheel); }

HRESULT LKnob::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr)
        return 1;
    const uint32_t code = key->mKey.mCode;
    if (IsArrowRelease(code))
    {
        mArrowKeyHeld = false;
        Send(NID_VALUE_CHANGE_KEY_UP, key);
        return 0;
    }
    for (const ArrowPress& press : kArrowPresses)
    {
        if (code != press.code)
            continue;
        // Further presses before the release step the value again without a second notice, so
        // owners hear one start per stretch of key work.
        if (!mArrowKeyHeld)
        {
            mArrowKeyHeld = true;
            Send(NID_VALUE_CHANGE_KEY_DOWN, key);
        }
        StepUnits(press.step);
        return 0;
    }
    return 1;
}

// The image stays null when the overlay is switched off or has no client part, and writing null to
// the frames is what clears an earlier overlay.
void LKnob::LayOverlay(int32_t overlayLook, bool on)
{
    ConstRCPtr<LBitmap> image;
    const LLook* overlay = GetLook(overlayLook);
    if (on && overlay != nullptr && overlay->GetDescriptor() != nullptr &&
        overlay->GetDescriptor()->GetClientPart() != nullptr)
    {
        const RCPtr<LVisualPart> part =
            GetVisualPartFromDescriptor(*overlay->GetDescriptor()->GetClientPart());
        if (part != nullptr)
            image = part->GetBitmap();
    }
    for (int frame = static_cast<int>(mFrameCount) - 1; frame >= 0; --frame)
        SetLookBitmap(image, LVisualPartDescriptor::kStretch, frame, false);
}

} // namespace NB
