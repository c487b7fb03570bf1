/*
 * Connects the selector, enable buttons and start and end fields of a skin to three notifications,
 * and offers getters and setters over the same controls. The controls themselves hold the state:
 * apart from the cached selector and the mUpdatingCount flag, values are read back from children
 * looked up by name on each call. Initialize has to run first, because it finds the selector and
 * binds the handlers. A user's edit of a field and a call of SetPedalRangeValues end in the same
 * handler, so both are reported the same way.
 */
#include "Panel/UI/InstrumentPage/PedalRangesPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/RadioSelector.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "NBFramework/Utilities/Storage/Holder.h"

#include <cmath>

namespace NB
{

namespace
{

const wchar_t kSelectorName[] = L"sampleSelector";
const wchar_t kEnableViewName[] = L"sampleEnableView";
const wchar_t kRangesViewName[] = L"rangesView";
const wchar_t kStartFieldName[] = L"startRange";
const wchar_t kEndFieldName[] = L"endRange";
// Rows 4 to 6, the ones the count switches, in this order in every list below.
const wchar_t* const kOptionalButtonNames[3] = {L"mSample4Button", L"mSample5Button", L"mSample6Button"};
const wchar_t* const kOptionalRowNames[3] = {L"mSample4", L"mSample5", L"mSample6"};
constexpr uint32_t kFirstOptionalRow = 4;

// Indices start at 0 and the skin's names at 1: sample 0 gives "mSample1" and sample 5 gives
// "mSample6".
String RowName(int32_t sample) { return String::Format(L"mSample%d", sample + 1); }

// Takes the control's normalised value back to the field's own scale and rounds it, so a field at
// 63.6 gives 64. The cast to a byte relies on the 0 to 127 range that Initialize sets on each
// field.
uint8_t ToPosition(const LControl& field)
{
    return static_cast<uint8_t>(std::lround(field.NormalizedToValue(field.GetValue())));
}

// Null stands both for a missing child and for a child of another class, so callers need only one
// check.
template <class T>
RCPtr<T> ChildAs(const LControl& parent, const wchar_t* name)
{
    return RCPtr<T>(dynamic_cast<T*>(parent.GetSubControl(name).Get()));
}

} // namespace

LPedalRangesPanel::LPedalRangesPanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LPedalRangesPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();

    mSampleSelector = ChildAs<LRadioSelector>(*this, kSelectorName);
    if (!mSampleSelector)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child sampleSelector");
    Bind(&LPedalRangesPanel::OnSampleSelectionChange, mSampleSelector, NID_SELECTION_CHANGE);

    // The panel still initialises without this view, but GetPedalRangeCount then answers 0 and
    // SetPedalRangeCount fails.
    if (const RCPtr<LControl> enableView = GetSubControl(kEnableViewName))
    {
        for (const wchar_t* name : kOptionalButtonNames)
        {
            const RCPtr<LButton> button = ChildAs<LButton>(*enableView, name);
            if (!button)
                NB_THROW_RUNTIME((String(L"Null Pointer : Cannot find child ") + name).GetData());
            Bind(&LPedalRangesPanel::OnSampleEnableChange, button, NID_VALUE_CHANGE);
        }
    }

    if (!GetSubControl(kRangesViewName))
        return result;
    for (int32_t sample = 0; sample < kRowCount; ++sample)
    {
        // A skin may have fewer rows than kRowCount. An absent row is skipped, while a row that is
        // there without its fields makes FindField throw.
        const RCPtr<LControl> row = FindRow(sample);
        if (!row)
            continue;
        for (const wchar_t* name : {kStartFieldName, kEndFieldName})
        {
            const RCPtr<LNumericUpDown> field = FindField(*row, name);
            Bind(&LPedalRangesPanel::OnRangeValueChange, field, NID_VALUE_CHANGE);
            // This range is the scale NormalizedToValue converts back to, so ToPosition depends on
            // it.
            field->SetValueRange(kLowestPosition, kHighestPosition, kLinearRange);
        }
    }
    return result;
}

