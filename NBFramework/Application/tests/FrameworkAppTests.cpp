/*
 * Exercises the application object without a real user interface: a fake control factory, fake
 * root windows and a test application write what they are asked to do into one shared log. The
 * tests drive start-up, skin changes, the window list, exit requests, status texts, queue draining
 * and shut-down, then compare return values, the factory's state and the order of the log lines.
 * The application registers itself process-wide, so the fixture makes one per test and releases it
 * at the end. Tests that need other skins, settings or services replace it or set its members
 * before start-up.
 */
#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/FrameworkControlTypes.h"
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "NBFramework/Renderer/OpenGL/GLSetupReporter.h"
#include "NBFramework/Renderer/Renderer.h"

#include "ApplicationTestSupport.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

class FrameworkAppTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeApplication(1); }
    void TearDown() override { mApp.Reset(); }

    // The old application is released before the next is constructed. Assigning over it instead
    // would leave two alive for a moment, both using the one process-wide application slot. The
    // index of the last skin is skinCount - 1, and 0 means there is none to apply.
    void MakeApplication(int skinCount)
    {
        mApp.Reset();
        mFactory = RCPtr<FakeControlFactory>(new FakeControlFactory(&mLog, skinCount));
        mApp = RCPtr<TestApplication>(new TestApplication(mFactory, &mLog));
    }
    // The order of calls is the order of the list, and the first window opened acts as the main
    // window. The application keeps its own entry, so a test may ignore the returned reference.
    RCPtr<FakeRootWindow> OpenWindow(const wchar_t* name)
    {
        RCPtr<FakeRootWindow> window(new FakeRootWindow(&mLog, name));
        mApp->AddRootWindow(window);
        return window;
    }

    CallLog mLog;
    RCPtr<FakeControlFactory> mFactory;
    RCPtr<TestApplication> mApp;
};

} // namespace

TEST_F(FrameworkAppTest, IsTheProcessWideApplicationAndServicesForItsLifetime)
{
    EXPECT_EQ(LFrameworkApp::GetApplication(), mApp.Get());
    EXPECT_EQ(GetApplicationServices(), static_cast<IApplicationServices*>(mApp.Get()));
    EXPECT_EQ(mApp->GetCommandLine(), StringA("editor.exe"));
    mApp.Reset();
    EXPECT_EQ(LFrameworkApp::GetApplication(), nullptr);
    EXPECT_EQ(GetApplicationServices(), nullptr);
}

TEST_F(FrameworkAppTest, StartupAppliesTheStoredSkinClampedToTheSkinsThereAre)
{
    // One row per start-up: the index in the settings, the number of skins, and the index expected
    // both in the factory and back in the settings. The result lies in 0 to skins - 1, so stored 5
    // with 3 skins gives 2 and stored -1 gives 0.
    struct Case
    {
        int stored;
        int skins;
        int applied;
    };
    // The last row is the smallest int, written as a subtraction because 2147483648 doesn't fit in
    // an int.
    const Case cases[] = {
        {0, 1, 0}, {3, 1, 0}, {2, 3, 2}, {5, 3, 2}, {-1, 3, 0}, {-2147483647 - 1, 2, 0},
    };
    for (const Case& c : cases)
    {
        MakeApplication(c.skins);
        MemorySettings settings;
        settings.mValues[CurrentSkinIndexKey] = c.stored;
        mApp->mSettings = &settings;
        EXPECT_EQ(mApp->RunApplicationStartup(), 0) << "stored " << c.stored;
        EXPECT_EQ(mFactory->GetCurrentSkinIndex(), c.applied) << "stored " << c.stored;
        EXPECT_EQ(settings.mValues[CurrentSkinIndexKey], c.applied) << "stored " << c.stored;
        // The application holds a bare pointer to this pass's settings, so it must end before they
        // go out of scope.
        mApp.Reset();
    }
}

// With no skins there is no valid index to clamp to. Start-up fails, the factory keeps its -1 for
// "no skin applied", and the user's stored 2 survives.
TEST_F(FrameworkAppTest, StartupWithoutSkinsFailsWithoutTouchingTheStoredIndex)
{
    MakeApplication(0);
    MemorySettings settings;
    settings.mValues[CurrentSkinIndexKey] = 2;
    mApp->mSettings = &settings;
    EXPECT_EQ(mApp->RunApplicationStartup(), E_FAIL);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), -1);
    EXPECT_EQ(settings.mValues[CurrentSkinIndexKey], 2);
}

