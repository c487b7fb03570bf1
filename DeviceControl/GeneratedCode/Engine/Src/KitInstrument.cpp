#include "DeviceControl/GeneratedCode/Engine/Inc/KitInstrument.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name             type                    default
    // The kit file writes the pad's four-character id here, whatever is stored.
    { "INSTRUMENT_ID",  NB::VariantTypeUInt32,  0 },
};
// clang-format on

// Pad k = 0 to 23.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::kFirstPadID, ParamLayout::kPadStride, ParamLayout::kPadCount },
};
// clang-format on

enum Slot : uint32_t
{
    kLayers,
    kSettings
};

// clang-format off
const ChildSlot kChildren[] = {
    // name                   offset count                     class
    //   getter, creator
    { "LAYER",                ParamLayout::kPadLayerOffset, kKitInstrumentLayerCount, &kLayerDescription,
      GetChildAt<IKitInstrument, ILayer, &IKitInstrument::GetLayer>, CreateChild<LLayer> },
    { "INSTRUMENT_SETTINGS",  ParamLayout::kPadSettingsOffset, 1,                        &kInstrumentSettingsDescription,
      GetOnlyChild<IKitInstrument, IInstrumentSettings, &IKitInstrument::GetInstrumentSettings>,
      CreateChild<LInstrumentSettings> },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kKitInstrumentDescription = {
    "LKitInstrument", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kPadStride, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<ILayer> IKitInstrument::GetLayer(uint32_t index) const
{
    return const_cast<IKitInstrument*>(this)->GetLayer(index);
}

NB::ConstRCPtr<IInstrumentSettings> IKitInstrument::GetInstrumentSettings() const
{
    return const_cast<IKitInstrument*>(this)->GetInstrumentSettings();
}

NB::RCPtr<LKitInstrument> LKitInstrument::Create()
{
    NB::RCPtr<LKitInstrument> module(new LKitInstrument);
    module->BuildChildren();
    return module;
}

NB::RCPtr<ILayer> LKitInstrument::GetLayer(uint32_t index) { return GetBuiltChild<ILayer>(kLayers, index); }

NB::RCPtr<IInstrumentSettings> LKitInstrument::GetInstrumentSettings()
{
    return GetBuiltChild<IInstrumentSettings>(kSettings);
}
