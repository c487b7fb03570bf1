#pragma once
// LCompressorEQPanel: the kit's global compressor and two-band EQ (skin type
// "Tessery.GlobalFX.EqCompressor", the child "EqCompressor" of the kit page's global-effects panel),
// a mirror panel of ICompressor (MirrorPanel.h, EffectBinding.h).
//
// Parameters (from FirstParamID, the kit's first id + 30): compressor type 0 (the item - 1 of the
// "comboBox" in "compressor" > "compressorType"), threshold 1 ("amount", -90..0 dB), output 2
// ("level", -24..24 dB), low gain 3, low frequency 4, high gain 5, high frequency 6, EQ switch 7
// ("eqTypeComboBox": "EQ OFF" -1, "EQ ON" 0). Gains are -60..12 dB, written as their two's-complement
// byte and read back signed; a frequency is the index into the 100-entry list of its
// LKnobWithComboBox. The value controls are found anywhere below the panel. Each type list hides its
// group while it shows off: the compressor's threshold and output, the EQ's four controls.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/Compressor.h"
#include "Panel/UI/KitPage/EffectBinding.h"
#include "Panel/UI/MirrorPanel.h"

class LCompressorEQPanel : public LMirrorPanel<ICompressor, LCompressorEQPanel>
{
public:
    static constexpr int32_t kCompressorTypeOffset = 0;
    static constexpr int32_t kAmountOffset = 1;
    static constexpr int32_t kLevelOffset = 2;
    static constexpr int32_t kLowBandGainOffset = 3;
    static constexpr int32_t kLowBandFreqOffset = 4;
    static constexpr int32_t kHighBandGainOffset = 5;
    static constexpr int32_t kHighBandFreqOffset = 6;
    static constexpr int32_t kEqTypeOffset = 7;

    using LMirrorPanel::LMirrorPanel;

    // Shows or hides output and threshold.
    virtual void ShowCompressorControls(bool show);
    // Shows or hides both frequencies and both gains.
    virtual void ShowEqControls(bool show);

    // The value control bound at offset (1 to 6); null for others.
    NB::RCPtr<NB::LControl> GetControlAt(int32_t offset) const;
    NB::RCPtr<NB::LComboBox> GetCompressorTypeComboBox() const
    {
        return GetBoundControlAs<NB::LComboBox>(kCompressorTypeOffset);
    }
    NB::RCPtr<NB::LComboBox> GetEqTypeComboBox() const
    {
        return GetBoundControlAs<NB::LComboBox>(kEqTypeOffset);
    }

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const EffectBinding kBindings[6];

protected:
    // The six value controls (range, field length, label from the panel's string table, unit from
    // the control's own), then both type lists; the runtime error for a missing one.
    void SetUpBindings() override;
    // Each list shows or hides its own group.
    void OnTypeChosen(int32_t offset, int32_t selectedIndex) override;

private:
    // The first descendant of that name and class T; null when there is none.
    template <class T>
    NB::RCPtr<T> FindDescendant(const wchar_t* name) const;
    void ShowControls(std::initializer_list<int32_t> offsets, bool show);
};
