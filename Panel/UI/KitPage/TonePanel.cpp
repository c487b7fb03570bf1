#include "Panel/UI/KitPage/TonePanel.h"

#include "NBFramework/Controls/Button.h"

using namespace NB;

namespace
{
// What a missing composite is called in the runtime error, in the order of kBindings.
constexpr const wchar_t* kMissingDetails[] = {
    L"Cannot find child Filter Cutoff Control",
    L"Cannot find child Fine Tune Control",
    L"Cannot find child SemiTone Control",
};
} // namespace

// The cutoff is read signed, so a byte above 127 is below the range, not above it.
// clang-format off
const MirrorBinding LTonePanel::kBindings[3] = {
    // control          offset                width              label                  min  max  shown
    {L"filterCuttoff", kFilterCutoffOffset, ParamWidth::UInt8, L"FILTER_CUTOFF_LABEL", 0,   99,  ParamWidth::Int8},
    {L"fineTune",      kFineTuneOffset,     ParamWidth::Int8,  L"FINE_TUNE_LABEL",     -50, 50},
    {L"semitoneTune",  kSemitoneTuneOffset, ParamWidth::Int8,  L"SEMITONE_TUNE_LABEL", -12, 12},
};
// clang-format on

void LTonePanel::SetUpBindings()
{
    for (size_t i = 0; i < std::size(kBindings); ++i)
        BindRow(kBindings[i], MirrorPanels::FindComposite(*this, kBindings[i].mControlName),
                kMissingDetails[i]);
    const RCPtr<LControl> filterType = GetSubControl(L"filterType");
    if (!filterType)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child filter type control child");
    mFilterTypeButton = RCPtr<LButton>(dynamic_cast<LButton*>(filterType->GetSubControl(L"button").Get()));
    if (!mFilterTypeButton)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child filter type button");
    // The button limits the type to 0 to 1: any type above 0 is high pass.
    BindControl(mFilterTypeButton, kFilterTypeOffset, ParamWidth::UInt8, ParamWidth::UInt8,
                SettingHold::Position);
}

HRESULT LTonePanel::ReleaseInternalReferences()
{
    mFilterTypeButton.Reset();
    return LMirrorPanel::ReleaseInternalReferences();
}

void LTonePanel::OnBoundChanged(const MirrorBound& bound)
{
    // The text follows the button's state at once, as the loop button's does, so a click with the
    // module absent does not leave the button on under the other type's name.
    if (bound.mOffset == kFilterTypeOffset)
        MirrorComposites::ShowSwitchText(*bound.mControl, kHighPassKey, kLowPassKey);
}
