#include "Panel/UI/KitPage/TonePanel.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Notification/NotificationParams.h"
#include "Panel/UI/MirrorComposites.h"
#include "Panel/UI/NumUpDownWithKnobOrSliderPanel.h"

#include <iterator>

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

// clang-format off
const MirrorBinding LTonePanel::kBindings[3] = {
    // control          offset                width              label                  min  max
    {L"filterCuttoff", kFilterCutoffOffset, ParamWidth::UInt8, L"FILTER_CUTOFF_LABEL", 0,   99},
    {L"fineTune",      kFineTuneOffset,     ParamWidth::Int8,  L"FINE_TUNE_LABEL",     -50, 50},
    {L"semitoneTune",  kSemitoneTuneOffset, ParamWidth::Int8,  L"SEMITONE_TUNE_LABEL", -12, 12},
};
// clang-format on

LTonePanel::LTonePanel(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

HRESULT LTonePanel::Initialize()
{
    const HRESULT result = LPanel::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    for (size_t i = 0; i < std::size(kBindings); ++i)
    {
        mControls[i] = MirrorComposites::SetUp(*this, kBindings[i], kMissingDetails[i]);
        Bind(&LTonePanel::OnChildValueChange, mControls[i], NID_VALUE_CHANGE);
    }
    const RCPtr<LControl> filterType = GetSubControl(L"filterType");
    if (!filterType)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child filter type control child");
    mFilterTypeButton = RCPtr<LButton>(dynamic_cast<LButton*>(filterType->GetSubControl(L"button").Get()));
    if (!mFilterTypeButton)
        NB_THROW_RUNTIME("Null Pointer : Cannot find child filter type button");
    Bind(&LTonePanel::OnFilterTypeValueChange, mFilterTypeButton, NID_VALUE_CHANGE);
    return result;
}

HRESULT LTonePanel::ReleaseInternalReferences()
{
    for (RCPtr<LNumUpDownWithKnobOrSliderPanel>& control : mControls)
        control.Reset();
    mFilterTypeButton.Reset();
    return LPanel::ReleaseInternalReferences();
}

HRESULT LTonePanel::OnChildValueChange(const RCPtr<LNotificationDistributor>& source,
                                       const ConstRCPtr<LNotification>&)
{
    MirrorComposites::QueueChange(*this, GetFirstParamID(), kBindings, std::size(kBindings), source);
    return 1;
}

HRESULT LTonePanel::OnFilterTypeValueChange(const RCPtr<LNotificationDistributor>& source,
                                            const ConstRCPtr<LNotification>&)
{
    if (!mFilterTypeButton || source.Get() != static_cast<LNotificationDistributor*>(mFilterTypeButton.Get()))
        return 1;
    MirrorComposites::QueueSwitch(*this, GetFirstParamID() + kFilterTypeOffset, *mFilterTypeButton);
    // The text follows the button's state at once, as the loop button's does, so a click with the
    // module absent does not leave the button on under the other type's name.
    ShowFilterTypeText();
    return 1;
}

void LTonePanel::ShowFilterTypeText()
{
    MirrorComposites::ShowSwitchText(*mFilterTypeButton, kHighPassKey, kLowPassKey);
}

int32_t LTonePanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    const int32_t offset = descriptor.mID - GetFirstParamID();
    if (offset == kFilterTypeOffset)
    {
        if (!mFilterTypeButton)
            return 0;
        // The button limits the type to 0 to 1: any type above 0 is high pass.
        mFilterTypeButton->SetValue(value.ToUInt8());
        ShowFilterTypeText();
        return 0;
    }
    if (offset == kFilterCutoffOffset && mControls[0])
    {
        // The cutoff is read signed, so a byte above 127 is below the range, not above it.
        MirrorBinding readSigned = kBindings[0];
        readSigned.mWidth = ParamWidth::Int8;
        MirrorBindings::ShowParamValue(*mControls[0], readSigned, value);
        return 0;
    }
    return MirrorComposites::Show(kBindings, std::size(kBindings), mControls, offset, value);
}

RCPtr<LNumUpDownWithKnobOrSliderPanel> LTonePanel::GetControlAt(int32_t offset) const
{
    const MirrorBinding* binding = MirrorBindings::FindByOffset(kBindings, std::size(kBindings), offset);
    return binding != nullptr ? mControls[binding - kBindings] : nullptr;
}
