/*
 * Exercises a native window end to end: Win32 messages go in by SendMessageW, PostMessageW or real
 * system calls, and the effects are read back from a probe control's log, the application, the
 * clipboard service or the window handle. The fixture's OpenWindow builds the window, its renderer
 * and its top control, and has to run before a test uses mWindow or mTop. Lifetime is tracked from
 * outside through mAlive and mDestroyCount, because the window object deletes itself when its
 * native window ends. Posted messages take effect only when the test pumps the queue. One test
 * needs no window and checks the byte form of a saved placement.
 */
#include "RootWindowTestSupport.h"

#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "NBFramework/TestSupport/GuardedBytes.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

using Log = std::vector<std::string>;

// An OS window that reports its end: how often it was destroyed, and when its object went.
class WatchedWindow : public OSWindow
{
public:
    // Both pointers are borrowed and must outlive the window object, since its destructor still
    // writes through alive.
    WatchedWindow(bool* alive, int* destroyCount) : mAlive(alive), mDestroyCount(destroyCount)
    {
        *mAlive = true;
    }
    ~WatchedWindow() override { *mAlive = false; }

protected:
    // Counts the destroy message and then passes it on like every other one, so the base class
    // still does its own teardown.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_DESTROY)
            ++*mDestroyCount;
        return OSWindow::OnMessage(message, wParam, lParam, result);
    }

private:
    bool* mAlive;
    int* mDestroyCount;
};

// Keeps each forwarded command line as wide text, one entry per call, so an empty list means the
// hook was not called at all.
class ForwardingApplication : public TestApplication
{
public:
    using TestApplication::TestApplication;
    HRESULT OnForwardedCommandLine(const String& commandLine) override
    {
        mForwarded.push_back(Text(commandLine));
        return 0;
    }
    std::vector<std::wstring> mForwarded;
};

// Records what the window hands to the application's clipboard service.
class RecordingClipboard : public IClipboard
{
public:
    HRESULT Initialize() override { return 0; }
    ConstRCPtr<LRefCountedObject> GetData() override { return nullptr; }
    HRESULT SetData(const ConstRCPtr<LRefCountedObject>& object) override
    {
        // Only whether the object was null is kept: "null" stands for a request to forget the
        // current object.
        mSetData.push_back(object.Get() != nullptr ? "object" : "null");
        return 0;
    }
    bool IsEditCommandEnabled(int) override { return false; }
    Log mSetData;
};

