#pragma once
// LVelocityRangePanel: the velocities at which a layer plays (skin type
// "Tessery.LayerSettings.VelocityRange"), a mirror panel of IVelocityRange (MirrorPanel.h). The
// pair shows twice:
// in the numeric fields "rangeLow" and "rangeHigh", which write, and on the two thumbs of the range
// slider "rangeSlider", which only move the fields. A thumb follows the engine's report of the
// stored value, never the field directly, so the thumbs show what the module holds.
//
// Parameters (from FirstParamID): low 0 (0 to 126), high 1 (1 to 127), unsigned 8-bit. No rule
// between the two beyond their ranges.
//
// Threads: UI thread only.

#include "DeviceControl/GeneratedCode/Engine/Inc/VelocityRange.h"
#include "Panel/UI/MirrorPanel.h"

namespace NB
{
class LNumericUpDown;
class LRangeSlider;
} // namespace NB

class LVelocityRangePanel : public LMirrorPanel<IVelocityRange, LVelocityRangePanel>
{
public:
    static constexpr int32_t kLowOffset = 0;
    static constexpr int32_t kHighOffset = 1;

    using LMirrorPanel::LMirrorPanel;

    HRESULT ReleaseInternalReferences() override;

    const NB::RCPtr<NB::LNumericUpDown>& GetRangeLow() const { return mRangeLow; }
    const NB::RCPtr<NB::LNumericUpDown>& GetRangeHigh() const { return mRangeHigh; }
    const NB::RCPtr<NB::LRangeSlider>& GetRangeSlider() const { return mRangeSlider; }

    // The bound parameters; the layout tests check their offsets and widths against the model.
    static const MirrorBinding kBindings[2];

protected:
    // Finds the fields and the slider, sets their ranges and binds them. Throws the runtime error
    // naming a missing control.
    void SetUpBindings() override;
    // Shows an engine value (low byte unsigned) in the field and on its thumb: 0; 0 for a field
    // not found; E_FAIL for an offset outside 0 and 1.
    int32_t ShowParamValue(int32_t offset, const NB::Variant& value) override;

private:
    // A thumb moved: its field follows (and writes). 1.
    HRESULT OnThumbValueChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                               const NB::ConstRCPtr<NB::LNotification>& notification);
    // The numeric field of the row, found, ranged and bound; the runtime error when missing.
    NB::RCPtr<NB::LNumericUpDown> SetUpField(const MirrorBinding& binding);

    NB::RCPtr<NB::LNumericUpDown> mRangeLow;
    NB::RCPtr<NB::LNumericUpDown> mRangeHigh;
    NB::RCPtr<NB::LControl> mLowThumb;
    NB::RCPtr<NB::LControl> mHighThumb;
    NB::RCPtr<NB::LRangeSlider> mRangeSlider;
    // Set while an engine value moves a thumb: the thumbs' changes then move no field.
    bool mShowingEngineValue = false;
};
