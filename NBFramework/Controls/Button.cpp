/*
 * Turns input conditions, clicks, Enter and clicks requested from code into a button's value, look
 * and repeat notifications. Value and condition changes both end in UpdateLook, which picks a look
 * from the state and the condition mask. Repeats and simulated clicks are timed on idle steps:
 * each takes its own idle request when it starts and gives it back when it ends, so starts and
 * stops must stay paired. A simulated click holds the look fixed until it completes, then goes
 * through the ordinary left-click path.
 */
#include "NBFramework/Controls/Button.h"

#include "NBFramework/Application/FrameworkApp.h"

#include <cmath>
#include <vector>

namespace NB
{
namespace
{

// The key word of Enter pressed without modifiers.
constexpr uint32_t kEnterPress = KeyCode::KeyDownBit | (VK_RETURN << KeyCode::VirtualKeyShift);
// Parsing stops once the number reaches this, so the largest result is 1048575 * 10 + 9 =
// 10485759, well inside int32_t.
constexpr int32_t kMaxStates = 1 << 20;

// Without an application the clock stands at 0, so no elapsed time builds up.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    return app != nullptr ? app->GetElapsedSeconds() : 0;
}

// Swapping the two masks tests for a bit that fell instead.
bool Rose(uint32_t oldMask, uint32_t newMask, uint32_t bit)
{
    return (oldMask & bit) == 0 && (newMask & bit) != 0;
}

} // namespace

// --- Behaviour ----------------------------------------------------------------------------------

HRESULT LButton::SetAutoValueSet(bool on)
{
    mAutoValueSet = on;
    return S_OK;
}

HRESULT LButton::SetIsRadio(bool on)
{
    mRadio = on;
    return S_OK;
}

// The answer is taken from the value SetValue returns, not from the argument.
bool LButton::SetChecked(bool checked) { return SetValue(checked ? 1.0 : 0.0) >= 0.5; }

void LButton::SetAutoRepeat(bool on)
{
    mAutoRepeat = on;
    // Stopped here because OnConditionsChanged ignores the release once auto-repeat is off, and
    // the idle request would stay open.
    if (!on && mRepeating)
        StopRepeating();
}

void LButton::SetKeepPressedLook(bool on)
{
    mKeepPressedLook = on;
    UpdateLook();
}

HRESULT LButton::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    const auto onSimulateClick = static_cast<HandlerMap::HandlerFunction>(&LButton::OnSimulateClick);
    // Without the registration the button is left as it is, parameters unread.
    if (FAILED(GetHandlerMap().AddSourcelessHandler(onSimulateClick, NID_SIMULATE_CLICK)))
        return result;
    const String kTrue(L"true");
    String value;
    // A missing parameter leaves the setting alone; a present one turns it on for "true" in any
    // letter case and off for any other text.
    if (LookupCreateParam(L"AUTO_VALUE_SET", value))
        SetAutoValueSet(value.ToLower() == kTrue);
    if (LookupCreateParam(L"IS_RADIO", value))
        SetIsRadio(value.ToLower() == kTrue);
    return S_OK;
}

bool LButton::LookupCreateParam(const wchar_t* id, String& value) const
{
    const RCPtr<LControlDescriptor> descriptor = GetDescriptor();
    const ConstRCPtr<LStringTable> params = descriptor != nullptr ? descriptor->GetCreateParams() : nullptr;
    return params != nullptr && params->Lookup(id, value);
}

HRESULT LButton::OnValueChanged()
{
    LControl* parent = GetParent();
    if (mRadio && IsChecked() && parent != nullptr)
    {
        // Collected first: a sibling's listeners may change the parent's children.
        std::vector<RCPtr<LButton>> group;
        const ChildControlList& children = parent->GetChildren();
        for (int i = children.GetCount() - 1; i >= 0; --i)
        {
            LButton* sibling = dynamic_cast<LButton*>(children.GetAt(i, ChildControlList::kInsertionOrder));
            if (sibling != nullptr && sibling != this && sibling->mRadio)
                group.emplace_back(sibling);
        }
        // A sibling set to 0 is no longer checked, so its own OnValueChanged skips the group step
        // and the switching ends there. The list's references keep the siblings alive meanwhile.
        for (const RCPtr<LButton>& sibling : group)
            sibling->SetValue(0.0);
    }
    UpdateLook();
    return 0;
}

