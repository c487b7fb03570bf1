// The road of one edit, end to end through the real library boundary: root module, parameter cache,
// device link and the stand-in Pomarch.dll with its simulated module.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "SimulatorHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using NB::ParamDescriptor;
using NB::RCPtr;
using NB::Variant;

const int32_t kKitLevel = 0;        // unsigned 8-bit, default 99
const int32_t kAmplifierPan = 41;   // signed 8-bit, default 0
const std::chrono::seconds kPatience(20);

class EndToEndTest : public testing::Test
{
protected:
    struct Report
    {
        int32_t mID;
        Variant mValue;
        DWORD mThreadID;
    };

    void SetUp() override
    {
        mLink = RCPtr<LDeviceCommunicationInterface>(new LDeviceCommunicationInterface);
        mCache = RCPtr<LParamCache>(new LParamCache(kParamSpaceSize));
        mRoot = LRootModule::Create(false);
    }

    void TearDown() override
    {
        mRoot.Reset();
        mLink.Reset();
    }

    void Start(const wchar_t* libraryPath = nullptr)
    {
        ASSERT_EQ(0, mLink->Initialize(libraryPath));
        ASSERT_EQ(0, mRoot->Initialize(&OnChange, this, mCache, mLink, 0));
    }

    // Connected, with every value and the block loaded.
    void StartConnected()
    {
        Start();
        ASSERT_EQ(0, mRoot->ConnectDevice(Variant()));
        ASSERT_TRUE(WaitForReport(LRootModule::kIDParamBlock));
    }

    static int32_t OnChange(void* context, NB::Array<NB::ParamValue>* changes)
    {
        auto* test = static_cast<EndToEndTest*>(context);
        std::lock_guard<std::mutex> lock(test->mLock);
        for (int i = 0; i < changes->GetCount(); ++i)
        {
            const NB::ParamValue& change = changes->ElementAt(i);
            test->mReports.push_back({change.mDescriptor.mID, change.mValue, GetCurrentThreadId()});
        }
        test->mReported.notify_all();
        return 0;
    }

    bool WaitForReport(int32_t id)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mReported.wait_for(lock, kPatience, [&] { return CountUnlocked(id) > 0; });
    }

    int CountReports(int32_t id)
    {
        std::lock_guard<std::mutex> lock(mLock);
        return CountUnlocked(id);
    }

    // Reports made on none of the given threads: those the link's worker made.
    size_t CountReportsNotOn(const std::vector<DWORD>& threads)
    {
        std::lock_guard<std::mutex> lock(mLock);
        size_t count = 0;
        for (const Report& report : mReports)
            if (std::find(threads.begin(), threads.end(), report.mThreadID) == threads.end())
                ++count;
        return count;
    }

    Variant Cached(int32_t id)
    {
        Variant value;
        mCache->GetValue(ParamDescriptor(id), value);
        return value;
    }

    LSimulatorHandle mModule;
    RCPtr<LDeviceCommunicationInterface> mLink;
    RCPtr<LParamCache> mCache;
    RCPtr<LRootModule> mRoot;

private:
    int CountUnlocked(int32_t id) const
    {
        int count = 0;
        for (const Report& report : mReports)
            count += report.mID == id ? 1 : 0;
        return count;
    }

    std::mutex mLock;
    std::condition_variable mReported;
    std::vector<Report> mReports;
};

TEST_F(EndToEndTest, LoadsEveryValueOfTheModuleIntoTheCache)
{
    // Knobs turned on the module before the editor connects.
    const int32_t turned[] = {kKitLevel, kAmplifierPan, 1214, 20000, 35309};
    for (int32_t id : turned)
        ASSERT_EQ(0, mModule.Turn(id, ChangedValue(mModule.Peek(id)))) << id;
    StartConnected();
    ASSERT_TRUE(WaitForReport(LRootModule::kIDDeviceReady));
    for (int32_t id = 0; id < static_cast<int32_t>(kParamSpaceSize); ++id)
        ASSERT_EQ(mModule.Peek(id), Cached(id)) << id;
    for (int32_t id : turned)
        EXPECT_EQ(1, CountReports(id)) << id;
    EXPECT_EQ(0, CountReports(kAmplifierLevel)); // unchanged from the default
    EXPECT_FALSE(mRoot->IsOffline());
    EXPECT_TRUE(mLink->HasDeviceID());
}

TEST_F(EndToEndTest, AValueSetThroughTheRootReachesTheModule)
{
    StartConnected();
    EXPECT_EQ(0, mRoot->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(91))));
    EXPECT_EQ(Variant(uint8_t(91)), mModule.Peek(kAmplifierLevel));
    EXPECT_EQ(Variant(uint8_t(91)), Cached(kAmplifierLevel));
    EXPECT_EQ(1, CountReports(kAmplifierLevel));
}

TEST_F(EndToEndTest, AnUnchangedValueIsSentButNotReported)
{
    StartConnected();
    const int32_t setsBefore = mModule.Count(KSIM_COUNT_SETS);
    EXPECT_EQ(0, mRoot->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(90))));
    EXPECT_EQ(setsBefore + 1, mModule.Count(KSIM_COUNT_SETS));
    EXPECT_EQ(0, CountReports(kAmplifierLevel));
}