// No settings are attached here, so the index falls back to 0 and start-up applies that, although
// a second skin exists.
TEST_F(FrameworkAppTest, StartupWithoutSettingsFileAppliesSkinZeroAndStoresNothing)
{
    MakeApplication(2);
    EXPECT_EQ(mApp->GetCurrentSkinIndex(), 0);
    EXPECT_EQ(mApp->RunApplicationStartup(), 0);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0);
}

// Compares the names the factory was given with the table, position by position. Recycling of
// notifications is a process-wide switch, so the test also checks that it doesn't outlast the
// application.
TEST_F(FrameworkAppTest, StartupRegistersTheFrameworkControlTypesInTableOrder)
{
    EXPECT_EQ(mApp->RunApplicationStartup(), 0);
    ASSERT_EQ(mFactory->mRegisteredTypes.size(), FrameworkControlTypeCount);
    for (size_t i = 0; i < FrameworkControlTypeCount; ++i)
        EXPECT_EQ(mFactory->mRegisteredTypes[i], FrameworkControlTypes[i].typeName) << i;
    EXPECT_TRUE(LNotification::IsRecyclingEnabled());
    mApp.Reset();
    EXPECT_FALSE(LNotification::IsRecyclingEnabled()) << "the application's end switches recycling off";
}

// Both renderers can be made from the program; the font catalogue falls back to the system font's
// face; the OpenGL set-up texts are the framework table's. Shut-down takes the last two back.
TEST_F(FrameworkAppTest, StartupRegistersBothRenderersTheSystemFaceAndTheGLTexts)
{
    mApp.Reset();
    mApp = RCPtr<TestApplication>(new TestApplication(
        mFactory, &mLog, nullptr,
        RCPtr<IStringTable>(new TableOf({{L"STARTUP_ERROR", L"Start-up failed."},
                                         {L"STARTUP_ERROR_CAPTION", L"Error"},
                                         {L"GL_ERROR_CAPTION", L"OpenGL-Fehler"}}))));
    // SetCreator returns the creator it replaces. Setting null therefore saves the old one and
    // empties the slot in one call, and a creator found there later must come from start-up.
    const LRenderer::Creator glBefore = LRenderer::SetCreator(LRenderer::kOpenGL, nullptr);
    const LRenderer::Creator gdiBefore = LRenderer::SetCreator(LRenderer::kGdiPlus, nullptr);
    ASSERT_EQ(mApp->RunApplicationStartup(), 0);

    // The same exchange reads what start-up registered and puts the saved creator back for later
    // tests.
    const LRenderer::Creator gl = LRenderer::SetCreator(LRenderer::kOpenGL, glBefore);
    const LRenderer::Creator gdi = LRenderer::SetCreator(LRenderer::kGdiPlus, gdiBefore);
    EXPECT_NE(gl, nullptr);
    EXPECT_NE(gdi, nullptr);
    // Reading the source also takes it out; it is put back below so that shut-down has something
    // to remove.
    const LFontFileInfo::SystemFaceSource face = LFontFileInfo::SetSystemFaceSource(nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(Text(face()), L"DejaVu Sans") << "the application's system font";
    LFontFileInfo::SetSystemFaceSource(face);
    EXPECT_EQ(Text(GetGLErrorCaption()), L"OpenGL-Fehler");

    EXPECT_EQ(mApp->RunApplicationShutdown(), 0);
    // Had shut-down left the source in place, this exchange would return it instead of null.
    EXPECT_EQ(LFontFileInfo::SetSystemFaceSource(nullptr), nullptr);
    EXPECT_EQ(Text(GetGLErrorCaption()), L"OpenGL Error");
}

// Five types are accepted and the next is refused, so exactly five are on record. Start-up stops
// there and doesn't reach the skin, which leaves the index at -1.
TEST_F(FrameworkAppTest, RefusedRegistrationStopsStartup)
{
    mFactory->mRefuseRegistration = 5;
    EXPECT_EQ(mApp->RunApplicationStartup(), E_FAIL);
    EXPECT_EQ(mFactory->mRegisteredTypes.size(), 5u);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), -1) << "no skin applied";
}

