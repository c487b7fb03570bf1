/*
 * Drives an LAudioDevice by hand through a fake back end and checks opening, starting, the output
 * queue, input capture, error reports, the default device search and release. Receiver plays the
 * device's client: it records what it is told and answers a Fill with the next prepared block. Rig
 * joins driver, device and receiver, and its Pump makes one audio callback on the test's thread,
 * then waits for the worker's fill. That wait lets a test read the receiver's vectors without
 * taking its lock. Streaming tests prepare the receiver before Start, because Start already asks
 * it for the first samples.
 */
#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include "FakeAudioBackEnd.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using FakeAudio::Driver;

namespace
{

using NBTest::kWaitMs;

// Records what the device asks and tells, and queues what it is given to queue.
class Receiver : public NB::LAudioDeviceCallbackReceiver
{
public:
    explicit Receiver(NB::LAudioDevice* device) : mDevice(device) {}

    // Runs on the device's worker, once per callback in these tests. Each call adds one entry to
    // mInputs, an empty one when there is no input, so that index n there belongs to fill n.
    void Fill(uint32_t offset, uint32_t frames, const NB::AudioBlocks& inputs) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        mFillFrames.push_back(frames);
        std::vector<float> firstInput;
        if (inputs.GetCount() > 0)
        {
            // The address is kept for comparing which slot was used and takes no reference, so it
            // must not be read through later.
            mInputBuffers.push_back(inputs[0].Get());
            const float* samples = static_cast<const float*>(inputs[0]->GetData());
            // The samples are copied because the device reuses its input buffers. GetSize is in
            // bytes: 1024 bytes make 256 floats.
            firstInput.assign(samples, samples + inputs[0]->GetSize() / sizeof(float));
        }
        mInputs.push_back(firstInput);
        if (!mBlocks.empty())
        {
            // One prepared block goes out per fill. Once the list is empty a fill queues nothing,
            // and the device then runs dry after playing what it has left.
            mDevice->WriteOutput(0, frames, mBlocks.front());
            mBlocks.erase(mBlocks.begin());
        }
    }

    void OnStart() override
    {
        ++mStarts;
        // Called from within Start, so these samples are in the queue before the first callback.
        // With mFirst empty the queue starts empty.
        if (!mFirst.empty())
        {
            mDevice->WriteOutput(0, uint32_t(mFirst.size()), Blocks(mFirst));
        }
    }

    void OnStop() override { ++mStops; }
    void OnUnderrun(int32_t missing) override { mUnderruns.push_back(missing); }
    void OnError(const NB::String& message) override { mErrors.push_back(message); }

    // Two output channels holding the same samples.
    static NB::AudioBlocks Blocks(const std::vector<float>& samples)
    {
        NB::AudioBlocks blocks;
        for (int c = 0; c < 2; ++c)
        {
            // Each channel gets a buffer of its own, sized in bytes: 256 samples need 1024.
            NB::ConstRCPtr<NB::LIBuffer> buffer =
                NB::LBufferT<1, 0>::Create(uint32_t(samples.size() * sizeof(float)), true);
            std::copy(samples.begin(), samples.end(), static_cast<float*>(buffer->GetData()));
            blocks.Append(buffer);
        }
        return blocks;
    }

    // Plain pointer without a reference. Rig declares the device before the receiver, so its own
    // reference to the device outlasts its reference to the receiver.
    NB::LAudioDevice* mDevice;
    std::mutex mLock;
    std::vector<float> mFirst;            // queued by OnStart
    std::vector<NB::AudioBlocks> mBlocks; // queued by the next Fills, in order
    std::vector<uint32_t> mFillFrames;
    std::vector<const NB::LIBuffer*> mInputBuffers;
    std::vector<std::vector<float>> mInputs;
    // Frames that were lacking, one entry per report: 100 queued for a block of 256 gives 156.
    std::vector<int32_t> mUnderruns;
    std::vector<NB::String> mErrors;
    int mStarts = 0;
    int mStops = 0;
};

std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

std::vector<float> Ramp(size_t frames)
{
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        samples[i] = float(i);
    }
    return samples;
}

struct Rig
{
    Driver mDriver;
    NB::RCPtr<NB::LAudioDevice> mDevice;
    NB::RCPtr<Receiver> mReceiver;

