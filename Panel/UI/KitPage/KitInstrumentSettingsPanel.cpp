/*
 * Connects the controls that edit one pad's instrument settings to engine parameters, in both
 * directions. Initialize looks up the controls, sets their ranges and registers their changes with
 * one notification handler. A user change reaches OnChildValueChange, which builds the row table
 * with GetRows and queues the setting of the source control; an engine value comes in through
 * SetParamValueLocal and uses the same table. Gate time stays outside the table because a selector
 * and a field together form one number, which SendGateTime and ShowGateTime translate with
 * EncodeGateTime and DecodeGateTime. Ids are computed from GetFirstParamID at each call, so no
 * control is bound to a fixed id.
 */
#include "Panel/UI/KitPage/KitInstrumentSettingsPanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Label.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/NumericUpDown.h"
#include "NBFramework/Controls/TextBox.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <cmath>
#include <iterator>

using namespace NB;
using namespace SettingBindings;

namespace
{
// Errors name the unit as the rest of the editor's panels do, with the lines of their checks, so a
// report from the field points at the same check in every build.
constexpr SettingErrorSite kInitializeSite = {"LKitInstrumentSettingsPanel::Initialize",
                                              "UI\\KitInstrumentSettingsPanel"};
// A separate site from kInitializeSite, so a failure inside the helper is reported under the
// helper's name although Initialize is its caller.
constexpr SettingErrorSite kSetUpKnobSite = {
    "LKitInstrumentSettingsPanel::SetUpNumericUpDownKnobChildControl", "UI\\KitInstrumentSettingsPanel"};

constexpr double kSendMaximum = 99;
constexpr double kMidiNoteMaximum = 127;
constexpr double kGateTimeFreeMaximum = 99;
// Typed characters: every send value and MIDI note fits in 3, a free gate time in 2.
constexpr int32_t kSendTextLength = 3;
constexpr int32_t kMidiNoteTextLength = 3;
constexpr int32_t kGateTimeTextLength = 2;

// Caption label looked up inside the MIDI note holder; it is optional, unlike the controls fetched
// with RequireAlongPath.
constexpr wchar_t kControlNameLabel[] = L"controlNameLabel";
} // namespace

// The Off test has to come before the addition, since index 11 would otherwise give 110 instead of
// -1. Index 1 gives 100 and index 10 gives 109, so synchronised lengths start just above the
// field's maximum of 99 and cannot collide with a free time.
int32_t LKitInstrumentSettingsPanel::EncodeGateTime(int32_t selectorIndex, int32_t fieldValue)
{
    if (selectorIndex == kGateTimeFreeIndex)
        return fieldValue;
    if (selectorIndex == kGateTimeOffIndex)
        return kGateTimeOffValue;
    return selectorIndex + kGateTimeSyncBase;
}

// Reverses EncodeGateTime by range: below 0 is Off, 0 to 99 is Free, and larger values are
// synchronised lengths. For example, 42 gives {0, true}, 104 gives {5, false} and -1 gives {11,
// false}.
LKitInstrumentSettingsPanel::GateTimeView LKitInstrumentSettingsPanel::DecodeGateTime(int32_t value)
{
    if (value < 0)
        return {kGateTimeOffIndex, false};
    // 99 is both the last free value and the base of the synchronised ones, so the comparison must
    // include it; with < a free time of 99 would still give index 0 but hide its field.
    if (value <= kGateTimeSyncBase)
        return {kGateTimeFreeIndex, true};
    return {value - kGateTimeSyncBase, false};
}

LKitInstrumentSettingsPanel::LKitInstrumentSettingsPanel(LControl* parent, const String& name)
    : LOwnHandlerMap(parent, name)
{
}

HRESULT LKitInstrumentSettingsPanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    // Must exist before the first BindAt or SetUpNumericUpDownKnobChildControl call, because both
    // register through this pointer without testing it.
    mNotificationHandler = LNotificationHandler<LKitInstrumentSettingsPanel>::Create(this);
    if (!mNotificationHandler)
        ThrowIfFailedAt(E_OUTOFMEMORY, kInitializeSite, 42);

    const RCPtr<LControl> effects = RequireAlongPath<LControl>(*this, "fXSettingsPanel", kInitializeSite, 47);
    // The cast gives null both for an absent child and for one that is not a button, so the single
    // check below covers both.
    mCompressorEqEnabledButton = RCPtr<LButton>(
        dynamic_cast<LButton*>(effects->GetSubControl(L"compressorEqEnabledToggleButton").Get()));
    if (!mCompressorEqEnabledButton)
        ThrowNullPointer(kInitializeSite, "compressorEqEnabledToggleButton", 50);
    BindAt(&LKitInstrumentSettingsPanel::OnCompressorEqToggleChange, mCompressorEqEnabledButton,
           NID_VALUE_CHANGE, 51);

    // The send captions come from the string table of the fXSettingsPanel child, not from this
    // panel's own.
    mFx1SendAmount = SetUpNumericUpDownKnobChildControl(
        effects->GetSubControl(L"fx1SendAmount"), effects->GetLocalizedString(L"FX1_LABEL"), 0, kSendMaximum);
    mFx2SendAmount = SetUpNumericUpDownKnobChildControl(
        effects->GetSubControl(L"fx2SendAmount"), effects->GetLocalizedString(L"FX2_LABEL"), 0, kSendMaximum);
    mReverbSendAmount =
        SetUpNumericUpDownKnobChildControl(effects->GetSubControl(L"reverbSendAmount"),
                                           effects->GetLocalizedString(L"REVERB_LABEL"), 0, kSendMaximum);

    // A combo box at path, bound to the selection handler; the lines are those of its two lookups
    // and its registration.
    struct ComboSite
    {
        // Pointer to the member that receives the combo box, which lets one loop fill different
        // fields of this object.
        RCPtr<LComboBox> LKitInstrumentSettingsPanel::*mMember;
        const char* mHolder;
        int mHolderLine;
        const char* mComboBox;
        int mComboBoxLine;
        int mBindLine;
    };
    // clang-format off
    static const ComboSite kTriggerCombos[] = {
        {&LKitInstrumentSettingsPanel::mMuteGroupComboBox, "midiTriggerSettings->muteGroup", 64,
         "midiTriggerSettings->muteGroup->comboBox", 66, 67},
        {&LKitInstrumentSettingsPanel::mPolyphonicPriorityComboBox, "midiTriggerSettings->polyphonicPriority", 70,
         "midiTriggerSettings->polyphonicPriority->comboBox", 72, 73},
        {&LKitInstrumentSettingsPanel::mIsMonoModeComboBox, "midiTriggerSettings->isMonoMode", 76,
         "midiTriggerSettings->isMonoMode->comboBox", 78, 79},
    };
    // A separate table lets the channel be set up after the gate-time controls. The order of the
    // lookups decides which control is reported when several are absent.
    static const ComboSite kNoteCombos[] = {
        {&LKitInstrumentSettingsPanel::mMidiChannelComboBox, "midiNoteSettings->midiChannel", 97,
         "midiNoteSettings->midiChannel->comboBox", 99, 100},
    };
    // clang-format on
    const auto setUpCombos = [this](const ComboSite* sites, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const ComboSite& site = sites[i];
            // Only the check matters here, so the result is dropped: a missing holder is reported
            // under its own path before the longer combo box path is tried.
            RequireAlongPath<LControl>(*this, site.mHolder, kInitializeSite, site.mHolderLine);
            // Stored before binding, since BindAt below takes its source from the member just
            // filled.
            this->*site.mMember =
                RequireAlongPath<LComboBox>(*this, site.mComboBox, kInitializeSite, site.mComboBoxLine);
            BindAt(&LKitInstrumentSettingsPanel::OnChildSelectionChange, this->*site.mMember,
                   NID_SELECTION_CHANGE, site.mBindLine);
        }
    };

    RequireAlongPath<LControl>(*this, "midiTriggerSettings", kInitializeSite, 61);
    setUpCombos(kTriggerCombos, std::size(kTriggerCombos));

    RequireAlongPath<LControl>(*this, "midiNoteSettings", kInitializeSite, 82);
    RequireAlongPath<LControl>(*this, "midiNoteSettings->gateTime", kInitializeSite, 86);
    mGateTimeTypeComboBox = RequireAlongPath<LComboBox>(
        *this, "midiNoteSettings->gateTime->typeSelectorComboBox", kInitializeSite, 88);
    // The selector and the field are bound to different handlers, and that is how SendGateTime
    // learns which one changed: OnChildSelectionChange passes false, OnChildValueChange passes
    // true.
    BindAt(&LKitInstrumentSettingsPanel::OnChildSelectionChange, mGateTimeTypeComboBox, NID_SELECTION_CHANGE,
           89);
    mGateTimeNumericUpDown = RequireAlongPath<LNumericUpDown>(
        *this, "midiNoteSettings->gateTime->gateTimeNumericUpDown", kInitializeSite, 91);
    BindAt(&LKitInstrumentSettingsPanel::OnChildValueChange, mGateTimeNumericUpDown, NID_VALUE_CHANGE, 92);
    // The maximum of 99 keeps free times below 100, where synchronised values begin; a higher one
    // would make the two overlap in DecodeGateTime.
    SetUpNumericField(*mGateTimeNumericUpDown, 0, kGateTimeFreeMaximum, kGateTimeTextLength);

    setUpCombos(kNoteCombos, std::size(kNoteCombos));

    const RCPtr<LControl> midiNote =
        RequireAlongPath<LControl>(*this, "midiNoteSettings->midiNote", kInitializeSite, 103);
    mMidiNoteNumericUpDown = RequireAlongPath<LNumericUpDown>(
        *this, "midiNoteSettings->midiNote->numericUpDown", kInitializeSite, 105);
    BindAt(&LKitInstrumentSettingsPanel::OnChildValueChange, mMidiNoteNumericUpDown, NID_VALUE_CHANGE, 106);
    SetUpNumericField(*mMidiNoteNumericUpDown, 0, kMidiNoteMaximum, kMidiNoteTextLength);
    // The field's caption is the holder's own text ("MIDI NOTE"), not a key of the panel's table.
    if (LLabel* caption = dynamic_cast<LLabel*>(midiNote->GetSubControl(kControlNameLabel).Get()))
        caption->SetText(midiNote->GetText());

    RequireAlongPath<LControl>(*this, "midiNoteSettings->noteOffMode", kInitializeSite, 116);
    mNoteOffModeComboBox =
        RequireAlongPath<LComboBox>(*this, "midiNoteSettings->noteOffMode->comboBox", kInitializeSite, 118);
    BindAt(&LKitInstrumentSettingsPanel::OnChildSelectionChange, mNoteOffModeComboBox, NID_SELECTION_CHANGE,
           119);
    return result;
}