// Drains this thread's queue without blocking and returns once it is empty. It also removes a
// WM_QUIT and merely dispatches it, so it must not run between PostQuitMessage and the loop that
// is meant to see the quit.
void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class OSWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // OpenWindow asks for a renderer by name, so the renderer has to be registered first.
        LGDIRenderer::Register();
        // Messages left in the thread's queue by an earlier test are used up before this one
        // starts.
        PumpMessages();
    }
    void TearDown() override
    {
        // The window's destructor clears mAlive, so a test that has already ended its window does
        // not reach through a dangling mWindow here.
        if (mAlive)
            mWindow->DestroyWindow();
        PumpMessages();
    }

    // A visible, active window whose top control is a probe filling its 400 x 300 client area.
    WatchedWindow* OpenWindow(HWND owner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        // No matching delete exists: the object goes when its native window is destroyed.
        WatchedWindow* window = new WatchedWindow(&mAlive, &mDestroyCount);
        // This is the wanted client area, 460 - 60 = 400 wide and 360 - 60 = 300 high.
        // AdjustWindowRectEx grows it by the frame, so the top control gets exactly 400 x 300
        // whatever the border widths are.
        RECT rect{60, 60, 460, 360};
        AdjustWindowRectEx(&rect, style, FALSE, 0);
        EXPECT_TRUE(window->CreateEx(0, OSWindow::kWindowClassName, L"OS window test", style, rect, owner));
        EXPECT_EQ(window->CreateRenderer(LRenderer::kGdiPlus), 0);
        mTop = MakeProbe(nullptr, L"top", {.width = 400, .height = 300}, &mLog);
        window->GetRootWindow()->SetRootControl(mTop);
        SetForegroundWindow(window->GetHandle());
        SetActiveWindow(window->GetHandle());
        // Active, with the keyboard focus back in the tree (the window's focus messages may come late).
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                PumpMessages();
                return window->IsActive() && window->GetRootWindow()->GetFocusControl() == mTop.Get();
            }));
        mWindow = window;
        // Opening and activating the window may log entries of its own; dropping them lets tests
        // compare the log with their own input alone.
        mLog.clear();
        return window;
    }

    // Wheel messages carry screen coordinates, unlike button messages, so a client point is
    // converted before it is packed into the lParam.
    LPARAM ScreenPoint(long x, long y) const
    {
        POINT p{x, y};
        ::ClientToScreen(mWindow->GetHandle(), &p);
        return MAKELPARAM(p.x, p.y);
    }

    // Declaration order matters from here on: mApp is built from the address of mAppLog and from
    // mClipboard, so both must come before it.
    CallLog mAppLog;
    RCPtr<RecordingClipboard> mClipboard{new RecordingClipboard};
    RCPtr<ForwardingApplication> mApp{
        new ForwardingApplication(RCPtr<IControlFactory>(new FakeControlFactory(&mAppLog, 1)), &mAppLog,
                                  RCPtr<IClipboard>(mClipboard))};
    bool mAlive = false;
    int mDestroyCount = 0;
    // Not owned, and valid only while mAlive is true.
    WatchedWindow* mWindow = nullptr;
    Log mLog;
    RCPtr<ProbeControl> mTop;
};