// Both keys are in the application's table, but only the one with the GHK prefix becomes an
// application shortcut; the LHK one is left out. The clipboard is initialized once by start-up and
// dropped by shut-down, after which the test's own reference is the last.
TEST_F(FrameworkAppTest, StartupLoadsTheApplicationShortcutsAndStartsTheClipboard)
{
    mFactory->mApplicationTable = RCPtr<IStringTable>(
        new TableOf({{L"GHK.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"}, {L"LHK.NID_EDIT_CUT_REQ", L"Ctrl+VKEY_X"}}));
    RCPtr<CountingClipboard> clipboard(new CountingClipboard);
    mApp.Reset();
    mApp = RCPtr<TestApplication>(new TestApplication(mFactory, &mLog, clipboard));
    ASSERT_EQ(mApp->RunApplicationStartup(), 0);
    EXPECT_TRUE(mApp->GetHotKeyManager()->HasShortcut(L"NID_EDIT_COPY_REQ"));
    EXPECT_FALSE(mApp->GetHotKeyManager()->HasShortcut(L"NID_EDIT_CUT_REQ")) << "a control's shortcut";
    EXPECT_EQ(clipboard->mInitializeCalls, 1);

    EXPECT_EQ(mApp->RunApplicationShutdown(), 0);
    EXPECT_FALSE(mApp->GetClipboard());
    EXPECT_EQ(clipboard->GetRefCount(), 1);
}

// With two skins the valid indexes are 0 and 1, so -1 and 2 are the nearest wrong values on either
// side. Unlike start-up, SetSkin doesn't clamp: it refuses and leaves the factory at -1.
TEST_F(FrameworkAppTest, SetSkinRejectsAnIndexThatNamesNoSkinAndChangesNothing)
{
    MakeApplication(2);
    for (int index : {-1, 2})
    {
        EXPECT_EQ(mApp->SetSkin(index), E_INVALIDARG) << index;
        EXPECT_EQ(mFactory->GetCurrentSkinIndex(), -1) << index;
    }
}

// The factory's index is still -1 after the throw, so the system font has to be obtained before
// the skin is switched. A direct caller gets the exception; start-up turns the same failure into
// E_FAIL.
TEST_F(FrameworkAppTest, SetSkinThrowsWhenTheSystemFontFailsBeforeChangingAnything)
{
    mApp->mSystemFontResult = E_FAIL;
    EXPECT_THROW(mApp->SetSkin(0), FailedResultException);
    EXPECT_EQ(mFactory->GetCurrentSkinIndex(), -1);
    EXPECT_EQ(mApp->RunApplicationStartup(), E_FAIL);
}

// Windows are rebuilt in list order, main before dialog, while each drain inside goes from the
// last window to the first. That is why "dialog" leads the drain lines and "main" leads the
// rebuild.
TEST_F(FrameworkAppTest, SetSkinTakesTheSkinFontAndRebuildsEveryWindowUnderABusyScope)
{
    RCPtr<QueuedStatusBar> bar(new QueuedStatusBar);
    mApp->mStatusBar = bar;
    mFactory->mSkinFace = L"Arial";
    RCPtr<FakeRootWindow> main = OpenWindow(L"main");
    RCPtr<FakeRootWindow> dialog = OpenWindow(L"dialog");
    // The active window alone has its hover and focus reset before the skin is reapplied and its
    // focus restored afterwards, so the log shows those lines for the dialog and not for main.
    dialog->mActive = true;
    ASSERT_EQ(mApp->SetSkin(0), 0);
    ASSERT_TRUE(mApp->GetDefaultFont());
    EXPECT_EQ(Text(mApp->GetDefaultFont()->GetFace()), L"Arial");
    EXPECT_EQ(mApp->GetDefaultFont()->GetSize(), 9);
    // Each window's busy scope drains every window's queue, the last first.
    // clang-format off
    const CallLog expected = {
        L"dialog ProcessNotifications with idle",
        L"main ProcessNotifications with idle",
        L"ReapplySkin",
        L"main Invalidate 0,0,300,200",
        L"dialog ProcessNotifications with idle",
        L"main ProcessNotifications with idle",
        L"dialog ResetHoverAndFocus",
        L"ReapplySkin",
        L"dialog Invalidate 0,0,300,200",
        L"dialog RestoreFocus",
    };
    // clang-format on
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(bar->mShown, L"Loading Skin...");
    bar->Drain();
    EXPECT_EQ(bar->mShown, L"Ready") << "the busy scope posts the default text back";
}

