/*
 * Drives the MIDI interface and its ports against the fake driver and checks what reaches the
 * driver, what Send returns and what subscribers are told. Fixture joins one fake driver to one
 * interface. Send waits until the driver has finished a long message, so tests that hold one send
 * from a second thread or set short timeouts. Captured data arrives on another thread, so
 * CaptureRecorder collects it under a lock and a test calls WaitFor before it reads the records.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiComm.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "NBFramework/MidiAndAudio/Midi/MidiPorts.h"
#include "NBFramework/MidiAndAudio/tests/FakeMidiDriver.h"
#include "NBFramework/Notification/NotificationClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace NB;

namespace
{

using NBTest::kWaitMs;

Array<uint8_t> MidiBytes(std::initializer_list<uint8_t> values)
{
    Array<uint8_t> bytes;
    for (uint8_t value : values)
        bytes.Append(value);
    return bytes;
}

struct Fixture
{
    RCPtr<FakeMidiDriver> driver{new FakeMidiDriver()};
    RCPtr<LMidiCommInterface> midi;

    explicit Fixture(MidiCommSettings settings = MidiCommSettings())
    {
        // The wanted output is the second device and has a prefix and different case, so opening
        // it proves the name search: a port that simply took device 0 would get the synth.
        driver->outputNames = {L"Microsoft GS Wavetable Synth", L"2- QUOREL KESTRO"};
        driver->inputNames = {L"Quorel Kestro"};
        midi = LMidiCommInterface::Create({RCPtr<IMidiDriver>(driver)}, settings);
    }
    // A failed open is reported but doesn't stop the test; the caller then gets an empty port.
    RCPtr<LMidiRenderPort> OpenRender()
    {
        RCPtr<LMidiRenderPort> port;
        EXPECT_EQ(S_OK, midi->OpenRenderPort(L"Quorel Kestro", port));
        return port;
    }
    // The interface takes a port as a plain counted object, hence the conversion. The result is
    // the number of bytes sent, or a failure code.
    HRESULT Send(const RCPtr<LMidiRenderPort>& port, const Array<uint8_t>& bytes)
    {
        return midi->Send(ConstRCPtr<LRefCountedObject>(port), bytes);
    }
};

// Records every captured message and lets a test wait for a count of them.
class CaptureRecorder : public LNotificationClient
{
public:
    // Runs on the thread that delivers the notification, so the records are changed under mLock.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>&,
                                const ConstRCPtr<LNotification>& notification) override
    {
        auto data = ConstRCPtr<LMidiCaptureNotificationData>::CastFrom(notification->GetParam());
        std::lock_guard<std::mutex> lock(mLock);
        if (data)
        {
            // Copied out, so the records don't depend on how long the notification lives.
            mMessages.emplace_back(data->GetBytes(), data->GetBytes() + data->GetCount());
            mPortNames.push_back(data->GetPortName());
            mTimestamps.push_back(data->GetTimestamp());
            mThreads.push_back(GetCurrentThreadId());
        }
        // Waiting tests are woken for any notification; WaitFor checks the count again itself.
        mChanged.notify_all();
        return S_OK;
    }
    // Returns at once when enough messages have already arrived, and false if the count isn't
    // reached within kWaitMs.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                 [&] { return mMessages.size() >= count; });
    }

    // Tests read the lists below without this lock, which holds only after WaitFor has seen the
    // last message they expect.
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::vector<uint8_t>> mMessages;
    std::vector<String> mPortNames;
    std::vector<uint32_t> mTimestamps;
    std::vector<DWORD> mThreads;
};

} // namespace

TEST(MidiComm, SendReportsTheLengthOfEachKindOfMessage)
{
    // The expected value is a byte count and not S_OK: a note on gives 3, a program change 2.
    struct Case
    {
        std::vector<uint8_t> bytes;
        HRESULT expected;
        bool isLong;
    };
    const Case cases[] = {
        {{0x90, 0x3C, 0x64}, 3, false},
        {{0xC0, 0x05}, 2, false},
        {{0xF8}, 1, false},
        {{0xF2, 0x01, 0x02}, 3, false},
        {{0xF1, 0x05}, 2, false},
        {{0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7}, 7, true},
        {{0x3C, 0x40}, 2, true}, // a data byte first: the long path
    };
    Fixture fixture;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();
    for (const Case& c : cases)
    {
        Array<uint8_t> bytes;
        for (uint8_t b : c.bytes)
            bytes.Append(b);
        // Counting before the send shows that exactly one message was added on the expected path.
        size_t shortBefore = fixture.driver->shortMessages.size();
        size_t longBefore = fixture.driver->longMessages.size();
        EXPECT_EQ(c.expected, fixture.Send(port, bytes)) << "first byte " << int(c.bytes[0]);
        if (c.isLong)
        {
            ASSERT_EQ(longBefore + 1, fixture.driver->longMessages.size());
            EXPECT_EQ(c.bytes, fixture.driver->longMessages.back());
        }
        else
        {
            ASSERT_EQ(shortBefore + 1, fixture.driver->shortMessages.size());
        }
    }
    // Packed first byte lowest.
    EXPECT_EQ(0x643C90u, fixture.driver->shortMessages[0]);
    // 0xC0 stays in the low byte and 0x05 moves up by 8 bits; the unused upper bytes are zero.
    EXPECT_EQ(0x05C0u, fixture.driver->shortMessages[1]);
}

TEST(MidiComm, SendRefusesMissingPortsCapturePortsAndEmptyMessages)
{
    Fixture fixture;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();
    RCPtr<LMidiCapturePort> capture;
    ASSERT_EQ(S_OK, fixture.midi->OpenCapturePort(L"Kestro", capture));

    EXPECT_EQ(E_INVALIDARG, fixture.Send(port, Array<uint8_t>()));
    EXPECT_EQ(E_INVALIDARG, fixture.midi->Send(nullptr, MidiBytes({0xF8})));
    // A capture port is a counted object as well, so this compiles and has to be refused at run
    // time.
    EXPECT_EQ(E_INVALIDARG, fixture.midi->Send(ConstRCPtr<LRefCountedObject>(capture), MidiBytes({0xF8})));
}

TEST(MidiComm, OpensTheDeviceWhoseNameContainsTheRequestedNameInAnyCase)
{
    Fixture fixture;
    RCPtr<LMidiRenderPort> port;
    ASSERT_EQ(S_OK, fixture.midi->OpenRenderPort(L"quorel kestro", port));
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->GetDeviceName() == L"2- QUOREL KESTRO");
}

TEST(MidiComm, OpenFailsWithoutAMatchingDevice)
{
    Fixture fixture;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();
    // The port passed in is already open, to show that a failed open doesn't leave the old one in
    // place.
    EXPECT_EQ(E_FAIL, fixture.midi->OpenRenderPort(L"Other Drum Module", port));
    EXPECT_FALSE(port); // the port it held was released

    // A driver without any device at all must fail in the same way as one without a match.
    RCPtr<FakeMidiDriver> empty(new FakeMidiDriver());
    RCPtr<LMidiCommInterface> midi = LMidiCommInterface::Create({RCPtr<IMidiDriver>(empty)});
    RCPtr<LMidiCapturePort> capture;
    EXPECT_EQ(E_FAIL, midi->OpenCapturePort(L"Quorel Kestro", capture));
    EXPECT_FALSE(capture);
}

TEST(MidiComm, PortsAreSharedByNameAndClosedWithTheirLastReference)
{
    Fixture fixture;
    RCPtr<LMidiRenderPort> first = fixture.OpenRender();
    RCPtr<LMidiRenderPort> second = fixture.OpenRender();
    // The second open finds the port that is still in use, so the driver sees a single open.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(1, fixture.driver->outOpens.load());

    // The second reference keeps the device open; the close comes with the next Reset.
    first.Reset();
    EXPECT_EQ(0, fixture.driver->outCloses.load());
    second.Reset();
    EXPECT_EQ(1, fixture.driver->outCloses.load());

    // Sharing ends with the last reference, so the same name now opens the device a second time.
    RCPtr<LMidiRenderPort> third = fixture.OpenRender();
    EXPECT_EQ(2, fixture.driver->outOpens.load());
}

TEST(MidiComm, ALaterDriverIsAskedOnlyWhenTheEarlierHasNoMatchingDevice)
{
    RCPtr<FakeMidiDriver> system(new FakeMidiDriver());
    RCPtr<FakeMidiDriver> standIn(new FakeMidiDriver());
    system->outputNames = {L"Microsoft GS Wavetable Synth"};
    standIn->outputNames = {L"Quorel Kestro"};
    RCPtr<LMidiCommInterface> midi =
        LMidiCommInterface::Create({RCPtr<IMidiDriver>(system), RCPtr<IMidiDriver>(standIn)});
    RCPtr<LMidiRenderPort> port;
    ASSERT_EQ(S_OK, midi->OpenRenderPort(L"Quorel Kestro", port));
    EXPECT_EQ(1, standIn->outOpens.load());
    // The message must go to the driver that opened the port, although it is second in the list.
    EXPECT_EQ(1, midi->Send(ConstRCPtr<LRefCountedObject>(port), MidiBytes({0xF8})));
    EXPECT_EQ(1u, standIn->shortMessages.size());
    // Without this release the next open could share the port already open under this name, and
    // the search would not be tested.
    port.Reset();

    // Added after the interface was created: drivers are searched anew at each fresh open.
    system->outputNames.push_back(L"Quorel Kestro");
    // The count so far, to prove below that the second driver isn't even asked how many devices it
    // has.
    int standInAsked = standIn->outGetNumDevsCalls;
    ASSERT_EQ(S_OK, midi->OpenRenderPort(L"Quorel Kestro", port));
    EXPECT_EQ(1, system->outOpens.load());
    EXPECT_EQ(standInAsked, standIn->outGetNumDevsCalls.load());
}

TEST(MidiComm, TellsWhetherAnOutputDeviceHasTheNameWithoutOpeningIt)
{
    RCPtr<FakeMidiDriver> system(new FakeMidiDriver());
    RCPtr<FakeMidiDriver> standIn(new FakeMidiDriver());
    system->outputNames = {L"Microsoft GS Wavetable Synth"};
    system->inputNames = {L"Other Drum Module"};
    RCPtr<LMidiCommInterface> midi =
        LMidiCommInterface::Create({RCPtr<IMidiDriver>(system), RCPtr<IMidiDriver>(standIn)});
    EXPECT_FALSE(midi->HasRenderDevice(L"Quorel Kestro"));
    EXPECT_FALSE(midi->HasRenderDevice(L"Other Drum Module")); // an input is no output

    // The earlier answer was no, so a yes now shows that the result wasn't remembered.
    standIn->outputNames = {L"2- QUOREL KESTRO"};
    EXPECT_TRUE(midi->HasRenderDevice(L"quorel kestro"));
    EXPECT_EQ(0, system->outOpens.load() + standIn->outOpens.load());
    EXPECT_EQ(0, system->outCloses.load() + standIn->outCloses.load());
}

TEST(MidiComm, AskingForADeviceLeavesAMessageInFlightAlone)
{
    Fixture fixture;
    // Nothing finishes the message by itself, so Send stays blocked in its thread while the name
    // is looked up.
    fixture.driver->longMode = FakeMidiDriver::LongMode::Held;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();
    // A start value that differs from the expected 7, so a send that never returned a result can't
    // pass.
    HRESULT sent = E_PENDING;
    std::thread sender([&] { sent = fixture.Send(port, MidiBytes({0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7})); });
    // From here on the driver has the message, and the lookup really happens during the send.
    ASSERT_TRUE(NBTest::WaitUntil([&] { return fixture.driver->inFlight.load() == 1; }));

    EXPECT_TRUE(fixture.midi->HasRenderDevice(L"Quorel Kestro"));
    EXPECT_EQ(1, fixture.driver->inFlight.load());
    // Still the one open made by OpenRender; the lookup added none, and no reset or close either.
    EXPECT_EQ(1, fixture.driver->outOpens.load());
    EXPECT_EQ(0, fixture.driver->outResets.load());
    EXPECT_EQ(0, fixture.driver->outCloses.load());

    // Finished before the join, since the sender is waiting for exactly this. Its result is read
    // after the join, when no other thread can still write it.
    fixture.driver->FinishHeldMessages(reinterpret_cast<HMIDIOUT>(fixture.driver->lastOutHandle.load()));
    sender.join();
    EXPECT_EQ(7, sent);
}

TEST(MidiComm, ALongMessageTheDriverKeepsIsNotFreedAndBlocksTheNextUntilReturned)
{
    MidiCommSettings settings;
    // Both waits are kept short because the first send has to run through them before it fails.
    settings.sendTimeoutMs = 100;
    settings.resetWaitMs = 20;
    Fixture fixture(settings);
    fixture.driver->longMode = FakeMidiDriver::LongMode::Held;
    // The reset changes nothing, so the driver still has the header when Send gives up. The port
    // then has to keep that memory instead of freeing it.
    fixture.driver->ignoreReset = true;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();

    EXPECT_EQ(E_FAIL, fixture.Send(port, MidiBytes({0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7})));
    EXPECT_EQ(1, fixture.driver->outResets.load());
    EXPECT_EQ(0, fixture.driver->unprepares.load()); // never unprepared under the driver
    EXPECT_TRUE(port->IsHoldingUnfinishedMessage());

    // While the driver holds it, nothing else starts on the port.
    EXPECT_EQ(E_FAIL, fixture.Send(port, MidiBytes({0xF0, 0x01, 0xF7})));
    // Even a short message is refused, though it needs no header of its own.
    EXPECT_EQ(E_FAIL, fixture.Send(port, MidiBytes({0xF8})));
    EXPECT_EQ(1u, fixture.driver->longMessages.size());
    EXPECT_TRUE(fixture.driver->shortMessages.empty());

    // Once the driver hands it back, the port is usable again.
    fixture.driver->FinishHeldMessages(nullptr);
    // The next long message is now finished inside the driver call, so it can't run into the
    // timeout.
    fixture.driver->longMode = FakeMidiDriver::LongMode::Immediately;
    EXPECT_EQ(3, fixture.Send(port, MidiBytes({0xF0, 0x01, 0xF7})));
    EXPECT_FALSE(port->IsHoldingUnfinishedMessage());
    // One for the message handed back late and one for the new message.
    EXPECT_EQ(2, fixture.driver->unprepares.load());
}

TEST(MidiComm, ATimedOutLongMessageIsResetAndTakenBack)
{
    MidiCommSettings settings;
    settings.sendTimeoutMs = 100;
    // The fake's OutReset finishes the held message, so this wait ends early and the full second
    // isn't used.
    settings.resetWaitMs = 1000;
    Fixture fixture(settings);
    fixture.driver->longMode = FakeMidiDriver::LongMode::Held;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();

    // The send counts as failed even though the reset brings the header back, because the message
    // wasn't finished in time.
    EXPECT_EQ(E_FAIL, fixture.Send(port, MidiBytes({0xF0, 0x7E, 0xF7})));
    EXPECT_EQ(1, fixture.driver->outResets.load());
    EXPECT_EQ(1, fixture.driver->unprepares.load());
    EXPECT_FALSE(port->IsHoldingUnfinishedMessage());
    // The port must be usable straight away, without being opened again.
    EXPECT_EQ(1, fixture.Send(port, MidiBytes({0xFE})));
}

TEST(MidiComm, LongMessagesFromTwoThreadsNeverOverlap)
{
    Fixture fixture;
    fixture.driver->longMode = FakeMidiDriver::LongMode::OnThread;
    // Holding each message for a while gives an overlap the chance to show: ten messages one after
    // the other take about 300 ms.
    fixture.driver->finishDelayMs = 30;
    RCPtr<LMidiRenderPort> port = fixture.OpenRender();
    constexpr int kPerThread = 5;
    // Starts as zeros, which can't be mistaken for the expected 7.
    HRESULT results[2][kPerThread] = {};
    auto sender = [&](int thread)
    {
        for (int i = 0; i < kPerThread; ++i)
            results[thread][i] = fixture.Send(port, MidiBytes({0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7}));
    };
    std::thread a(sender, 0);
    std::thread b(sender, 1);
    a.join();
    b.join();
    for (auto& row : results)
        for (HRESULT result : row)
            EXPECT_EQ(7, result);
    EXPECT_EQ(1, fixture.driver->maxInFlight.load());
    // 2 * 5 = 10 messages: none was lost or refused while the threads waited for each other.
    EXPECT_EQ(2u * kPerThread, fixture.driver->longMessages.size());
}

TEST(MidiComm, CapturedShortMessagesArriveInOrderOnAWorkerThread)
{
    Fixture fixture;
    RCPtr<CaptureRecorder> recorder(new CaptureRecorder());
    // Subscribed before the port opens, so that no captured message can be missed.
    recorder->Subscribe(fixture.midi, NID_MIDI_DATA_CAPTURED);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(S_OK, fixture.midi->OpenCapturePort(L"kestro", port));
    EXPECT_EQ(1, fixture.driver->inStarts.load());

    fixture.driver->ReceiveShort(0x643C90, 10); // note on: 3 bytes
    fixture.driver->ReceiveShort(0x05C0, 11);   // program change: 2 bytes
    // The data bytes 0x01 and 0x02 are left out on capture, although Send counts three bytes for
    // the same status.
    fixture.driver->ReceiveShort(0x0201F2, 12); // song position: only its status byte
    fixture.driver->ReceiveShort(0xF8, 13);
    // An assertion, because the records are read by index below.
    ASSERT_TRUE(recorder->WaitFor(4));

    const std::vector<std::vector<uint8_t>> expected = {{0x90, 0x3C, 0x64}, {0xC0, 0x05}, {0xF2}, {0xF8}};
    EXPECT_EQ(expected, recorder->mMessages);
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12, 13}), recorder->mTimestamps);
    // The name is the one used to open the port, in its spelling, and not the device's full name.
    EXPECT_TRUE(recorder->mPortNames[0] == L"kestro");
    // The driver's callback ran on the test's own thread, so a different number shows that the
    // message was handed over to another.
    EXPECT_NE(GetCurrentThreadId(), recorder->mThreads[0]);
    // Ends the subscription while the recorder and the interface both still exist.
    recorder->UnsubscribeAll();
}

TEST(MidiComm, ASysExLongerThanOneBufferArrivesWhole)
{
    Fixture fixture;
    RCPtr<CaptureRecorder> recorder(new CaptureRecorder());
    recorder->Subscribe(fixture.midi, NID_MIDI_DATA_CAPTURED);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(S_OK, fixture.midi->OpenCapturePort(L"Quorel Kestro", port));

    // 600 bytes arrive as 256 + 256 + 88. Just the first chunk starts with 0xF0 and just the last
    // ends with 0xF7, so the port has to join them.
    std::vector<uint8_t> message(600, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    ASSERT_TRUE(fixture.driver->ReceiveChunk({message.begin(), message.begin() + 256}));
    ASSERT_TRUE(fixture.driver->ReceiveChunk({message.begin() + 256, message.begin() + 512}));
    ASSERT_TRUE(fixture.driver->ReceiveChunk({message.begin() + 512, message.end()}));
    // A chunk that is no SysEx is dropped; the next whole one still arrives.
    ASSERT_TRUE(fixture.driver->ReceiveChunk({0x41, 0x10, 0x42}));
    ASSERT_TRUE(fixture.driver->ReceiveChunk({0xF0, 0x7E, 0xF7}));
    // Five chunks make two messages: three are joined, one is dropped and one is whole.
    ASSERT_TRUE(recorder->WaitFor(2));

    ASSERT_EQ(2u, recorder->mMessages.size());
    EXPECT_EQ(message, recorder->mMessages[0]);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x7E, 0xF7}), recorder->mMessages[1]);
    // The fake sends chunks with the timestamp 0, which must reach the subscriber unchanged.
    EXPECT_EQ(0u, recorder->mTimestamps[0]);
    // Every buffer went back to the driver.
    EXPECT_EQ(LMidiCapturePort::kBufferCount, fixture.driver->QueuedInputBuffers());
    recorder->UnsubscribeAll();
}

TEST(MidiComm, ACapturePortThatHadToBeReopenedIsStartedAgain)
{
    Fixture fixture;
    RCPtr<LMidiCapturePort> port;
    // The first handle the fake gives out, for device 0, is 0x10000 + 0x100 * 1 + 0 = 0x10100; the
    // test reports that handle as gone below.
    ASSERT_EQ(S_OK, fixture.midi->OpenCapturePort(L"Quorel Kestro", port));
    ASSERT_EQ(1, fixture.driver->inStarts.load());

    // The device went away under the open handle: the next open reopens it.
    fixture.driver->goneHandles.push_back(0x10000 + 0x100 * 1 + 0);
    RCPtr<LMidiCapturePort> again;
    ASSERT_EQ(S_OK, fixture.midi->OpenCapturePort(L"Quorel Kestro", again));
    // The existing port object is kept and gets a new device handle, so the reference held in port
    // stays usable.
    EXPECT_EQ(port.Get(), again.Get());
    EXPECT_EQ(2, fixture.driver->inOpens.load());
    // Reopening alone would leave the input silent; the second start is what lets data arrive
    // again.
    EXPECT_EQ(2, fixture.driver->inStarts.load());
}