HRESULT LKitInstrumentSettingsPanel::ReleaseInternalReferences()
{
    // These references go before the base class releases its own. Afterwards GetRows hands out
    // null controls, and SendGateTime and ShowGateTime return at their null tests.
    mCompressorEqEnabledButton.Reset();
    mReverbSendAmount.Reset();
    mFx1SendAmount.Reset();
    mFx2SendAmount.Reset();
    mIsMonoModeComboBox.Reset();
    mPolyphonicPriorityComboBox.Reset();
    mMuteGroupComboBox.Reset();
    mMidiNoteNumericUpDown.Reset();
    mMidiChannelComboBox.Reset();
    mNoteOffModeComboBox.Reset();
    mGateTimeTypeComboBox.Reset();
    mGateTimeNumericUpDown.Reset();
    return LPanel::ReleaseInternalReferences();
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LKitInstrumentSettingsPanel::SetUpNumericUpDownKnobChildControl(
    const RCPtr<LControl>& control, const String& label, double minimum, double maximum)
{
    // A null control also ends in the check below, because dynamic_cast of a null pointer yields
    // null; callers can therefore pass the result of GetSubControl untested.
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> composite(
        dynamic_cast<LNumUpDownWithKnobOrSliderPanel*>(control.Get()));
    if (!composite)
        ThrowMissingChild(kSetUpKnobSite, "Control", 484);
    composite->SetValueRange(minimum, maximum, kLinearRange);
    composite->SetTextMaxLength(kSendTextLength);
    composite->SetText(label);
    // One handler serves all three sends, because the source is matched against the rows. The
    // caller must store the returned pointer in the member that GetRows lists, or the composite
    // has no row.
    const HRESULT bound = mNotificationHandler->AddHandler(&LKitInstrumentSettingsPanel::OnChildValueChange,
                                                           composite, NID_VALUE_CHANGE, 0);
    ThrowIfFailedAt(bound, kSetUpKnobSite, 488);
    return composite;
}

void LKitInstrumentSettingsPanel::BindAt(HandlerFunction handler,
                                         const RCPtr<LNotificationDistributor>& source,
                                         const wchar_t* notification, int line)
{
    ThrowIfFailedAt(mNotificationHandler->AddHandler(handler, source, notification, 0), kInitializeSite,
                    line);
}

void LKitInstrumentSettingsPanel::SetUpNumericField(LNumericUpDown& field, double minimum, double maximum,
                                                    int32_t length)
{
    field.SetValueRange(minimum, maximum, kLinearRange);
    // A field without a text box still gets its range, just no typing limit.
    if (const RCPtr<LTextBox>& box = field.GetTextBox())
        box->SetMaxLength(length);
}

// Builds the table afresh from the current members, so there is no cached copy to update after
// Initialize or ReleaseInternalReferences. The row pointers are borrowed and count on the panel
// keeping its references. Gate time is left out because a row ties one control to one offset. The
// array reference makes the compiler reject a buffer of any other size.
void LKitInstrumentSettingsPanel::GetRows(SettingBinding (&rows)[kRowCount]) const
{
    // clang-format off
    const SettingBinding table[kRowCount] = {
        {mCompressorEqEnabledButton.Get(),  kCompressorEqOffset, ParamWidth::UInt8, SettingHold::Position},
        {mMidiNoteNumericUpDown.Get(),      kMidiNoteOffset,     ParamWidth::UInt8, SettingHold::RangeValue},
        {mReverbSendAmount.Get(),           kReverbSendOffset,   ParamWidth::UInt8, SettingHold::RangeValue},
        {mFx1SendAmount.Get(),              kFx1SendOffset,      ParamWidth::UInt8, SettingHold::RangeValue},
        {mFx2SendAmount.Get(),              kFx2SendOffset,      ParamWidth::UInt8, SettingHold::RangeValue},
        {mIsMonoModeComboBox.Get(),         kMonoModeOffset,     ParamWidth::UInt8, SettingHold::SelectedIndex},
        {mPolyphonicPriorityComboBox.Get(), kPriorityOffset,     ParamWidth::Int8,  SettingHold::SelectedIndex},
        {mMuteGroupComboBox.Get(),          kMuteGroupOffset,    ParamWidth::UInt8, SettingHold::SelectedIndex},
        {mMidiChannelComboBox.Get(),        kMidiChannelOffset,  ParamWidth::UInt8, SettingHold::SelectedIndex},
        {mNoteOffModeComboBox.Get(),        kNoteOffModeOffset,  ParamWidth::UInt8, SettingHold::SelectedIndex},
    };
    // clang-format on
    std::copy(std::begin(table), std::end(table), rows);
}

HRESULT LKitInstrumentSettingsPanel::OnCompressorEqToggleChange(const RCPtr<LNotificationDistributor>& source,
                                                                const ConstRCPtr<LNotification>& notification)
{
    // The button needs no case of its own, since it has a row like the other controls, with
    // SettingHold::Position as its hold.
    return OnChildValueChange(source, notification);
}

HRESULT LKitInstrumentSettingsPanel::OnChildSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                                            const ConstRCPtr<LNotification>& notification)
{
    // The null test also protects the comparison: a source that is not an LControl casts to null
    // and would otherwise match an unset selector. The selector has no row, so it must be caught
    // before the general path.
    if (mGateTimeTypeComboBox && dynamic_cast<const LControl*>(source.Get()) == mGateTimeTypeComboBox.Get())
    {
        SendGateTime(false);
        return 1;
    }
    return OnChildValueChange(source, notification);
}

HRESULT LKitInstrumentSettingsPanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                                        const ConstRCPtr<LNotification>&)
{
    // The field has to be caught before the row lookup, as no row contains it.
    if (mGateTimeNumericUpDown && dynamic_cast<const LControl*>(source.Get()) == mGateTimeNumericUpDown.Get())
    {
        SendGateTime(true);
        return 1;
    }
    SettingBinding rows[kRowCount];
    GetRows(rows);
    // The first id is read at the moment of the change, so the value goes to the pad selected now.
    QueueSettingOf(*this, GetFirstParamID(), rows, kRowCount, source.Get());
    return 1;
}

void LKitInstrumentSettingsPanel::SendGateTime(bool fromField)
{
    if (!mGateTimeTypeComboBox || !mGateTimeNumericUpDown)
        return;
    const int32_t index = mGateTimeTypeComboBox->GetSelectedIndex();
    // The number matters only while Free is selected. With index 4 the gate time is 103 whatever
    // the field holds, so a change of the field sends nothing.
    if (fromField && index != kGateTimeFreeIndex)
        return;
    // Encoding with 0 and decoding again reuses the visibility rule of DecodeGateTime: index 0
    // gives 0 and shows the field, index 3 gives 102 and hides it, index 11 gives -1 and hides it.
    if (!fromField)
        mGateTimeNumericUpDown->SetVisible(DecodeGateTime(EncodeGateTime(index, 0)).mShowsField);
    const LNumericUpDown& field = *mGateTimeNumericUpDown;
    // The field's value is normalised, so it is first mapped back to the 0 to 99 range. Rounding
    // is needed because the cast alone truncates: 41.9999 would become 41 instead of 42.
    const auto shown = static_cast<int32_t>(std::lround(field.NormalizedToValue(field.GetValue())));
    MirrorBindings::QueueParamValue(*this, GetFirstParamID() + kGateTimeOffset, EncodeGateTime(index, shown),
                                    ParamWidth::Int8);
}

