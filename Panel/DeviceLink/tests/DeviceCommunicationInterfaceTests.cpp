// The device link over the stand-in library: its local answers, the echo, the connection it reports,
// the device lists, and the ordered, switchable delivery of the module's values on its worker thread.

#include "LinkTestReceiver.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Panel/DeviceLink/PomarchInterface.h"
#include "NBFramework/TestSupport/WaitUntil.h"
#include "SimulatorHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using NB::ParamDescriptor;
using NB::RCPtr;
using NB::Variant;


// One step in the life of a connection, and whether the link reports a device after it.
struct ConnectionStep
{
    const char* mWhat;
    std::function<void()> mDo;
    bool mConnected;
};

template <size_t N>
void ExpectConnectionAfterEachStep(LDeviceCommunicationInterface& link, const ConnectionStep (&steps)[N])
{
    for (const ConnectionStep& step : steps)
    {
        step.mDo();
        EXPECT_EQ(step.mConnected, link.HasDeviceID()) << step.mWhat;
        EXPECT_EQ(step.mConnected, link.IsConnected()) << step.mWhat;
    }
}

class DeviceCommunicationInterfaceTest : public testing::Test
{
protected:
    void SetUp() override { mLink = RCPtr<LDeviceCommunicationInterface>(new LDeviceCommunicationInterface); }

    // Initialised with the library beside the program, the receiver set and delivery on.
    void Open()
    {
        ASSERT_EQ(0, mLink->Initialize());
        mLink->SetReceiver(&mReceiver);
        mLink->SetDeliveryEnabled(true);
    }
    void Connect()
    {
        Open();
        ASSERT_EQ(0, mLink->ConnectDevice(Variant()));
    }
    // Connected, the receiver holding the level's list and the list of id 57 queued behind it.
    void HoldOneListWithAnotherBehind()
    {
        mReceiver.HoldFirstDelivery();
        Connect();
        mModule.Turn(kAmplifierLevel, Variant(uint8_t(1)));
        ASSERT_TRUE(mReceiver.WaitUntilHeld());
        mModule.Turn(57, Variant(uint8_t(2)));
        ASSERT_TRUE(mModule.WaitIdle());
    }

    LSimulatorHandle mModule;
    LRecordingReceiver mReceiver;
    RCPtr<LDeviceCommunicationInterface> mLink;
    const NB::Array<GUID> mNoFilter;
};

TEST_F(DeviceCommunicationInterfaceTest, BeforeInitializeAnswersTheNamesAndRefusesTheRest)
{
    struct LocalAnswer
    {
        int32_t mID;
        HRESULT mResult;
        Variant mValue;
    };
    Variant maker;
    maker.SetString("Quorel");
    Variant product;
    product.SetString("Kestro Editor");
    // clang-format off
    const LocalAnswer answers[] = {
        {-9, S_OK, maker},
        {-10, S_OK, product},
        {-2, S_OK, Variant(false)},  // nothing is connected
        {-8, -1, Variant()},
        {-3, E_FAIL, Variant()},
        {40, E_FAIL, Variant()},
    };
    // clang-format on
    for (const LocalAnswer& answer : answers)
    {
        Variant value(uint8_t(1));
        EXPECT_EQ(answer.mResult, mLink->GetParamValue(ParamDescriptor(answer.mID), value)) << answer.mID;
        EXPECT_EQ(answer.mValue, value) << answer.mID;
    }
    mLink->SetReceiver(&mReceiver);
    EXPECT_EQ(E_FAIL, mLink->SetParamValue(ParamDescriptor(-241), Variant(uint8_t(1))));
    EXPECT_EQ(-1, mLink->SetParamValue(ParamDescriptor(-8), Variant(uint8_t(1))));
    EXPECT_EQ(E_FAIL, mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(1))));

    NB::Array<Variant> devices;
    Variant id;
    uint8_t info[POMARCH_DEVICE_INFO_SIZE];
    EXPECT_EQ(-1, mLink->ConnectDevice(Variant()));
    EXPECT_EQ(-1, mLink->DisconnectDevice());
    EXPECT_EQ(-1, mLink->RequestParamValue(ParamDescriptor(-8)));
    EXPECT_EQ(-1, mLink->FindDevices(mNoFilter, devices));
    EXPECT_EQ(-1, mLink->WaitForDeviceListChange(mNoFilter, devices, 0));
    EXPECT_EQ(-1, mLink->GetDeviceID(id));
    EXPECT_EQ(-1, mLink->GetDeviceInfo(Variant(), info));
    EXPECT_FALSE(mLink->HasDeviceID());
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_CONNECTS));
}