HRESULT LPedalRangesPanel::ReleaseInternalReferences()
{
    // From here on GetSelectedSample answers -1 and SetPedalRangeCount answers E_FAIL.
    mSampleSelector.Reset();
    return LPanel::ReleaseInternalReferences();
}

// --- Selection and count -------------------------------------------------------------------------

int32_t LPedalRangesPanel::GetSelectedSample() const
{
    return mSampleSelector ? static_cast<int32_t>(mSampleSelector->GetSelectedIndex()) : -1;
}

// On false the array may be partly filled, so callers read it only after true.
bool LPedalRangesPanel::FindEnableButtons(RCPtr<LControl> (&buttons)[3]) const
{
    const RCPtr<LControl> enableView = GetSubControl(kEnableViewName);
    if (!enableView)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        buttons[i] = ChildAs<LButton>(*enableView, kOptionalButtonNames[i]);
        if (!buttons[i])
            return false;
    }
    return true;
}

// Stops at the first button that is off. With rows 4 and 6 on and row 5 off, row 4 raises the
// count from 3 to 4, row 5 ends the loop, and the answer is 4.
uint32_t LPedalRangesPanel::GetPedalRangeCount() const
{
    RCPtr<LControl> buttons[3];
    if (!FindEnableButtons(buttons))
        return 0;
    uint32_t count = kMinimumCount;
    // A row is in use only when every row below it is.
    for (const RCPtr<LControl>& button : buttons)
    {
        if (button->GetValue() < 0.5)
            break;
        ++count;
    }
    return count;
}

HRESULT LPedalRangesPanel::SetPedalRangeCount(uint32_t count)
{
    if (count < kMinimumCount || count > kMaximumCount)
        return E_FAIL;
    RCPtr<LControl> buttons[3];
    RCPtr<LControl> rows[3];
    RCPtr<LControl> choices[3];
    const RCPtr<LControl> rangesView = GetSubControl(kRangesViewName);
    if (!FindEnableButtons(buttons) || !rangesView || !mSampleSelector)
        return E_FAIL;
    // Each control is found before the first one is changed; this is what keeps a missing control
    // from leaving the count half applied.
    for (int i = 0; i < 3; ++i)
    {
        rows[i] = rangesView->GetSubControl(kOptionalRowNames[i]);
        choices[i] = mSampleSelector->GetSubControl(kOptionalButtonNames[i]);
        if (!rows[i] || !choices[i])
            return E_FAIL;
    }

    mUpdatingCount = true;
    // Top row first, so that turning a lower button off never meets a higher one still on.
    for (int i = 2; i >= 0; --i)
        buttons[i]->SetValue(count >= kFirstOptionalRow + i ? 1.0 : 0.0);
    // kFirstOptionalRow + i is the row's number. With a count of 4 the test holds only for i = 0,
    // so row 4 is shown and rows 5 and 6 are hidden.
    for (int i = 2; i >= 0; --i)
        rows[i]->SetVisible(count >= kFirstOptionalRow + i);
    for (int i = 2; i >= 0; --i)
        choices[i]->SetEnabled(count >= kFirstOptionalRow + i);
    mUpdatingCount = false;
    // Sent once the buttons, rows and choices agree, so a client that reads the count back gets
    // this value. It goes out even when the count was already the same.
    Send(NID_PEDAL_RANGES_COUNT_CHANGED, LHolder<unsigned>::Create(count));
    return 0;
}

// --- Range values -----------------------------------------------------------------------------------

RCPtr<LControl> LPedalRangesPanel::FindRow(int32_t sample) const
{
    const RCPtr<LControl> rangesView = GetSubControl(kRangesViewName);
    return rangesView ? rangesView->GetSubControl(RowName(sample)) : nullptr;
}

