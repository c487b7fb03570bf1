/*
 * Tests the application's run phases, its idle calls and its registry profile. PhaseApplication
 * logs each phase it is taken through and lets the test decide in mOnIdle whether to go on idling,
 * post a message or quit, so that a whole run can be compared with an expected list. The tests
 * that run a loop empty the thread's queue first, because a leftover message would start an idle
 * pause of its own.
 */
#include "HostTestSupport.h"

#include "NBFramework/Host/HostApplication.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

constexpr UINT kWorkMessage = WM_APP + 10;

// Records the phases and the idle calls; the idle handler decides when to quit.
class PhaseApplication : public LHostApplication
{
public:
    PhaseApplication() : LHostApplication(L"HostTests") {}

    bool InitApplication() override
    {
        mLog.push_back("InitApplication");
        return mInitApplicationResult;
    }
    bool InitInstance() override
    {
        mLog.push_back("InitInstance");
        return true;
    }
    // The answer steers the loop: true asks for another idle call with the next count, false ends
    // the pause until a message arrives.
    bool OnIdle(long count) override
    {
        mLog.push_back("idle " + std::to_string(count));
        return mOnIdle(count);
    }
    int ExitInstance() override
    {
        mLog.push_back("ExitInstance");
        return LHostApplication::ExitInstance();
    }

    std::vector<std::string> mLog;
    bool mInitApplicationResult = true;
    std::function<bool(long)> mOnIdle = [](long) { return false; };
};

TEST(HostApplicationTest, RunIdlesAfterMessagesAndEndsWithTheQuitCode)
{
    DrainThreadQueue();
    PhaseApplication app;
    EXPECT_EQ(LHostApplication::Get(), &app);
    int pause = 0;
    // First pause: two idle calls, then a message; second pause: one call, then the quit.
    app.mOnIdle = [&](long count)
    {
        if (pause == 0 && count == 1)
        {
            ++pause;
            PostThreadMessageW(GetCurrentThreadId(), kWorkMessage, 0, 0);
            return false;
        }
        if (pause == 1)
        {
            // The 3 given here has to come back as the result of RunPhases.
            PostQuitMessage(3);
            return false;
        }
        // Reached by count 0 of the first pause, which thereby asks for count 1.
        return true;
    };
    EXPECT_EQ(app.RunPhases(), 3);
    const std::vector<std::string> expected = {"InitApplication", "InitInstance", "idle 0",
                                               "idle 1",          "idle 0",       "ExitInstance"};
    EXPECT_EQ(app.mLog, expected) << "the message started a new pause from count 0";
}

int sHostTicks = 0;

// The timer has no window, so this runs when the application's own loop dispatches WM_TIMER.
void CALLBACK CountHostTick(HWND, UINT, UINT_PTR, DWORD) { ++sHostTicks; }

TEST(HostApplicationTest, ATimerWakesOneIdlePausePerTick)
{
    constexpr int kTicks = 12;
    DrainThreadQueue();
    PhaseApplication app;
    sHostTicks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 40, &CountHostTick);
    ASSERT_NE(timer, 0u);
    int pauses = 0;
    app.mOnIdle = [&](long count)
    {
        // Ticks from before the first pause are dropped, so that ticks and pauses are counted over
        // the same span.
        if (count == 0 && ++pauses == 1)
            sHostTicks = 0;
        if (sHostTicks >= kTicks)
            PostQuitMessage(0);
        return false;
    };
    EXPECT_EQ(app.RunPhases(), 0);
    KillTimer(nullptr, timer);
    // With exactly 12 ticks the two bounds below allow 13 or 14 pauses.
    EXPECT_GE(sHostTicks, kTicks);
    // The loop's first pause, then one after each tick; one spare.
    EXPECT_LE(pauses, 1 + sHostTicks + 1) << "the loop idled between ticks";
    EXPECT_GE(pauses, 1 + sHostTicks) << "a tick started no idle pause";
}

TEST(HostApplicationTest, FailedStartSkipsTheLoopAndStillExits)
{
    DrainThreadQueue();
    PhaseApplication app;
    app.mInitApplicationResult = false;
    // InitApplication answers false, so neither InitInstance nor an idle call may appear in the
    // log, while ExitInstance still does.
    EXPECT_EQ(app.RunPhases(), 0);
    EXPECT_EQ(app.mLog, (std::vector<std::string>{"InitApplication", "ExitInstance"}));
}

// IsIdleMessage remembers the last pointer position between calls, so the order of the first two
// checks matters: the same MSG is answered differently the second time.
TEST(HostApplicationTest, RepeatedPointerMovesStartNoNewPause)
{
    MSG move{};
    move.message = WM_MOUSEMOVE;
    move.pt = {400, 300};
    EXPECT_TRUE(IsIdleMessage(move)) << "a move to a new place";
    EXPECT_FALSE(IsIdleMessage(move)) << "the same place again";
    MSG paint{};
    paint.message = WM_PAINT;
    EXPECT_FALSE(IsIdleMessage(paint));
    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(IsIdleMessage(key));
}

TEST(HostApplicationTest, ProfileKeepsBinaryValuesUnderTheCompanyKey)
{
    PhaseApplication app;
    std::vector<uint8_t> read;
    EXPECT_FALSE(app.WriteProfileBinary(L"Section", L"WP", {1, 2})) << "no profile before the company";
    EXPECT_FALSE(app.GetProfileBinary(L"Section", L"WP", read));

    app.SetRegistryKey(L"NBHostTestCompany");
    ASSERT_NE(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetProfile()->GetKeyPath(), String(L"Software\\NBHostTestCompany\\HostTests"));
    // Removes what an interrupted earlier run may have left, or the check for an absent value
    // would fail.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NBHostTestCompany");

    EXPECT_FALSE(app.GetProfileBinary(L"Section", L"WP", read)) << "absent";
    // The zeros inside would expose a store that handled the bytes as text and stopped at the
    // first one.
    const std::vector<uint8_t> bytes = {0x2C, 0, 0, 0, 0xFF, 0x00, 0x10};
    EXPECT_TRUE(app.WriteProfileBinary(L"Section", L"WP", bytes));
    EXPECT_TRUE(app.GetProfileBinary(L"Section", L"WP", read));
    EXPECT_EQ(read, bytes);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\NBHostTestCompany\\HostTests\\Section", 0,
                            KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const DWORD number = 5;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(key);
    EXPECT_FALSE(app.GetProfileBinary(L"Section", L"Number", read)) << "not a binary value";
    // The vector still held the seven bytes of the earlier read, so this shows that a failed read
    // empties it.
    EXPECT_TRUE(read.empty());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NBHostTestCompany");
}

} // namespace
