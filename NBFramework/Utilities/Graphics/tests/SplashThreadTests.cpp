// The splash window on its own thread, with a bitmap made in memory. Each check waits, with a
// bounded time-out, for the state it asserts: the splash thread handles posted messages in its own
// time.

#include "NBFramework/Utilities/Graphics/SplashThread.h"

#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "NBFramework/TestSupport/WaitUntil.h"

namespace
{

using NBTest::kWaitMs;
using NBTest::WaitUntil;

struct WindowSearch
{
    const wchar_t* className;
    HWND found;
};

// A window procedure's calling convention: a lambda converts only to the default one, which differs
// from CALLBACK on 32-bit Windows.
BOOL CALLBACK MatchWindowClass(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, search->className) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindThreadWindow(DWORD threadId, const wchar_t* className)
{
    WindowSearch search = {className, nullptr};
    EnumThreadWindows(threadId, &MatchWindowClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int BarPosition(HWND splash)
{
    const HWND bar = FindWindowExW(splash, nullptr, PROGRESS_CLASSW, nullptr);
    return bar != nullptr ? static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)) : -1;
}

// A bitmap of the size, every pixel the colour (0xAARRGGBB).
NB::ConstRCPtr<NB::LBitmap> SplashPicture(int width, int height, uint32_t argb = 0xFF000000u)
{
    NB::Color color;
    color.SetARGB(argb);
    return NB::LBitmap::CreateFilledBitmap({width, height}, color);
}

// The window's outer width and height.
std::pair<long, long> FrameSize(HWND window)
{
    RECT frame = {};
    GetWindowRect(window, &frame);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The colour the window shows at a client point, as the screen has it.
COLORREF ShownPixel(HWND window, int x, int y)
{
    const HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

class SplashThreadTest : public ::testing::Test
{
protected:
    // GDI+ runs while the splash shows, as the application runs it around its windows.
    static void SetUpTestSuite()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&sSplashGdiplus, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(sSplashGdiplus); }

    // Starts a splash given the bitmaps one after another, and gives its window once it shows
    // (null after the time-out). The bitmaps are released again before the start.
    HWND StartWith(std::initializer_list<NB::ConstRCPtr<NB::LBitmap>> pictures)
    {
        mSplash.Init();
        for (const NB::ConstRCPtr<NB::LBitmap>& picture : pictures)
            mSplash.SetImage(picture);
        mSplash.Start();
        return WaitForSplashWindow();
    }
    // A splash showing a picture of the size and colour.
    HWND StartWithPicture(int width, int height, uint32_t argb = 0xFF000000u)
    {
        return StartWith({SplashPicture(width, height, argb)});
    }

    // The splash thread's window, once it is there; null after the time-out.
    HWND WaitForSplashWindow()
    {
        HWND splash = nullptr;
        WaitUntil([&]
                  { return (splash = FindThreadWindow(mSplash.GetThreadId(), L"SplashWnd")) != nullptr; });
        return splash;
    }

    static ULONG_PTR sSplashGdiplus;
    SplashThread mSplash;
};

ULONG_PTR SplashThreadTest::sSplashGdiplus = 0;

TEST_F(SplashThreadTest, ShowsItsPrivateCopyCentredWithoutTakingFocus)
{
    const HWND splash = StartWithPicture(120, 80, 0xFFFF0000u);
    ASSERT_NE(nullptr, splash);
    EXPECT_TRUE(WaitUntil([&] { return ShownPixel(splash, 60, 20) == RGB(255, 0, 0); }))
        << std::hex << ShownPixel(splash, 60, 20);
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_NE(0, GetWindowLongPtrW(splash, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(FrameSize(splash), std::make_pair(120L, 80L));
    RECT frame = {};
    GetWindowRect(splash, &frame);
    EXPECT_EQ((area.left + area.right - 120) / 2, frame.left);
    EXPECT_EQ((area.top + area.bottom - 80) / 2, frame.top);
    mSplash.Stop();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(splash); }));
}

TEST_F(SplashThreadTest, KeepsTheFirstPicture)
{
    const HWND splash = StartWith({SplashPicture(100, 50), SplashPicture(30, 30)});
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(FrameSize(splash), std::make_pair(100L, 50L));
}

TEST_F(SplashThreadTest, TimedProgressStepsToItsEndAndAPositionStopsIt)
{
    const HWND splash = StartWithPicture(200, 60);
    ASSERT_NE(nullptr, splash);
    // 0 to 10 over one second: four steps of 10 / 4 = 2, ending at 8 (integer steps fall short).
    mSplash.StartTimedProgress(0, 10, 1);
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(splash) == 8; })) << BarPosition(splash);
    mSplash.StartTimedProgress(0, 100, 1);
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(splash) == 100; })) << BarPosition(splash);
    mSplash.SetPosition(40);
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(splash) == 40; })) << BarPosition(splash);
    const HWND bar = FindWindowExW(splash, nullptr, PROGRESS_CLASSW, nullptr);
    RECT client = {};
    GetClientRect(splash, &client);
    RECT barFrame = {};
    GetWindowRect(bar, &barFrame);
    EXPECT_EQ(client.right - 8, barFrame.right - barFrame.left);
    EXPECT_EQ(16, barFrame.bottom - barFrame.top);
}