TEST_F(EndToEndTest, AValueTurnedOnTheModuleIsStoredAndReportedOnce)
{
    StartConnected();
    ASSERT_EQ(0, mModule.Turn(kAmplifierPan, Variant(int8_t(-5))));
    ASSERT_TRUE(WaitForReport(kAmplifierPan));
    // Lists arrive in order: once a later turn is reported, the first has been handled completely.
    ASSERT_EQ(0, mModule.Turn(57, Variant(uint8_t(7))));
    ASSERT_TRUE(WaitForReport(57));
    EXPECT_EQ(Variant(int8_t(-5)), Cached(kAmplifierPan));
    EXPECT_EQ(1, CountReports(kAmplifierPan));
    // Every report came from the link's worker, none from this thread.
    EXPECT_EQ(CountReportsNotOn({}), CountReportsNotOn({GetCurrentThreadId()}));
    // Nothing goes back to the module.
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_SETS));
}

TEST_F(EndToEndTest, WithTheLibraryMissingEveryCallFailsCleanly)
{
    const LEmptyFolder empty;
    const std::wstring paths[] = {empty.GetPath() + L"Pomarch.dll", ProgramFolder() + L"Pomarch2.dll"};
    for (const std::wstring& path : paths)
    {
        SetUp();
        Start(path.c_str());
        EXPECT_EQ(-1, mRoot->ConnectDevice(Variant()));
        EXPECT_TRUE(mRoot->IsOffline());
        EXPECT_FALSE(mLink->HasDeviceID());
        // Edits are kept in the cache and reported, never sent.
        EXPECT_EQ(0, mRoot->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(uint8_t(91))));
        EXPECT_EQ(Variant(uint8_t(91)), Cached(kAmplifierLevel));
        Variant name;
        EXPECT_EQ(-1, mRoot->GetParamValue(ParamDescriptor(-9), name));
        EXPECT_TRUE(name.IsEmpty());
        TearDown();
    }
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_CONNECTS));
    EXPECT_EQ(0, mModule.Count(KSIM_COUNT_SETS));
    EXPECT_EQ(Variant(uint8_t(90)), mModule.Peek(kAmplifierLevel));
}

TEST_F(EndToEndTest, UnpluggingMidStreamLosesNothingAlreadyStored)
{
    ASSERT_EQ(0, mModule.Turn(kAmplifierLevel, Variant(uint8_t(77)))); // in the first list
    ASSERT_EQ(0, mModule.Turn(30000, ChangedValue(mModule.Peek(30000))));   // in a late one
    const Variant late = mModule.Peek(30000);
    mModule.SetDeliveryLimit(2);
    Start();
    ASSERT_EQ(0, mRoot->ConnectDevice(Variant()));
    ASSERT_TRUE(WaitForReport(kAmplifierLevel));
    mModule.Unplug();
    mModule.SetDeliveryLimit(-1);

    // The first edit after the cable went finds the module gone: the root goes offline, the edit stays.
    EXPECT_LT(mRoot->SetParamValue(ParamDescriptor(kAmplifierPan), Variant(int8_t(3))), 0);
    EXPECT_TRUE(mRoot->IsOffline());
    EXPECT_FALSE(mLink->HasDeviceID());
    EXPECT_EQ(Variant(uint8_t(77)), Cached(kAmplifierLevel));
    EXPECT_EQ(Variant(int8_t(3)), Cached(kAmplifierPan));
    EXPECT_NE(late, Cached(30000));
    EXPECT_EQ(0, mRoot->SetParamValue(ParamDescriptor(kAmplifierPan), Variant(int8_t(4))));
    EXPECT_EQ(Variant(int8_t(4)), Cached(kAmplifierPan));

    // Plugged back and reconnected, the rest arrives.
    mModule.Plug();
    ASSERT_EQ(0, mRoot->ConnectDevice(Variant()));
    EXPECT_FALSE(mRoot->IsOffline());
    ASSERT_TRUE(WaitForReport(30000));
    EXPECT_EQ(late, Cached(30000));
}

TEST_F(EndToEndTest, TurningDeliveryOffWhileValuesStreamInDoesNotDeadlock)
{
    // Every 500th value differs from its default, so the whole stream makes reports.
    for (int32_t id = 0; id < static_cast<int32_t>(kParamSpaceSize); id += 500)
        mModule.Turn(id, ChangedValue(mModule.Peek(id)));
    Start();
    ASSERT_EQ(0, mRoot->ConnectDevice(Variant()));

    // Edits hold the root's lock over and over while the worker delivers under its delivery lock.
    std::atomic<bool> stopEditing{false};
    std::atomic<DWORD> editorThread{0};
    std::thread editor(
        [&]
        {
            editorThread = GetCurrentThreadId();
            for (uint8_t round = 0; !stopEditing; ++round)
                mRoot->SetParamValue(ParamDescriptor(kAmplifierLevel), Variant(round));
        });
    struct JoinOnExit
    {
        std::atomic<bool>& mStop;
        std::thread& mThread;
        ~JoinOnExit()
        {
            mStop = true;
            if (mThread.joinable())
                mThread.join();
        }
    } joinOnExit{stopEditing, editor};
    ASSERT_TRUE(WaitForReport(500));
    std::future<int32_t> stopped = std::async(std::launch::async, [&] { return mRoot->StopReceiving(); });
    ASSERT_EQ(std::future_status::ready, stopped.wait_for(kPatience))
        << "delivery lock and root lock deadlocked";
    EXPECT_EQ(0, stopped.get());
    stopEditing = true;
    editor.join();

    // From here on nothing from the module reaches the root.
    const std::vector<DWORD> testThreads = {GetCurrentThreadId(), editorThread};
    const size_t fromModule = CountReportsNotOn(testThreads);
    ASSERT_TRUE(mModule.WaitIdle());
    mModule.Turn(kAmplifierPan, Variant(int8_t(9)));
    ASSERT_TRUE(mModule.WaitIdle());
    EXPECT_EQ(fromModule, CountReportsNotOn(testThreads));
    EXPECT_EQ(Variant(int8_t(0)), Cached(kAmplifierPan));
}

} // namespace
