#pragma once

#include "NBFramework/MidiAndAudio/Audio/AudioIODevice.h"

#include <memory>

// The framework's device interface on top of the audio library's device layer. The driver kinds are those
// the library's device manager offers on this system ("Windows Audio", "DirectSound", ...); listing and
// creating go through the id forms, the name forms give nothing. The library stays out of this header.
//
// Threads: list and create on one thread at a time (the UI thread); see JuceAudioIODevice for the device.
class JuceAudioIODeviceType : public NB::AudioIODeviceType
{
public:
    JuceAudioIODeviceType();
    ~JuceAudioIODeviceType() override;

    JuceAudioIODeviceType(const JuceAudioIODeviceType&) = delete;
    JuceAudioIODeviceType& operator=(const JuceAudioIODeviceType&) = delete;

    // Always "JuceAudio".
    NB::String GetTypeName() const;

    // Scans every driver kind.
    void ScanForDevices() override;
    // Empty: devices are listed by kind with GetDeviceIDs.
    NB::Array<NB::String> GetDeviceNames(bool wantInputNames) const override;
    int GetDefaultDeviceIndex(bool forInput) const override;
    int GetIndexOfDevice(NB::AudioIODevice* device, bool asInput) const override;
    bool HasSeparateInputsAndOutputs() const override;
    // Null: devices are created from an id.
    std::unique_ptr<NB::AudioIODevice> CreateDevice(const NB::String& outputName,
                                                    const NB::String& inputName) override;
    // The devices of one driver kind, in the library's order. Throws a logic error for a capability
    // above kIOCapabilityInputOrOutput.
    void GetDeviceIDs(NB::AudioType type, NB::Array<NB::AudioDeviceID>& result,
                      NB::IOCapability capability) override;
    // The device of the id (its name as both output and input device), or null.
    std::unique_ptr<NB::AudioIODevice> CreateDevice(const NB::AudioDeviceID& id) override;

private:
    struct Library;
    std::unique_ptr<Library> mLibrary;
};
