// One editor at a time: the first instance takes the mutex, a later one hands its command line to the
// first one's window (waiting for the window while the first is still starting) and never starts
// beside it. The instances are played by LSingleInstance objects of this program under a class name
// of each test's own, so the tests do not meet each other or a running editor.

#include "NBFramework/ControlBase/SingleInstance.h"

#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// What a first instance's window received.
struct Received
{
    WPARAM mWParam = 0;
    ULONG_PTR mCode = 0;
    std::vector<char> mBytes;
    int mCount = 0;
};

Received* sReceived = nullptr;

LRESULT CALLBACK FirstWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && sReceived != nullptr)
    {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        sReceived->mWParam = wParam;
        sReceived->mCode = block->dwData;
        const char* bytes = static_cast<const char*>(block->lpData);
        sReceived->mBytes.assign(bytes, bytes + block->cbData);
        ++sReceived->mCount;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PumpWindowMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static int sTestNumber = 0;
        mClassName = L"SingleInstanceTest" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                     std::to_wstring(++sTestNumber);
        sReceived = &mReceived;
    }
    void TearDown() override
    {
        if (mLater.joinable())
            mLater.join();
        if (mWindow != nullptr)
            DestroyWindow(mWindow);
        UnregisterClassW(mClassName.c_str(), GetModuleHandleW(nullptr));
        if (mFirstMutex != nullptr)
            CloseHandle(mFirstMutex);
        sReceived = nullptr;
    }

    // The first instance's main window, on this thread.
    HWND OpenFirstWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = FirstWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = mClassName.c_str();
        RegisterClassW(&windowClass);
        mWindow = CreateWindowExW(0, mClassName.c_str(), L"First", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        return mWindow;
    }
    // A first instance that holds the mutex but has no window yet.
    void TakeMutexAsFirst()
    {
        mFirstMutex = CreateMutexW(nullptr, FALSE, LSingleInstance::MutexName(mClassName.c_str()).GetData());
        ASSERT_NE(mFirstMutex, nullptr);
    }

    // A later instance claiming on a thread of its own, as a second process would.
    void StartLaterInstance(const wchar_t* commandLine)
    {
        mLater = std::thread(
            [this, commandLine]
            {
                LSingleInstance instance(mClassName.c_str());
                mOutcome = static_cast<int>(instance.Claim(commandLine));
            });
    }
    bool LaterInstanceEnded(DWORD timeoutMs)
    {
        return WaitUntil([&] { return mOutcome != kNoOutcome; }, timeoutMs);
    }
    // Its outcome. A hand-over is a sent message, which this thread answers while it pumps.
    LSingleInstance::Outcome WaitForLaterInstance()
    {
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                PumpWindowMessages();
                return mOutcome != kNoOutcome;
            }));
        mLater.join();
        return static_cast<LSingleInstance::Outcome>(mOutcome.load());
    }

    static constexpr int kNoOutcome = -1;
    std::wstring mClassName;
    Received mReceived;
    std::thread mLater;
    std::atomic<int> mOutcome{kNoOutcome};
    HWND mWindow = nullptr;
    HANDLE mFirstMutex = nullptr;
};

TEST_F(SingleInstanceTest, NamesTheMutexAfterTheMainWindowClass)
{
    EXPECT_EQ(std::wstring(LSingleInstance::MutexName(OSWindow::kMainWindowClassName).GetData()),
              L"QuorelKestroTesseryMainWindowClassPrevent");
}

TEST_F(SingleInstanceTest, EncodesTheCommandLineAsUtf8WithItsTerminator)
{
    const struct
    {
        const wchar_t* commandLine;
        std::vector<char> bytes;
    } cases[] = {
        {L"", {}}, // nothing is sent
        {L"Kestro.exe -x", {'K', 'e', 's', 't', 'r', 'o', '.', 'e', 'x', 'e', ' ', '-', 'x', 0}},
        {L"\u00e9", {static_cast<char>(0xC3), static_cast<char>(0xA9), 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LSingleInstance::EncodeCommandLine(c.commandLine), c.bytes) << c.bytes.size();
}

TEST_F(SingleInstanceTest, TheFirstClaimStartsAndALaterOneWithoutAWindowGivesUp)
{
    LSingleInstance first(mClassName.c_str());
    EXPECT_EQ(first.Claim(L"first"), LSingleInstance::Outcome::First);
    LSingleInstance later(mClassName.c_str(), kQuietMs);
    EXPECT_EQ(later.Claim(L"later"), LSingleInstance::Outcome::FirstSilent);
}

TEST_F(SingleInstanceTest, HandsTheCommandLineToTheFirstWindowAndRestoresIt)
{
    LSingleInstance first(mClassName.c_str());
    ASSERT_EQ(first.Claim(L"first"), LSingleInstance::Outcome::First);
    ASSERT_NE(OpenFirstWindow(), nullptr);
    ShowWindow(mWindow, SW_SHOWMINIMIZED);
    ASSERT_TRUE(IsIconic(mWindow));

    LSingleInstance later(mClassName.c_str());
    EXPECT_EQ(later.Claim(L"Kestro.exe -open \u00e9"), LSingleInstance::Outcome::HandedOver);
    EXPECT_EQ(mReceived.mCount, 1);
    EXPECT_EQ(mReceived.mWParam, OSWindow::kCommandLineCopyCode);
    EXPECT_EQ(mReceived.mCode, OSWindow::kCommandLineCopyCode);
    EXPECT_EQ(std::string(mReceived.mBytes.begin(), mReceived.mBytes.end()),
              std::string("Kestro.exe -open \xC3\xA9", 20));
    EXPECT_FALSE(IsIconic(mWindow));
}

TEST_F(SingleInstanceTest, AnEmptyCommandLineBringsTheFirstWindowUpWithoutMessage)
{
    TakeMutexAsFirst();
    ASSERT_NE(OpenFirstWindow(), nullptr);
    LSingleInstance later(mClassName.c_str());
    EXPECT_EQ(later.Claim(L""), LSingleInstance::Outcome::HandedOver);
    EXPECT_EQ(mReceived.mCount, 0);
}

// The first instance is still starting: the later one waits for its window instead of starting too.
TEST_F(SingleInstanceTest, WaitsForTheFirstWindowWhileTheFirstInstanceStarts)
{
    TakeMutexAsFirst();
    StartLaterInstance(L"Kestro.exe -late");
    EXPECT_FALSE(LaterInstanceEnded(kQuietMs)) << "it neither started nor gave up";
    ASSERT_NE(OpenFirstWindow(), nullptr);
    EXPECT_EQ(WaitForLaterInstance(), LSingleInstance::Outcome::HandedOver);
    EXPECT_EQ(std::string(mReceived.mBytes.begin(), mReceived.mBytes.end()),
              std::string("Kestro.exe -late", 17));
}

// The first instance ended before it showed a window: the later one becomes the first.
TEST_F(SingleInstanceTest, BecomesTheFirstWhenTheFirstInstanceEndsDuringTheWait)
{
    TakeMutexAsFirst();
    StartLaterInstance(L"Kestro.exe");
    EXPECT_FALSE(LaterInstanceEnded(kQuietMs)) << "it neither started nor gave up";
    CloseHandle(mFirstMutex);
    mFirstMutex = nullptr;
    EXPECT_EQ(WaitForLaterInstance(), LSingleInstance::Outcome::First);
}

} // namespace