HRESULT LButton::OnLeftClickHook(const RCPtr<LMouseButtonParam>&)
{
    if (!mAutoValueSet)
        return 0;
    // A radio button that is already on stays on; only a sibling can switch it off.
    SetValue(mRadio || !IsChecked() ? 1.0 : 0.0);
    return 0;
}

bool LButton::ContainsPoint(int32_t x, int32_t y) const
{
    return !mPassThrough && LControl::ContainsPoint(x, y);
}

String LButton::GetToolTipText() const
{
    return IsLabelTextClipped() ? GetText() : LControl::GetToolTipText();
}

// --- Looks ------------------------------------------------------------------------------------

int LButton::ChooseLook(uint32_t conditions, int state, bool keepPressedLook)
{
    // Example: state 1, enabled, focused and hovered without capture gives 7 + 1 + 3 = 11; state 1
    // disabled gives 13.
    const int first = kLooksPerState * state;
    if ((conditions & kEnabled) == 0)
        return first + kDisabledLook;
    const bool over = (conditions & kHoverOrHighlighted) != 0;
    const bool captured = (conditions & kCapture) != 0;
    int look = kNormalLook;
    // A capture without the drag bit falls through both branches and keeps the normal look, even
    // over the button.
    if (captured && (conditions & kLeftDrag) != 0)
        look = over || keepPressedLook ? kPressedLook : kHoverLook;
    else if (over && !captured)
        look = kHoverLook;
    if ((conditions & kHasFocus) != 0)
        look += kFocusedOffset;
    return first + look;
}

void LButton::UpdateLook()
{
    if (mPassThrough || mSimulatedClickPending)
        return;
    const int look = ChooseLook(GetConditions(), GetLookState(), mKeepPressedLook);
    // A skin with fewer looks keeps the one it shows.
    if (look < GetLookCount())
        SelectLook(look);
}

void LButton::SetEnabled(bool enabled)
{
    LControl::SetEnabled(enabled);
    UpdateLook();
}

// One change takes at most one of the three repeat branches, tested in order: pointer arrives,
// left button goes down, capture is lost. The last passes the masks swapped to detect the loss.
HRESULT LButton::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const uint32_t oldMask = conditions->mOldConditions;
    const uint32_t newMask = conditions->mNewConditions;
    if (mAutoRepeat)
    {
        // Time spent off the button does not count toward the next repeat.
        if (Rose(oldMask, newMask, kHoverOrHighlighted))
            mLastRepeatTime = Now();
        else if (Rose(oldMask, newMask, kLeftDown) && IsEnabled(true) && !mRepeating)
            StartRepeating();
        else if (Rose(newMask, oldMask, kCapture) && mRepeating)
            StopRepeating();
    }
    UpdateLook();
    return 0;
}

// --- Auto-repeat --------------------------------------------------------------------------------

void LButton::StartRepeating()
{
    mRepeating = true;
    StartIdleProcessing();
    mLastRepeatTime = Now();
    mTimeToNextRepeat = mFirstRepeatDelay;
    // Sent last, so a receiver that turns auto-repeat off finds the repeat running and can stop
    // it.
    Send(NID_BUTTON_AUTOREPEAT);
}

void LButton::StopRepeating()
{
    mRepeating = false;
    StopIdleProcessing();
}

void LButton::RepeatIfDue()
{
    if (!mRepeating || (GetConditions() & kHoverOrHighlighted) == 0 || !IsEnabled(true))
        return;
    const double now = Now();
    // Only time between steps over the button is subtracted. With 0.3 s to go, a step after 0.2 s
    // leaves 0.1 s, and that remainder is kept while the pointer is away.
    mTimeToNextRepeat -= now - mLastRepeatTime;
    mLastRepeatTime = now;
    if (mTimeToNextRepeat > 0)
        return;
    // Set afresh rather than added to, so a late idle step raises one repeat, not a burst to catch
    // up.
    mTimeToNextRepeat = mRepeatPeriod;
    Send(NID_BUTTON_AUTOREPEAT);
}