// The window tells the system the top control's size limits as window sizes (WM_GETMINMAXINFO): the
// smallest and largest size the user can drag and the maximised size; sized past them from code, the
// window keeps to them.
TEST_F(OSWindowTest, TheWindowKeepsToTheTopControlsSizeLimits)
{
    WatchedWindow* window = OpenWindow();
    LLayoutDescriptor::SizeLimitSpec minimumX, maximumX, minimumY, maximumY;
    minimumX.absolute = 300;
    maximumX.absolute = 500;
    minimumY.absolute = 200;
    maximumY.absolute = 350;
    mTop->SetAxisSizeLimits(0, minimumX, maximumX);
    mTop->SetAxisSizeLimits(1, minimumY, maximumY);
    RECT outer;
    RECT inner;
    ::GetWindowRect(window->GetHandle(), &outer);
    ::GetClientRect(window->GetHandle(), &inner);
    // The limits apply to the client area while the system deals in whole windows. The client
    // rectangle starts at 0, so its right and bottom are its size, and the difference is what the
    // frame adds on each axis.
    const long frameX = (outer.right - outer.left) - inner.right;
    const long frameY = (outer.bottom - outer.top) - inner.bottom;

    MINMAXINFO info{};
    // Starts far above the limits, so the checks on the maximum values pass only if the window has
    // lowered them.
    info.ptMaxTrackSize = {5000, 5000};
    info.ptMaxSize = {5000, 5000};
    ::SendMessageW(window->GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 300 + frameX);
    EXPECT_EQ(info.ptMinTrackSize.y, 200 + frameY);
    EXPECT_EQ(info.ptMaxTrackSize.x, 500 + frameX);
    EXPECT_EQ(info.ptMaxTrackSize.y, 350 + frameY);
    EXPECT_EQ(info.ptMaxSize.x, 500 + frameX);
    EXPECT_EQ(info.ptMaxSize.y, 350 + frameY);

    // One size below both minimums, one above both maximums and one within them: 100 x 80 grows to
    // 300 x 200, 900 x 700 shrinks to 500 x 350, and 420 x 260 stays.
    const struct
    {
        long width, height, expectedWidth, expectedHeight;
    } cases[] = {{100, 80, 300, 200}, {900, 700, 500, 350}, {420, 260, 420, 260}};
    for (const auto& c : cases)
    {
        ::SetWindowPos(window->GetHandle(), nullptr, 0, 0, c.width + frameX, c.height + frameY,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        ::GetClientRect(window->GetHandle(), &inner);
        EXPECT_EQ(inner.right, c.expectedWidth) << c.width;
        EXPECT_EQ(inner.bottom, c.expectedHeight) << c.width;
    }
}

TEST_F(OSWindowTest, WheelDeltasAccumulateIntoOneEventPerMessage)
{
    // A full wheel step is 120. A single 240 still gives one event, 60 + 60 reaches the step with
    // the second message, and -100 - 50 = -150 passes it once downwards. A lone -119 falls short
    // and gives nothing.
    const struct
    {
        UINT message;
        std::vector<short> deltas;
        Log expected;
    } cases[] = {
        {WM_MOUSEWHEEL, {240}, {"top wheel 1 (20,30)"}},
        {WM_MOUSEWHEEL, {60, 60}, {"top wheel 1 (20,30)"}},
        {WM_MOUSEWHEEL, {-100, -50}, {"top wheel 0 (20,30)"}},
        {WM_MOUSEHWHEEL, {130}, {"top hwheel 3"}},
        {WM_MOUSEHWHEEL, {-119}, {}},
    };
    OpenWindow();
    for (const auto& c : cases)
    {
        mLog.clear();
        // The signed delta travels in the high word of the wParam; the low word, for keys and
        // buttons held, is left at 0.
        for (short delta : c.deltas)
            SendMessageW(mWindow->GetHandle(), c.message, MAKEWPARAM(0, delta), ScreenPoint(20, 30));
        // Enter entries are left out, so the result does not depend on whether the pointer was
        // already over the control.
        Log wheels;
        for (const std::string& entry : mLog)
            if (entry != "top enter")
                wheels.push_back(entry);
        EXPECT_EQ(wheels, c.expected) << c.deltas.front();
    }
}

TEST_F(OSWindowTest, HeldKeyRepeatsAndAltF4ReachesTheControlsOnly)
{
    OpenWindow();
    const HWND handle = mWindow->GetHandle();
    // Bit 30 of a key message's lParam says the key was already down, and bit 29 that Alt is held.
    // Bit 31, set on the release below, marks a key going up.
    constexpr LPARAM kRepeat = 1 << 30;
    constexpr LPARAM kAltDown = 1 << 29;
    SendMessageW(handle, WM_KEYDOWN, 'A', 1);
    SendMessageW(handle, WM_KEYDOWN, 'A', 1 | kRepeat);
    SendMessageW(handle, WM_KEYUP, 'A', 1 | kRepeat | (1u << 31));
    SendMessageW(handle, WM_SYSKEYDOWN, VK_F4, 1 | kAltDown);
    // A close that Alt+F4 had posted would be handled here, before the check that the window still
    // exists.
    PumpMessages();
    // The virtual-key codes show in the entries, 41 for A and 73 for F4. The release logs r1
    // because its message has bit 30 set as well.
    const Log expected = {"top key 20410000 r0", "top key 20410000 r1", "top key 00410000 r1",
                          "top key 24730000 r0"};
    EXPECT_EQ(mLog, expected);
    EXPECT_TRUE(IsWindow(handle)) << "Alt+F4 does not close the window";
}

TEST_F(OSWindowTest, ClipboardTakenByAnotherProgramMakesTheServiceForgetItsObject)
{
    OpenWindow();
    // Another window empties the clipboard this window owns: the system tells the old owner.
    ASSERT_TRUE(OpenClipboard(mWindow->GetHandle()));
    // Emptying the clipboard makes the window that opened it the owner. Without this step there
    // would be no old owner to notify later. The machine's real clipboard loses its content.
    ASSERT_TRUE(EmptyClipboard());
    // The clipboard must be closed before another window can open it.
    ASSERT_TRUE(CloseClipboard());
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"other", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            PumpMessages();
            return !mClipboard->mSetData.empty();
        }));
    EXPECT_EQ(mClipboard->mSetData, Log{"null"});
    DestroyWindow(other);
}