TEST_F(DeviceCommunicationInterfaceTest, InitializesOnce)
{
    EXPECT_EQ(0, mLink->Initialize());
    EXPECT_EQ(1, mLink->Initialize());
}

TEST_F(DeviceCommunicationInterfaceTest, WithAMissingLibraryEveryCallFailsCleanly)
{
    const LEmptyFolder empty;
    EXPECT_EQ(0, mLink->Initialize((empty.GetPath() + L"Pomarch.dll").c_str()));
    mLink->SetReceiver(&mReceiver);
    Variant value;
    NB::Array<Variant> devices;
    EXPECT_EQ(-1, mLink->ConnectDevice(Variant()));
    EXPECT_EQ(-1, mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(1))));
    EXPECT_EQ(-1, mLink->GetParamValue(ParamDescriptor(-9), value));
    EXPECT_EQ(-1, mLink->FindDevices(mNoFilter, devices));
    EXPECT_EQ(E_FAIL, mLink->WaitForDeviceListChange(mNoFilter, devices, 0));
    EXPECT_FALSE(mLink->HasDeviceID());
    EXPECT_FALSE(mLink->IsConnected());
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_CONNECTS));
}

TEST_F(DeviceCommunicationInterfaceTest, RefusesTheReservedIdsAlsoWithALibrary)
{
    Connect();
    for (int32_t id : {-242, -241, -240})
        EXPECT_EQ(E_FAIL, mLink->SetParamValue(ParamDescriptor(id), Variant(uint8_t(1)))) << id;
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_SETS));
}

TEST_F(DeviceCommunicationInterfaceTest, NeedsAReceiverToSetOrEcho)
{
    Connect();
    mLink->SetReceiver(nullptr);
    EXPECT_EQ(E_FAIL, mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(1))));
    EXPECT_FALSE(mLink->Echo(7));
    EXPECT_EQ(E_FAIL, mLink->SetParamValue(ParamDescriptor(-4), Variant(int64_t(7))));
    EXPECT_TRUE(mReceiver.Records().empty());
}

TEST_F(DeviceCommunicationInterfaceTest, EchoesAtOnceOnTheCallersThreadWithTheConnectedFlag)
{
    Open();
    for (bool connected : {false, true})
    {
        if (connected)
            mLink->ConnectDevice(Variant());
        const size_t before = mReceiver.Records().size();
        EXPECT_EQ(0, mLink->SetParamValue(ParamDescriptor(-4), Variant(int64_t(7))));
        const std::vector<LRecordingReceiver::Record> records = mReceiver.Records();
        ASSERT_EQ(before + 1, records.size());
        const LRecordingReceiver::Record& echo = records.back();
        EXPECT_EQ(-4, echo.mID);
        EXPECT_EQ(GetCurrentThreadId(), echo.mThreadID);
        ASSERT_EQ(2, echo.mValue.GetArrayCount());
        Variant value;
        Variant flag;
        echo.mValue.GetArrayElement(0, value);
        echo.mValue.GetArrayElement(1, flag);
        EXPECT_EQ(Variant(int64_t(7)), value);
        EXPECT_EQ(Variant(connected), flag);
    }
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_SETS));
}

TEST_F(DeviceCommunicationInterfaceTest, ListsTheLocalModuleAsTheOneEmptyId)
{
    NB::Array<Variant> devices;
    devices.Append(Variant(int32_t(5)));
    devices.Append(Variant(int32_t(6)));
    EXPECT_EQ(0, mLink->FindLocalDevices(mNoFilter, devices));
    ASSERT_EQ(1, devices.GetCount());
    EXPECT_TRUE(devices[0].IsEmpty());
}

TEST_F(DeviceCommunicationInterfaceTest, ReportsAConnectionOnlyWhileTheModuleIsConnected)
{
    const ConnectionStep steps[] = {
        {"created", [] {}, false},
        {"initialised", [&] { Open(); }, false},
        {"connect while unplugged",
         [&]
         {
             mModule.Unplug();
             mLink->ConnectDevice(Variant());
         },
         false},
        {"plugged and connected",
         [&]
         {
             mModule.Plug();
             mLink->ConnectDevice(Variant());
         },
         true},
        {"unplugged", [&] { mModule.Unplug(); }, false},
        {"plugged back, not reconnected", [&] { mModule.Plug(); }, false},
        {"reconnected", [&] { mLink->ConnectDevice(Variant()); }, true},
        {"disconnected", [&] { mLink->DisconnectDevice(); }, false},
    };
    ExpectConnectionAfterEachStep(*mLink, steps);
}