void LKitInstrumentSettingsPanel::ShowGateTime(const Variant& value)
{
    if (!mGateTimeTypeComboBox || !mGateTimeNumericUpDown)
        return;
    // Read as signed so that Off arrives as -1; as an unsigned 255 it would decode to index 156.
    const int32_t signedValue = value.ToInt8();
    const GateTimeView view = DecodeGateTime(signedValue);
    // The field first: selecting "Free" sends what the field shows, which must be the new value.
    if (view.mShowsField)
        mGateTimeNumericUpDown->SetRangeValue(signedValue);
    mGateTimeTypeComboBox->SetSelectedIndex(view.mSelectorIndex);
    // Set directly, so the visibility does not depend on the selection change above sending a
    // notification.
    mGateTimeNumericUpDown->SetVisible(view.mShowsField);
}

int32_t LKitInstrumentSettingsPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                        const Variant& value, bool)
{
    // The descriptor carries an absolute id. With a first id of 200, id 209 gives offset 9, the
    // gate time, while id 199 gives -1 and is refused.
    const int32_t offset = descriptor.mID - GetFirstParamID();
    if (offset < 0 || offset > kLastOffset)
        return E_FAIL;
    if (offset == kGateTimeOffset)
    {
        ShowGateTime(value);
        return 0;
    }
    // This is the table used for sending too, so a control's offset, width and hold are the same
    // in both directions.
    SettingBinding rows[kRowCount];
    GetRows(rows);
    ShowSettingAt(rows, kRowCount, offset, value); // 3, 11 and 12 have no row: nothing to show
    return 0;
}
