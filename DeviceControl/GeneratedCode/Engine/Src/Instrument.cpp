#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"

namespace
{
// clang-format off
constexpr ParamSpec kParams[] = {
    // name                   type                  default
    { "CATEGORY",             NB::VariantTypeInt8,  0 },
    // Multi-samples in use, which is also the instrument's type (1 single, 2 hi-hat pedal,
    // 3-7 hi-hat cymbal with that many pedal ranges).
    { "NUMBER_OF_MSAMPLES",   NB::VariantTypeInt8,  1 },
    { "IS_BASS_INSTRUMENT",   NB::VariantTypeInt8,  0 },
};
// clang-format on
// The offsets the files and the instrument page use name these rows.
static_assert(IsParamAt(kParams, ParamLayout::kInstrumentCategoryOffset, "CATEGORY"), "instrument layout");
static_assert(IsParamAt(kParams, ParamLayout::kInstrumentMSampleCountOffset, "NUMBER_OF_MSAMPLES"),
              "instrument layout");
static_assert(IsParamAt(kParams, ParamLayout::kInstrumentIsBassOffset, "IS_BASS_INSTRUMENT"),
              "instrument layout");
static_assert(sizeof(kParams) / sizeof(kParams[0]) == ParamLayout::kInstrumentOwnCount, "own parameters");

// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::kInstrumentFirstID, 0, 1 },
};
// clang-format on

enum Slot : uint32_t
{
    kLayer,
    kMSamples
};

// The layer and multi-sample 0 both have index 0.
// clang-format off
const ChildSlot kChildren[] = {
    // name              offset count          class
    //   getter, creator
    { "LAYER_DEFAULTS",  ParamLayout::kInstrumentLayerOffset,   1,             &kLayerDescription,
      GetOnlyChild<IInstrument, ILayer, &IInstrument::GetLayer>, CreateChild<LLayer> },
    { "M_SAMPLE",        ParamLayout::kInstrumentMSampleOffset, kMSampleCount, &kMSampleDescription,
      GetChildAt<IInstrument, IMSample, &IInstrument::GetMSample>, CreateChild<LMSample> },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kInstrumentDescription = {
    "LInstrument", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kInstrumentParamCount, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<ILayer> IInstrument::GetLayer() const { return const_cast<IInstrument*>(this)->GetLayer(); }

NB::ConstRCPtr<IMSample> IInstrument::GetMSample(uint32_t index) const
{
    return const_cast<IInstrument*>(this)->GetMSample(index);
}

NB::RCPtr<LInstrument> LInstrument::Create()
{
    NB::RCPtr<LInstrument> module(new LInstrument);
    module->BuildChildren();
    return module;
}

NB::RCPtr<ILayer> LInstrument::GetLayer() { return GetBuiltChild<ILayer>(kLayer); }

NB::RCPtr<IMSample> LInstrument::GetMSample(uint32_t index)
{
    return GetBuiltChild<IMSample>(kMSamples, index);
}
