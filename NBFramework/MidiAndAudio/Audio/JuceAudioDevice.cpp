/*
 * Adapts JUCE's audio device layer to the framework's device interfaces. Driver kinds are created
 * once, when the type object is constructed; listing devices and creating one both look up the
 * kind by its name and rescan it first. A created device is wrapped in a bridge that owns it,
 * converts strings, lists and channel masks in both directions, and registers itself as the
 * library's callback. Audio and state notifications then run from the library through the bridge
 * to the framework callback, whose pointer is the only state shared between the controlling thread
 * and the callbacks.
 */
#include "NBFramework/MidiAndAudio/Audio/JuceAudioDevice.h"

#include "NBFramework/ObjectBase/Exception.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace NB
{

namespace
{

// Goes through UTF-8; the raw pointer belongs to text, so the characters have to be taken over
// before text goes away.
NB::String ToString(const juce::String& text)
{
    NB::String result;
    result.AssignUtf8(text.toRawUTF8());
    return result;
}

// The cast reinterprets the framework string's data as UTF-16 without converting, so its
// characters must be 16-bit units ending in a null. The juce::String constructor makes its own
// copy.
juce::String ToJuce(const NB::String& text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text.GetData())));
}

NB::Array<NB::String> ToStrings(const juce::StringArray& texts)
{
    NB::Array<NB::String> result;
    for (const juce::String& text : texts)
    {
        result.Append(ToString(text));
    }
    return result;
}

// getBitRangeAsInt yields at most 32 bits per call, hence the two halves. With channels 0 and 33
// set, the low half is 1 and the high half is 2, giving 0x200000001. Channels from 64 up do not
// fit the mask and are dropped.
NB::ChannelMask ToMask(const juce::BigInteger& channels)
{
    return NB::ChannelMask(uint32_t(channels.getBitRangeAsInt(0, 32))) |
           (NB::ChannelMask(uint32_t(channels.getBitRangeAsInt(32, 32))) << 32);
}

// The inverse of ToMask, again in two halves because setBitRangeAsInt also takes 32 bits at most.
juce::BigInteger ToChannels(NB::ChannelMask mask)
{
    juce::BigInteger channels;
    channels.setBitRangeAsInt(0, 32, uint32_t(mask));
    channels.setBitRangeAsInt(32, 32, uint32_t(mask >> 32));
    return channels;
}

