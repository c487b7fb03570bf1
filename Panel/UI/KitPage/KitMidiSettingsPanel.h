#pragma once
// LKitMidiSettingsPanel: the kit's MIDI settings (skin type "Tessery.KitEditor.KitMidiSettings",
// the kit editor view's child "kitMidiSettings"), a mirror panel of the kit's IKitMidiSettings
// (MirrorBinding.h). The skin hides it; it mirrors its values all the same.
//
// Parameters (from FirstParamID) and their controls, by path inside the panel:
//   0 channel (signed): "midiChannel" > "comboBox", the item index 0 to 15 (shown "01" to "16");
//   1 program number: "programNumber" > "numericUpDown", 0 to 127;
//   2 bank MSB, 3 bank LSB (signed): "programMSB" / "programLSB" > "numericUpDown", -1 (none) to 127.
// The captions of the three fields come from the panel's own string table. FirstParamID is the
// kit's +2, set once by the kit editor view.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/KitMidiSettings.h"
#include "NBFramework/Controls/Panel.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/SettingBinding.h"

namespace NB
{
class LComboBox;
class LNumericUpDown;
} // namespace NB

class LKitMidiSettingsPanel : public LOwnHandlerMap<NB::LPanel, LKitMidiSettingsPanel>,
                              public IKitMidiSettings
{
public:
    // Offsets of the parameters.
    static constexpr int32_t kChannelOffset = 0;
    static constexpr int32_t kProgramNumberOffset = 1;
    static constexpr int32_t kProgramMSBOffset = 2;
    static constexpr int32_t kProgramLSBOffset = 3;

    LKitMidiSettingsPanel(NB::LControl* parent, const NB::String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The panel's result; finds and sets up the four controls and binds their changes. Throws the
    // runtime error naming the path and line of a missing control.
    HRESULT Initialize() override;
    HRESULT ReleaseInternalReferences() override;

    // --- IKitMidiSettings ----------------------------------------------------------------------
    // Shows an engine value (absolute id) in its control: 0, also for a control not found; E_FAIL
    // for an offset outside 0 to 3. fromDevice is not used.
    int32_t SetParamValueLocal(const NB::ParamDescriptor& descriptor, const NB::Variant& value,
                               bool fromDevice) override;

    // The rows of the bound controls (null before Initialize); the layout tests check their
    // offsets and widths against the model.
    static constexpr size_t kRowCount = 4;
    void GetRows(SettingBinding (&rows)[kRowCount]) const;

private:
    // The numeric field of holder, its caption set from the panel's table, ranged and bound; the
    // lines are those of the three lookups, the registration follows the field's line.
    struct FieldSite
    {
        NB::RCPtr<NB::LNumericUpDown> LKitMidiSettingsPanel::*mMember;
        const char* mHolder;
        const wchar_t* mLabelKey;
        double mMinimum;
        int mHolderLine;
    };
    void SetUpField(const FieldSite& site);

    // Each returns 1: the change goes to the engine.
    HRESULT OnChildSelectionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                   const NB::ConstRCPtr<NB::LNotification>& notification);
    HRESULT OnChildValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);

    NB::RCPtr<NB::LComboBox> mMidiChannelComboBox;
    NB::RCPtr<NB::LNumericUpDown> mProgramNumberNumericUpDown;
    NB::RCPtr<NB::LNumericUpDown> mProgramLSBNumericUpDown;
    NB::RCPtr<NB::LNumericUpDown> mProgramMSBNumericUpDown;
};
