#include "NBFramework/Application/MessageLoop.h"

#include "ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace NB;
using namespace NBTest;

namespace
{

// A loop that never ends would hang the suite: this ends it and says so.
constexpr UINT LoopGuardMilliseconds = 60000;
bool sGuardFired = false;

void CALLBACK EndStuckLoop(HWND, UINT, UINT_PTR, DWORD)
{
    sGuardFired = true;
    PostQuitMessage(1);
}

// A window of its own counts its timer's ticks (no display needed: a message-only window).
constexpr wchar_t kTickWindowClass[] = L"NBMessageLoopTestTickWindow";
int sTicks = 0;

LRESULT CALLBACK CountTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        ++sTicks;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateTickWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &CountTicks;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTickWindowClass;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, kTickWindowClass, L"ticks", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

constexpr wchar_t NID_TEST_PING[] = L"NID_TEST_PING";
constexpr wchar_t NID_TEST_LATE[] = L"NID_TEST_LATE";

class MessageLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFactory = RCPtr<FakeControlFactory>(new FakeControlFactory(&mLog, 1));
        mApp = RCPtr<TestApplication>(new TestApplication(mFactory, &mLog));
        mCenter = GetApplicationNotificationCenter();
        mApp->Subscribe(mCenter, NID_APP_EXIT_REQ);
        sGuardFired = false;
        mGuard = SetTimer(nullptr, 0, LoopGuardMilliseconds, EndStuckLoop);
    }
    void TearDown() override
    {
        KillTimer(nullptr, mGuard);
        // A quit message left by an exit request must not end the next test's loop.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
        }
        for (const RCPtr<LambdaReceiver>& receiver : mReceivers)
            mCenter->UnregisterClientFromAll(receiver.Get());
        mCenter.Reset();
        mApp.Reset();
    }

    // Calls the action for every notification of that name the application centre delivers.
    void OnNotification(const wchar_t* name, std::function<void()> action)
    {
        RCPtr<LambdaReceiver> receiver(
            new LambdaReceiver([action](const ConstRCPtr<LNotification>&) { action(); }));
        mCenter->RegisterClient(receiver, name, 0);
        mReceivers.push_back(receiver);
    }
    void Post(const wchar_t* name) { mCenter->CreateAndPost(name); }

    CallLog mLog;
    RCPtr<FakeControlFactory> mFactory;
    RCPtr<TestApplication> mApp;
    RCPtr<LNotificationCenter> mCenter;
    std::vector<RCPtr<LambdaReceiver>> mReceivers;
    UINT_PTR mGuard = 0;
};

} // namespace

TEST_F(MessageLoopTest, RunDrainsBeforeTheLoopAndAgainAfterTheExitRequestEndsIt)
{
    OnNotification(NID_TEST_PING,
                   [this]
                   {
                       mLog.push_back(L"ping");
                       Post(NID_APP_EXIT_REQ);
                   });
    // Posted while the loop handles the exit request; the idle passes stop once an exit is
    // requested, so only the drain after the loop delivers it.
    OnNotification(NID_APP_EXIT_REQ, [this] { Post(NID_TEST_LATE); });
    OnNotification(NID_TEST_LATE, [this] { mLog.push_back(L"late"); });
    mApp->mAfterLoop = [this] { mLog.push_back(L"loop ended"); };
    Post(NID_TEST_PING);

    EXPECT_FALSE(mApp->Run());

    EXPECT_FALSE(sGuardFired);
    const CallLog expected = {L"ping", L"exit request", L"loop ended", L"late"};
    EXPECT_EQ(mLog, expected);
    EXPECT_TRUE(mApp->IsExitRequested());
}

TEST_F(MessageLoopTest, IdlePassesKeepDeliveringIdleWhileNothingElseHappens)
{
    int idles = 0;
    OnNotification(NID_IDLE,
                   [&]
                   {
                       if (++idles == 3)
                           Post(NID_APP_EXIT_REQ);
                   });
    mApp->Run();
    EXPECT_FALSE(sGuardFired);
    EXPECT_TRUE(mApp->IsExitRequested());
    EXPECT_GE(idles, 3);
}

TEST_F(MessageLoopTest, AnExitRequestPostedByAnotherThreadEndsTheLoop)
{
    std::thread worker([] { GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ); });
    mApp->mAfterLoop = [&worker] { worker.join(); };
    mApp->Run();
    EXPECT_FALSE(sGuardFired);
    EXPECT_TRUE(mApp->IsExitRequested());
}