// One device of the library behind the framework's interface, and the bridge that turns the library's
// callbacks into the framework callback's. The callbacks are forwarded at once, without locking; without a
// framework callback nothing happens.
class JuceAudioIODevice : public NB::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    // Takes ownership. The device must not be null, since the methods and the destructor use it
    // unchecked; CreateDevice tests for that beforehand.
    explicit JuceAudioIODevice(std::unique_ptr<juce::AudioIODevice> device) : mDevice(std::move(device)) {}

    // The library holds a pointer to this object from Start on, so the device is closed while the
    // bridge and its callback member still exist.
    ~JuceAudioIODevice() override { mDevice->close(); }

    NB::Array<NB::String> GetOutputChannelNames() override
    {
        return ToStrings(mDevice->getOutputChannelNames());
    }
    NB::Array<NB::String> GetInputChannelNames() override
    {
        return ToStrings(mDevice->getInputChannelNames());
    }

    NB::Array<double> GetAvailableSampleRates() override
    {
        NB::Array<double> rates;
        for (double rate : mDevice->getAvailableSampleRates())
        {
            rates.Append(rate);
        }
        return rates;
    }

    NB::Array<int> GetAvailableBufferSizes() override
    {
        NB::Array<int> sizes;
        for (int size : mDevice->getAvailableBufferSizes())
        {
            sizes.Append(size);
        }
        return sizes;
    }

    int GetDefaultBufferSize() override { return mDevice->getDefaultBufferSize(); }

    // Returns the library's error text; JUCE reports success with an empty one.
    NB::String Open(NB::ChannelMask inputs, NB::ChannelMask outputs, double sampleRate,
                    int bufferSize) override
    {
        return ToString(mDevice->open(ToChannels(inputs), ToChannels(outputs), sampleRate, bufferSize));
    }

    void Close() override { mDevice->close(); }
    bool IsOpen() override { return mDevice->isOpen(); }

    void Start(NB::AudioIODeviceCallback* callback) override
    {
        // Set before the device starts, because starting triggers audioDeviceAboutToStart, which
        // would find no callback and drop the notification.
        mCallback = callback;
        mDevice->start(this);
    }

    void Stop() override
    {
        // The reverse order of Start: the callback is cleared only after the library has stopped,
        // so the Stopped notification still gets through.
        mDevice->stop();
        mCallback = nullptr;
    }

    bool IsPlaying() override { return mDevice->isPlaying(); }
    NB::String GetLastError() override { return ToString(mDevice->getLastError()); }
    int GetCurrentBufferSizeSamples() override { return mDevice->getCurrentBufferSizeSamples(); }
    double GetCurrentSampleRate() override { return mDevice->getCurrentSampleRate(); }
    int GetCurrentBitDepth() override { return mDevice->getCurrentBitDepth(); }
    NB::ChannelMask GetActiveOutputChannels() const override
    {
        return ToMask(mDevice->getActiveOutputChannels());
    }
    NB::ChannelMask GetActiveInputChannels() const override
    {
        return ToMask(mDevice->getActiveInputChannels());
    }
    int GetOutputLatencyInSamples() override { return mDevice->getOutputLatencyInSamples(); }
    int GetInputLatencyInSamples() override { return mDevice->getInputLatencyInSamples(); }
    bool HasControlPanel() const override { return mDevice->hasControlPanel(); }
    bool ShowControlPanel() override { return mDevice->showControlPanel(); }
    bool SetAudioPreprocessingEnabled(bool enabled) override
    {
        return mDevice->setAudioPreprocessingEnabled(enabled);
    }

private:
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int inputCount, float* const* outputs,
                                          int outputCount, int frameCount,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        // Loaded once into a local, so the null test and the call use the same pointer even if
        // Stop clears the member in between. The other notifications follow the same pattern.
        if (NB::AudioIODeviceCallback* callback = mCallback.load())
        {
            callback->IOCallback(inputs, inputCount, outputs, outputCount, frameCount);
        }
    }

    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        if (NB::AudioIODeviceCallback* callback = mCallback.load())
        {
            // Hands on the wrapper instead of the library's device, so the framework callback sees
            // only the framework's interface.
            callback->AboutToStart(this);
        }
    }

    void audioDeviceStopped() override
    {
        if (NB::AudioIODeviceCallback* callback = mCallback.load())
        {
            callback->Stopped();
        }
    }

    void audioDeviceError(const juce::String& message) override
    {
        if (NB::AudioIODeviceCallback* callback = mCallback.load())
        {
            callback->Error(ToString(message));
        }
    }

    std::unique_ptr<juce::AudioIODevice> mDevice;
    // Atomic because Start and Stop write it while the library may read it on its audio thread.
    std::atomic<NB::AudioIODeviceCallback*> mCallback{nullptr};
};

} // namespace

// The library's device manager and the driver kinds it creates for this system.
struct JuceAudioIODeviceType::Library
{
    juce::AudioDeviceManager mManager;
    juce::OwnedArray<juce::AudioIODeviceType> mTypes;

    // Matches by the library's type name, so the text from GetAudioTypeName must equal it exactly.
    // Null means the kind has no name or was not created on this system. The result stays owned by
    // mTypes and must not be deleted.
    juce::AudioIODeviceType* Find(NB::AudioType type) const
    {
        const NB::String name = NB::GetAudioTypeName(type);
        if (name.GetLength() == 0)
        {
            return nullptr;
        }
        for (juce::AudioIODeviceType* candidate : mTypes)
        {
            if (candidate->getTypeName() == ToJuce(name))
            {
                return candidate;
            }
        }
        return nullptr;
    }
};

