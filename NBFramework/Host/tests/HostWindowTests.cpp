/*
 * Tests the host window against real windows of the system: message dispatch, creation, the modal
 * loop and the window's end. Most tests use a RecordingWindow that deletes itself when its window
 * ends, so they watch its life through a flag outside the object instead of through the pointer.
 * Modal loops are driven from the idle handler, which posts the message that ends the loop, since
 * RunModalLoop does not return to the test before then. The last test covers class registration
 * and needs no window.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

// mAlive is the guard for mWindow: the object clears it in its destructor, and from then on the
// pointer must not be followed.
class HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { DrainThreadQueue(); }
    void TearDown() override
    {
        // A test may have ended the window already, which deleted the object. Destroying one that
        // is left deletes it through PostNcDestroy, so there is no delete here.
        if (mAlive)
            mWindow->DestroyWindow();
        DrainThreadQueue();
    }

    RecordingWindow* MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW)
    {
        mWindow = new RecordingWindow(&mAlive);
        EXPECT_TRUE(mWindow->Create(style));
        return mWindow;
    }

    bool mAlive = false;
    RecordingWindow* mWindow = nullptr;
};

TEST_F(HostWindowTest, TableAnswersItsMessagesAndLeavesTheRestToTheDefault)
{
    RecordingWindow* window = MakeWindow();
    const HWND handle = window->GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(LHostWindow::FromHandle(handle), window);

    // OnAnswer doubles wParam: 21 gives 42.
    EXPECT_EQ(SendMessageW(handle, kAnswerMessage, 21, 0), 42);
    // The default procedure answers 0 for this message and the handler adds 7.
    EXPECT_EQ(SendMessageW(handle, kDefaultAfterMessage, 0, 0), 7) << "Default ran for the current message";
    // WM_GETTEXT is not in the table: the default procedure answers with the title.
    wchar_t title[32] = {};
    // WM_GETTEXT returns the characters copied without the terminator: 9 for "host test".
    EXPECT_EQ(SendMessageW(handle, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(title)), 9);
    EXPECT_STREQ(title, L"host test");
}

TEST_F(HostWindowTest, MessagesSentBeforeCreationParametersReachTheTable)
{
    RecordingWindow* window = MakeWindow();
    ASSERT_FALSE(window->mHandled.empty());
    EXPECT_EQ(window->mHandled.front(), static_cast<UINT>(WM_GETMINMAXINFO))
        << "WM_GETMINMAXINFO comes before WM_NCCREATE and still finds its wrapper";
}

TEST_F(HostWindowTest, WindowEndsOnceAndItsObjectIsDeletedByOneOwner)
{
    RecordingWindow* window = MakeWindow();
    const HWND handle = window->GetHandle();
    // After this call window points to a deleted object, so the checks below use the saved handle
    // and the flag.
    EXPECT_TRUE(window->DestroyWindow());
    EXPECT_FALSE(mAlive) << "the object ended with its window";
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(LHostWindow::FromHandle(handle), nullptr);
}

TEST_F(HostWindowTest, ModalLoopIdlesShowsTheWindowAndEndsWithTheResult)
{
    RecordingWindow* window = MakeWindow(WS_OVERLAPPEDWINDOW); // not visible
    // Wants three idle calls, then ends the loop from a posted message.
    window->mOnIdle = [window](LPARAM count)
    {
        // Counts 0 and 1 answer true and ask for more. Count 2 posts the end message and answers
        // false, and the loop then handles that message with 17 as its result.
        if (count == 2)
            PostMessageW(window->GetHandle(), kEndModalMessage, 17, 0);
        return count < 2;
    };
    EXPECT_EQ(window->RunModalLoop(), 17);
    EXPECT_EQ(window->mIdleCounts, (std::vector<LPARAM>{0, 1, 2}));
    EXPECT_TRUE(IsWindowVisible(window->GetHandle())) << "a hidden window is shown when the loop idles";
    EXPECT_FALSE(window->ContinueModal());
}

TEST_F(HostWindowTest, QuitInsideTheModalLoopEndsItAndReachesTheOuterLoop)
{
    RecordingWindow* window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    window->mOnIdle = [](LPARAM count)
    {
        if (count == 0)
            PostQuitMessage(5);
        return false;
    };
    // The -1 tells a quit from an ordinary result; the exit code 5 travels on in the reposted
    // WM_QUIT checked below.
    EXPECT_EQ(window->RunModalLoop(), -1);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was posted again";
    EXPECT_EQ(message.wParam, 5u);
}

TEST_F(HostWindowTest, ModalLoopEndsWhenItsWindowIsDestroyed)
{
    // A flag of its own leaves the fixture's mAlive false, so TearDown does not touch this window.
    bool alive = false;
    // This window does not delete itself, so the loop may return after its end.
    struct KeptWindow : RecordingWindow
    {
        using RecordingWindow::RecordingWindow;
        // The base version would delete an object that lives on the stack.
        void PostNcDestroy() override { ++mNcDestroyCount; }
    };
    KeptWindow window(&alive);
    ASSERT_TRUE(window.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    window.mOnIdle = [&window](LPARAM)
    {
        // WM_CLOSE is not in the table, so the default procedure destroys the window. The loop
        // then ends without EndModalLoop, which gives the result 0.
        PostMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
        return false;
    };
    EXPECT_EQ(window.RunModalLoop(), 0);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(window.mNcDestroyCount, 1);
}

// A window whose creation is refused by its own handler, as the system refuses one it cannot make:
// the window ends inside CreateEx.
class RefusedWindow : public RecordingWindow
{
public:
    RefusedWindow(bool* alive, UINT refusedMessage, LRESULT refusal)
        : RecordingWindow(alive), mRefusedMessage(refusedMessage), mRefusal(refusal)
    {
    }

protected:
    // Takes just the refused message away from the table; the others are handled as in the base
    // class, so creation runs normally up to the refusal.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != mRefusedMessage)
            return RecordingWindow::OnMessage(message, wParam, lParam, result);
        result = mRefusal;
        return true;
    }

private:
    UINT mRefusedMessage;
    LRESULT mRefusal;
};

TEST_F(HostWindowTest, WindowRefusedDuringCreationStaysWithItsCreator)
{
    // The two messages refuse in different ways and at different stages of creation, so both are
    // tried.
    const struct
    {
        const char* name;
        UINT message;
        LRESULT refusal;
    } cases[] = {
        {"WM_NCCREATE answering FALSE", WM_NCCREATE, FALSE},
        {"WM_CREATE answering -1", WM_CREATE, -1},
    };
    for (const auto& refusal : cases)
    {
        SCOPED_TRACE(refusal.name);
        bool alive = false;
        auto* window = new RefusedWindow(&alive, refusal.message, refusal.refusal);
        EXPECT_FALSE(window->Create());
        // The object must still be there for its creator, who deletes it once: a PostNcDestroy that
        // deleted it as well would end it twice (the editor's main window did, as a call through a
        // freed object at start-up).
        ASSERT_TRUE(alive) << "the refused window's object was deleted behind its creator's back";
        EXPECT_EQ(window->mNcDestroyCount, 0);
        EXPECT_EQ(window->GetHandle(), nullptr);
        delete window;
        EXPECT_FALSE(alive);
    }
}

TEST(WindowClassTest, ClassesAreRegisteredOnceAndForeignOnesRefused)
{
    const WindowClassStyle style{CS_OWNDC, LoadCursor(nullptr, IDC_ARROW)};
    EXPECT_TRUE(RegisterNamedWindowClass(L"NBHostTestClassOnce", style));
    EXPECT_TRUE(RegisterNamedWindowClass(L"NBHostTestClassOnce", style)) << "a second call finds it";

    // A class of this process with the plain default procedure stands for one that somebody else
    // registered.
    WNDCLASSEXW foreign{};
    foreign.cbSize = sizeof(foreign);
    foreign.lpfnWndProc = DefWindowProcW;
    foreign.hInstance = GetModuleHandleW(nullptr);
    foreign.lpszClassName = L"NBHostTestForeign";
    ASSERT_NE(RegisterClassExW(&foreign), 0);
    EXPECT_FALSE(RegisterNamedWindowClass(L"NBHostTestForeign", style))
        << "its windows would never reach their wrapper";

    const String first = GetAnonymousWindowClass(style);
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_EQ(GetAnonymousWindowClass(style), first);
    // A different style and no cursor give a different generated name, hence a separate class.
    EXPECT_NE(GetAnonymousWindowClass(WindowClassStyle{CS_DBLCLKS, nullptr}), first);
}

} // namespace