TEST_F(OSWindowTest, ForwardedCommandLineIsReadWithinItsStatedLength)
{
    OpenWindow();
    const struct
    {
        ULONG_PTR code;
        std::vector<uint8_t> bytes;
        // One entry is expected per call of the application's hook, so an empty list means no
        // call, not an empty command line.
        std::vector<std::wstring> expected;
    } cases[] = {
        {1125, {'-', 'o', 'p', 'e', 'n'}, {L"-open"}}, // no terminator: the block's end ends it
        {1125, {'a', 'b', 0, 'z', 'z'}, {L"ab"}},      // an early terminator ends it sooner
        {1125, {0xC3, 0xA9, 't', 0xC3, 0xA9, 0}, {L"\u00e9t\u00e9"}}, // UTF-8
        {1124, {'x', 0}, {}},                                         // another code is ignored
    };
    for (const auto& c : cases)
    {
        mApp->mForwarded.clear();
        GuardedBytes data(c.bytes);
        // The size counts bytes, not characters: the UTF-8 case passes 6 bytes, terminator
        // included, and yields 3 characters.
        COPYDATASTRUCT block{c.code, static_cast<DWORD>(c.bytes.size()), const_cast<uint8_t*>(data.Data())};
        // WM_COPYDATA has to be sent, not posted, because the block is valid only during the call.
        SendMessageW(mWindow->GetHandle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
        EXPECT_EQ(mApp->mForwarded, c.expected) << c.bytes.size();
    }
}

TEST_F(OSWindowTest, CloseEndsTheWindowOnceAndItsObjectWithIt)
{
    OpenWindow();
    // Copied out first, because mWindow no longer points to an object once the close has gone
    // through.
    const HWND handle = mWindow->GetHandle();
    PostMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            PumpMessages();
            return !mAlive;
        }));
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(mDestroyCount, 1);
    EXPECT_TRUE(mApp->GetRootWindows().empty()) << "the root window left the application's list";
    EXPECT_EQ(mTop->GetRootWindow(), nullptr) << "the tree was taken down with its window";
}