JuceAudioIODeviceType::JuceAudioIODeviceType() : mLibrary(std::make_unique<Library>())
{
    mLibrary->mManager.createAudioDeviceTypes(mLibrary->mTypes);
}

// Defaulted here and not in the header because destroying the unique_ptr needs the complete
// Library type.
JuceAudioIODeviceType::~JuceAudioIODeviceType() = default;

NB::String JuceAudioIODeviceType::GetTypeName() const { return NB::String(L"JuceAudio"); }

// GetDeviceIDs and CreateDevice rescan the kind they use, so neither depends on an earlier call to
// this.
void JuceAudioIODeviceType::ScanForDevices()
{
    for (juce::AudioIODeviceType* type : mLibrary->mTypes)
    {
        type->scanForDevices();
    }
}

NB::Array<NB::String> JuceAudioIODeviceType::GetDeviceNames(bool) const { return NB::Array<NB::String>(); }

int JuceAudioIODeviceType::GetDefaultDeviceIndex(bool) const { return 0; }

int JuceAudioIODeviceType::GetIndexOfDevice(NB::AudioIODevice*, bool) const { return 0; }

bool JuceAudioIODeviceType::HasSeparateInputsAndOutputs() const { return true; }

std::unique_ptr<NB::AudioIODevice> JuceAudioIODeviceType::CreateDevice(const NB::String&, const NB::String&)
{
    return nullptr;
}

void JuceAudioIODeviceType::GetDeviceIDs(NB::AudioType type, NB::Array<NB::AudioDeviceID>& result,
                                         NB::IOCapability capability)
{
    // Emptied before any check, so an unknown driver kind gives an empty list and not the caller's
    // old entries.
    result.SetCount(0);
    // Tested ahead of the driver lookup, so a bad capability throws even when the kind does not
    // exist here.
    if (capability < NB::kIOCapabilityOutput || capability > NB::kIOCapabilityInputOrOutput)
    {
        NB_THROW_LOGIC("Unhandled IOCapability specified");
    }
    juce::AudioIODeviceType* juceType = mLibrary->Find(type);
    if (juceType == nullptr)
    {
        return;
    }
    // JUCE requires a scan before device names are read or a device is created.
    juceType->scanForDevices();
    const juce::StringArray outputs = juceType->getDeviceNames(false);
    const juce::StringArray inputs = juceType->getDeviceNames(true);
    juce::StringArray names;
    switch (capability)
    {
    case NB::kIOCapabilityOutput:
        names = outputs;
        break;
    case NB::kIOCapabilityInput:
        names = inputs;
        break;
    case NB::kIOCapabilityInputAndOutput:
        // The intersection, in input order: outputs A, B and inputs C, B, B give just B.
        for (const juce::String& name : inputs)
        {
            if (outputs.contains(name))
            {
                names.addIfNotAlreadyThere(name);
            }
        }
        break;
    case NB::kIOCapabilityInputOrOutput:
        // The union, outputs first: outputs A, B and inputs B, C give A, B, C. The false argument
        // makes the comparison case-sensitive, so names that differ only in case stay separate
        // entries.
        names = outputs;
        names.addArray(inputs);
        names.removeDuplicates(false);
        break;
    }
    for (const juce::String& name : names)
    {
        result.Append(NB::AudioDeviceID{ToString(name), type});
    }
}

std::unique_ptr<NB::AudioIODevice> JuceAudioIODeviceType::CreateDevice(const NB::AudioDeviceID& id)
{
    juce::AudioIODeviceType* juceType = mLibrary->Find(id.mType);
    if (juceType == nullptr)
    {
        return nullptr;
    }
    juceType->scanForDevices();
    const juce::String name = ToJuce(id.mName);
    // createDevice returns a raw pointer that the caller owns; the unique_ptr takes it at once and
    // then passes it on to the wrapper.
    std::unique_ptr<juce::AudioIODevice> device(juceType->createDevice(name, name));
    if (!device)
    {
        return nullptr;
    }
    return std::make_unique<JuceAudioIODevice>(std::move(device));
}

} // namespace NB