    explicit Rig(uint32_t blockSize = 256)
    {
        // Must be set before Start, which asks for a block size. The fake swaps a size not in this
        // list for its default of 512.
        mDriver.mConfig->mBlockSizes = {int(blockSize)};
        mDevice = mDriver.Create();
        mReceiver = new Receiver(mDevice.Get());
        mDevice->SetCallbackReceiver(mReceiver);
    }

    ~Rig()
    {
        // A stopped stream makes no more callbacks, so the stream is stopped before the receiver
        // is taken away.
        if (mDevice)
        {
            mDevice->Stop();
            mDevice->SetCallbackReceiver(nullptr);
        }
    }

    // One audio callback, then the worker's fill that it triggers.
    std::vector<std::vector<float>> Pump(const std::vector<std::vector<float>>& inputs = {})
    {
        std::vector<std::vector<float>> played = mDriver.Current().Pump(inputs);
        // The callback above ran on this thread, but the fill runs on the worker. Without the wait
        // the next callback could come before its block is queued, and the checks would race with
        // Fill.
        EXPECT_TRUE(mDevice->WaitUntilFilled(kWaitMs));
        return played;
    }
};

} // namespace

TEST(AudioDevice, OpensWithChannelsZeroAndOneOfEachDirectionItHas)
{
    Rig rig;
    ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
    EXPECT_TRUE(rig.mDevice->IsOpen());
    // Masks hold one bit per channel. The fake has no inputs by default, hence 0, and two outputs,
    // bits 0 and 1, hence 3.
    EXPECT_EQ(0u, rig.mDriver.mConfig->mOpenedInputs);
    EXPECT_EQ(3u, rig.mDriver.mConfig->mOpenedOutputs);
    EXPECT_EQ(44100.0, rig.mDevice->GetCurrentSampleRate());

    // The fake reads the names from the shared Config, so a re-created back end sees the change
    // too. Three inputs would be mask 7; the 3 expected below leaves out the third.
    rig.mDriver.mConfig->mInputNames = {L"In 1", L"In 2", L"In 3"};
    ASSERT_EQ(S_OK, rig.mDevice->Open(48000));
    EXPECT_EQ(3u, rig.mDriver.mConfig->mOpenedInputs);
    EXPECT_EQ(48000.0, rig.mDevice->GetCurrentSampleRate());
}

TEST(AudioDevice, RefusesToOpenAtARateTheBackEndDoesNotRun)
{
    Rig rig;
    // The fake does not refuse 22050 but opens at 44100 instead, so the device has to compare the
    // rate it got with the one it asked for.
    EXPECT_EQ(E_FAIL, rig.mDevice->Open(22050));
    EXPECT_FALSE(rig.mDevice->IsOpen());
    // Now the back end itself answers with an error text, at a rate it would otherwise run.
    rig.mDriver.mConfig->mRefuseOpen = true;
    EXPECT_EQ(E_FAIL, rig.mDevice->Open(44100));
}

TEST(AudioDevice, StartChecksTheBackEndInOrder)
{
    struct StartCase
    {
        const char* name;
        // Brings a fresh Rig into the state under test. The lambdas capture nothing, which is what
        // lets them convert to this function pointer.
        void (*prepare)(Rig&);
        NB::ChannelMask inputs;
        NB::ChannelMask outputs;
        uint32_t blockSize;
        HRESULT result;
    };
    // Each failing case breaks one condition. With no inputs, mask 3 cannot become active; with
    // two outputs, mask 7 asks for a third; and 1000 is not an accepted block size, so the fake
    // runs 512 instead.
    const StartCase cases[] = {
        {"not open", [](Rig&) {}, 0, 3, 256, NB::LAudioDevice::kStartNotOpen},
        {"already running",
         [](Rig& rig)
         {
             rig.mDevice->Open(44100);
             rig.mDevice->Start(0, 3, 256, 2);
         },
         0, 3, 256, NB::LAudioDevice::kStartAlreadyRunning},
        {"refused",
         [](Rig& rig)
         {
             rig.mDevice->Open(44100);
             // Set after Open has succeeded, so the refusal meets the opening that Start makes.
             rig.mDriver.mConfig->mRefuseOpen = true;
         },
         0, 3, 256, NB::LAudioDevice::kStartOpenRefused},
        {"rate changed",
         [](Rig& rig)
         {
             rig.mDevice->Open(48000);
             // The device was opened at 48000; when Start opens the back end again the fake can
             // give only 44100.
             rig.mDriver.mConfig->mRates = {44100};
         },
         0, 3, 256, NB::LAudioDevice::kStartRateChanged},
        {"input not active", [](Rig& rig) { rig.mDevice->Open(44100); }, 3, 3, 256,
         NB::LAudioDevice::kStartInputNotActive},
        {"output not active", [](Rig& rig) { rig.mDevice->Open(44100); }, 0, 7, 256,
         NB::LAudioDevice::kStartOutputNotActive},
        {"block size changed", [](Rig& rig) { rig.mDevice->Open(44100); }, 0, 3, 1000,
         NB::LAudioDevice::kStartBlockSizeChanged},
        {"started", [](Rig& rig) { rig.mDevice->Open(44100); }, 0, 3, 256, S_OK},
    };
    for (const StartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new Rig per case keeps config changes and a running stream from reaching the next
        // case; its destructor stops what was started.
        Rig rig;
        c.prepare(rig);
        EXPECT_EQ(c.result, rig.mDevice->Start(c.inputs, c.outputs, c.blockSize, 2));
    }
}