TEST_F(OSWindowTest, DraggedEdgeStopsAtTheSizeLimitAndTheOppositeEdgeStays)
{
    OpenWindow();
    LLayoutDescriptor::SizeLimitSpec minimum;
    minimum.absolute = 300;
    LLayoutDescriptor::SizeLimitSpec maximum;
    maximum.absolute = 500;
    // Both axes get the same range, 300 to 500, so a 200 x 200 proposal is too small in each
    // direction.
    mTop->SetAxisSizeLimits(0, minimum, maximum);
    mTop->SetAxisSizeLimits(1, minimum, maximum);
    RECT window;
    RECT client;
    GetWindowRect(mWindow->GetHandle(), &window);
    GetClientRect(mWindow->GetHandle(), &client);
    const long frameX = (window.right - window.left) - client.right;
    const long frameY = (window.bottom - window.top) - client.bottom;
    // Proposals 200 x 200 of client area, dragged at each edge; the limit makes them 300 x 300.
    const struct
    {
        int edge;
        RECT expected;
    } cases[] = {
        {WMSZ_LEFT, {600 - 300 - frameX, 100, 600, 100 + 300 + frameY}},
        {WMSZ_RIGHT, {400, 100, 400 + 300 + frameX, 100 + 300 + frameY}},
        {WMSZ_TOP, {400, 300 - 300 - frameY, 400 + 300 + frameX, 300}},
        {WMSZ_TOPLEFT, {600 - 300 - frameX, 300 - 300 - frameY, 600, 300}},
        {WMSZ_BOTTOMLEFT, {600 - 300 - frameX, 100, 600, 100 + 300 + frameY}},
    };
    for (const auto& c : cases)
    {
        // Dragging a left edge must leave the right edge at 600, and dragging a top edge must
        // leave the bottom at 300. On an axis that is not being dragged, the left or top stays and
        // the far side gives way. For WMSZ_LEFT the left goes from 600 - 200 - frameX to 600 - 300
        // - frameX, while the bottom moves down from 100 + 200 + frameY to 100 + 300 + frameY.
        const bool left = c.edge == WMSZ_LEFT || c.edge == WMSZ_TOPLEFT || c.edge == WMSZ_BOTTOMLEFT;
        const bool top = c.edge == WMSZ_TOP || c.edge == WMSZ_TOPLEFT;
        RECT proposal = left ? RECT{600 - 200 - frameX, 100, 600, 100 + 200 + frameY}
                             : RECT{400, 100, 400 + 200 + frameX, 100 + 200 + frameY};
        if (top)
            proposal = RECT{proposal.left, 300 - 200 - frameY, proposal.right, 300};
        // The window corrects the rectangle in place through the lParam, so the proposal holds the
        // answer after the call.
        SendMessageW(mWindow->GetHandle(), WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&proposal));
        EXPECT_EQ(proposal.left, c.expected.left) << c.edge;
        EXPECT_EQ(proposal.top, c.expected.top) << c.edge;
        EXPECT_EQ(proposal.right, c.expected.right) << c.edge;
        EXPECT_EQ(proposal.bottom, c.expected.bottom) << c.edge;
    }
}

TEST_F(OSWindowTest, MinimizedWindowKeepsItsLayout)
{
    OpenWindow();
    // Only the message is sent and the window is not really minimized. Taking its 0 x 0 size as a
    // layout size would collapse the top control's frame.
    SendMessageW(mWindow->GetHandle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(mTop->GetFrame(), (RectT<double>{0, 0, 400, 300}));
}

TEST_F(OSWindowTest, ReleaseOutsideTheWindowStillArrivesAndLetsThePointerGo)
{
    OpenWindow();
    const HWND handle = mWindow->GetHandle();
    SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    // The press must capture the mouse, or the system would not deliver a release made outside the
    // window.
    EXPECT_EQ(GetCapture(), handle);
    // Far outside, over no window of the program; the button's key state is up.
    SendMessageW(handle, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-2000), static_cast<WORD>(-2000)));
    PumpMessages();
    EXPECT_NE(GetCapture(), handle);
    // Coordinates are packed as 16-bit words, so -2000 travels as 63536 and gives -2000 again only
    // when read as signed.
    const Log expected = {"top down 1 (20,30)", "top leave", "top move (-2000,-2000)",
                          "top up 1 (-2000,-2000)"};
    // Guards the iterator arithmetic below. Only the last four entries are compared, as others,
    // such as an enter, may come before them.
    ASSERT_GE(mLog.size(), expected.size());
    EXPECT_EQ(Log(mLog.end() - 4, mLog.end()), expected) << "the pointer moves out, then the button comes up";
    EXPECT_EQ(mWindow->GetRootWindow()->GetCaptureControl(), nullptr);
}

TEST_F(OSWindowTest, ModalLoopEndsAtTheNextDrainWithTheRootWindowsResult)
{
    WatchedWindow* window = OpenWindow();
    // The end is requested before the loop starts: the result 7 is kept, and the loop must notice
    // it instead of waiting for further input.
    window->GetRootWindow()->EndModal(7);
    EXPECT_EQ(window->RunModalLoop(), 7);
    EXPECT_FALSE(mAlive) << "the loop's exit steps ended the window and its object";
}