HRESULT LButton::OnIdle()
{
    // A click's receivers may release the button.
    const RCPtr<LControl> self(this);
    if (mSimulatedClickPending && Now() - mSimulatedClickStart >= mSimulatedPressSeconds)
        CompleteSimulatedClick();
    RepeatIfDue();
    return 0;
}

// --- Simulated clicks -----------------------------------------------------------------------------

HRESULT LButton::OnSimulateClick(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
{
    if (IsEnabled(true))
        SimulateClick();
    return 0;
}

HRESULT LButton::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (key == nullptr || key->mKey.mCode != kEnterPress)
        return 1;
    SimulateClick();
    return 0;
}

void LButton::SimulateClick()
{
    const RCPtr<LControl> self(this);
    // A second click while the first still shows completes the first, so both arrive.
    if (mSimulatedClickPending)
        CompleteSimulatedClick();
    // Set before the focus moves, so a look update caused by the focus change cannot replace the
    // pressed look.
    mSimulatedClickPending = true;
    SetFocus(true);
    StartIdleProcessing();
    mSimulatedClickStart = Now();
    // Selected directly because UpdateLook does nothing while the click is pending. State 1 gives
    // 7 + 2 = 9.
    const int pressed = kLooksPerState * GetLookState() + kPressedLook;
    if (pressed < GetLookCount())
        SelectLook(pressed);
    const RectT<double> frame = GetFrame();
    Invalidate({0, 0, frame.width, frame.height}, false);
}

void LButton::CompleteSimulatedClick()
{
    // Cleared first: UpdateLook below would otherwise return early, and a receiver that simulates
    // another click would complete this one twice.
    mSimulatedClickPending = false;
    StopIdleProcessing();
    mSimulatedClickStart = 0;
    UpdateLook();
    // Stands in for the notification a real press raises through StartRepeating.
    if (mAutoRepeat)
        Send(NID_BUTTON_AUTOREPEAT);
    IRootWindow* window = GetRootWindow();
    const uint32_t buttons = window != nullptr ? window->GetMouseButtons() : 0;
    OnLeftClick(LMouseButtonParam::Create({0, 0}, 0, kMouseButtonLeft, buttons));
}

// --- LMultiStateButton ------------------------------------------------------------------------------

HRESULT LMultiStateButton::Initialize()
{
    const HRESULT result = LButton::Initialize();
    if (FAILED(result))
        return result;
    String text;
    if (!LookupCreateParam(L"NUMBER_OF_STATES", text))
        return S_OK;
    // A count too large for any look list stops growing rather than overflowing.
    int32_t states = 0;
    // "12" reads as 1, then 12; "4x" stops at the x and gives 4.
    for (const wchar_t* digit = text.GetData(); *digit >= L'0' && *digit <= L'9' && states < kMaxStates;
         ++digit)
        states = states * 10 + (*digit - L'0');
    SetValueRange(0, states - 1, kLinearRange);
    // The new range changes which state number the same normalized value stands for.
    UpdateLook();
    return S_OK;
}

HRESULT LMultiStateButton::OnValueChanged()
{
    UpdateLook();
    return 0;
}

int LMultiStateButton::GetState() const
{
    // Rounding absorbs floating-point error: with four states, a value near 1/3 maps to about 1
    // and gives state 1.
    return static_cast<int>(std::lround(NormalizedToValue(GetValue())));
}

HRESULT LMultiStateButton::OnLeftClickHook(const RCPtr<LMouseButtonParam>&)
{
    if (!IsAutoValueSet())
        return 0;
    const int state = GetState();
    // With range 0..3, state 2 steps to 3, the normalized value 1.0; state 3 is not below the
    // maximum and wraps to 0.
    SetValue(state < NormalizedToValue(1.0) ? ValueToNormalized(state + 1) : 0.0);
    return 0;
}

HRESULT LMultiStateButton::SetIsRadio(bool on) { return on ? E_FAIL : LButton::SetIsRadio(false); }

} // namespace NB
