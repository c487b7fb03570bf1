// The polling loop's remote device search, against a link whose searches the test scripts and whose
// waits, like the loop's pauses, are recorded instead of waited.

#include "Panel/Engine/tests/EngineTestSupport.h"

#include <chrono>
#include <condition_variable>

using namespace EngineTest;

namespace
{

// The real link (bound to the simulated module) with scripted remote searches. Every search and
// every pause of the loop is logged ("W<ms>", "F", "P<ms>"); once the log is long enough the loop is
// held at its next entry until the test lets it go, so it cannot run away.
class LScriptedLink : public LDeviceCommunicationInterface
{
public:
    static constexpr size_t kHoldAfter = 60;

    HRESULT WaitForDeviceListChange(const NB::Array<GUID>&, NB::Array<NB::Variant>& devices,
                                    uint32_t timeoutMs) override
    {
        Log(L"W" + std::to_wstring(timeoutMs));
        if (timeoutMs == 0)
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mProbeResult == 0)
                devices = mProbeList;
            return mProbeResult;
        }
        return 1; // the list did not change within the time-out
    }
    HRESULT FindDevices(const NB::Array<GUID>&, NB::Array<NB::Variant>& devices) override
    {
        {
            // A limited budget makes the loop take its full searches one at a time, as the test allows.
            std::unique_lock<std::mutex> lock(mLock);
            mFindAllowed.wait_for(lock, std::chrono::seconds(30), [&] { return mFindBudget != 0; });
            if (mFindBudget > 0)
                --mFindBudget;
        }
        Log(L"F");
        std::lock_guard<std::mutex> lock(mLock);
        devices = mFound;
        return mFindResult;
    }
    // Allows count more full searches (the budget is unlimited until this is first called).
    void AllowFinds(int count)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mFindBudget = (mFindBudget < 0 ? 0 : mFindBudget) + count;
        mFindAllowed.notify_all();
    }

    void Log(const std::wstring& entry)
    {
        size_t size = 0;
        {
            std::lock_guard<std::mutex> lock(mLock);
            mLog.push_back(entry);
            size = mLog.size();
        }
        if (size > kHoldAfter)
            mGo.Wait(30000);
    }
    std::vector<std::wstring> Entries()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mLog;
    }
    size_t CountOf(const std::wstring& entry)
    {
        const auto entries = Entries();
        return static_cast<size_t>(std::count(entries.begin(), entries.end(), entry));
    }
    void SetFound(std::initializer_list<int32_t> ids, HRESULT result = S_OK)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mFound.Clear();
        for (int32_t id : ids)
            mFound.Append(NB::Variant(id));
        mFindResult = result;
    }
    // Lets a held loop go on for good.
    void Release()
    {
        mGo.Set();
        std::lock_guard<std::mutex> lock(mLock);
        mFindBudget = -1;
        mFindAllowed.notify_all();
    }

    std::mutex mLock;
    HRESULT mProbeResult = 1;
    NB::Array<NB::Variant> mProbeList;
    NB::Array<NB::Variant> mFound;
    HRESULT mFindResult = S_OK;
    int mFindBudget = -1;
    std::condition_variable mFindAllowed;

private:
    std::vector<std::wstring> mLog;
    NB::TrafficLight mGo;
};

class RootModuleEnginePollingTest : public EngineFixture
{
protected:
    void StartScripted()
    {
        mLink = RCPtr<LScriptedLink>(new LScriptedLink());
        mEngine = LTestEngine::Make();
        mEngine->mDestroyed = &mDestroyed;
        mEngine->mLinkFactory = [this] { return RCPtr<LDeviceCommunicationInterface>(mLink); };
        // The pause while the search is off is a short real one; with it on, the pause is logged.
        // The hook runs on the polling thread, also while the fixture lets go of its pointers.
        LTestEngine* engine = mEngine.Get();
        LScriptedLink* link = mLink.Get();
        mEngine->mPauseHook = [this, engine, link](DWORD ms)
        {
            if (mSearching)
                link->Log(L"P" + std::to_wstring(ms));
            else
                engine->WaitPollingPauseBase(20);
        };
        ASSERT_EQ(S_OK, mEngine->Initialize(0));
        WaitForInitialLoad();
    }
    HRESULT EnableSearch()
    {
        mSearching = true;
        return mEngine->SetRemoteDeviceSearch(true);
    }
    bool WaitForEntries(const std::function<bool(const std::vector<std::wstring>&)>& condition)
    {
        return mRecorder->WaitUntil([&] { return condition(mLink->Entries()); });
    }
    // The entries from the first wait of the loop on.
    std::vector<std::wstring> LoopEntries()
    {
        auto entries = mLink->Entries();
        const auto first = std::find(entries.begin(), entries.end(), L"W1500");
        return std::vector<std::wstring>(first, entries.end());
    }
    void TearDown() override
    {
        if (mLink)
            mLink->Release();
        EngineFixture::TearDown();
        mLink.Reset();
    }

    RCPtr<LScriptedLink> mLink;
    std::atomic<bool> mSearching{false};
};

} // namespace

