#include "NBFramework/Controls/NumericUpDown.h"

#include "NBFramework/ControlBase/KeyParams.h"
#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/TextBox.h"

#include <cwchar>

namespace NB
{
namespace
{

constexpr wchar_t kDigits[] = L"0123456789";
constexpr wchar_t kPoint = L'.';
constexpr wchar_t kMinus = L'-';

constexpr uint32_t Press(uint32_t virtualKey)
{
    return KeyCode::KeyDownBit | virtualKey << KeyCode::VirtualKeyShift;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A decimal number as the box's filter lets it be typed: an optional leading minus, digits with
// at most one point, and at least one digit ("5.", ".5" and "064" are numbers; "-", ".", "-.",
// "1-2" and "1.2.3" are not). Blanks around it are allowed, for texts set from code.
bool ReadDecimalNumber(const String& text, double& value)
{
    const String trimmed = text.Trim();
    const wchar_t* c = trimmed.GetData();
    if (*c == kMinus)
        ++c;
    bool digits = false, point = false;
    for (; *c != 0; ++c)
    {
        if (IsDigit(*c))
            digits = true;
        else if (*c == kPoint && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    // The run-time library reads it in the "C" locale, whose point is ".".
    value = std::wcstod(trimmed.GetData(), nullptr);
    return true;
}

} // namespace

// --- Value and text -----------------------------------------------------------------------------

HRESULT LNumericUpDown::SetValueRange(double minimum, double maximum, int32_t type)
{
    const HRESULT result = LPanel::SetValueRange(minimum, maximum, type);
    if (FAILED(result))
        return result;
    UpdateCharacterFilter();
    ShowValue();
    return 0;
}

HRESULT LNumericUpDown::SetText(const String& text)
{
    double value = 0;
    if (!ReadDecimalNumber(text, value))
    {
        // No number is not 0: the field keeps its value and says so.
        ShowValue();
        return E_INVALIDARG;
    }
    SetValue(ValueToNormalized(value));
    return 0;
}

String LNumericUpDown::FormatValue(double value) const { return FormatDouble(value, mDecimalPlaces); }

void LNumericUpDown::SetDecimalPlaces(int32_t places)
{
    mDecimalPlaces = places < 0 ? 0 : places;
    UpdateCharacterFilter();
    ShowValue();
}

void LNumericUpDown::UpdateCharacterFilter()
{
    if (mTextBox == nullptr)
        return;
    String filter(kDigits);
    if (mDecimalPlaces > 0)
        filter.AppendWChar(kPoint);
    if (GetMinValue() < 0)
        filter.AppendWChar(kMinus);
    mTextBox->SetCharacterFilter(filter, true);
}

void LNumericUpDown::ShowValue()
{
    if (mTextBox != nullptr)
        mTextBox->SetText(FormatValue(NormalizedToValue(GetValue())));
}

void LNumericUpDown::StepBy(double delta)
{
    SetValue(ValueToNormalized(NormalizedToValue(GetValue()) + delta));
}

void LNumericUpDown::CheckTypedText(const LTextValidationParams& pass)
{
    const double current = NormalizedToValue(GetValue());
    double target = current;
    if (!ReadDecimalNumber(pass.mText, target))
    {
        pass.mText = FormatValue(current);
        return;
    }
    const double minimum = GetMinValue(), maximum = GetMaxValue();
    target = target < minimum ? minimum : target > maximum ? maximum : target;
    if (target != current)
    {
        // The change shows the new value in the box (and validates it again, finding it unchanged).
        SetValue(ValueToNormalized(target));
        pass.mText = FormatValue(NormalizedToValue(GetValue()));
        return;
    }
    // The same value typed differently ("064" for 64) stays as typed, except at a bound or 0, where
    // what was typed may have been beyond it.
    if (current == minimum || current == maximum || current == 0)
        pass.mText = FormatValue(current);
}

// --- LControl -----------------------------------------------------------------------------------

HRESULT LNumericUpDown::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    mTextBox = RCPtr<LTextBox>::CastFrom(GetSubControl(L"textBox"));
    mUpButton = RCPtr<LButton>::CastFrom(GetSubControl(L"buttonUp"));
    mDownButton = RCPtr<LButton>::CastFrom(GetSubControl(L"buttonDown"));
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton})
        if (button != nullptr)
            button->SetAutoRepeat(true);
    UpdateCharacterFilter();
    HandlerMap& handlers = GetHandlerMap();
    const auto subscribe =
        [&handlers](LControl* source, HandlerMap::HandlerFunction handler, const wchar_t* name)
    {
        // A skin without the child goes without that part of the behaviour.
        if (source != nullptr)
            handlers.AddHandler(handler, RCPtr<LNotificationDistributor>(source), name);
    };
    subscribe(mTextBox.Get(), static_cast<HandlerMap::HandlerFunction>(&LNumericUpDown::OnTextValidating),
              NID_TEXTBOX_VALIDATING);
    subscribe(mTextBox.Get(), static_cast<HandlerMap::HandlerFunction>(&LNumericUpDown::OnTextValidated),
              NID_TEXTBOX_VALIDATED);
    subscribe(mUpButton.Get(), static_cast<HandlerMap::HandlerFunction>(&LNumericUpDown::OnUpRepeat),
              NID_BUTTON_AUTOREPEAT);
    subscribe(mDownButton.Get(), static_cast<HandlerMap::HandlerFunction>(&LNumericUpDown::OnDownRepeat),
              NID_BUTTON_AUTOREPEAT);
    return result;
}

HRESULT LNumericUpDown::OnInitialized()
{
    LPanel::OnInitialized();
    SetNotFocusable(false);
    for (const RCPtr<LButton>& button : {mUpButton, mDownButton})
        if (button != nullptr)
            button->SetNotFocusable(true);
    return 0;
}

HRESULT LNumericUpDown::OnValueChanged()
{
    ShowValue();
    if (mTextBox != nullptr)
        mTextBox->CanLoseFocus();
    return 0;
}

HRESULT LNumericUpDown::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (key != nullptr)
    {
        const uint32_t code = key->mKey.mCode;
        LButton* button = code == Press(VK_UP)     ? mUpButton.Get()
                          : code == Press(VK_DOWN) ? mDownButton.Get()
                                                   : nullptr;
        if (button != nullptr)
        {
            // A click from code: one step, shown on the button as a short press.
            SendNotification(button, NID_SIMULATE_CLICK);
            return 0;
        }
    }
    return LPanel::BubbleKey(key);
}

