#pragma once

#include "NBFramework/MidiAndAudio/Audio/AudioIODevice.h"

#include <memory>

namespace NB
{

// The framework's device interface on top of the audio library's device layer. The driver kinds are those
// the library's device manager offers on this system ("Windows Audio", "DirectSound", ...); listing and
// creating go through the id forms, the name forms give nothing. The library stays out of this header.
//
// Threads: list and create on one thread at a time (the UI thread); see JuceAudioIODevice for the device.
class JuceAudioIODeviceType : public AudioIODeviceType
{
public:
    JuceAudioIODeviceType();
    ~JuceAudioIODeviceType() override;

    JuceAudioIODeviceType(const JuceAudioIODeviceType&) = delete;
    JuceAudioIODeviceType& operator=(const JuceAudioIODeviceType&) = delete;

    // Always "JuceAudio".
    String GetTypeName() const;

    // Scans every driver kind.
    void ScanForDevices() override;
    // Empty: devices are listed by kind with GetDeviceIDs.
    Array<String> GetDeviceNames(bool wantInputNames) const override;
    int GetDefaultDeviceIndex(bool forInput) const override;
    int GetIndexOfDevice(AudioIODevice* device, bool asInput) const override;
    bool HasSeparateInputsAndOutputs() const override;
    // Null: devices are created from an id.
    std::unique_ptr<AudioIODevice> CreateDevice(const String& outputName, const String& inputName) override;
    // The devices of one driver kind, in the library's order. Throws a logic error for a capability
    // above kIOCapabilityInputOrOutput.
    void GetDeviceIDs(AudioType type, Array<AudioDeviceID>& result, IOCapability capability) override;
    // The device of the id (its name as both output and input device), or null.
    std::unique_ptr<AudioIODevice> CreateDevice(const AudioDeviceID& id) override;

private:
    struct Library;
    std::unique_ptr<Library> mLibrary;
};

} // namespace NB