TEST_F(MessageLoopTest, AnExceptionOutOfTheLoopShowsTheStartUpErrorBoxAndBecomesOneExitRequest)
{
    const std::function<void()> failures[] = {[] { NB_THROW_RUNTIME("the loop broke"); }, [] { throw 42; }};
    for (const std::function<void()>& failure : failures)
    {
        mLog.clear();
        mApp->mLoopFailure = failure;
        EXPECT_FALSE(mApp->Run());
        ASSERT_EQ(mLog.size(), 2u);
        EXPECT_EQ(mLog[0], L"box Error: Start-up failed.") << "the localized box, not the exception's text";
        EXPECT_EQ(mLog[1], L"exit request") << "delivered by the drain after the loop";
        EXPECT_TRUE(mApp->IsExitRequested());
    }
}

TEST_F(MessageLoopTest, IdlePassesSendIdleOnTheFirstPassAndStopOnceAnExitIsRequested)
{
    RCPtr<FakeRootWindow> main(new FakeRootWindow(&mLog, L"main"));
    mApp->AddRootWindow(main);
    RunIdlePasses(*mApp);
    CallLog expected = {L"main ProcessNotifications with idle"};
    EXPECT_EQ(mLog, expected);

    mLog.clear();
    main->mStillWaiting = true;
    RunIdlePasses(*mApp);
    expected = {L"main ProcessNotifications with idle", L"main ProcessNotifications"};
    EXPECT_EQ(mLog, expected);

    mLog.clear();
    mApp->LFrameworkApp::ProcessNotification(nullptr, LNotification::Create(NID_APP_EXIT_REQ));
    RunIdlePasses(*mApp);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(MessageLoopTest, RunRepaintsTheMainWindowBeforeAnythingIsDelivered)
{
    RCPtr<FakeRootWindow> main(new FakeRootWindow(&mLog, L"main"));
    mApp->AddRootWindow(main);
    Post(NID_APP_EXIT_REQ);
    mApp->Run();
    ASSERT_GE(mLog.size(), 3u);
    EXPECT_EQ(mLog[0], L"main InvalidateAndUpdate");
    EXPECT_EQ(mLog[1], L"exit request");
    EXPECT_EQ(mLog[2], L"main ProcessNotifications with idle");
    EXPECT_EQ(mLog.back(), L"main ProcessNotifications with idle") << "the drain after the loop";
}

TEST_F(MessageLoopTest, WhileALoopTimerRunsTheLoopWakesOncePerTick)
{
    // A period well apart from the loop's own look-again interval: a loop that also woke on that
    // interval would wake two or three times a tick.
    constexpr UINT kPeriodMs = 80;
    constexpr int kTicks = 12;
    const HWND window = CreateTickWindow();
    ASSERT_NE(window, nullptr);
    sTicks = 0;
    ASSERT_NE(StartLoopTimer(window, 1, kPeriodMs), 0u);
    int wakes = 0;
    // Each wake's idle passes deliver NID_IDLE once.
    OnNotification(NID_IDLE,
                   [&]
                   {
                       if (++wakes == 1)
                           sTicks = 0;
                       if (sTicks == kTicks)
                           Post(NID_APP_EXIT_REQ);
                   });
    mApp->Run();
    StopLoopTimer(window, 1);
    DestroyWindow(window);

    EXPECT_FALSE(sGuardFired);
    EXPECT_GE(sTicks, kTicks);
    // Besides one a tick: Run's own drain and the loop's start before the first tick, and Run's drain
    // after the loop; one spare.
    EXPECT_LE(wakes, sTicks + 3 + 1) << "the loop woke between ticks";
    EXPECT_GE(wakes, sTicks + 2) << "a tick woke no idle pass";
}

TEST(MessageLoopTimerTest, TheLoopLooksAgainOnItsOwnOnlyWhileNoLoopTimerRuns)
{
    EXPECT_EQ(GetIdleWaitMilliseconds(), IdleWakeMilliseconds);
    const HWND window = CreateTickWindow();
    ASSERT_NE(window, nullptr);
    const UINT_PTR threadTimer = StartLoopTimer(nullptr, 0, 1000);
    ASSERT_NE(threadTimer, 0u);
    ASSERT_NE(StartLoopTimer(window, 7, 1000), 0u);
    EXPECT_EQ(GetIdleWaitMilliseconds(), INFINITE);

    StopLoopTimer(nullptr, threadTimer);
    EXPECT_EQ(GetIdleWaitMilliseconds(), INFINITE) << "the window's timer still runs";
    // A window's timers end with the window; stopping it afterwards only takes it off the count.
    DestroyWindow(window);
    StopLoopTimer(window, 7);
    EXPECT_EQ(GetIdleWaitMilliseconds(), IdleWakeMilliseconds);
    StopLoopTimer(window, 7);
    EXPECT_EQ(GetIdleWaitMilliseconds(), IdleWakeMilliseconds) << "a second stop counts nothing";
}
