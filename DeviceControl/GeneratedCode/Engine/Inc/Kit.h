#pragma once
// The kit the module is playing: its level and icon, its MIDI settings, the global effects and
// the 24 kit instruments, one per pad.

#include "DeviceControl/GeneratedCode/Engine/Inc/Compressor.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Delay.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/GeneratedModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/KitInstrument.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/KitMidiSettings.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Reverb.h"

extern const ModuleDescription kKitDescription;

constexpr uint32_t kDelayCount = 2;
// One per pad, in the order of the pads' four-character ids.
constexpr uint32_t kKitInstrumentCount = ParamLayout::kPadCount;

// Implemented by the model and by the kit editor view. The getters come in pairs (read-only form
// on the writable one) and answer null when there is no such child.
class IKit : public LParameterizedModule
{
public:
    virtual NB::ConstRCPtr<IKitMidiSettings> GetKitMidiSettings() const;
    virtual NB::RCPtr<IKitMidiSettings> GetKitMidiSettings() = 0;
    virtual NB::ConstRCPtr<IReverb> GetReverb() const;
    virtual NB::RCPtr<IReverb> GetReverb() = 0;
    // index 0 or 1.
    virtual NB::ConstRCPtr<IDelay> GetDelay(uint32_t index) const;
    virtual NB::RCPtr<IDelay> GetDelay(uint32_t index) = 0;
    virtual NB::ConstRCPtr<ICompressor> GetCompressor() const;
    virtual NB::RCPtr<ICompressor> GetCompressor() = 0;
    // index 0 to 23 (the pad).
    virtual NB::ConstRCPtr<IKitInstrument> GetKitInstrument(uint32_t index) const;
    virtual NB::RCPtr<IKitInstrument> GetKitInstrument(uint32_t index) = 0;

protected:
    IKit() : LParameterizedModule(kKitDescription) {}
};

class LKit : public LGeneratedModule<IKit>
{
public:
    static NB::RCPtr<LKit> Create();

    using IKit::GetCompressor;
    using IKit::GetDelay;
    using IKit::GetKitInstrument;
    using IKit::GetKitMidiSettings;
    using IKit::GetReverb;
    NB::RCPtr<IKitMidiSettings> GetKitMidiSettings() override;
    NB::RCPtr<IReverb> GetReverb() override;
    // Null for an index other than 0 or 1.
    NB::RCPtr<IDelay> GetDelay(uint32_t index) override;
    NB::RCPtr<ICompressor> GetCompressor() override;
    // Null for an index of 24 or more.
    NB::RCPtr<IKitInstrument> GetKitInstrument(uint32_t index) override;

protected:
    LKit() = default;
};
