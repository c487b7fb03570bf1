#pragma once

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>

// The framework's own audio device interface: a device, a kind of driver that lists and creates devices,
// and the receiver of a device's audio callbacks. The operations mirror those of the audio library's
// device classes one for one; JuceAudioIODeviceType is the implementation, and tests put stand-ins in its
// place.
namespace NB
{

// Channel sets: bit n = channel n.
using ChannelMask = uint64_t;

// The kind of driver.
enum AudioType : int32_t
{
    kAudioTypeNone = 0,
    kAudioTypeASIO = 1,
    kAudioTypeWindowsAudio = 2,
    kAudioTypeDirectSound = 3,
    kAudioTypeCoreAudio = 4,
    kAudioTypeIOSAudio = 5,
    kAudioTypeALSA = 6,
    kAudioTypeJACK = 7,
    kAudioTypeAndroidAudio = 8,
};

// The audio library's name of a driver kind ("DirectSound", "Windows Audio" ...); empty for other values.
String GetAudioTypeName(AudioType type);

// One device: its name and its kind of driver.
struct AudioDeviceID
{
    String mName;
    AudioType mType = kAudioTypeNone;
};

// Which devices a listing asks for.
enum IOCapability : int32_t
{
    kIOCapabilityOutput = 0,
    kIOCapabilityInput = 1,
    kIOCapabilityInputAndOutput = 2, // devices that can do both
    kIOCapabilityInputOrOutput = 3,  // every device, once
};

class AudioIODevice;

// The receiver of one device's callbacks.
class AudioIODeviceCallback
{
public:
    virtual ~AudioIODeviceCallback() = default;
    // On the device's audio thread: fill frameCount 32-bit float samples of every output channel, and take
    // those of the input channels. Must not block.
    virtual void IOCallback(const float* const* inputs, int inputCount, float* const* outputs,
                            int outputCount, int frameCount) = 0;
    // The stream is about to start (called from the device's Start).
    virtual void AboutToStart(AudioIODevice* device) = 0;
    // The stream has stopped.
    virtual void Stopped() = 0;
    // The device failed while running.
    virtual void Error(const String& message) {}
};

class AudioIODevice
{
public:
    virtual ~AudioIODevice() = default;

    virtual Array<String> GetOutputChannelNames() = 0;
    virtual Array<String> GetInputChannelNames() = 0;
    virtual Array<double> GetAvailableSampleRates() = 0;
    virtual Array<int> GetAvailableBufferSizes() = 0;
    virtual int GetDefaultBufferSize() = 0;

    // Opens the channels at the rate with buffers of bufferSize frames (0: the device's choice). Returns an
    // error text, empty on success.
    virtual String Open(ChannelMask inputs, ChannelMask outputs, double sampleRate, int bufferSize) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    // Starts the stream; the callback is called until Stop.
    virtual void Start(AudioIODeviceCallback* callback) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual String GetLastError() = 0;

    virtual int GetCurrentBufferSizeSamples() = 0;
    virtual double GetCurrentSampleRate() = 0;
    virtual int GetCurrentBitDepth() = 0;
    virtual ChannelMask GetActiveOutputChannels() const = 0;
    virtual ChannelMask GetActiveInputChannels() const = 0;
    virtual int GetOutputLatencyInSamples() = 0;
    virtual int GetInputLatencyInSamples() = 0;

    virtual bool HasControlPanel() const { return false; }
    virtual bool ShowControlPanel() { return false; }
    virtual bool SetAudioPreprocessingEnabled(bool enabled) { return false; }
};

// A kind of driver: lists its devices and creates them.
class AudioIODeviceType
{
public:
    virtual void ScanForDevices() = 0;
    virtual Array<String> GetDeviceNames(bool wantInputNames) const = 0;
    virtual int GetDefaultDeviceIndex(bool forInput) const = 0;
    virtual int GetIndexOfDevice(AudioIODevice* device, bool asInput) const = 0;
    virtual bool HasSeparateInputsAndOutputs() const = 0;
    // A new device owned by the caller, or null.
    virtual std::unique_ptr<AudioIODevice> CreateDevice(const String& outputName,
                                                        const String& inputName) = 0;
    // Fills result with the devices of one driver kind (cleared first).
    virtual void GetDeviceIDs(AudioType type, Array<AudioDeviceID>& result, IOCapability capability) = 0;
    // A new device for the id, or null. This base version scans, then creates by name (the id's name for
    // both output and input).
    virtual std::unique_ptr<AudioIODevice> CreateDevice(const AudioDeviceID& id);

    virtual ~AudioIODeviceType() = default;
};

} // namespace NB
