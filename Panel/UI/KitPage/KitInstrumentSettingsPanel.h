#pragma once
// LKitInstrumentSettingsPanel: the settings of the selected pad (skin type
// "Tessery.KitInstrumentEditView.InstrumentSettings", the kit instrument panel's child
// "instrumentSettings"), a mirror panel of the pad's IInstrumentSettings (MirrorBinding.h).
//
// Parameters (from FirstParamID) and their controls, by path inside the panel:
//   0 reverb, 1 FX1, 13 FX2 send: "fXSettingsPanel" composites, 0 to 99;
//   2 EQ/compressor switch: "fXSettingsPanel" > "compressorEqEnabledToggleButton", 0 or 1;
//   4 priority (signed), 5 mute group, 6 mode: combo boxes of "midiTriggerSettings", the item index;
//   7 MIDI channel, 10 note-off mode: combo boxes of "midiNoteSettings", the item index;
//   8 MIDI note: "midiNoteSettings" > "midiNote" > "numericUpDown", 0 to 127;
//   9 gate time (signed): "midiNoteSettings" > "gateTime", a type selector and a numeric field
//     joined into one value (EncodeGateTime);
//   3, 11 and 12 have no control.
// Combo boxes take their items from their own string tables ("ITEM.n"). The panel keeps no copy of
// the values. FirstParamID follows the selected pad: the kit instrument panel sets it on every pad
// change.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/InstrumentSettings.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/SettingBinding.h"

namespace NB
{
class LButton;
class LComboBox;
class LNumericUpDown;
} // namespace NB
class LNumUpDownWithKnobOrSliderPanel;

class LKitInstrumentSettingsPanel : public LOwnHandlerMap<NB::LPanel, LKitInstrumentSettingsPanel>,
                                    public IInstrumentSettings
{
public:
    // Offsets of the parameters.
    static constexpr int32_t kReverbSendOffset = 0;
    static constexpr int32_t kFx1SendOffset = 1;
    static constexpr int32_t kCompressorEqOffset = 2;
    static constexpr int32_t kPriorityOffset = 4;
    static constexpr int32_t kMuteGroupOffset = 5;
    static constexpr int32_t kMonoModeOffset = 6;
    static constexpr int32_t kMidiChannelOffset = 7;
    static constexpr int32_t kMidiNoteOffset = 8;
    static constexpr int32_t kGateTimeOffset = 9;
    static constexpr int32_t kNoteOffModeOffset = 10;
    static constexpr int32_t kFx2SendOffset = 13;
    static constexpr int32_t kLastOffset = 13;

    // The gate-time selector's items: 0 "Free" (the field's 0 to 99), 1 to 10 the synchronised
    // lengths (sent as 100 to 109), 11 "OFF" (sent as -1).
    static constexpr int32_t kGateTimeFreeIndex = 0;
    static constexpr int32_t kGateTimeOffIndex = 11;
    static constexpr int32_t kGateTimeSyncBase = 99; // index i sends i + 99
    static constexpr int32_t kGateTimeOffValue = -1;

    // What the gate-time controls show for a value.
    struct GateTimeView
    {
        int32_t mSelectorIndex;
        bool mShowsField; // only "Free" shows the numeric field
    };
    // The signed value of selector index with the field showing fieldValue (used for "Free").
    static int32_t EncodeGateTime(int32_t selectorIndex, int32_t fieldValue);
    // The selector index and field visibility of a signed value.
    static GateTimeView DecodeGateTime(int32_t value);

    LKitInstrumentSettingsPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds and sets up every bound control and binds its changes. Throws the
    // runtime error naming the path and line of a missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IInstrumentSettings -------------------------------------------------------------------
    // Shows an engine value (absolute id) in its control: 0, also for 3, 11, 12 and a control not
    // found; E_FAIL for an offset outside 0 to 13. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // The rows of every control bound alone (all but the gate time), in the order of the handlers
    // (null controls before Initialize); the layout tests check their offsets and widths against the
    // model.
    static constexpr size_t kRowCount = 10;
    void GetRows(SettingBinding (&rows)[kRowCount]) const;

private:
    // The composite send control, set up (range, 3 characters, label) and bound; the runtime
    // error when control is not one.
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel>
    SetUpNumericUpDownKnobChildControl(const NB::RCPtr<NB::LControl>& control, const NB::String& label,
                                       double minimum, double maximum);
    // Binds handler to the source's notification; the failed-result error at line when refused.
    void BindAt(HandlerFunction handler, const NB::RCPtr<NB::LNotificationDistributor>& source,
                const wchar_t* notification, int line);
    // Range and typed length of a numeric field.
    static void SetUpNumericField(NB::LNumericUpDown& field, double minimum, double maximum, int32_t length);

    // Each returns 1: the change goes to the engine.
    HRESULT OnCompressorEqToggleChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnChildSelectionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);
    // Sends the gate time the two controls show (only "Free" when fromField) and shows or hides the
    // field to match the selector.
    void SendGateTime(bool fromField);
    // Shows an engine gate-time value in the two controls.
    void ShowGateTime(const NB::Variant& value);

    NB::RCPtr<NB::LButton> mCompressorEqEnabledButton;
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mReverbSendAmount;
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mFx1SendAmount;
    NB::RCPtr<LNumUpDownWithKnobOrSliderPanel> mFx2SendAmount;
    NB::RCPtr<NB::LComboBox> mIsMonoModeComboBox;
    NB::RCPtr<NB::LComboBox> mPolyphonicPriorityComboBox;
    NB::RCPtr<NB::LComboBox> mMuteGroupComboBox;
    NB::RCPtr<NB::LNumericUpDown> mMidiNoteNumericUpDown;
    NB::RCPtr<NB::LComboBox> mMidiChannelComboBox;
    NB::RCPtr<NB::LComboBox> mNoteOffModeComboBox;
    NB::RCPtr<NB::LComboBox> mGateTimeTypeComboBox;
    NB::RCPtr<NB::LNumericUpDown> mGateTimeNumericUpDown;
};
