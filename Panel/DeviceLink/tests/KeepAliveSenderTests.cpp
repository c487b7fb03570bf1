#include "Panel/DeviceLink/KeepAliveSender.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "Panel/DeviceLink/tests/StandInPorts.h"

#include <gtest/gtest.h>

namespace
{

using NBTest::kWaitMs;
const std::vector<uint8_t> kKeepAlive = {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0xF7};

// A sender over a module device opened on the simulated module's port.
struct KeepAliveFixture
{
    // Declared before the device, so the port exists before the device opens it and is destroyed
    // after it.
    StandInPorts ports;
    NB::RCPtr<LKestroDevice> device{new LKestroDevice()};

    KeepAliveFixture()
    {
        EXPECT_TRUE(ports.IsLoaded());
        EXPECT_TRUE(device->OpenMidiPort());
        // Counts and message indexes in the tests start at zero, whatever opening the port sent.
        ports.Clear();
    }
    NB::RCPtr<LKeepAliveSender> MakeSender(int periodMs)
    {
        // The function holds its own reference to the device and does not depend on the fixture's
        // address.
        NB::RCPtr<LKestroDevice> target = device;
        return NB::RCPtr<LKeepAliveSender>(new LKeepAliveSender([target] { return target; }, periodMs));
    }
};

} // namespace

// Start and Stop answer 0 when they change the state and 1 when the sender is already in it.
TEST(KeepAliveSender, StartingTwiceOrStoppingWhenStoppedChangesNothing)
{
    KeepAliveFixture fixture;
    NB::RCPtr<LKeepAliveSender> sender = fixture.MakeSender(60000);
    EXPECT_EQ(1, sender->Stop());
    EXPECT_EQ(0, sender->Start(false));
    EXPECT_EQ(1, sender->Start(false));
    ASSERT_TRUE(fixture.ports.WaitFor(1, kWaitMs));
    EXPECT_EQ(0, sender->Stop());
    EXPECT_EQ(1, sender->Stop());
    EXPECT_FALSE(sender->IsStarted());
    EXPECT_EQ(1, fixture.ports.Count()); // one at once; the period is far off
}

TEST(KeepAliveSender, SendsAtOnceThenEveryPeriodUntilStopped)
{
    KeepAliveFixture fixture;
    NB::RCPtr<LKeepAliveSender> sender = fixture.MakeSender(30);
    ASSERT_EQ(0, sender->Start(false));
    ASSERT_TRUE(fixture.ports.WaitFor(3, kWaitMs));
    ASSERT_EQ(0, sender->Stop());

    const int sent = fixture.ports.Count();
    for (int i = 0; i < sent; ++i)
        EXPECT_EQ(kKeepAlive, fixture.ports.Message(i)) << "message " << i;
    // Stop returned with nothing in flight: several periods on, nothing more has gone out.
    EXPECT_FALSE(fixture.ports.WaitFor(sent + 1, 200));

    // It can be started again.
    ASSERT_EQ(0, sender->Start(false));
    EXPECT_TRUE(fixture.ports.WaitFor(sent + 1, kWaitMs));
    EXPECT_EQ(0, sender->Stop());
}

TEST(KeepAliveSender, WithTheFirstRunSkippedTheFirstKeepAliveComesOnePeriodLater)
{
    KeepAliveFixture fixture;
    NB::RCPtr<LKeepAliveSender> sender = fixture.MakeSender(50);
    ASSERT_EQ(0, sender->Start(true));
    ASSERT_TRUE(fixture.ports.WaitFor(1, kWaitMs));
    EXPECT_EQ(0, sender->Stop());
    // Stop waited for the run that sent; the run at the start only counted.
    EXPECT_LE(static_cast<uint32_t>(fixture.ports.Count()) + 1, sender->GetRunCount());
    EXPECT_EQ(kKeepAlive, fixture.ports.Message(0));
}

TEST(KeepAliveSender, StoppedBeforeTheFirstPeriodWithTheFirstRunSkippedSendsNothing)
{
    KeepAliveFixture fixture;
    NB::RCPtr<LKeepAliveSender> sender = fixture.MakeSender(60000);
    ASSERT_EQ(0, sender->Start(true));
    EXPECT_EQ(0, sender->Stop());
    EXPECT_FALSE(fixture.ports.WaitFor(1, 100));
}

TEST(KeepAliveSender, SendsNothingWithoutADevice)
{
    KeepAliveFixture fixture;
    // The function yields a null device. Start still succeeds, and the 100 ms wait spans several
    // 20 ms periods.
    NB::RCPtr<LKeepAliveSender> sender(new LKeepAliveSender([] { return NB::RCPtr<LKestroDevice>(); }, 20));
    ASSERT_EQ(0, sender->Start(false));
    EXPECT_FALSE(fixture.ports.WaitFor(1, 100));
    EXPECT_EQ(0, sender->Stop());
}

TEST(KeepAliveSender, ReleasingAStartedSenderEndsItsSending)
{
    KeepAliveFixture fixture;
    NB::RCPtr<LKeepAliveSender> sender = fixture.MakeSender(20);
    ASSERT_EQ(0, sender->Start(false));
    ASSERT_TRUE(fixture.ports.WaitFor(1, kWaitMs));
    // This is the sole reference, so dropping it destroys the sender, and the count read next is
    // final.
    sender.Reset(); // stops and joins its thread
    const int sent = fixture.ports.Count();
    EXPECT_FALSE(fixture.ports.WaitFor(sent + 1, 150));
}