RCPtr<LNumericUpDown> LPedalRangesPanel::FindField(const LControl& row, const wchar_t* name)
{
    const RCPtr<LNumericUpDown> field = ChildAs<LNumericUpDown>(row, name);
    if (!field)
        NB_THROW_RUNTIME((String(L"Null Pointer : Cannot find child ") + name).GetData());
    return field;
}

HRESULT LPedalRangesPanel::FindRowFields(int32_t sample, RCPtr<LNumericUpDown> (&fields)[2]) const
{
    if (!GetSubControl(kRangesViewName))
        return E_FAIL;
    const RCPtr<LControl> row = FindRow(sample);
    if (!row)
        return S_FALSE;
    fields[0] = FindField(*row, kStartFieldName);
    fields[1] = FindField(*row, kEndFieldName);
    return S_OK;
}

HRESULT LPedalRangesPanel::GetPedalRangeValues(int32_t sample, uint8_t& start, uint8_t& end) const
{
    RCPtr<LNumericUpDown> fields[2];
    const HRESULT found = FindRowFields(sample, fields);
    // S_FALSE is a success code, so FAILED alone would let an absent row through with null fields.
    // Here it becomes a plain 0.
    if (found != S_OK)
        return FAILED(found) ? found : 0;
    start = ToPosition(*fields[0]);
    end = ToPosition(*fields[1]);
    return 0;
}

HRESULT LPedalRangesPanel::SetPedalRangeValues(int32_t sample, uint8_t start, uint8_t end)
{
    RCPtr<LNumericUpDown> fields[2];
    const HRESULT found = FindRowFields(sample, fields);
    if (found != S_OK)
        return FAILED(found) ? found : 0;
    // Going from 10-20 to 30-40, the first write is reported as 30-20 and the second as 30-40.
    fields[0]->SetRangeValue(start);
    fields[1]->SetRangeValue(end);
    return 0;
}

// --- Notification handlers ------------------------------------------------------------------------

HRESULT LPedalRangesPanel::OnSampleSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>&)
{
    Send(NID_SELECTION_CHANGE, LHolder<unsigned>::Create(static_cast<unsigned>(GetSelectedSample())));
    return 1;
}

HRESULT LPedalRangesPanel::OnSampleEnableChange(const RCPtr<LNotificationDistributor>& source,
                                                const ConstRCPtr<LNotification>&)
{
    // Button changes made by SetPedalRangeCount itself stop here; without the flag each would
    // start another count in the middle of its loop.
    if (dynamic_cast<LButton*>(source.Get()) == nullptr || mUpdatingCount)
        return 1;
    // Rebuilt from the buttons, so a button turned on above a gap is turned off again.
    SetPedalRangeCount(GetPedalRangeCount());
    return 1;
}

// Goes from the changed field up to its row and reads both fields again, so the notification
// carries the complete pair whichever of the two moved.
HRESULT LPedalRangesPanel::OnRangeValueChange(const RCPtr<LNotificationDistributor>& source,
                                              const ConstRCPtr<LNotification>&)
{
    const auto* field = dynamic_cast<LControl*>(source.Get());
    const LControl* row = field != nullptr ? field->GetParent() : nullptr;
    if (row == nullptr)
        return 1;
    const uint8_t start = ToPosition(*FindField(*row, kStartFieldName));
    const uint8_t end = ToPosition(*FindField(*row, kEndFieldName));
    int32_t sample = 0;
    // Finds the index again from the row's name: "mSample4" equals RowName(3), so the sample is 3.
    for (int32_t i = 0; i < kRowCount; ++i)
    {
        if (row->GetName() == RowName(i))
            sample = i;
    }
    Send(NID_PEDAL_RANGE_VALUES_CHANGED,
         RCPtr<LPedalRangeValuesNotificationData>(new LPedalRangeValuesNotificationData(sample, start, end)));
    return 1;
}

} // namespace NB