TEST_F(DeviceCommunicationInterfaceTest, AFailedConnectLeavesNoDeviceID)
{
    Open();
    const Variant foreign(int32_t(5));
    EXPECT_LT(mLink->ConnectDevice(foreign), 0);
    Variant id(uint8_t(1));
    EXPECT_EQ(LDeviceCommunicationInterface::kNoDeviceID, mLink->GetDeviceID(id));
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(0, mLink->ConnectDevice(Variant()));
    EXPECT_EQ(0, mLink->GetDeviceID(id));
}

TEST_F(DeviceCommunicationInterfaceTest, ASendToAnUnpluggedModuleFailsAndMarksItGoneUntilReconnected)
{
    Connect();
    mModule.Unplug();
    EXPECT_LT(mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(7))), 0);
    mModule.Plug();
    EXPECT_FALSE(mLink->HasDeviceID());
    EXPECT_LT(mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(7))), 0);
    EXPECT_EQ(0, mLink->ConnectDevice(Variant()));
    EXPECT_TRUE(mLink->HasDeviceID());
    EXPECT_EQ(0, mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(7))));
}

TEST_F(DeviceCommunicationInterfaceTest, AValueTheModuleRefusesLeavesItConnected)
{
    Connect();
    // The parameter is unsigned 8-bit; the module takes no other type.
    EXPECT_LT(mLink->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(int32_t(7))), 0);
    EXPECT_TRUE(mLink->HasDeviceID());
    EXPECT_TRUE(mLink->IsConnected());
}

// A binding whose library answers as scripted, and whose QZRP_IsDeviceConnected reads its argument
// another way than the stand-in: it says "not connected" whatever is asked.
class LScriptedBinding : public NB::PomarchInterface
{
public:
    LScriptedBinding() : NB::PomarchInterface(L"") {}

    HRESULT ConnectDevice(const Variant*, QZRP_ParamCallback, void*) override { return mConnectResult; }
    HRESULT DisconnectDevice(const Variant*) override { return S_OK; }
    HRESULT SetParamValue(const Variant*, const ParamDescriptor*, const Variant*) override
    {
        return mSendResult;
    }
    // Every read, the link's presence read among them, answers as the module is there or not.
    HRESULT GetParamValue(const Variant*, const ParamDescriptor*, Variant*) override
    {
        ++mReads;
        return mThere ? S_OK : E_FAIL;
    }
    bool IsDeviceConnected(int32_t) override
    {
        ++mIsDeviceConnectedCalls;
        return false;
    }

    std::atomic<HRESULT> mConnectResult{S_OK};
    std::atomic<HRESULT> mSendResult{S_OK};
    std::atomic<bool> mThere{true};
    std::atomic<int> mReads{0};
    std::atomic<int> mIsDeviceConnectedCalls{0};
};

class LScriptedLink : public LDeviceCommunicationInterface
{
public:
    LScriptedBinding* mBinding = nullptr;

protected:
    NB::PomarchInterface* CreateBinding(const wchar_t*) override { return mBinding = new LScriptedBinding; }
};

TEST(DeviceCommunicationInterfaceScriptedTest, DerivesTheConnectionFromConnectsSendsAndReads)
{
    RCPtr<LScriptedLink> link(new LScriptedLink);
    ASSERT_EQ(0, link->Initialize());
    LScriptedBinding& library = *link->mBinding;
    LRecordingReceiver receiver;
    link->SetReceiver(&receiver);
    const ParamDescriptor level(kAmplifierLevel);
    const Variant value(uint8_t(7));
    Variant read;

    const ConnectionStep steps[] = {
        {"initialised", [] {}, false},
        {"connected", [&] { link->ConnectDevice(Variant()); }, true},
        {"a send refused while the module is there",
         [&]
         {
             library.mSendResult = E_INVALIDARG;
             link->SetParamValue(level, value);
         },
         true},
        {"a send failed because the module went away",
         [&]
         {
             library.mThere = false;
             link->SetParamValue(level, value);
         },
         false},
        // Had the failed send not marked it gone, the next look would find it there again.
        {"the module back, not reconnected",
         [&]
         {
             library.mThere = true;
             library.mSendResult = S_OK;
         },
         false},
        {"reconnected", [&] { link->ConnectDevice(Variant()); }, true},
        {"a read failed because the module went away",
         [&]
         {
             library.mThere = false;
             link->GetParamValue(level, read);
             library.mThere = true;
         },
         false},
        {"a failed connect",
         [&]
         {
             library.mConnectResult = E_FAIL;
             link->ConnectDevice(Variant());
             library.mConnectResult = S_OK;
         },
         false},
        {"connected again", [&] { link->ConnectDevice(Variant()); }, true},
        {"disconnected", [&] { link->DisconnectDevice(); }, false},
    };
    ExpectConnectionAfterEachStep(*link, steps);
    EXPECT_EQ(0, library.mIsDeviceConnectedCalls.load());
}

