#pragma once
// NB::LNumericUpDown: a panel that edits one number. Its skin children are a text box "textBox",
// which shows the value and takes a typed number, and two buttons "buttonUp" and "buttonDown",
// which step the value by the step (in range units) and repeat while held. The value is the
// control's own normalized value over its range, so owners set and read it as for every control and
// hear "NID_VALUE_CHANGE"; the text box's "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED" reach
// them through the numeric up/down too.
//
// Typed text: the text box lets only digits through, with "." when there are decimal places and
// "-" when the range goes below 0. A validated text (Enter, or the focus leaving) sets the value,
// limited to the range; a text that is not a number ("-", ".", "1-2", "1.2.3", empty) never sets a
// value: the box shows the current value again. The value is what the box shows: every change
// passes the box's validation, which reads the shown text back, so a value finer than the decimal
// places ends rounded to them.
//
// The Up and Down keys that the text box lets travel on click the buttons from code, so a key press
// steps the value as a click does. The repeat of a held button runs on the application clock
// (LButton).
//
// Threads: UI thread only; every notification is sent at once on the caller's thread.

#include "NBFramework/Controls/Panel.h"

#include <cstdint>

namespace NB
{

class LButton;
class LTextBox;
class LTextValidationParams;

class LNumericUpDown : public LPanel
{
public:
    LNumericUpDown(LControl* parent, const String& name) : LPanel(parent, name) {}

    // --- Value and text ---
    // As LControl (E_INVALIDARG for a bad type or a logarithmic bound not above 0, nothing
    // changes); then the character filter follows the new minimum and the box shows the value in
    // the new units. 0.
    HRESULT SetValueRange(double minimum, double maximum, int32_t type) override;
    // Sets the value to the number text reads as, limited to the range: 0. A text that is not a
    // decimal number leaves the value as it is and shows it again in the box: E_INVALIDARG.
    HRESULT SetText(const String& text) override;
    // The value in range units as the box shows it: decimal places digits after the point.
    String FormatValue(double value) const;
    // What one step of a button or an arrow key adds or takes, in range units; 1 unless set.
    void SetStep(double step) { mStep = step; }
    double GetStep() const { return mStep; }
    // Digits after the point in the box, 0 unless set; the filter and the box follow.
    void SetDecimalPlaces(int32_t places);
    int32_t GetDecimalPlaces() const { return mDecimalPlaces; }
    const RCPtr<LTextBox>& GetTextBox() const { return mTextBox; }
    const RCPtr<LButton>& GetUpButton() const { return mUpButton; }
    const RCPtr<LButton>& GetDownButton() const { return mDownButton; }

    // --- LControl ---
    // The panel's result; finds the three children, makes the buttons repeat, sets the filter and
    // listens to the box's validation and the buttons' repeats (a missing child is left out).
    HRESULT Initialize() override;
    // The numeric up/down takes the focus (its text box holds it), the buttons never do. 0.
    HRESULT OnInitialized() override;
    // The box shows the new value, then validates, so that every change passes its subscribers.
    HRESULT OnValueChanged() override;
    // Up and Down click the buttons from code; other keys go on as in a panel.
    HRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    HRESULT ReleaseInternalReferences() override;

private:
    void UpdateCharacterFilter();
    // The box's text becomes the formatted current value (the caret back at 0).
    void ShowValue();
    // Adds delta range units to the value, limited to the range.
    void StepBy(double delta);
    // Sets the value the pass's text asks for, or falls back to the current one; the pass stays
    // valid and carries the text the box keeps.
    void CheckTypedText(const LTextValidationParams& pass);
    HRESULT OnTextValidating(const RCPtr<LNotificationDistributor>& source,
                             const ConstRCPtr<LNotification>& notification);
    HRESULT OnTextValidated(const RCPtr<LNotificationDistributor>& source,
                            const ConstRCPtr<LNotification>& notification);
    HRESULT OnUpRepeat(const RCPtr<LNotificationDistributor>& source,
                       const ConstRCPtr<LNotification>& notification);
    HRESULT OnDownRepeat(const RCPtr<LNotificationDistributor>& source,
                         const ConstRCPtr<LNotification>& notification);

    RCPtr<LTextBox> mTextBox;
    RCPtr<LButton> mUpButton;
    RCPtr<LButton> mDownButton;
    double mStep = 1.0;
    int32_t mDecimalPlaces = 0;
};

} // namespace NB
