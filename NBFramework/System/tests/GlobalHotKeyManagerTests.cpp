/*
 * Checks how a pressed key becomes a command notification. The manager looks the key up in a table
 * loaded from the application's shortcuts and hands the command to the receiver it was created
 * with; ProcessKey returns 0 for a key it knows and 1 to let the next level try. The fixture's
 * tests go through the application centre, whose queue must be drained before the listener hears
 * anything. The other tests use a recording receiver directly, or none.
 */
#include "NBFramework/System/GlobalHotKeyManager.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/System/tests/InMemoryStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

using namespace NB;
using NBTest::ApplicationShortcuts;

namespace
{

// The operating-system window's key code for Ctrl+C pressed with the left Ctrl key.
const KeyCode kCtrlCPressed = KeyCode::FromKeyMessage('C', true, false, ModifierCtrl | ModifierLeftCtrl);
// The application shortcuts bind nothing to F9, so this serves as the unknown key.
const KeyCode kF9Pressed = KeyCode::FromKeyMessage(VK_F9, true, false, 0);

// Bounds every wait for a delivery; a loaded machine delivers in far less.
constexpr DWORD kDeliveryTimeoutMs = 10000;

// One notification as a receiver got it.
struct Received
{
    std::wstring id;
    // Kept as a bare address for identity checks; the record holds no reference to the object.
    const LNotificationDistributor* source = nullptr;
    const LRefCountedObject* payload = nullptr;
};

class RecordingReceiver : public LNotificationReceiver
{
public:
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        mReceived.push_back({notification->GetID(), source.Get(), notification->GetParam().Get()});
        return 0;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* id) override
    {
        return source ? source->UnregisterClient(this, id) : 1;
    }

    std::vector<Received> mReceived;
};

class ApplicationCenterTest : public ::testing::Test
{
protected:
    // The listener registers for the copy command alone, so a test that waits for a delivery has
    // to send that command.
    void SetUp() override
    {
        mCenter = GetApplicationNotificationCenter();
        ASSERT_TRUE(mCenter);
        ASSERT_EQ(mCenter->RegisterClient(mListener, L"NID_EDIT_COPY_REQ", 0), 0);
        mManager = LGlobalHotKeyManager::Create(mCenter->GetPostingReceiver());
        ASSERT_EQ(mManager->GetKeyCodeTable().LoadFromStringTable(ApplicationShortcuts(), L"GHK"), 0);
    }

    void TearDown() override
    {
        // The listener is unregistered while the centre is still held, and the fixture drops its
        // own references before the centre manager's instance is released.
        mCenter->UnregisterClientFromAll(mListener.Get());
        mManager = nullptr;
        mCenter = nullptr;
        LNotificationCenterManager::ReleaseInstance();
    }

    // Drains the application centre as the idle processing does, until the listener has heard
    // something or the time-out has passed.
    bool WaitForDelivery()
    {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 0x20, or 32 ms.
        const DWORD start = GetTickCount();
        while (mListener->mReceived.empty() && GetTickCount() - start < kDeliveryTimeoutMs)
            LNotificationCenterManager::GetInstance()->ProcessQueues(false);
        return !mListener->mReceived.empty();
    }

    RCPtr<RecordingReceiver> mListener{new RecordingReceiver};
    RCPtr<LNotificationCenter> mCenter;
    RCPtr<LGlobalHotKeyManager> mManager;
};

} // namespace

TEST_F(ApplicationCenterTest, ShortcutKeyDeliversItsCommandThroughTheApplicationCentre)
{
    EXPECT_EQ(mManager->ProcessKey(kCtrlCPressed), 0);

    // Needed before the checks, since ProcessKey has only posted the command so far; stopping here
    // also protects the indexing below.
    ASSERT_TRUE(WaitForDelivery());
    ASSERT_EQ(mListener->mReceived.size(), 1u);
    EXPECT_EQ(mListener->mReceived[0].id, L"NID_EDIT_COPY_REQ");
    EXPECT_EQ(mListener->mReceived[0].source, mCenter.Get());
    EXPECT_EQ(mListener->mReceived[0].payload, nullptr);
}

TEST_F(ApplicationCenterTest, KeyWithoutCommandPostsNothingAndAsksTheNextLevel)
{
    EXPECT_EQ(mManager->ProcessKey(kF9Pressed), 1);
    // The release of Ctrl+C lacks the key-down bit, so it does not match the shortcut and cannot
    // send the command a second time.
    EXPECT_EQ(mManager->ProcessKey(KeyCode::FromKeyMessage('C', false, true, ModifierCtrl)), 1);
    EXPECT_EQ(mCenter->GetCount(), 0u);
}

// With a plain receiver the notification is there as soon as ProcessKey returns, with no queue to
// drain. Delete is sent as an auto-repeat, which still finds its command.
TEST(GlobalHotKeyManager, CommandGoesToTheReceiverWithNoSourceAndNoPayload)
{
    const RCPtr<RecordingReceiver> receiver(new RecordingReceiver);
    const RCPtr<LGlobalHotKeyManager> manager = LGlobalHotKeyManager::Create(receiver);
    ASSERT_EQ(manager->GetKeyCodeTable().LoadFromStringTable(ApplicationShortcuts(), L"GHK"), 0);

    EXPECT_EQ(manager->ProcessKey(KeyCode::FromKeyMessage(VK_DELETE, true, true, 0)), 0);
    EXPECT_EQ(manager->ProcessKey(kF9Pressed), 1);

    ASSERT_EQ(receiver->mReceived.size(), 1u);
    EXPECT_EQ(receiver->mReceived[0].id, L"NID_EDIT_DELETE_REQ");
    EXPECT_EQ(receiver->mReceived[0].source, nullptr);
    EXPECT_EQ(receiver->mReceived[0].payload, nullptr);
}

// The result depends on the table lookup alone, so a missing receiver does not pass the key on to
// the next level.
TEST(GlobalHotKeyManager, WithoutReceiverAKnownKeyStillCountsAsHandled)
{
    const RCPtr<LGlobalHotKeyManager> manager = LGlobalHotKeyManager::Create(nullptr);
    ASSERT_EQ(manager->GetKeyCodeTable().LoadFromStringTable(ApplicationShortcuts(), L"GHK"), 0);
    EXPECT_EQ(manager->ProcessKey(kCtrlCPressed), 0);
    EXPECT_EQ(manager->ProcessKey(kF9Pressed), 1);
}

TEST(GlobalHotKeyManager, ShortcutsOfCommandsComeFromItsTable)
{
    const RCPtr<LGlobalHotKeyManager> manager = LGlobalHotKeyManager::Create(nullptr);
    ASSERT_EQ(manager->GetKeyCodeTable().LoadFromStringTable(ApplicationShortcuts(), L"GHK"), 0);
    EXPECT_TRUE(manager->HasShortcut(L"NID_EDIT_PASTE_REQ"));
    // The key-down bit 0x20000000, Ctrl 0x01000000 and 'V' (0x56) shifted left by 16 add up to
    // 0x21560000.
    EXPECT_EQ(manager->FindShortcut(L"NID_EDIT_PASTE_REQ").mCode, 0x21560000u);
    EXPECT_FALSE(manager->HasShortcut(L"NID_APP_EXIT_REQ"));
    EXPECT_EQ(manager->FindShortcut(L"NID_APP_EXIT_REQ").mCode, KeyCode::NoKeyBit);
}