// OnStart queues the 1.0 block. Callback 1 plays it and its fill queues 2.0, callback 2 plays that
// and its fill queues 3.0, and so on. The fill after callback 4 finds no block left, which causes
// no underrun because no fifth callback follows.
TEST(AudioDevice, PlaysEachBlockOneCallbackAfterTheReceiverQueuedIt)
{
    Rig rig;
    rig.mReceiver->mFirst = Constant(256, 1.0f);
    for (float value : {2.0f, 3.0f, 4.0f})
    {
        rig.mReceiver->mBlocks.push_back(Receiver::Blocks(Constant(256, value)));
    }
    ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
    ASSERT_EQ(S_OK, rig.mDevice->Start(0, 3, 256, 2));
    EXPECT_EQ(1, rig.mReceiver->mStarts);
    EXPECT_TRUE(rig.mDevice->IsPlaying());

    for (float expected : {1.0f, 2.0f, 3.0f, 4.0f})
    {
        const auto played = rig.Pump();
        ASSERT_EQ(2u, played.size());
        // The fake hands out output buffers filled with -9, so a channel the device left untouched
        // would fail here.
        EXPECT_EQ(Constant(256, expected), played[0]);
        EXPECT_EQ(played[0], played[1]);
    }
    EXPECT_TRUE(rig.mReceiver->mUnderruns.empty());
    // One fill per callback, each for a whole block.
    EXPECT_EQ((std::vector<uint32_t>{256, 256, 256, 256}), rig.mReceiver->mFillFrames);

    rig.mDevice->Stop();
    EXPECT_EQ(1, rig.mReceiver->mStops);
    EXPECT_FALSE(rig.mDevice->IsPlaying());
}

TEST(AudioDevice, PadsAnUnderrunWithSilenceAndPlaysWhatCameLateAfterwards)
{
    Rig rig;
    rig.mReceiver->mFirst = Constant(100, 0.5f);
    rig.mReceiver->mBlocks.push_back(Receiver::Blocks(Ramp(256)));
    ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
    ASSERT_EQ(S_OK, rig.mDevice->Start(0, 3, 256, 2));
    // Counted in frames, not samples: two channels of 100 samples are 100.
    EXPECT_EQ(100u, rig.mDevice->GetQueuedFrames());

    // 100 frames were queued for a block of 256.
    const auto first = rig.Pump();
    std::vector<float> expected = Constant(100, 0.5f);
    // Adds 156 zeros after the 100 queued frames. They must come from the device, since the fake's
    // buffers start out at -9.
    expected.resize(256, 0.0f);
    EXPECT_EQ(expected, first[0]);
    EXPECT_EQ(expected, first[1]);
    ASSERT_EQ(1u, rig.mReceiver->mUnderruns.size());
    EXPECT_EQ(156, rig.mReceiver->mUnderruns[0]);

    // The block the receiver queued late plays whole: nothing queued is dropped.
    const auto second = rig.Pump();
    EXPECT_EQ(Ramp(256), second[0]);
    // The late ramp covers this callback exactly, so the count stays at one. The fill after it
    // queues nothing, which a third callback would show.
    EXPECT_EQ(1u, rig.mReceiver->mUnderruns.size());
}