TEST_F(SplashThreadTest, AColourMakesTheBar)
{
    const HWND splash = StartWithPicture(200, 60);
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(-1, BarPosition(splash));
    PostThreadMessageW(mSplash.GetThreadId(), SplashThread::kSetBarColorMessage, 0, RGB(200, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(splash) == 0; }));
}

// A sub-bitmap (one cell of a strip, say) gives the whole image it is a part of.
TEST_F(SplashThreadTest, ShowsTheWholeImageOfAPartOfABitmap)
{
    const NB::ConstRCPtr<NB::LBitmap> strip = SplashPicture(150, 70, 0xFF0000FFu);
    const HWND splash = StartWith({strip->CreateSubBitmap(100, 20, 50, 50)});
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(FrameSize(splash), std::make_pair(150L, 70L));
    EXPECT_TRUE(WaitUntil([&] { return ShownPixel(splash, 10, 10) == RGB(0, 0, 255); }))
        << std::hex << ShownPixel(splash, 10, 10);
}

TEST_F(SplashThreadTest, WithoutAPictureShowsNothing)
{
    mSplash.Init();
    mSplash.SetImage(nullptr);
    mSplash.Start();
    EXPECT_NE(0u, mSplash.GetThreadId());
    EXPECT_EQ(nullptr, FindThreadWindow(mSplash.GetThreadId(), L"SplashWnd"));
    mSplash.SetPosition(100);
    mSplash.Stop();
}

TEST_F(SplashThreadTest, StopsAgainAndStartsAfresh)
{
    ASSERT_NE(nullptr, StartWithPicture(50, 50));
    mSplash.Stop();
    mSplash.Stop();
    const HWND splash = StartWithPicture(60, 40);
    ASSERT_NE(nullptr, splash);
    mSplash.Stop();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(splash); }));
}

// Holds the splash thread inside its message retrieval while it fetches the marked position, as a
// thread busy painting would be held.
const WPARAM kHeldPosition = 77;
HANDLE sHeld = nullptr;
HANDLE sRelease = nullptr;

LRESULT CALLBACK HoldAtMarkedPosition(int code, WPARAM removal, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && message->message == SplashThread::kSetPositionMessage &&
        message->wParam == kHeldPosition)
    {
        SetEvent(sHeld);
        WaitForSingleObject(sRelease, kWaitMs);
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

TEST_F(SplashThreadTest, AThreadStillBusyAfterStopKeepsItsStateUntilItEnds)
{
    sHeld = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    sRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto splashThread = std::make_unique<SplashThread>();
    splashThread->Init();
    splashThread->SetImage(SplashPicture(80, 40));
    splashThread->Start();
    const DWORD threadId = splashThread->GetThreadId();
    HWND splash = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (splash = FindThreadWindow(threadId, L"SplashWnd")) != nullptr; }));
    const HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
    ASSERT_NE(nullptr, thread);
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, HoldAtMarkedPosition, nullptr, threadId);
    ASSERT_NE(nullptr, hook);

    splashThread->SetPosition(static_cast<int>(kHeldPosition));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(sHeld, kWaitMs));
    // Stop gives up waiting for the held thread; the object goes while the thread still has to set
    // the bar from the state it shares.
    splashThread->Stop();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, 0));
    splashThread.reset();
    SetEvent(sRelease);

    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kWaitMs));
    DWORD exitCode = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(IsWindow(splash));
    UnhookWindowsHookEx(hook);
    CloseHandle(thread);
    CloseHandle(sHeld);
    CloseHandle(sRelease);
}

} // namespace
