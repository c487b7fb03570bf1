#pragma once
// LKitMidiSettingsPanel: the kit's MIDI settings (skin type "Tessery.KitEditor.KitMidiSettings",
// the kit editor view's child "kitMidiSettings"), a mirror panel of the kit's IKitMidiSettings
// (MirrorPanel.h). The skin hides it; it mirrors its values all the same.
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
#include "Panel/UI/MirrorPanel.h"
#include "Panel/UI/SettingBinding.h"

class LKitMidiSettingsPanel : public LMirrorPanel<IKitMidiSettings, LKitMidiSettingsPanel>
{
public:
    // Offsets of the parameters.
    static constexpr int32_t kChannelOffset = 0;
    static constexpr int32_t kProgramNumberOffset = 1;
    static constexpr int32_t kProgramMSBOffset = 2;
    static constexpr int32_t kProgramLSBOffset = 3;

    using LMirrorPanel::LMirrorPanel;

    // The rows of the bound controls (null before Initialize); the layout tests check their
    // offsets and widths against the model.
    static constexpr size_t kRowCount = 4;
    void GetRows(SettingBinding (&rows)[kRowCount]) const;

protected:
    // Finds and sets up the four controls and binds their changes. Throws the runtime error naming
    // the path and line of a missing control.
    void SetUpBindings() override;
};