TEST_F(OSWindowTest, QuitDuringTheModalLoopStillRunsItsExitSteps)
{
    bool ownerAlive = false;
    int ownerDestroyed = 0;
    // The owner has its own flags, since mAlive and mDestroyCount belong to the dialog opened by
    // the fixture.
    WatchedWindow* owner = new WatchedWindow(&ownerAlive, &ownerDestroyed);
    ASSERT_TRUE(owner->CreateEx(0, OSWindow::kWindowClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                RECT{20, 20, 320, 220}, nullptr));
    WatchedWindow* dialog = OpenWindow(owner->GetHandle(), WS_POPUP | WS_CAPTION | WS_VISIBLE);
    PostQuitMessage(3);
    // A quit gives -1, not the exit code 3, which stays with the quit message for the outer loop.
    EXPECT_EQ(dialog->RunModalLoop(), -1);
    EXPECT_FALSE(mAlive) << "the dialog's window and object ended";
    EXPECT_TRUE(IsWindowEnabled(owner->GetHandle())) << "the owner is usable again";
    MSG quit;
    // Filters for WM_QUIT alone and removes it, so it does not linger in the thread's queue.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit reaches the outer loop";
    // TearDown knows only the dialog, so the owner is ended here, while the local flags its
    // destructor writes to still exist.
    owner->DestroyWindow();
    EXPECT_FALSE(ownerAlive);
}

TEST(OSWindowPlacementTest, RecordIsElevenLittleEndianFields)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.flags = 2;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-8, -8};
    placement.rcNormalPosition = {100, 120, 1000, 780};
    const std::vector<uint8_t> bytes = OSWindow::EncodePlacement(placement);
    // Eleven fields of 4 bytes: length, flags, show command, two points of two fields each and a
    // rectangle of four.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{44, 0, 0, 0}));
    // Three fields of 4 bytes come first, so offset 12 is the x of the minimized position, and -1
    // is stored as four 0xFF bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 16),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    WINDOWPLACEMENT read{};
    ASSERT_TRUE(OSWindow::DecodePlacement(bytes, read));
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.ptMaxPosition.x, -8);
    EXPECT_EQ(read.rcNormalPosition.right, 1000);
    EXPECT_EQ(read.rcNormalPosition.bottom, 780);

    // With 43 bytes the last field is incomplete, and the whole record is refused.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(OSWindow::DecodePlacement(shorter, read));
    std::vector<uint8_t> wrongLength = bytes;
    // The size is right but the record's own length field now says 40 instead of 44, which must be
    // refused too.
    wrongLength[0] = 40;
    EXPECT_FALSE(OSWindow::DecodePlacement(wrongLength, read));
}

TEST_F(OSWindowTest, MainWindowSavesItsPlacementAndTheNextOneRestoresIt)
{
    LHostApplication host(L"OSWindowTests");
    host.SetRegistryKey(L"NBOSWindowTestCompany");
    // An aborted run may have left a stored placement, which would make the first restore below
    // succeed.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NBOSWindowTestCompany");
    OpenWindow();
    ASSERT_TRUE(mWindow->IsMainWindow());
    EXPECT_FALSE(mWindow->RestorePlacement()) << "nothing stored yet";
    // Moves the window away from where OpenWindow puts it, so that a match at the end can't come
    // from the default position.
    SetWindowPos(mWindow->GetHandle(), nullptr, 130, 90, 520, 410, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT saved;
    GetWindowRect(mWindow->GetHandle(), &saved);
    mWindow->DestroyWindow();
    ASSERT_FALSE(mAlive);

    // Reuses mAlive, mWindow and mTop, which is why the first window must be gone by now.
    WatchedWindow* next = OpenWindow();
    EXPECT_TRUE(next->RestorePlacement());
    RECT restored;
    GetWindowRect(next->GetHandle(), &restored);
    EXPECT_EQ(restored.left, saved.left);
    EXPECT_EQ(restored.top, saved.top);
    EXPECT_EQ(restored.right, saved.right);
    EXPECT_EQ(restored.bottom, saved.bottom);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NBOSWindowTestCompany");
}

} // namespace
