#include "Panel/DeviceLink/KestroDevice.h"
#include "NBFramework/MidiAndAudio/tests/FakeMidiDriver.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "Panel/DeviceLink/tests/StandInPorts.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using NBTest::kWaitMs;

// Copies into a standard vector so that whole messages can be compared with == and printed by the
// test library on a mismatch.
std::vector<uint8_t> ToVector(const NB::Array<uint8_t>& bytes)
{
    std::vector<uint8_t> result;
    for (int i = 0; i < bytes.GetCount(); ++i)
        result.push_back(bytes[i]);
    return result;
}

} // namespace

// The rows fit one scheme. In the first state byte, flag 0 set gives bit 0, flag 2 set gives bit
// 1, flag 1 clear gives bit 4 and flag 3 clear gives bit 5. Flags 4 to 7 fill the second byte the
// same way. The defaults 1,0,1,0 give 0x01 + 0x02 + 0x10 + 0x20 = 0x33, and 1,1,1,1 gives 0x03.
// The short form drops the 0x01 before the end byte.
TEST(KestroDevice, BuildsTheStateMessageFromTheFlags)
{
    struct Case
    {
        const char* name;
        bool flags[LKestroDevice::kStateFlagCount];
        bool shortForm;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"defaults",
         {1, 0, 1, 0, 1, 1, 1, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x33, 0x03, 0x01, 0xF7}},
        {"all clear",
         {0, 0, 0, 0, 0, 0, 0, 0},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x30, 0x30, 0x01, 0xF7}},
        {"all set",
         {1, 1, 1, 1, 1, 1, 1, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x03, 0x03, 0x01, 0xF7}},
        {"short form",
         {1, 0, 1, 0, 1, 1, 1, 1},
         true,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x33, 0x03, 0xF7}},
        {"shutdown: flag 2 clear, flag 6 set",
         {1, 0, 0, 0, 1, 1, 1, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x31, 0x03, 0x01, 0xF7}},
        {"remount, mode 1",
         {1, 0, 1, 1, 1, 1, 1, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x13, 0x03, 0x01, 0xF7}},
        {"remount, mode 0",
         {1, 0, 1, 0, 1, 1, 1, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x33, 0x03, 0x01, 0xF7}},
        {"byte B alone",
         {0, 1, 0, 1, 1, 0, 0, 1},
         false,
         {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x00, 0x11, 0x01, 0xF7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ToVector(LKestroDevice::BuildStateSysEx(c.flags, c.shortForm))) << c.name;
}

TEST(KestroDevice, StartsWithTheDefaultFlagsAndResetsToThem)
{
    NB::RCPtr<LKestroDevice> device(new LKestroDevice());
    const bool defaults[] = {true, false, true, false, true, true, true, true};
    // One flag is changed through the setter, and another flag and the form directly, so the reset
    // has to restore all three.
    device->SetStateFlag(2, false);
    device->mStateFlags[6] = false;
    device->mShortForm = true;
    device->ResetState();
    for (int i = 0; i < LKestroDevice::kStateFlagCount; ++i)
        EXPECT_EQ(defaults[i], device->GetStateFlag(i)) << "flag " << i;
    EXPECT_FALSE(device->mShortForm);
}

TEST(KestroDevice, SendsNothingWithoutAnOpenPort)
{
    NB::RCPtr<LKestroDevice> device(new LKestroDevice());
    EXPECT_FALSE(device->HasOpenPort());
    EXPECT_EQ(E_FAIL, device->SendKeepAlive());
    EXPECT_EQ(E_FAIL, device->SendState());
}

TEST(KestroDevice, ReachesTheSimulatedModuleWhenTheSystemHasNoSuchPort)
{
    StandInPorts ports;
    ASSERT_TRUE(ports.IsLoaded());
    ports.Clear();
    NB::RCPtr<LKestroDevice> device(new LKestroDevice());
    ASSERT_TRUE(device->OpenMidiPort());

    EXPECT_EQ(10, device->SendState());
    EXPECT_EQ(7, device->SendKeepAlive());
    device->SetStateFlag(2, false);
    // Flag 6 is already set by default, so only the first state byte changes, from 0x33 to 0x31.
    device->SetStateFlag(6, true);
    EXPECT_EQ(10, device->SendState());
    device->mShortForm = true;
    EXPECT_EQ(9, device->SendState());
    // The messages are read by index below, so all four must have arrived first.
    ASSERT_TRUE(ports.WaitFor(4, kWaitMs));

    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x33, 0x03, 0x01, 0xF7}),
              ports.Message(0));
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7}), ports.Message(1));
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x31, 0x03, 0x01, 0xF7}),
              ports.Message(2));
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x31, 0x03, 0xF7}), ports.Message(3));
    EXPECT_EQ(4, ports.Count());

    // Opening again gives a working port too (the previous one is released first).
    ASSERT_TRUE(device->OpenMidiPort());
    EXPECT_EQ(7, device->SendKeepAlive());
}

TEST(KestroDevice, FindsTheSimulatedModulePresentAndKeepsItsPortOpen)
{
    StandInPorts ports;
    ASSERT_TRUE(ports.IsLoaded());
    ports.Clear();
    NB::RCPtr<LKestroDevice> device(new LKestroDevice());
    EXPECT_TRUE(device->IsModulePresent());
    EXPECT_FALSE(device->HasOpenPort()); // asking opened nothing

    ASSERT_TRUE(device->OpenMidiPort());
    EXPECT_TRUE(device->IsModulePresent());
    EXPECT_TRUE(device->HasOpenPort());
    EXPECT_EQ(7, device->SendKeepAlive());
    ASSERT_TRUE(ports.WaitFor(1, kWaitMs));
}

TEST(KestroDevice, AskingForTheModuleLeavesAKeepAliveInFlightAlone)
{
    NB::RCPtr<FakeMidiDriver> driver(new FakeMidiDriver());
    driver->outputNames = {L"Quorel Kestro"};
    // A long message stays in flight until the test finishes it, which keeps SendKeepAlive blocked
    // on its thread.
    driver->longMode = FakeMidiDriver::LongMode::Held;
    NB::RCPtr<LKestroDevice> device(
        new LKestroDevice(NB::LMidiCommInterface::Create({NB::RCPtr<NB::IMidiDriver>(driver)})));
    ASSERT_TRUE(device->OpenMidiPort());
    // A starting value that differs from the expected 7, so the last check shows that the thread
    // stored its result.
    HRESULT sent = E_PENDING;
    std::thread keepAlive([&] { sent = device->SendKeepAlive(); });
    // Without this wait the presence check could run before the message is in flight and prove
    // nothing.
    ASSERT_TRUE(NBTest::WaitUntil([&] { return driver->inFlight.load() == 1; }));

    EXPECT_TRUE(device->IsModulePresent());
    EXPECT_EQ(1, driver->inFlight.load());
    // The one open is from OpenMidiPort. A reset or close here would disturb the held message.
    EXPECT_EQ(1, driver->outOpens.load());
    EXPECT_EQ(0, driver->outResets.load());
    EXPECT_EQ(0, driver->outCloses.load());

    driver->FinishHeldMessages(reinterpret_cast<HMIDIOUT>(driver->lastOutHandle.load()));
    // The result is written by the other thread, so it is read only after the join.
    keepAlive.join();
    EXPECT_EQ(7, sent);

    // Presence follows the current list of names, even while the device still has its port open.
    driver->outputNames.clear(); // unplugged
    EXPECT_FALSE(device->IsModulePresent());
}