TEST(DeviceCommunicationInterfaceScriptedTest, AModuleThatGoesSilentlyIsNoticedWhenTheLinkIsAsked)
{
    RCPtr<LScriptedLink> link(new LScriptedLink);
    ASSERT_EQ(0, link->Initialize());
    LScriptedBinding& library = *link->mBinding;
    ASSERT_EQ(0, link->ConnectDevice(Variant()));
    EXPECT_TRUE(link->HasDeviceID());

    library.mThere = false;
    EXPECT_FALSE(link->HasDeviceID());
    // Gone stays gone without asking the library again.
    const int reads = library.mReads.load();
    library.mThere = true;
    EXPECT_FALSE(link->HasDeviceID());
    EXPECT_EQ(reads, library.mReads.load());
}

TEST_F(DeviceCommunicationInterfaceTest, WaitsForTheDeviceListToChange)
{
    Open();
    NB::Array<Variant> devices;
    // The module has no remote devices: an empty list is unchanged, one search for a time-out of 0.
    EXPECT_EQ(1, mLink->WaitForDeviceListChange(mNoFilter, devices, 0));
    EXPECT_EQ(1, mModule.Count(KSIM_COUNT_DEVICE_SEARCHES));
    devices.Append(Variant(int32_t(5)));
    EXPECT_EQ(0, mLink->WaitForDeviceListChange(mNoFilter, devices, 0));
    EXPECT_EQ(0, devices.GetCount());
    // Unchanged for 1000 ms: searches at 0, 250, 500, 750 and 1000 ms.
    EXPECT_EQ(1, mLink->WaitForDeviceListChange(mNoFilter, devices, 1000));
    EXPECT_EQ(2 + 5, mModule.Count(KSIM_COUNT_DEVICE_SEARCHES));
    devices.Append(Variant(int32_t(5)));
    EXPECT_EQ(0, mLink->FindDevices(mNoFilter, devices));
    EXPECT_EQ(0, devices.GetCount());
}

TEST_F(DeviceCommunicationInterfaceTest, DeliversOnItsWorkerInArrivalOrder)
{
    mReceiver.HoldFirstDelivery();
    Connect();
    mModule.Turn(kAmplifierLevel, Variant(uint8_t(1)));
    ASSERT_TRUE(mReceiver.WaitUntilHeld());
    // Three lists arrive while the worker is busy with the first.
    for (int32_t id : {57, 58, 59})
        mModule.Turn(id, mModule.Peek(id));
    ASSERT_TRUE(mModule.WaitIdle());
    mReceiver.Release();
    ASSERT_TRUE(mReceiver.WaitForID(59));
    EXPECT_EQ((std::vector<int32_t>{40, 57, 58, 59}), mReceiver.IDs());
    EXPECT_NE(GetCurrentThreadId(), mReceiver.Records().front().mThreadID);
}

TEST_F(DeviceCommunicationInterfaceTest, DropsListsWhileDeliveryIsOff)
{
    ASSERT_NO_FATAL_FAILURE(HoldOneListWithAnotherBehind());
    // Turning delivery off waits for the delivery in progress; the list queued behind it is dropped.
    std::atomic<bool> turnedOff{false};
    std::thread stopper(
        [&]
        {
            mLink->SetDeliveryEnabled(false);
            turnedOff = true;
        });
    // The flag goes off at once; the call itself waits for the held delivery.
    ASSERT_TRUE(NBTest::WaitUntil([&] { return !mLink->IsDeliveryEnabled(); }));
    const bool returnedEarly = turnedOff;
    mReceiver.Release();
    stopper.join();
    EXPECT_FALSE(returnedEarly);
    // Nothing is kept for later: after delivery is back on only new lists arrive.
    mLink->SetDeliveryEnabled(true);
    EXPECT_EQ(0, mModule.Turn(58, Variant(int8_t(3)))); // a pan: signed
    ASSERT_TRUE(mReceiver.WaitForID(58));
    EXPECT_EQ((std::vector<int32_t>{40, 58}), mReceiver.IDs());
}