// Adding returns the window's position, and adding main again returns its existing 0 without
// growing the list. Removing an unknown window gives -1. After main is removed, second moves from
// position 1 to 0, so a position must not be kept across a removal.
TEST_F(FrameworkAppTest, RootWindowListKeepsOrderAndIgnoresRepeats)
{
    RCPtr<FakeRootWindow> main(new FakeRootWindow(&mLog, L"main"));
    RCPtr<FakeRootWindow> second(new FakeRootWindow(&mLog, L"second"));
    RCPtr<FakeRootWindow> stranger(new FakeRootWindow(&mLog, L"stranger"));
    EXPECT_EQ(mApp->AddRootWindow(main), 0);
    EXPECT_EQ(mApp->AddRootWindow(second), 1);
    EXPECT_EQ(mApp->AddRootWindow(main), 0);
    EXPECT_EQ(mApp->GetRootWindows().size(), 2u);
    EXPECT_EQ(mApp->RemoveRootWindow(stranger), -1);
    EXPECT_EQ(mApp->FindRootWindow(second.Get()), 1);
    EXPECT_EQ(mApp->RemoveRootWindow(main), 1);
    EXPECT_EQ(mApp->FindRootWindow(second.Get()), 0);
    EXPECT_EQ(mApp->FindRootWindow(main.Get()), -1);
}

// The main window, first in the list, gets no EndModal. The others are ended from the back, so a
// dialog opened over another one ends first. The list itself stays at three entries.
TEST_F(FrameworkAppTest, ExitRequestEndsTheModalLoopsOfAllButTheMainWindowLastFirst)
{
    RCPtr<FakeRootWindow> main = OpenWindow(L"main");
    RCPtr<FakeRootWindow> second = OpenWindow(L"second");
    RCPtr<FakeRootWindow> third = OpenWindow(L"third");
    EXPECT_FALSE(mApp->IsExitRequested());
    // Naming the base class skips virtual dispatch, so an override in TestApplication plays no
    // part in the result.
    mApp->LFrameworkApp::ProcessNotification(nullptr, LNotification::Create(NID_APP_EXIT_REQ));
    EXPECT_TRUE(mApp->IsExitRequested());
    const CallLog expected = {L"third EndModal 0", L"second EndModal 0"};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(mApp->GetRootWindows().size(), 3u) << "closing the windows is their own business";
}

TEST_F(FrameworkAppTest, OtherNotificationsAreNotAnExitRequest)
{
    // Two windows are open because one alone would log no EndModal even if the notification were
    // taken for an exit request.
    OpenWindow(L"main");
    OpenWindow(L"second");
    mApp->LFrameworkApp::ProcessNotification(nullptr, LNotification::Create(L"NID_SOMETHING_ELSE"));
    EXPECT_FALSE(mApp->IsExitRequested());
    EXPECT_TRUE(mLog.empty());
}

// Each missing piece is tried by itself: first no window at all, then a window but no status bar.
// Both give E_FAIL.
TEST_F(FrameworkAppTest, StatusTextNeedsAMainWindowAndAStatusBar)
{
    EXPECT_EQ(mApp->SetStatusText(L"Saving", true), E_FAIL);
    EXPECT_EQ(mApp->RestoreStatusText(false), E_FAIL);
    OpenWindow(L"main");
    EXPECT_EQ(mApp->SetStatusText(L"Saving", true), E_FAIL) << "a skin without a status bar";
}

// "posted" is queued first and "immediate" is shown at once. The later drain must not bring the
// older "posted" back over it, whereas a restore posted after the immediate text does take effect.
TEST_F(FrameworkAppTest, AnImmediateStatusTextIsNotReplacedByAnOlderPostedOne)
{
    RCPtr<QueuedStatusBar> bar(new QueuedStatusBar);
    mApp->mStatusBar = bar;
    OpenWindow(L"main");
    EXPECT_EQ(mApp->SetStatusText(L"posted", false), 0);
    EXPECT_EQ(bar->mShown, L"") << "a posted text waits for the drain";
    EXPECT_EQ(mApp->SetStatusText(L"immediate", true), 0);
    bar->Drain();
    EXPECT_EQ(bar->mShown, L"immediate");

    EXPECT_EQ(mApp->RestoreStatusText(false), 0);
    EXPECT_EQ(bar->mShown, L"immediate");
    bar->Drain();
    EXPECT_EQ(bar->mShown, L"Ready");
}

