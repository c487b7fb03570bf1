/*
 * Describes a layer, which holds one text parameter and five single children: amplifier, tone,
 * velocity dynamics, velocity range and looped flag. The same class serves both layers of each pad
 * and the instrument's default layer, so its position table has three runs. LLayer::Create builds
 * the children in table order, and each getter picks one by its Slot value. The child offsets come
 * from ParamLayout constants that child tables such as those of the amplifier and looped flag also
 * add to the layer positions, so a layer and its children move together.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/Layer.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name                         type                    default
    // The instrument file that plays on the layer, as 8-bit text.
    { "INSTRUMENT_FILE_PATHNAME",   NB::VariantTypeString,  0 },
};
// clang-format on

// Layer 1 and layer 2 of every pad k = 0 to 23, and the instrument's default layer.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetPadLayerFirstID(0, 0), ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::GetPadLayerFirstID(0, 1), ParamLayout::kPadStride, ParamLayout::kPadCount },
    { ParamLayout::kInstrumentLayerFirstID,  0,                       1 },
};
// clang-format on

enum Slot : uint32_t
{
    // These values index kChildren, so a new child needs its row and its enumerator at the same
    // place. Since each row has a count of 1, a slot number here is also the child's place in the
    // flat array.
    kAmplifier,
    kTone,
    kVelocityDynamics,
    kVelocityRange,
    kLooped
};

// clang-format off
const ChildSlot kChildren[] = {
    // name                 offset                                      count class
    //   getter, creator
    { "AMPLIFIER",         ParamLayout::kLayerAmplifierOffset,         1,    &kAmplifierDescription,
      GetOnlyChild<ILayer, IAmplifier, &ILayer::GetAmplifier>, CreateChild<LAmplifier> },
    { "TONE",              ParamLayout::kLayerToneOffset,              1,    &kToneDescription,
      GetOnlyChild<ILayer, ITone, &ILayer::GetTone>, CreateChild<LTone> },
    { "VELOCITY_DYNAMICS", ParamLayout::kLayerVelocityDynamicsOffset,  1,    &kVelocityDynamicsDescription,
      GetOnlyChild<ILayer, IVelocityDynamics, &ILayer::GetVelocityDynamics>, CreateChild<LVelocityDynamics> },
    { "VELOCITY_RANGE",    ParamLayout::kLayerVelocityRangeOffset,     1,    &kVelocityRangeDescription,
      GetOnlyChild<ILayer, IVelocityRange, &ILayer::GetVelocityRange>, CreateChild<LVelocityRange> },
    { "LOOPED",            ParamLayout::kLayerLoopedOffset,            1,    &kLoopedDescription,
      GetOnlyChild<ILayer, ILooped, &ILayer::GetLooped>, CreateChild<LLooped> },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kLayerDescription = {
    "LLayer", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kLayerSpan, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<IAmplifier> ILayer::GetAmplifier() const { return const_cast<ILayer*>(this)->GetAmplifier(); }
// Like the other const getters, this one reuses the non-const lookup, so a class implementing
// ILayer supplies the lookup once and both forms return the same child.
NB::ConstRCPtr<ITone> ILayer::GetTone() const { return const_cast<ILayer*>(this)->GetTone(); }
NB::ConstRCPtr<IVelocityDynamics> ILayer::GetVelocityDynamics() const
{
    return const_cast<ILayer*>(this)->GetVelocityDynamics();
}
NB::ConstRCPtr<IVelocityRange> ILayer::GetVelocityRange() const
{
    return const_cast<ILayer*>(this)->GetVelocityRange();
}
NB::ConstRCPtr<ILooped> ILayer::GetLooped() const { return const_cast<ILayer*>(this)->GetLooped(); }

NB::RCPtr<LLayer> LLayer::Create()
{
    NB::RCPtr<LLayer> module(new LLayer);
    // Building has to follow construction and precede the first getter call, since the getters
    // only look children up and do not create them on demand.
    module->BuildChildren();
    return module;
}

// The interface type asked for must match the class that the slot's row creates: kAmplifier
// creates an LAmplifier, which is handed out as IAmplifier.
NB::RCPtr<IAmplifier> LLayer::GetAmplifier() { return GetBuiltChild<IAmplifier>(kAmplifier); }
NB::RCPtr<ITone> LLayer::GetTone() { return GetBuiltChild<ITone>(kTone); }
NB::RCPtr<IVelocityDynamics> LLayer::GetVelocityDynamics()
{
    return GetBuiltChild<IVelocityDynamics>(kVelocityDynamics);
}
NB::RCPtr<IVelocityRange> LLayer::GetVelocityRange() { return GetBuiltChild<IVelocityRange>(kVelocityRange); }
// As the last slot, kLooped lies at place 4 of the child array, after the four single children
// before it.
NB::RCPtr<ILooped> LLayer::GetLooped() { return GetBuiltChild<ILooped>(kLooped); }
