#pragma once
// NB::LButton: the framework's push button, and the thumb, arrow, check box and radio button of
// the controls built from it. Its on/off state is the normalized value of LControl (on from 0.5).
// It shows one of 14 looks, 7 per state (normal, hover, pressed, the same three focused, and
// disabled), chosen from the state and the input conditions. A click can toggle the value or, for
// a radio button, switch it on and its radio siblings off (a radio group is the radio buttons of one
// parent). Held with auto-repeat on, it raises "NID_BUTTON_AUTOREPEAT" at the press, after 0.3 s
// and then every 0.1 s while the pointer stays over it. Enter or "NID_SIMULATE_CLICK" (handed
// straight to the button) clicks it from code: the pressed look for 0.15 s, then the click.
//
// Time is the application clock (LFrameworkApp::GetElapsedSeconds), read on the idle steps; the
// button asks for idle steps only while it repeats or a simulated click is showing, one request for
// each of the two.
//
// NB::LMultiStateButton: a button with N states (value range 0..N-1) that steps to the next state on
// each click and shows 7 looks per state.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"

#include <cstdint>

namespace NB
{

// Handed straight to a button (any source): clicks it from code when it is enabled.
constexpr wchar_t NID_SIMULATE_CLICK[] = L"NID_SIMULATE_CLICK";
// Raised by an auto-repeat button at the press and at each repeat, and with each simulated click.
constexpr wchar_t NID_BUTTON_AUTOREPEAT[] = L"NID_BUTTON_AUTOREPEAT";

class LButton : public LControl
{
public:
    // The looks of one state; state s uses looks 7s .. 7s + 6.
    enum Look : int
    {
        kNormalLook = 0,
        kHoverLook = 1,
        kPressedLook = 2,
        kFocusedOffset = 3, // added to the three above while the button has the focus
        kDisabledLook = 6,
        kLooksPerState = 7
    };

    LButton(LControl* parent, const String& name) : LControl(parent, name) {}

    // --- Behaviour ---
    // A left click changes the value ("AUTO_VALUE_SET"). S_OK.
    virtual HRESULT SetAutoValueSet(bool on);
    // The button joins the radio group of its siblings ("IS_RADIO"). S_OK.
    virtual HRESULT SetIsRadio(bool on);
    // Sets the value 1 or 0; whether the button is now on.
    virtual bool SetChecked(bool checked);
    bool IsChecked() const { return GetValue() >= 0.5; }
    bool IsAutoValueSet() const { return mAutoValueSet; }
    bool IsRadio() const { return mRadio; }
    // Holding the button repeats "NID_BUTTON_AUTOREPEAT" (scroll-bar and numeric-field arrows).
    void SetAutoRepeat(bool on);
    bool IsAutoRepeat() const { return mAutoRepeat; }
    // The pointer never hits the button and its look stays as it is (check boxes inside rows).
    void SetPassThrough(bool on) { mPassThrough = on; }
    // A thumb dragged off the button still looks pressed (sliders and scroll bars).
    void SetKeepPressedLook(bool on);

    // --- Looks ---
    // Shows the look of the current state and conditions; nothing while pass-through or while a
    // simulated click shows its pressed look.
    virtual void UpdateLook();
    // The look of state (0 off, 1 on; a multi-state button's state number) under a condition mask:
    // pressed while captured and dragging over the button (or anywhere, with keepPressedLook);
    // hover while over it and not captured, or while dragged off it; else normal; the focused
    // variant with the focus; the disabled look without the enabled bit.
    static int ChooseLook(uint32_t conditions, int state, bool keepPressedLook);

    // --- Clicks from code ---
    // Completes a simulated click still showing, then takes the focus and shows the pressed look;
    // the click follows on the first idle step 0.15 s later.
    void SimulateClick();
    bool IsSimulatedClickPending() const { return mSimulatedClickPending; }

    // --- LControl ---
    // Registers "NID_SIMULATE_CLICK" and reads "AUTO_VALUE_SET" and "IS_RADIO". The base's failure,
    // else S_OK.
    HRESULT Initialize() override;
    // Switches the radio siblings off when a radio button comes on; then the look.
    HRESULT OnValueChanged() override;
    // Starts and stops the repeat as the button is held and let go; then the look.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    void SetEnabled(bool enabled) override;
    // Toggles, or switches a radio button on, when auto value set.
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>& release) override;
    bool ContainsPoint(int32_t x, int32_t y) const override;
    // Enter without modifiers clicks (0); every other key travels on (1).
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The repeats and the end of a simulated click.
    HRESULT OnIdle() override;
    // The button's own text while its label is clipped, else the skin's tool tip.
    String GetToolTipText() const override;

protected:
    // The state whose looks show: 0 off, 1 on.
    virtual int GetLookState() const { return IsChecked() ? 1 : 0; }
    // The create parameter's text; false when the template does not give it.
    bool LookupCreateParam(const wchar_t* id, String& value) const;

private:
    HRESULT OnSimulateClick(const RCPtr<LNotificationDistributor>& source,
                            const ConstRCPtr<LNotification>& notification);
    void CompleteSimulatedClick();
    void StartRepeating();
    void StopRepeating();
    void RepeatIfDue();

    bool mAutoValueSet = false;
    bool mRadio = false;
    bool mAutoRepeat = false;
    bool mPassThrough = false;
    bool mRepeating = false;
    bool mKeepPressedLook = false;
    // Seconds of the application clock.
    double mRepeatPeriod = 0.1;
    double mFirstRepeatDelay = 0.3;
    double mLastRepeatTime = 0;
    double mTimeToNextRepeat = 0;
    double mSimulatedPressSeconds = 0.15;
    double mSimulatedClickStart = 0;
    bool mSimulatedClickPending = false;
};

class LMultiStateButton : public LButton
{
public:
    LMultiStateButton(LControl* parent, const String& name) : LButton(parent, name) {}

    // The button's Initialize, then the range 0..N-1 of "NUMBER_OF_STATES" (leading decimal
    // digits; other text reads as 0). The base's failure, else S_OK.
    HRESULT Initialize() override;
    // Only the look: a multi-state button has no radio group.
    HRESULT OnValueChanged() override;
    // Steps to the next state, from the last back to the first, when auto value set.
    HRESULT OnLeftClickHook(const RCPtr<LMouseButtonParam>& release) override;
    // E_FAIL for true (never a radio button), S_OK for false.
    HRESULT SetIsRadio(bool on) override;
    // The state number: the value in range units, rounded half away from zero.
    int GetState() const;

protected:
    int GetLookState() const override { return GetState(); }
};

} // namespace NB