// The flag decides whether idle is sent: the first drain delivers it once, and the second passes
// false, so the count stays at 1. The return value tells whether anything is still waiting, which
// a single busy window is enough to make true.
TEST_F(FrameworkAppTest, DrainingDeliversTheCentresThenTheWindowsLastFirst)
{
    RCPtr<FakeRootWindow> main = OpenWindow(L"main");
    RCPtr<FakeRootWindow> second = OpenWindow(L"second");
    RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    int idles = 0;
    RCPtr<LambdaReceiver> idleCounter(new LambdaReceiver([&](const ConstRCPtr<LNotification>&) { ++idles; }));
    center->RegisterClient(idleCounter, NID_IDLE, 0);
    EXPECT_FALSE(mApp->DrainNotificationQueues(true));
    EXPECT_EQ(idles, 1);
    const CallLog expected = {L"second ProcessNotifications with idle",
                              L"main ProcessNotifications with idle"};
    EXPECT_EQ(mLog, expected);

    main->mStillWaiting = true;
    EXPECT_TRUE(mApp->DrainNotificationQueues(false));
    EXPECT_EQ(idles, 1);
    // The receiver refers to the local counter, so it has to leave the centre before the test
    // returns.
    center->UnregisterClientFromAll(idleCounter.Get());
}

// Idle must not depend on a window passing it on: with an empty list the centre still delivers it
// exactly once.
TEST_F(FrameworkAppTest, DrainingWithoutWindowsStillSendsIdleThroughTheCentres)
{
    int idles = 0;
    RCPtr<LambdaReceiver> idleCounter(new LambdaReceiver([&](const ConstRCPtr<LNotification>&) { ++idles; }));
    GetApplicationNotificationCenter()->RegisterClient(idleCounter, NID_IDLE, 0);
    EXPECT_FALSE(mApp->DrainNotificationQueues(true));
    EXPECT_EQ(idles, 1);
    GetApplicationNotificationCenter()->UnregisterClientFromAll(idleCounter.Get());
}

// Left, middle and right are the bits 0x1, 0x2 and 0x4, so left and right held together give 0x5.
// These come from the system's keys only while no window is active.
TEST_F(FrameworkAppTest, PointerAndButtonsComeFromTheActiveWindowElseTheSystem)
{
    mApp->mKeysDown = {{VK_LBUTTON, true}, {VK_RBUTTON, true}};
    EXPECT_EQ(mApp->GetMouseButtonState(), 0x1u | 0x4u);
    mApp->mKeysDown = {{VK_MBUTTON, true}};
    EXPECT_EQ(mApp->GetMouseButtonState(), 0x2u);

    RCPtr<FakeRootWindow> main = OpenWindow(L"main");
    main->mActive = true;
    // The system keys still report the middle button, 0x2, so 0x4 can only have come from the
    // active window.
    EXPECT_EQ(mApp->GetMouseButtonState(), 0x4u);
    const PointT<long> point = mApp->GetCursorScreenPos();
    EXPECT_EQ(point.x, 105);
    EXPECT_EQ(point.y, 206);
    EXPECT_EQ(mApp->GetBusyCursorWindow().Get(), static_cast<ICursorWindow*>(main.Get()));
}

// A count of 1 leaves just the fixture's own reference to the factory. Without a factory no index
// names a skin, so even SetSkin(0) is refused with E_INVALIDARG rather than failing on the
// released pointer.
TEST_F(FrameworkAppTest, ShutdownReleasesTheFactoryAndTheShortcuts)
{
    EXPECT_EQ(mApp->RunApplicationShutdown(), 0);
    EXPECT_FALSE(mApp->GetControlFactory());
    EXPECT_FALSE(mApp->GetHotKeyManager());
    EXPECT_EQ(mFactory->GetRefCount(), 1);
    EXPECT_EQ(mApp->SetSkin(0), E_INVALIDARG);
}