TEST(AudioDevice, QueuesNoMoreThanItsCapacity)
{
    Rig rig;
    ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
    ASSERT_EQ(S_OK, rig.mDevice->Start(0, 3, 256, 2));
    const uint32_t capacity = rig.mDevice->GetQueueCapacity();
    EXPECT_LE(16u * 256, capacity) << "room for a driver's burst of a whole buffer";
    // Nothing is pumped while the queue is filled, so it can only grow. The source is longer than
    // 256 samples, since the capacity is at least 4096, and serves the two short writes as well.
    const NB::AudioBlocks blocks = Receiver::Blocks(Ramp(capacity - 10));
    EXPECT_EQ(capacity - 10, rig.mDevice->WriteOutput(0, capacity - 10, blocks));
    // WriteOutput returns the frames it took. Ten places are left, so 10 of 256 are taken, and the
    // next write gets 0.
    EXPECT_EQ(10u, rig.mDevice->WriteOutput(0, 256, blocks));
    EXPECT_EQ(0u, rig.mDevice->WriteOutput(0, 256, blocks));
    EXPECT_EQ(capacity, rig.mDevice->GetQueuedFrames());

    // Played in order across the end of the ring.
    const auto played = rig.mDriver.Current().Pump();
    EXPECT_EQ(std::vector<float>(Ramp(256)), played[0]);
    // The callback freed 256 places, so a whole block fits again. There is no need to wait for the
    // worker's fill: the receiver has no blocks prepared and cannot take up that room.
    EXPECT_EQ(256u, rig.mDevice->WriteOutput(0, 256, Receiver::Blocks(Constant(256, -1.0f))));
}

TEST(AudioDevice, CapturesInputIntoARingOfAtLeastTwoSlots)
{
    // Start's last argument is the number of input slots. Requests for 0 and 1 are expected to
    // behave just like 2.
    for (uint32_t slots : {0u, 1u, 2u})
    {
        SCOPED_TRACE(slots);
        Rig rig;
        rig.mDriver.mConfig->mInputNames = {L"In 1", L"In 2"};
        ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
        ASSERT_EQ(S_OK, rig.mDevice->Start(3, 3, 256, slots));
        // Three callbacks are the fewest that show reuse with two slots: the third lands in the
        // buffer of the first.
        for (float value : {1.0f, 2.0f, 3.0f})
        {
            rig.Pump({Constant(256, value), Constant(256, -value)});
        }
        ASSERT_EQ(3u, rig.mReceiver->mInputs.size());
        // Still 1.0 although the third block has overwritten that slot, because Fill made a copy.
        EXPECT_EQ(Constant(256, 1.0f), rig.mReceiver->mInputs[0]);
        EXPECT_EQ(Constant(256, 3.0f), rig.mReceiver->mInputs[2]);
        EXPECT_NE(rig.mReceiver->mInputBuffers[0], rig.mReceiver->mInputBuffers[1]);
        EXPECT_EQ(rig.mReceiver->mInputBuffers[0], rig.mReceiver->mInputBuffers[2])
            << "two slots, used in turn";
    }
}

TEST(AudioDevice, MapsActiveChannelsToTheRequestedOnes)
{
    Rig rig;
    rig.mDriver.mConfig->mInputNames = {L"In 1", L"In 2", L"In 3", L"In 4"};
    // The back end then delivers channels 0 to 3 whatever the mask says, so position in the
    // delivered array no longer equals position among the requested channels.
    rig.mDriver.mConfig->mActivateAllChannels = true;
    ASSERT_EQ(S_OK, rig.mDevice->Open(44100));
    // Channels 1 and 3 requested; the back end runs all four and delivers them all.
    ASSERT_EQ(S_OK, rig.mDevice->Start(0xA, 3, 256, 2));
    rig.Pump({Constant(256, 10), Constant(256, 11), Constant(256, 12), Constant(256, 13)});
    ASSERT_EQ(1u, rig.mReceiver->mInputs.size());
    // Taking the first delivered channel without mapping would give 10.
    EXPECT_EQ(Constant(256, 11), rig.mReceiver->mInputs[0]) << "requested channel 1 is the first input block";
}

TEST(AudioDevice, TellsTheReceiverOfErrors)
{
    Rig rig;
    // Called directly on a device that was never opened, in the back end's place. The report
    // arrives within the call, so nothing is pumped.
    rig.mDevice->Error(NB::String(L"device lost"));
    ASSERT_EQ(1u, rig.mReceiver->mErrors.size());
    EXPECT_TRUE(rig.mReceiver->mErrors[0] == L"device lost");
}