TEST_F(RootModuleEnginePollingTest, EightWaitsThenOneFullSearchAndAPause)
{
    StartScripted();
    EXPECT_EQ(1, EnableSearch()); // the probe's time-out
    ASSERT_TRUE(WaitForEntries([&](const std::vector<std::wstring>&) { return LoopEntries().size() >= 21; }));
    const std::vector<std::wstring> cycle = {L"W1500", L"W1500", L"W1500", L"W1500", L"W1500",
                                             L"W1500", L"W1500", L"W1500", L"F",     L"P1500"};
    const auto entries = LoopEntries();
    EXPECT_EQ(cycle, std::vector<std::wstring>(entries.begin(), entries.begin() + 10));
    EXPECT_EQ(cycle, std::vector<std::wstring>(entries.begin() + 10, entries.begin() + 20));
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_REMOTE_DEVICE_LIST_CHANGE));
}

TEST_F(RootModuleEnginePollingTest, AChangedListIsAnnouncedWithItsCountAndAnEqualOneIsNot)
{
    StartScripted();
    mLink->SetFound({7});
    mLink->AllowFinds(1);
    EnableSearch();
    ASSERT_TRUE(mRecorder->WaitUntil([&] { return mRecorder->Count(NID_REMOTE_DEVICE_LIST_CHANGE) == 1; }));
    const auto first = mRecorder->Payloads<NB::LHolder<unsigned>>(NID_REMOTE_DEVICE_LIST_CHANGE);
    EXPECT_EQ(1u, first.front()->GetValue());
    NB::Array<NB::Variant> devices;
    EXPECT_EQ(S_OK, mEngine->GetRemoteDeviceList(devices));
    ASSERT_EQ(1, devices.GetCount());
    EXPECT_EQ(NB::Variant(int32_t(7)), devices[0]);

    // The next full search finds the same list: nothing is posted (the pause after it shows that the
    // pass has ended).
    mLink->AllowFinds(1);
    ASSERT_TRUE(
        WaitForEntries([&](const std::vector<std::wstring>&) { return mLink->CountOf(L"P1500") >= 2; }));
    mRecorder->Drain();
    EXPECT_EQ(1, mRecorder->Count(NID_REMOTE_DEVICE_LIST_CHANGE));

    // Another device, same count: posted again.
    mLink->SetFound({8});
    mLink->AllowFinds(1);
    ASSERT_TRUE(mRecorder->WaitUntil([&] { return mRecorder->Count(NID_REMOTE_DEVICE_LIST_CHANGE) == 2; }));
    EXPECT_EQ(1u,
              mRecorder->Payloads<NB::LHolder<unsigned>>(NID_REMOTE_DEVICE_LIST_CHANGE).back()->GetValue());
}

TEST_F(RootModuleEnginePollingTest, AFailedFullSearchChangesNothing)
{
    StartScripted();
    mLink->SetFound({7}, E_FAIL);
    EnableSearch();
    ASSERT_TRUE(WaitForEntries([&](const std::vector<std::wstring>&) { return mLink->CountOf(L"F") >= 2; }));
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_REMOTE_DEVICE_LIST_CHANGE));
    NB::Array<NB::Variant> devices;
    EXPECT_EQ(S_OK, mEngine->GetRemoteDeviceList(devices));
    EXPECT_EQ(0, devices.GetCount());
}

TEST_F(RootModuleEnginePollingTest, TheLinkIsProbedOnlyOnce)
{
    StartScripted();
    EXPECT_EQ(1, EnableSearch());
    EXPECT_EQ(S_OK, mEngine->SetRemoteDeviceSearch(true)); // no change
    EXPECT_EQ(S_OK, mEngine->SetRemoteDeviceSearch(false));
    EXPECT_EQ(1, mEngine->SetRemoteDeviceSearch(true)); // the stored probe result
    EXPECT_EQ(1u, mLink->CountOf(L"W0"));
}

TEST_F(RootModuleEnginePollingTest, AFailedProbeKeepsTheSearchOffForGood)
{
    StartScripted();
    mLink->mProbeResult = E_FAIL;
    EXPECT_EQ(E_FAIL, EnableSearch());
    EXPECT_EQ(E_FAIL, mEngine->SetRemoteDeviceSearch(true));
    EXPECT_EQ(1u, mLink->CountOf(L"W0"));
    EXPECT_EQ(0u, mLink->CountOf(L"W1500"));
}

TEST_F(RootModuleEnginePollingTest, TheListIsAskedAtOnceWhileTheSearchIsOff)
{
    StartScripted();
    mLink->mProbeResult = 0;
    mLink->mProbeList.Append(NB::Variant(int32_t(5)));
    NB::Array<NB::Variant> devices;
    EXPECT_EQ(S_OK, mEngine->GetRemoteDeviceList(devices));
    ASSERT_EQ(1, devices.GetCount());
    EXPECT_EQ(NB::Variant(int32_t(5)), devices[0]);

    mLink->mProbeResult = E_FAIL;
    EXPECT_EQ(E_FAIL, mEngine->GetRemoteDeviceList(devices));
}

TEST_F(RootModuleEnginePollingTest, StartPollingTwiceKeepsOneLoop)
{
    StartScripted();
    EXPECT_EQ(1, mEngine->StartPolling()); // the chosen module is watched already
    EXPECT_TRUE(mEngine->StopPolling());
    EXPECT_EQ(S_OK, mEngine->StartPolling());
    EXPECT_TRUE(mEngine->StopPolling());
}