TEST_F(DeviceCommunicationInterfaceTest, IncomingIsEmptyOnlyOnceEveryQueuedListIsHandedOver)
{
    ASSERT_NO_FATAL_FAILURE(HoldOneListWithAnotherBehind());
    // Asked while one list is being handed over and another waits behind it: the answer comes once
    // both are with the receiver.
    bool empty = false;
    size_t recordsWhenAnswered = 0;
    std::thread asker(
        [&]
        {
            empty = mLink->IsIncomingEmpty();
            recordsWhenAnswered = mReceiver.Records().size();
        });
    mReceiver.Release();
    asker.join();
    EXPECT_TRUE(empty);
    EXPECT_EQ(2u, recordsWhenAnswered);
    EXPECT_EQ((std::vector<int32_t>{40, 57}), mReceiver.IDs());
}

TEST_F(DeviceCommunicationInterfaceTest, AReconnectDropsWhatTheEarlierConnectionLeftQueued)
{
    // A load of the first 1024 values (two lists), the ready record, then the loaded marker, as the
    // root asks for it after a connect.
    const NB::ParamRange loadedIDs{0, 1024};
    NB::ParamRanges ranges;
    ranges.Set(&loadedIDs, 1);
    const auto startLoad = [&]
    {
        EXPECT_EQ(0, mLink->RequestParamRanges(ranges));
        EXPECT_EQ(0, mLink->RequestParamValue(ParamDescriptor(POMARCH_ID_PARAM_BLOCK)));
    };
    const int32_t lateID = 600; // in the second list of a load
    mReceiver.HoldFirstDelivery();
    Connect();
    startLoad();
    ASSERT_TRUE(mReceiver.WaitUntilHeld());
    // The rest of the first load, its loaded marker among it, now waits in the link's ring.
    ASSERT_TRUE(mModule.WaitIdle());

    // Unplugged in the middle of the load; while it is away the late value changes on the module.
    mModule.Unplug();
    mModule.Plug();
    const Variant changed = ChangedValue(mModule.Peek(lateID));
    ASSERT_EQ(0, mModule.Turn(lateID, changed));

    // Plugged back: the root disconnects, connects and loads again.
    mLink->DisconnectDevice();
    ASSERT_EQ(0, mLink->ConnectDevice(Variant()));
    startLoad();
    ASSERT_TRUE(mModule.WaitIdle());
    mReceiver.Release();
    ASSERT_TRUE(NBTest::WaitUntil(
        [&]
        {
            const std::vector<int32_t> ids = mReceiver.IDs();
            return ids.size() >= 512 + 1024 + 2 && ids.back() == POMARCH_ID_PARAM_BLOCK;
        }));

    // After the list that was in the receiver's hands: the new load alone, its marker last.
    const std::vector<LRecordingReceiver::Record> records = mReceiver.Records();
    std::vector<int32_t> expected;
    for (int32_t id = 0; id < 512; ++id)
        expected.push_back(id);
    for (int32_t id = 0; id < 1024; ++id)
        expected.push_back(id);
    expected.push_back(POMARCH_ID_DEVICE_READY);
    expected.push_back(POMARCH_ID_PARAM_BLOCK);
    EXPECT_EQ(expected, mReceiver.IDs());
    for (size_t i = 512; i < records.size(); ++i)
    {
        if (records[i].mID == lateID)
        {
            EXPECT_EQ(changed, records[i].mValue) << "the value of the new connection";
        }
    }
}

TEST_F(DeviceCommunicationInterfaceTest, DisconnectsAndReleasesTheLibraryWhenDestroyed)
{
    Connect();
    EXPECT_TRUE(mLink->HasDeviceID());
    mLink.Reset(); // the worker's reference back to the link does not keep it alive
    auto isConnected = mModule.Find<QZRP_IsDeviceConnectedFn>("QZRP_IsDeviceConnected");
    EXPECT_EQ(1, isConnected(0));
    // Turned values go nowhere now.
    EXPECT_EQ(0, mModule.Turn(kAmplifierLevel, Variant(uint8_t(5))));
    EXPECT_TRUE(mModule.WaitIdle());
    EXPECT_TRUE(mReceiver.Records().empty());
}

} // namespace
