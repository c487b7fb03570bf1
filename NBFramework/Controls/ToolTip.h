#pragma once
// NB::LToolTip: the pop-up that shows a control's tool-tip text near the pointer. Its owner (the
// control the pointer rests on) creates it as a child from the skin's "toolTip" template, sets its
// text and calls Show. It appears 500 ms later, or at once when another tool tip disappeared less
// than 50 ms before (so moving from one control to the next keeps tool tips showing), and
// disappears 5000 ms after it appeared or when its owner hides it; hiding removes it from its owner
// at the next idle step.
//
// Time is the application's millisecond clock (LFrameworkApp::GetMilliseconds), read by Show, Hide
// and OnIdle; the delays are checked at the idle steps, which the tool tip asks for while it is
// waiting or showing. Differences are taken in unsigned 32-bit arithmetic, so the clock may wrap.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/ToolTipPopup.h"

#include <cstdint>

namespace NB
{

class LToolTip : public LControl, public IToolTipPopup
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kWaiting = 1,
        kShowing = 2
    };

    // The waits, in milliseconds: before appearing, between one tool tip and the next that
    // appears at once, and of showing.
    static constexpr uint32_t kAppearDelay = 500;
    static constexpr uint32_t kFollowWindow = 50;
    static constexpr uint32_t kShowTime = 5000;
    // The gap kept between the tool tip and the window's right edge.
    static constexpr double kWindowMargin = 8;
    // How far below the pointer the tool tip starts.
    static constexpr double kPointerGap = 20;

    LToolTip(LControl* parent, const String& name) : LControl(parent, name) {}

    // Limits the width to the window's, then waits, or appears at once after a recent hide. 0.
    HRESULT Show() override;
    // Stops waiting or showing and has the owner remove the tool tip at its next idle step. 0;
    // E_INVALIDARG without an owner.
    HRESULT Hide() override;
    State GetState() const { return mState; }

    // --- What the idle step and the skin call ---
    // Appears after the wait; hides after the showing time. 0.
    HRESULT OnIdle() override;
    // Only makes the tool tip not focusable: the template's create parameters are not read. 0.
    HRESULT ApplyCreateParams() override;
    // Hidden until Show; 0.
    HRESULT OnInitialized() override;
    // The pointer over the tool tip hits the tool tip, its transparent pixels too.
    bool IsTransparentAt(const PointT<long>&) const override { return false; }

private:
    static uint32_t Now();
    // Places the tool tip below the pointer inside the window and shows it.
    void Appear();
    // The position on one axis, in the owner's coordinates, that keeps the tool tip in the window.
    double PlaceOnAxis(int axis, double pointer, double windowSize) const;

    State mState = kIdle;
    // When the current state began.
    uint32_t mStateTime = 0;
    // When a visible tool tip was last hidden; shared by every tool tip.
    static inline uint32_t sLastHideTime = 0;
};

} // namespace NB
