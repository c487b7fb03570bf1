/*
 * Describes a kit as data and gives typed access to its parts: two parameters of its own, then
 * MIDI settings, reverb, delays, compressor and pads at fixed offsets. LKit::Create builds the
 * whole set of children from kChildren, and the getters find them again by slot and index. The
 * Slot values are row numbers of kChildren, so both lists must keep the same order.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/Kit.h"

namespace
{
// clang-format off
const ParamSpec kParams[] = {
    // name          type                   default
    { "KIT_LEVEL",   NB::VariantTypeUInt8,  99 },
    { "ICON_INDEX",  NB::VariantTypeInt8,    0 },
};
// clang-format on

// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { 0,     0,     1 },
};
// clang-format on

enum Slot : uint32_t
{
    kMidiSettings,
    kReverb,
    // This slot holds kDelayCount children, so slot numbers and places in the flat child array
    // part ways after it: the compressor is slot 3 but sits at 2 + kDelayCount.
    kDelays,
    kCompressor,
    kKitInstruments
};

// clang-format off
const ChildSlot kChildren[] = {
    // name                 offset count                class
    //   getter, creator
    { "KIT_MIDI_SETTINGS",  2,     1,                   &kKitMidiSettingsDescription,
      GetOnlyChild<IKit, IKitMidiSettings, &IKit::GetKitMidiSettings>, CreateChild<LKitMidiSettings> },
    { "REVERB",             6,     1,                   &kReverbDescription,
      GetOnlyChild<IKit, IReverb, &IKit::GetReverb>, CreateChild<LReverb> },
    { "DELAY",              10,    kDelayCount,         &kDelayDescription,
      GetChildAt<IKit, IDelay, &IKit::GetDelay>, CreateChild<LDelay> },
    { "COMPRESSOR",         30,    1,                   &kCompressorDescription,
      GetOnlyChild<IKit, ICompressor, &IKit::GetCompressor>, CreateChild<LCompressor> },
    { "KIT_INSTRUMENT",     ParamLayout::kFirstPadID, kKitInstrumentCount, &kKitInstrumentDescription,
      GetChildAt<IKit, IKitInstrument, &IKit::GetKitInstrument>, CreateChild<LKitInstrument> },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kKitDescription = {
    "LKit", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kKitParamCount, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<IKitMidiSettings> IKit::GetKitMidiSettings() const
{
    // The cast selects the non-const overload; without it the call would resolve to this same
    // function and recurse without end. The caller still gets a read-only pointer.
    return const_cast<IKit*>(this)->GetKitMidiSettings();
}
NB::ConstRCPtr<IReverb> IKit::GetReverb() const { return const_cast<IKit*>(this)->GetReverb(); }
NB::ConstRCPtr<IDelay> IKit::GetDelay(uint32_t index) const
{
    return const_cast<IKit*>(this)->GetDelay(index);
}
NB::ConstRCPtr<ICompressor> IKit::GetCompressor() const { return const_cast<IKit*>(this)->GetCompressor(); }
NB::ConstRCPtr<IKitInstrument> IKit::GetKitInstrument(uint32_t index) const
{
    return const_cast<IKit*>(this)->GetKitInstrument(index);
}

NB::RCPtr<LKit> LKit::Create()
{
    NB::RCPtr<LKit> module(new LKit);
    // Children are made in a separate step once the object is fully constructed, so a kit obtained
    // by other means than Create needs this call too.
    module->BuildChildren();
    return module;
}

NB::RCPtr<IKitMidiSettings> LKit::GetKitMidiSettings()
{
    return GetBuiltChild<IKitMidiSettings>(kMidiSettings);
}
NB::RCPtr<IReverb> LKit::GetReverb() { return GetBuiltChild<IReverb>(kReverb); }
// The index counts within the delay slot: 0 is the delay at offset 10 of the kit, 1 the one at
// offset 20.
NB::RCPtr<IDelay> LKit::GetDelay(uint32_t index) { return GetBuiltChild<IDelay>(kDelays, index); }
NB::RCPtr<ICompressor> LKit::GetCompressor() { return GetBuiltChild<ICompressor>(kCompressor); }
NB::RCPtr<IKitInstrument> LKit::GetKitInstrument(uint32_t index)
{
    // This index is the pad number k, counted from 0, not a parameter id.
    return GetBuiltChild<IKitInstrument>(kKitInstruments, index);
}