// A counter picks its slot by its remainder, so the restart must go on with the next slot. With 3
// slots 134217727 is slot 1 and the next is slot 2, so the counter restarts at 2; a restart at 0
// would skip a slot. With 2 slots it goes from slot 1 to 0.
TEST(AudioDevice, CountersRestartAtTheWrapKeepingTheirSlot)
{
    EXPECT_EQ(6, NB::LAudioDevice::AdvanceCounter(5, 2));
    EXPECT_EQ(134217727, NB::LAudioDevice::AdvanceCounter(134217726, 2));
    EXPECT_EQ(0, NB::LAudioDevice::AdvanceCounter(134217727, 2));
    EXPECT_EQ(134217728 % 3, NB::LAudioDevice::AdvanceCounter(134217727, 3));
}

TEST(AudioDevice, FindsTheDefaultOutputInTheFirstDriverKindThatListsDevices)
{
    struct FindCase
    {
        const char* name;
        std::vector<std::wstring> directSound;
        std::vector<std::wstring> windowsAudio;
        std::vector<std::wstring> outputNames;
        HRESULT result;
        // What the search leaves in the ID, on failure too: the last device it tried, or an empty
        // name if there was none.
        const wchar_t* id;
        // The driver kinds asked for their devices, in order. This shows where the search ended.
        std::vector<NB::AudioType> listed;
    };
    // The fake gives every device the same output channels. With none, Primary and then Speakers
    // are turned down, and the ID stays at Speakers.
    const FindCase cases[] = {
        {"DirectSound",
         {L"Primary", L"Speakers"},
         {L"Headphones"},
         {L"L", L"R"},
         S_OK,
         L"Primary",
         {NB::kAudioTypeDirectSound}},
        {"Windows Audio when DirectSound lists nothing",
         {},
         {L"Headphones"},
         {L"L", L"R"},
         S_OK,
         L"Headphones",
         {NB::kAudioTypeDirectSound, NB::kAudioTypeWindowsAudio}},
        {"no output channels: the later kinds are not tried",
         {L"Primary", L"Speakers"},
         {L"Headphones"},
         {},
         E_FAIL,
         L"Speakers",
         {NB::kAudioTypeDirectSound}},
        {"no devices",
         {},
         {},
         {L"L", L"R"},
         E_FAIL,
         L"",
         {NB::kAudioTypeDirectSound, NB::kAudioTypeWindowsAudio, NB::kAudioTypeASIO}},
    };
    for (const FindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Driver driver;
        driver.mConfig->mDevices[NB::kAudioTypeDirectSound] = c.directSound;
        driver.mConfig->mDevices[NB::kAudioTypeWindowsAudio] = c.windowsAudio;
        driver.mConfig->mOutputNames = c.outputNames;
        NB::AudioDeviceID id;
        EXPECT_EQ(c.result, NB::LAudioDevice::FindDefaultOutputDevice(id, driver.Factory()));
        EXPECT_TRUE(id.mName == c.id);
        EXPECT_EQ(c.listed, driver.mConfig->mListedTypes);
    }
}

TEST(AudioDevice, CreatesNoDeviceForAKindWithoutDevices)
{
    Driver driver;
    for (NB::AudioType type : {NB::kAudioTypeNone, NB::kAudioTypeCoreAudio, NB::kAudioTypeALSA})
    {
        EXPECT_FALSE(
            NB::LAudioDevice::Create(NB::AudioDeviceID{NB::String(L"Fake"), type}, driver.Factory()));
    }
    // The fake would build a device for any kind, so a count of 0 shows that creation was never
    // asked of it.
    EXPECT_EQ(0, driver.mConfig->mDevicesCreated);
}

// The scope ends with the stream running and neither Stop nor Close called, so dropping the
// reference alone has to take down the stream, the worker and the back end.
TEST(AudioDevice, IsFreedWithItsWorkerWhenTheLastOutsideReferenceGoes)
{
    Driver driver;
    {
        NB::RCPtr<NB::LAudioDevice> device = driver.Create();
        ASSERT_TRUE(device);
        ASSERT_EQ(S_OK, device->Open(44100));
        ASSERT_EQ(S_OK, device->Start(0, 3, 512, 2));
        driver.Current().Pump();
        EXPECT_TRUE(device->WaitUntilFilled(kWaitMs));
    }
    // The totals are compared because opening re-creates the back end, so more than one may have
    // existed. The driver shares ownership of Config, which keeps the counters readable after the
    // device is gone.
    EXPECT_EQ(driver.mConfig->mDevicesCreated, driver.mConfig->mDevicesDestroyed);
}
