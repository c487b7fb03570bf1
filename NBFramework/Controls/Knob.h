#pragma once
// NB::LKnob: the rotary value control ("Framework.Knob"). It shows its value by showing one look of a
// strip of frame looks (look 0 the minimum, the last frame the maximum) and changes it by a drag, the
// wheel and the arrow keys, one unit of its range per wheel event or key press.
//
// The drag is linear (pointer travel right or up raises the value; LINEAR_GESTURE_FULL_RANGE pixels
// sweep the range, derived from the frame count when not given; Ctrl scales it by
// FINE_ADJUST_MULTIPLIER) or, when RADIAL_GESTURE_START_ANGLE or RADIAL_GESTURE_END_ANGLE is given,
// radial (the value follows the pointer's angle around the knob's centre, 0 degrees up, clockwise).
//
// While the user drags the knob, a value set from anywhere else is held back and applied when the
// drag ends, so that values coming back from the device do not fight the user's hand. Owners hear
// "NID_VALUE_CHANGE_CAPTURE" (true, false) around a drag and "NID_VALUE_CHANGE_KEY_DOWN" /
// "NID_VALUE_CHANGE_KEY_UP" around arrow-key work.
//
// The look list: the frames up to the first empty entry, that empty entry, then optionally a focus
// overlay and a disabled overlay, whose client images are laid over every frame in those states.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

class LKnob : public LControl
{
public:
    LKnob(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Value ---
    // During a left drag the value is only kept as pending (the latest wins) and the current one
    // returned; otherwise LControl's.
    double SetValue(double t) override;
    // Shows the frame of the value.
    HRESULT OnValueChanged() override;

    // --- What the create parameters and the looks gave ---
    bool IsRadial() const { return mRadial; }
    int32_t GetLinearFullRange() const { return mLinearFullRange; }
    double GetRadialStartAngle() const { return mRadialStartAngle; }
    double GetRadialEndAngle() const { return mRadialEndAngle; }
    double GetFineAdjustMultiplier() const { return mFineAdjustMultiplier; }
    uint32_t GetFrameCount() const { return mFrameCount; }
    PointT<long> GetRotationCentre() const { return mRotationCentre; }
    // The value waiting for the drag to end; -1 when none.
    double GetPendingValue() const { return mPendingValue; }

    // --- Creation ---
    // Reads the create parameters and sets the range 0..127, linear. The base's result.
    HRESULT Initialize() override;
    // Counts the frames, finds the overlays, derives the linear range and the rotation centre. 0.
    HRESULT OnInitialized() override;

    // --- Input ---
    // Drag start and end, the overlays, and the key release on focus loss. 0.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The gesture while left-dragging. 0.
    HRESULT OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    // One unit up (away from the user, right) or down per event; 0, so the wheel never passes on.
    HRESULT OnVerticalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    HRESULT OnHorizontalWheel(const RCPtr<LMouseWheelParam>& wheel) override;
    // Up and Right without modifiers raise one unit, Left and Down lower it, an arrow release ends
    // the key work: 0. Anything else: 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;

private:
    // The value in range units plus step, back to a position, through SetValue.
    void StepUnits(double step);
    void LinearGesture(const PointT<long>& point);
    void RadialGesture(const PointT<long>& point);
    // Lays the overlay look's client image over every frame, or takes it off.
    void LayOverlay(int32_t overlayLook, bool on);
    bool IsLeftDragging() const { return (GetConditions() & kLeftDrag) != 0; }

    bool mRadial = false;
    int32_t mLinearFullRange = 0;
    double mRadialStartAngle = 0;
    double mRadialEndAngle = 0;
    double mFineAdjustMultiplier = 0;
    uint32_t mFrameCount = 0;
    PointT<long> mLastPointer;
    PointT<long> mPreviousPointer;
    PointT<long> mRotationCentre;
    double mPendingValue = -1.0;
    int32_t mFocusOverlayLook = -1;
    int32_t mDisabledOverlayLook = -1;
    bool mArrowKeyHeld = false;
};

} // namespace NB
