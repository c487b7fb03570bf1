#pragma once
// A stand-in for the audio library's devices: a driver kind whose devices open as configured and whose
// audio callback the test drives by hand, as the library's audio thread would.

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FakeAudio
{

// What the devices of one test are like, and what happened to them. Shared by every device the driver
// kind creates, since LAudioDevice re-creates its back end while opening.
struct Config
{
    std::vector<std::wstring> mOutputNames{L"Left", L"Right"};
    std::vector<std::wstring> mInputNames;
    // Listed device names per driver kind (index = NB::AudioType).
    std::vector<std::vector<std::wstring>> mDevices = std::vector<std::vector<std::wstring>>(9);
    // Rates the device runs at (any other is replaced by the first), and the block sizes it accepts (others
    // are replaced by the default).
    std::vector<double> mRates{44100.0, 48000.0};
    std::vector<int> mBlockSizes{256, 512, 2048};
    int mDefaultBlockSize = 512;
    bool mRefuseOpen = false;
    // Some drivers run every channel they have, whatever was asked for.
    bool mActivateAllChannels = false;

    // The clock the audio device reads: each callback moves it on by one block's time, as a driver plays
    // in real time; a driver that runs ahead of what is heard (a burst filling its own buffer) does not.
    std::atomic<double> mNow{1000.0};
    std::atomic<bool> mCallbacksTakeTime{true};

    // Records.
    std::vector<NB::AudioType> mListedTypes;
    int mDevicesCreated = 0;
    int mDevicesDestroyed = 0;
    int mOpens = 0;
    NB::ChannelMask mOpenedInputs = 0;
    NB::ChannelMask mOpenedOutputs = 0;
    int mStarts = 0;
};

class Device;

// The devices alive, newest last. Like the library, whose audio thread never calls into a closed and
// destroyed device: a device leaves the list when destroyed, and its destruction waits for a callback in
// progress (mLock is held for the whole of a pump).
struct LiveDevices
{
    std::mutex mLock;
    std::vector<Device*> mDevices; // guarded by mLock
};

class Device : public NB::AudioIODevice
{
public:
    Device(std::shared_ptr<Config> config, std::shared_ptr<LiveDevices> live)
        : mConfig(std::move(config)), mLive(std::move(live))
    {
        std::lock_guard<std::mutex> lock(mLive->mLock);
        mLive->mDevices.push_back(this);
    }

    ~Device() override
    {
        {
            std::lock_guard<std::mutex> lock(mLive->mLock);
            auto& devices = mLive->mDevices;
            devices.erase(std::find(devices.begin(), devices.end(), this));
        }
        ++mConfig->mDevicesDestroyed;
    }

    NB::Array<NB::String> GetOutputChannelNames() override { return Names(mConfig->mOutputNames); }
    NB::Array<NB::String> GetInputChannelNames() override { return Names(mConfig->mInputNames); }
    NB::Array<double> GetAvailableSampleRates() override { return NB::Array<double>(); }
    NB::Array<int> GetAvailableBufferSizes() override { return NB::Array<int>(); }
    int GetDefaultBufferSize() override { return mConfig->mDefaultBlockSize; }

    NB::String Open(NB::ChannelMask inputs, NB::ChannelMask outputs, double rate, int blockSize) override
    {
        ++mConfig->mOpens;
        mConfig->mOpenedInputs = inputs;
        mConfig->mOpenedOutputs = outputs;
        if (mConfig->mRefuseOpen)
        {
            return NB::String(L"refused");
        }
        mRate = mConfig->mRates.front();
        for (double r : mConfig->mRates)
        {
            if (r == rate)
            {
                mRate = r;
            }
        }
        mBlockSize = mConfig->mDefaultBlockSize;
        for (int size : mConfig->mBlockSizes)
        {
            if (size == blockSize)
            {
                mBlockSize = size;
            }
        }
        const bool all = mConfig->mActivateAllChannels;
        mActiveInputs = (all ? ~0ull : inputs) & Mask(mConfig->mInputNames.size());
        mActiveOutputs = (all ? ~0ull : outputs) & Mask(mConfig->mOutputNames.size());
        mOpen = true;
        return NB::String();
    }

    void Close() override
    {
        Stop();
        mOpen = false;
    }

    bool IsOpen() override { return mOpen; }

    // Like the library: the callback hears AboutToStart before the stream runs.
    void Start(NB::AudioIODeviceCallback* callback) override
    {
        if (!mOpen || callback == nullptr)
        {
            return;
        }
        ++mConfig->mStarts;
        callback->AboutToStart(this);
        std::lock_guard<std::mutex> lock(mStreamLock);
        mCallback = callback;
        mCallbacks = 0;
    }

    // Like the library: returns only when no callback runs any more, then tells the callback.
    void Stop() override
    {
        NB::AudioIODeviceCallback* stopped = nullptr;
        {
            std::lock_guard<std::mutex> lock(mStreamLock);
            stopped = mCallback;
            mCallback = nullptr;
        }
        if (stopped != nullptr)
        {
            stopped->Stopped();
        }
    }

    bool IsPlaying() override
    {
        std::lock_guard<std::mutex> lock(mStreamLock);
        return mCallback != nullptr;
    }

    NB::String GetLastError() override { return NB::String(); }
    int GetCurrentBufferSizeSamples() override { return mBlockSize; }
    double GetCurrentSampleRate() override { return mRate; }
    int GetCurrentBitDepth() override { return 32; }
    NB::ChannelMask GetActiveOutputChannels() const override { return mActiveOutputs; }
    NB::ChannelMask GetActiveInputChannels() const override { return mActiveInputs; }
    int GetOutputLatencyInSamples() override { return 0; }
    int GetInputLatencyInSamples() override { return 0; }

    // One audio callback of a block with the given input, as the library's audio thread makes it while the
    // stream runs. Returns the output played (one vector per active output channel), or nothing when the
    // stream is not running. Only on a device known to be alive: from any other thread than the one that
    // destroys devices, use Driver::Pump.
    std::vector<std::vector<float>> Pump(const std::vector<std::vector<float>>& inputs = {})
    {
        std::lock_guard<std::mutex> lock(mStreamLock);
        std::vector<std::vector<float>> outputs;
        if (mCallback == nullptr)
        {
            return outputs;
        }
        const size_t outputCount = Count(mActiveOutputs);
        outputs.assign(outputCount, std::vector<float>(size_t(mBlockSize), -9.0f));
        std::vector<float*> outputPointers;
        for (auto& channel : outputs)
        {
            outputPointers.push_back(channel.data());
        }
        std::vector<const float*> inputPointers;
        for (const auto& channel : inputs)
        {
            inputPointers.push_back(channel.data());
        }
        // Callback k comes when the k blocks before it have been heard.
        if (mConfig->mCallbacksTakeTime && mCallbacks++ > 0)
        {
            mConfig->mNow.store(mConfig->mNow.load() + mBlockSize / mRate);
        }
        mCallback->IOCallback(inputPointers.data(), int(inputPointers.size()), outputPointers.data(),
                              int(outputPointers.size()), mBlockSize);
        return outputs;
    }

private:
    static NB::Array<NB::String> Names(const std::vector<std::wstring>& names)
    {
        NB::Array<NB::String> result;
        for (const std::wstring& name : names)
        {
            result.Append(NB::String(name.c_str()));
        }
        return result;
    }

    static NB::ChannelMask Mask(size_t channels) { return channels >= 64 ? ~0ull : (1ull << channels) - 1; }

    static size_t Count(NB::ChannelMask mask)
    {
        size_t n = 0;
        for (; mask != 0; mask &= mask - 1)
        {
            ++n;
        }
        return n;
    }

    std::shared_ptr<Config> mConfig;
    std::shared_ptr<LiveDevices> mLive;
    bool mOpen = false;
    double mRate = 0;
    int mBlockSize = 0;
    NB::ChannelMask mActiveInputs = 0;
    NB::ChannelMask mActiveOutputs = 0;
    std::mutex mStreamLock; // the library's start/stop lock: no callback runs while Stop holds it
    NB::AudioIODeviceCallback* mCallback = nullptr;
    int mCallbacks = 0; // since the start
};

class DeviceType : public NB::AudioIODeviceType
{
public:
    // Every device this kind creates is listed in live while it exists, so a test can drive the current one.
    DeviceType(std::shared_ptr<Config> config, std::shared_ptr<LiveDevices> live)
        : mConfig(std::move(config)), mLive(std::move(live))
    {
    }

    void ScanForDevices() override {}
    NB::Array<NB::String> GetDeviceNames(bool) const override { return NB::Array<NB::String>(); }
    int GetDefaultDeviceIndex(bool) const override { return 0; }
    int GetIndexOfDevice(NB::AudioIODevice*, bool) const override { return 0; }
    bool HasSeparateInputsAndOutputs() const override { return true; }

    std::unique_ptr<NB::AudioIODevice> CreateDevice(const NB::String& outputName, const NB::String&) override
    {
        ++mConfig->mDevicesCreated;
        return std::make_unique<Device>(mConfig, mLive);
    }

    void GetDeviceIDs(NB::AudioType type, NB::Array<NB::AudioDeviceID>& result, NB::IOCapability) override
    {
        result.SetCount(0);
        mConfig->mListedTypes.push_back(type);
        for (const std::wstring& name : mConfig->mDevices[size_t(type)])
        {
            result.Append(NB::AudioDeviceID{NB::String(name.c_str()), type});
        }
    }

private:
    std::shared_ptr<Config> mConfig;
    std::shared_ptr<LiveDevices> mLive;
};

// A driver kind factory and the record of its devices, for LAudioDevice::Create.
struct Driver
{
    std::shared_ptr<Config> mConfig = std::make_shared<Config>();
    std::shared_ptr<LiveDevices> mLive = std::make_shared<LiveDevices>();

    NB::LAudioDevice::DeviceTypeFactory Factory() const
    {
        auto config = mConfig;
        auto live = mLive;
        return [config, live]() { return std::make_unique<DeviceType>(config, live); };
    }

    // The back end the audio device holds now: the newest alive. Valid only until the audio device
    // re-creates its back end, so on the thread that opens it.
    Device& Current() const
    {
        std::lock_guard<std::mutex> lock(mLive->mLock);
        return *mLive->mDevices.back();
    }

    // One audio callback on whichever back end the audio device holds at the time, as the library's audio
    // thread makes it: safe while another thread re-creates or destroys back ends. Nothing when none exists.
    std::vector<std::vector<float>> Pump(const std::vector<std::vector<float>>& inputs = {}) const
    {
        std::lock_guard<std::mutex> lock(mLive->mLock);
        if (mLive->mDevices.empty())
        {
            return {};
        }
        return mLive->mDevices.back()->Pump(inputs);
    }

    NB::RCPtr<NB::LAudioDevice> Create() const
    {
        auto config = mConfig;
        return NB::LAudioDevice::Create(NB::AudioDeviceID{NB::String(L"Fake"), NB::kAudioTypeDirectSound},
                                        Factory(), [config]() { return config->mNow.load(); });
    }
};

} // namespace FakeAudio
