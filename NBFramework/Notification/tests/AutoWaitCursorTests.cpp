/*
 * Checks a busy scope, CAutoWaitCursor, against a fake application and a fake window. The fixture
 * installs the fake application; a scope built in a test then calls it, and the fake writes each
 * call as one line of text into a list. Comparing that whole list after the scope has closed
 * checks which calls were made and also their order. The last test takes the fake away and watches
 * a real notification centre instead.
 */
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Notification/NotificationCenter.h"

#include "NotificationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

// The values only need to differ from each other and from null; the tests compare them and never
// draw with them.
HCURSOR FakeCursor(uintptr_t value) { return reinterpret_cast<HCURSOR>(value); }

const HCURSOR kWaitCursor = FakeCursor(0x1001);
const HCURSOR kArrowCursor = FakeCursor(0x1002);

class FakeWindow : public ICursorWindow
{
public:
    // Returns the cursor it replaces, as the Win32 call does, which gives a scope the value to put
    // back at its end.
    HCURSOR SetCursor(HCURSOR cursor) override
    {
        HCURSOR previous = mCursor;
        mCursor = cursor;
        return previous;
    }

    HCURSOR mCursor = kArrowCursor;
};

// Records the calls a busy scope makes of the application object.
class FakeApplication : public IApplicationServices
{
public:
    HCURSOR LoadCursorByName(const String& name) override
    {
        mCalls.push_back(L"LoadCursorByName " + std::wstring(name.GetData()));
        return name == WaitCursorName ? kWaitCursor : nullptr;
    }
    HRESULT SetStatusText(const String& text, bool immediately) override
    {
        mCalls.push_back(L"SetStatusText " + std::wstring(text.GetData()) +
                         (immediately ? L" at once" : L" posted"));
        return 0;
    }
    HRESULT RestoreStatusText(bool immediately) override
    {
        mCalls.push_back(std::wstring(L"RestoreStatusText") + (immediately ? L" at once" : L" posted"));
        return 0;
    }
    bool DrainNotificationQueues(bool sendIdle) override
    {
        mCalls.push_back(std::wstring(L"DrainNotificationQueues") + (sendIdle ? L" with idle" : L""));
        // Taken in the middle of the drain, so a test can tell that the wait cursor was already
        // showing then and not set only afterwards.
        mCursorWhileDraining = mWindow ? mWindow->mCursor : nullptr;
        return false;
    }
    RCPtr<ICursorWindow> GetBusyCursorWindow() override { return mWindow; }

    std::vector<std::wstring> mCalls;
    RCPtr<FakeWindow> mWindow;
    HCURSOR mCursorWhileDraining = nullptr;
};

class WaitCursorTest : public ::testing::Test
{
protected:
    void SetUp() override { SetApplicationServices(&mApplication); }
    // The application object is installed as a plain pointer to a member of this fixture, so it is
    // taken out here, while that member still exists.
    void TearDown() override
    {
        SetApplicationServices(nullptr);
        LNotificationCenterManager::ReleaseInstance();
    }

    FakeApplication mApplication;
};

} // namespace

TEST_F(WaitCursorTest, ShowsWaitCursorAndTextDrainsAndRestoresEverything)
{
    mApplication.mWindow = RCPtr<FakeWindow>(new FakeWindow);
    {
        CAutoWaitCursor scope(L"Loading Kit File...");
        EXPECT_EQ(mApplication.mWindow->mCursor, kWaitCursor);
        EXPECT_EQ(mApplication.mCursorWhileDraining, kWaitCursor);
    }
    EXPECT_EQ(mApplication.mWindow->mCursor, kArrowCursor);
    // The one reference left is mApplication.mWindow itself.
    EXPECT_EQ(mApplication.mWindow->GetRefCount(), 1) << "the scope let go of the window";
    const std::vector<std::wstring> expected = {
        L"LoadCursorByName UI_CURSOR_WAIT",
        L"SetStatusText Loading Kit File... at once",
        L"DrainNotificationQueues with idle",
        L"RestoreStatusText posted",
    };
    EXPECT_EQ(mApplication.mCalls, expected);
}

// With no window the cursor is not even looked up: LoadCursorByName is missing from the list. The
// null text arrives as an empty string, hence the two spaces in "SetStatusText  at once", one from
// each side of the empty text.
TEST_F(WaitCursorTest, WithoutRootWindowTheCursorIsLeftAlone)
{
    {
        CAutoWaitCursor scope(nullptr);
    }
    // clang-format off
    const std::vector<std::wstring> expected = {
        L"SetStatusText  at once",
        L"DrainNotificationQueues with idle",
        L"RestoreStatusText posted",
    };
    // clang-format on
    EXPECT_EQ(mApplication.mCalls, expected);
}

TEST_F(WaitCursorTest, WithoutApplicationTheScopeStillDeliversTheWaitingNotifications)
{
    // Undoes what SetUp installed, so the scope finds no application object.
    SetApplicationServices(nullptr);
    std::vector<Delivery> log;
    RCPtr<RecordingClient> client(new RecordingClient(&log, "A"));
    RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    client->Subscribe(center, L"NID_WORK_DONE");
    client->Subscribe(center, NID_IDLE);
    center->CreateAndPost(L"NID_WORK_DONE", Payload(3));

    {
        CAutoWaitCursor scope(L"Working");
    }
    // Two entries: the posted notification with payload 3, then the idle one, which comes last
    // because a drain sends it after the waiting ones.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].payload, 3);
    EXPECT_EQ(log[1].id, L"NID_IDLE");
    EXPECT_EQ(GetNamedCursor(String(WaitCursorName)), nullptr);
}