HRESULT LNumericUpDown::ReleaseInternalReferences()
{
    mTextBox.Reset();
    mUpButton.Reset();
    mDownButton.Reset();
    return LPanel::ReleaseInternalReferences();
}

// --- Handlers (each lets the notification go on to the other clients) ---------------------------

HRESULT LNumericUpDown::OnTextValidating(const RCPtr<LNotificationDistributor>&,
                                         const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LTextValidationParams> pass =
        ConstRCPtr<LTextValidationParams>::CastFrom(notification->GetParam());
    if (pass == nullptr)
        return 0;
    // The owner's subscribers see the pass first and may refuse it.
    Send(NID_TEXTBOX_VALIDATING, pass);
    if (pass->mValid)
        CheckTypedText(*pass);
    return 0;
}

HRESULT LNumericUpDown::OnTextValidated(const RCPtr<LNotificationDistributor>&,
                                        const ConstRCPtr<LNotification>& notification)
{
    Send(NID_TEXTBOX_VALIDATED, notification->GetParam());
    return 0;
}

HRESULT LNumericUpDown::OnUpRepeat(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
{
    StepBy(mStep);
    return 0;
}

HRESULT LNumericUpDown::OnDownRepeat(const RCPtr<LNotificationDistributor>&, const ConstRCPtr<LNotification>&)
{
    StepBy(-mStep);
    return 0;
}

} // namespace NB
