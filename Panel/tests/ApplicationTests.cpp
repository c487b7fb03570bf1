// The editor's application object: folder kinds and settings files, the application clock, the
// timer resolution around start-up and shut-down, cursors, the exit request refused during a drive
// content import, and the engine host. The version block comes from this test program's own
// resource (PanelTests.rc).

#include "Panel/Application.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/System/CursorNames.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/Engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace NB;
using NBTest::CallLog;
using NBTest::Text;

namespace
{

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// The names of this program's version block, as folder names.
const std::wstring kCompanyFolder = L"\\Quorel Test";
// The folder name differs from the product name in one character: a colon is not allowed in a
// Windows file name, so the folder has an underscore in its place.
const std::wstring kProductFolder = L"\\Kestro Probe_ Editor";
const std::wstring kProductName = L"Kestro Probe: Editor";

// The system calls, recorded; the clock reads what the test sets.
class RecordingSystem : public IApplicationSystem
{
public:
    void BeginTimerPeriod(UINT milliseconds) override
    {
        mLog.push_back(L"begin " + std::to_wstring(milliseconds));
    }
    void EndTimerPeriod(UINT milliseconds) override
    {
        mLog.push_back(L"end " + std::to_wstring(milliseconds));
    }
    uint32_t GetTime() override { return mTime; }
    // No real box opens, so a test never waits for a click. The text, the flags and whether there
    // was an owner go into one log line, and the answer is IDOK.
    int ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags) override
    {
        mLog.push_back(L"box " + Text(caption) + L": " + Text(text) + L" flags " + std::to_wstring(flags) +
                       (owner ? L" owned" : L" unowned"));
        mLastOwner = owner;
        // The hook runs before the call returns, which lets a test look at the state the user
        // would see while the box is open.
        if (mDuringBox)
            mDuringBox();
        return IDOK;
    }

    CallLog mLog;
    uint32_t mTime = 0;
    HWND mLastOwner = nullptr;
    std::function<void()> mDuringBox;
};

// The ini manager with the library's file calls recorded: OpenIniFile hands out the next handle, or
// fails while mRefuseOpen is set.
class RecordingIniManager : public LPellarnox
{
public:
    HRESULT Load(const String& folder) override
    {
        mLog.push_back(L"load '" + Text(folder) + L"'");
        return 0;
    }
    HRESULT Unload() override
    {
        mLog.push_back(L"unload");
        return 0;
    }
    // The call is logged before it can be refused, so failed attempts count in the log too. A
    // refused open leaves the handle untouched and uses up no number.
    HRESULT OpenIniFile(const String& path, const String& settingsVersion, const String& productName,
                        int32_t& handle) override
    {
        mLog.push_back(L"open " + Text(path) + L" " + Text(settingsVersion) + L" " + Text(productName));
        if (mRefuseOpen)
            return E_FAIL;
        handle = mNextHandle++;
        return 0;
    }

    CallLog mLog;
    bool mRefuseOpen = false;
    // Starts well away from 0, which is what GetIniFile answers when it has no file.
    int32_t mNextHandle = 11;
};

// The application with its main window given by the test, as CreateMainWindow gives it.
class LTestApplication : public LApplication
{
public:
    using LApplication::LApplication;
    void SetMainWindowHandle(HWND handle) { SetMainWindow(nullptr, handle); }
};

// A window of the system's that never shows: a message-only window.
class SystemWindow
{
public:
    // HWND_MESSAGE as the parent gives a real handle that can own a message queue entry and be
    // destroyed, without anything on the screen.
    SystemWindow()
        : mHandle(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
    }
    ~SystemWindow() { Destroy(); }
    // Clearing the handle makes a second call harmless, so a test can end the window early and the
    // destructor still runs.
    void Destroy()
    {
        if (mHandle != nullptr)
            DestroyWindow(mHandle);
        mHandle = nullptr;
    }
    HWND mHandle;
};

// A root window over a system window.
class FakeRootWindowWithHandle : public NBTest::FakeRootWindow
{
public:
    FakeRootWindowWithHandle(CallLog* log, std::wstring name, HWND handle)
        : NBTest::FakeRootWindow(log, std::move(name)), mHandle(handle)
    {
    }
    HWND GetWindowHandle() const override { return mHandle; }
    // Not owned, and not cleared when the window is destroyed: after SystemWindow::Destroy this
    // still answers the old handle value.
    HWND mHandle;
};

// A control that is a status bar, as the skin's status bar is.
class LTestStatusBar : public LControl, public IStatusBar
{
public:
    // Has both bases, so code that looks for the IStatusBar interface on a control finds it here.
    // The texts it is given are dropped.
    LTestStatusBar(LControl* parent, const String& name) : LControl(parent, name) {}
    HRESULT SetText(const String&) override { return 0; }
    HRESULT PostText(const String&) override { return 0; }
    String GetDefaultText() const override { return L"Ready"; }
};

class LTestControl : public LControl
{
public:
    LTestControl(LControl* parent, const String& name) : LControl(parent, name) {}
};

// A root window with a top control.
class FakeRootWindowWithTop : public NBTest::FakeRootWindow
{
public:
    FakeRootWindowWithTop(CallLog* log, LControl* top) : NBTest::FakeRootWindow(log, L"main"), mTop(top) {}
    LControl* GetTopControl() const override { return mTop; }
    // A plain pointer, so the test must hold its own reference to the control for as long as this
    // window is in use.
    LControl* mTop;
};

// An import job that holds the import thread until released.
class LHeldImport : public NB::LThreadWorker
{
public:
    // Reports that the import thread has arrived, then blocks. The wait is limited, so a test that
    // fails before releasing the job does not hold the thread for ever.
    HRESULT Run(const ConstRCPtr<NB::LRefCountedObject>&) override
    {
        mStarted.Set();
        mRelease.Wait(NBTest::kWaitMs);
        return S_OK;
    }
    NB::Event mStarted{false};
    NB::Event mRelease{false};
};

// Joins the engine fixture with an application whose factory, ini manager and system calls are all
// recorded. Tests that need a running application call StartUp themselves; the others work on one
// that is merely constructed.
class ApplicationTest : public EngineTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineTest::EngineFixture::SetUp();
        // A string table with one known key, so that both a found text and a missing one can be
        // tested.
        mFactory->mApplicationTable =
            new NBTest::TableOf(Entries{{L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION", L"Fehler"}});
        // Construction already has effects the tests count on: the ini manager logs its load, and
        // the clock takes its start from mTime, which is 0 here.
        mApp = RCPtr<LTestApplication>(
            new LTestApplication(mFactory, nullptr, String(L"editor.exe"), nullptr, mIni, mSystem));
    }
    // Undoes things in reverse: shut down if still started, release the application's references,
    // drop the last pointer, then let the engine fixture go. A test that has already reset mApp
    // passes through both checks.
    void TearDown() override
    {
        if (mApp && mStarted)
            ShutDown();
        if (mApp)
            mApp->ReleaseInternalReferences();
        mApp.Reset();
        // An accepted exit request ends the loop with a quit message; no later test may find it.
        MSG message;
        // The filter takes out quit messages and nothing else, and the loop runs until none is
        // left on this thread's queue.
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        EngineTest::EngineFixture::TearDown();
    }

    // The flag is set before the call, so a start-up that fails half way is still shut down by
    // TearDown.
    HRESULT StartUp()
    {
        mStarted = true;
        return mApp->RunApplicationStartup();
    }
    // The flag is cleared first, so TearDown does not shut down a second time after a test that
    // did it itself.
    HRESULT ShutDown()
    {
        mStarted = false;
        return mApp->RunApplicationShutdown();
    }

    // Posts the exit request as the program does and delivers it.
    void RequestExit()
    {
        // Posting just queues the notification. The queue is processed at once, so a test can
        // check the outcome as soon as this method returns.
        GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ);
        GetApplicationNotificationCenter()->ProcessQueue(false);
    }

    // Declared before the factory, which keeps a pointer to it: members are destroyed in reverse
    // order, so the log outlives the fixture's own reference to the factory.
    CallLog mWindowLog;
    RCPtr<NBTest::FakeControlFactory> mFactory{new NBTest::FakeControlFactory(&mWindowLog, 1)};
    RCPtr<RecordingIniManager> mIni{new RecordingIniManager()};
    RCPtr<RecordingSystem> mSystem{new RecordingSystem()};
    RCPtr<LTestApplication> mApp;
    bool mStarted = false;
};

// The size check must come first. With a text of 3 characters and an ending of 5, the unsigned
// subtraction would wrap to a huge position and compare would throw.
bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Folders and settings files

TEST_F(ApplicationTest, FolderKindsAnswerTheProgramResourceDataAndDocumentsFolders)
{
    EXPECT_EQ(Text(GetProgramFolder()), Text(mApp->GetFolder(0)));
    // Kind 1 is not a place on the disk but a fixed marker text.
    EXPECT_EQ(L"::", Text(mApp->GetFolder(1)));

    const std::wstring common = Text(mApp->GetFolder(2));
    const std::wstring local = Text(mApp->GetFolder(3));
    // Both folders end in company and product name, here "\Quorel Test\Kestro Probe_ Editor", and
    // both must exist on the disk once GetFolder has answered.
    for (const std::wstring& folder : {common, local})
    {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(EndsWith(folder, kCompanyFolder + kProductFolder));
        EXPECT_TRUE(FolderExists(folder.c_str()));
    }
    EXPECT_NE(common, local);

    const std::wstring documents = Text(mApp->GetFolder(4));
    EXPECT_FALSE(documents.empty());
    // Without a backslash at the end, a caller can append "\name" and get a well-formed path.
    EXPECT_NE(L'\\', documents.back());
    // The editor's kit and instrument folders are the documents folder.
    EXPECT_EQ(documents, Text(mApp->GetFolder(5)));
    EXPECT_EQ(documents, Text(mApp->GetFolder(6)));
}

TEST_F(ApplicationTest, AnUnknownFolderKindIsOutOfRange)
{
    // The two values just outside the range: the kinds tested above run from 0 to 6.
    for (int kind : {7, -1})
    {
        try
        {
            mApp->GetFolder(kind);
            // Reached when GetFolder returns instead of throwing, which would otherwise let the
            // test pass unnoticed.
            ADD_FAILURE() << "kind " << kind << " gave a folder";
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_NE(nullptr, strstr(error.what(), "Unknown Path ID.")) << error.what();
            // The message names the function that threw, and that spelling is part of what is
            // checked.
            EXPECT_NE(nullptr, strstr(error.what(), "NB::MFCFrameworkApp<class LApplication>::GetFolder"))
                << error.what();
        }
    }
}

TEST_F(ApplicationTest, SettingsFilesOpenOnFirstUseOnly)
{
    // The constructor loads the library with an empty folder name. The line is cleared so that the
    // log below holds the opens alone.
    EXPECT_EQ(CallLog{L"load ''"}, mIni->mLog);
    mIni->mLog.clear();

    // The first use opens the file and gets handle 11; asking again gives 11 without another open.
    // The other file then gets 12.
    const int32_t user = mApp->GetIniFile(LApplication::kUserSettingsFile);
    EXPECT_EQ(11, user);
    EXPECT_EQ(user, mApp->GetIniFile(LApplication::kUserSettingsFile));
    const int32_t app = mApp->GetIniFile(LApplication::kAppSettingsFile);
    EXPECT_EQ(12, app);
    EXPECT_EQ(app, mApp->GetIniFile(LApplication::kAppSettingsFile));
    // An index that stands for neither file answers 0 and must not reach the library, as the log
    // below shows.
    EXPECT_EQ(0, mApp->GetIniFile(2));

    // The user settings lie in folder 3 and the application settings in folder 2, each opened with
    // the settings version and the product name as it stands, colon included.
    const CallLog expected = {
        L"open " + Text(mApp->GetFolder(3)) + L"\\UserSettings.ini 1_0_0 " + kProductName,
        L"open " + Text(mApp->GetFolder(2)) + L"\\AppSettings.ini 1_0_0 " + kProductName,
    };
    EXPECT_EQ(expected, mIni->mLog);
}

// A failure is not remembered: 0 is the answer for that one call, and the next call opens again.
// It gets 11 because the refused open took no handle.
TEST_F(ApplicationTest, ASettingsFileThatFailedIsTriedAgain)
{
    mIni->mRefuseOpen = true;
    EXPECT_EQ(0, mApp->GetIniFile(LApplication::kUserSettingsFile));
    mIni->mRefuseOpen = false;
    EXPECT_EQ(11, mApp->GetIniFile(LApplication::kUserSettingsFile));
    EXPECT_EQ(11, mApp->GetIniFile(LApplication::kUserSettingsFile));
    // load, the failed open, the one that worked.
    EXPECT_EQ(3u, mIni->mLog.size());
}

TEST_F(ApplicationTest, TheIniLibraryIsUnloadedWhenTheApplicationGoes)
{
    // The application is let go by hand, so the unload can be seen while the test still holds the
    // ini manager. TearDown then finds no application.
    mApp->ReleaseInternalReferences();
    mApp.Reset();
    EXPECT_EQ((CallLog{L"load ''", L"unload"}), mIni->mLog);
}

// ---------------------------------------------------------------------------------------------
// Clock, cursors, version strings

TEST_F(ApplicationTest, TheClockCountsSecondsFromConstructionAcrossTheCounterWrap)
{
    // Constructed at 0.
    mSystem->mTime = 2500;
    // Reading twice at the same counter value must give the same time, so a read does not itself
    // move the clock.
    EXPECT_DOUBLE_EQ(2.5, mApp->GetElapsedSeconds());
    EXPECT_DOUBLE_EQ(2.5, mApp->GetElapsedSeconds());
    // This is 256 ms before the 32-bit counter wraps, and 0x100 is 256 ms after it. The unsigned
    // difference is 0x200, or 512 ms, hence the 0.512 s added below.
    mSystem->mTime = 0xFFFFFF00u;
    const double beforeWrap = mApp->GetElapsedSeconds();
    mSystem->mTime = 0x100;
    EXPECT_DOUBLE_EQ(beforeWrap + 0.512, mApp->GetElapsedSeconds());
    // The milliseconds are the raw counter and do start again after the wrap, unlike the elapsed
    // seconds.
    EXPECT_EQ(0x100u, mApp->GetMilliseconds());
}

TEST_F(ApplicationTest, CursorsComeFromTheSystemExceptTheEditorsOwn)
{
    // A null expectation marks a cursor of the editor's own, for which this test program gets no
    // handle.
    struct Case
    {
        const String* mName;
        HCURSOR mExpected;
    };
    const Case cases[] = {
        {&UI_CURSOR_ARROW, LoadCursorW(nullptr, IDC_ARROW)},
        {&UI_CURSOR_WAIT, LoadCursorW(nullptr, IDC_WAIT)},
        {&UI_CURSOR_IBEAM, LoadCursorW(nullptr, IDC_IBEAM)},
        {&UI_CURSOR_HAND, LoadCursorW(nullptr, IDC_HAND)},
        {&UI_CURSOR_NO_DROP, LoadCursorW(nullptr, IDC_NO)},
        {&UI_CURSOR_SIZE_WE, LoadCursorW(nullptr, IDC_SIZEWE)},
        {&UI_CURSOR_MAG, nullptr},
        {&UI_CURSOR_SPLIT_H, nullptr},
        {&UI_CURSOR_ROTATE, nullptr},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(entry.mExpected, mApp->LoadCursorByName(*entry.mName)) << Text(*entry.mName);
    // The table compares two handles and would also pass if both were null, so one of them is
    // checked to be real.
    EXPECT_NE(nullptr, mApp->LoadCursorByName(UI_CURSOR_ARROW));
    // A name the framework does not know gets the arrow.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), mApp->LoadCursorByName(L"UI_CURSOR_NONE"));
}

TEST_F(ApplicationTest, NamesComeFromTheProgramsVersionBlock)
{
    // One variable takes all the answers, so a getter that wrote nothing would leave the previous
    // text and fail its check, except for the title, which equals the name before it.
    String text;
    mApp->GetCompanyName(text);
    EXPECT_EQ(L"Quorel Test", Text(text));
    mApp->GetProductName(text);
    EXPECT_EQ(kProductName, Text(text));
    mApp->GetProductTitle(text);
    EXPECT_EQ(kProductName, Text(text));
    mApp->GetProductVersion(text);
    EXPECT_EQ(L"1.2.3.4", Text(text));
    // The settings version is separate from the product version: 1_0_0 against 1.2.3.4. It is the
    // text the ini files are opened with.
    mApp->GetSettingsVersion(text);
    EXPECT_EQ(L"1_0_0", Text(text));
    mApp->GetMainControlName(text);
    EXPECT_EQ(L"mainControl", Text(text));
    EXPECT_EQ(1, mApp->GetRendererType());
}

// ---------------------------------------------------------------------------------------------
// Start-up, shut-down and the exit request

TEST_F(ApplicationTest, StartUpSetsTheTimerResolutionAndShutDownRestoresIt)
{
    ASSERT_EQ(S_OK, StartUp());
    EXPECT_EQ(CallLog{L"begin 1"}, mSystem->mLog);
    ASSERT_TRUE(mApp->GetEngine());
    // The application uses the engine's single instance and does not make a second one.
    EXPECT_EQ(mApp->GetEngine().Get(), LRootModuleEngine::GetInstance().Get());

    EXPECT_EQ(0, ShutDown());
    // The end call must name the same period as the begin call, because Windows pairs the two by
    // their value.
    EXPECT_EQ((CallLog{L"begin 1", L"end 1"}), mSystem->mLog);
}

TEST_F(ApplicationTest, AFailedFrameworkStartUpCreatesNoEngine)
{
    // The framework fails when a control type of its own is refused.
    mFactory->mRefuseRegistration = 1;
    // The timer period is set before the framework starts, so it has been changed even though
    // start-up fails. Shut-down must still restore it, and must cope with having no engine.
    EXPECT_EQ(E_FAIL, StartUp());
    EXPECT_FALSE(mApp->GetEngine());
    EXPECT_EQ(0, ShutDown());
    EXPECT_EQ((CallLog{L"begin 1", L"end 1"}), mSystem->mLog);
}

TEST_F(ApplicationTest, AnExitRequestIsAcceptedWhenNoImportRuns)
{
    ASSERT_EQ(S_OK, StartUp());
    RequestExit();
    EXPECT_TRUE(mApp->IsExitRequested());
    // Nothing was added to the log: no box was shown, and the timer period stays set because
    // accepting the request is not yet the shut-down.
    EXPECT_EQ(CallLog{L"begin 1"}, mSystem->mLog);
}

TEST_F(ApplicationTest, AnExitRequestDuringADriveContentImportIsRefusedWithTheWaitCursorLeftOn)
{
    ASSERT_EQ(S_OK, StartUp());
    // The root window records the cursor it is given, which is how the changes around the box
    // become visible.
    RCPtr<NBTest::FakeRootWindow> window(new NBTest::FakeRootWindow(&mWindowLog, L"main"));
    mApp->AddRootWindow(window);
    HCURSOR cursorDuringBox = nullptr;
    // Reads the cursor while the box is up; after the call returns it has already changed again.
    mSystem->mDuringBox = [&] { cursorDuringBox = window->mCursor; };

    RCPtr<LHeldImport> import(new LHeldImport());
    ASSERT_EQ(S_OK,
              LRootModuleEngineTestAccess::ImportThreader(*mApp->GetEngine()).Trigger(import, nullptr, 0));
    // Triggering does not mean running. Without this wait the exit request could come before the
    // import thread has taken the job.
    ASSERT_EQ(WAIT_OBJECT_0, import->mStarted.Wait(NBTest::kWaitMs));
    mSystem->mLog.clear();

    RequestExit();
    EXPECT_FALSE(mApp->IsExitRequested());
    // Flags 64 are MB_ICONINFORMATION with the plain OK button. The box has no owner because this
    // test sets no main window.
    const CallLog box = {
        L"box Importing Drive Content: The application can not exit at this time. Please wait "
        L"for the import operation to complete and try again. flags 64 unowned"};
    EXPECT_EQ(box, mSystem->mLog);
    // The arrow shows while the user has a box to answer, and the wait cursor comes back
    // afterwards because the import is still running.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), cursorDuringBox);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), window->mCursor);

    import->mRelease.Set();
    // The import thread needs a moment to finish after its release, so the engine is polled until
    // it allows the exit. The same request is then accepted.
    ASSERT_TRUE(NBTest::WaitUntil([&] { return mApp->GetEngine()->CanExit(); }));
    RequestExit();
    EXPECT_TRUE(mApp->IsExitRequested());
    mApp->RemoveRootWindow(window);
}

// ---------------------------------------------------------------------------------------------
// Engine host

TEST_F(ApplicationTest, TheEngineReachesTheApplicationsStringsAndMessageBoxes)
{
    // These free functions know nothing of the application; they reach it through the engine host.
    // A key that is not in the table gives an empty text.
    EXPECT_EQ(L"Fehler", Text(NB::GetLocalizedString(L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION")));
    EXPECT_EQ(L"", Text(NB::GetLocalizedString(L"NO_SUCH_KEY")));
    EXPECT_EQ(IDOK, NB::ShowMessageBox(L"text", L"caption", MB_OK));
    EXPECT_EQ(CallLog{L"box caption: text flags 0 unowned"}, mSystem->mLog);

    mApp->ReleaseInternalReferences();
    mApp.Reset();
    // The host must be gone with the application, or the free functions would call into a
    // destroyed object.
    EXPECT_EQ(nullptr, GetEngineHost());
}

// ---------------------------------------------------------------------------------------------
// Main window

TEST_F(ApplicationTest, MessageBoxesAreOwnedByTheActiveRootWindowWhileTheMainWindowExists)
{
    SystemWindow main;
    SystemWindow dialog;
    ASSERT_TRUE(main.mHandle && dialog.mHandle);
    RCPtr<FakeRootWindowWithHandle> first(new FakeRootWindowWithHandle(&mWindowLog, L"main", main.mHandle));
    RCPtr<FakeRootWindowWithHandle> second(
        new FakeRootWindowWithHandle(&mWindowLog, L"dialog", dialog.mHandle));
    mApp->AddRootWindow(first);
    mApp->AddRootWindow(second);
    second->mActive = true;

    // The steps build on one another and have to run in this order: each change is applied on top
    // of the state the earlier ones left.
    struct Step
    {
        const char* mName;
        std::function<void()> mChange;
        HWND mExpectedOwner;
    };
    const Step steps[] = {
        {"before the main window", [] {}, nullptr},
        {"the active root window", [&] { mApp->SetMainWindowHandle(main.mHandle); }, dialog.mHandle},
        {"the first when none is active", [&] { second->mActive = false; }, main.mHandle},
        {"none once the main window ended", [&] { main.Destroy(); }, nullptr},
    };
    for (const Step& step : steps)
    {
        step.mChange();
        // A value that is neither null nor one of the windows, so an expected null owner proves
        // that the box was really asked for without one.
        mSystem->mLastOwner = reinterpret_cast<HWND>(1);
        EXPECT_EQ(IDOK, mApp->ShowMessageBox(L"text", L"caption", MB_OK));
        EXPECT_EQ(step.mExpectedOwner, mSystem->mLastOwner) << step.mName;
    }
    // The root windows leave the application before the test's own references and the system
    // windows go.
    mApp->RemoveRootWindow(second);
    mApp->RemoveRootWindow(first);
}

TEST_F(ApplicationTest, AnAcceptedExitRequestClosesTheMainWindowAndEndsTheMessageLoop)
{
    SystemWindow main;
    ASSERT_TRUE(main.mHandle);
    mApp->SetMainWindowHandle(main.mHandle);
    EXPECT_EQ(main.mHandle, mApp->GetMainWindowHandle());

    // Handed straight to the application, past the notification queue, and without a start-up:
    // accepting the request does not depend on a running engine.
    mApp->ProcessNotification(nullptr, LNotification::Create(NID_APP_EXIT_REQ));
    EXPECT_TRUE(mApp->IsExitRequested());
    MSG message;
    // The close message is posted rather than sent, so it waits in the queue until it is looked
    // for. The handle in the filter shows that it went to the main window.
    EXPECT_TRUE(PeekMessageW(&message, main.mHandle, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // The quit message is what makes GetMessage return 0 and so ends a message loop.
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ApplicationTest, TheStatusBarIsTheMainTopControlsChildOfThatName)
{
    // With no root window there is no top control to search, and the answer is null.
    EXPECT_FALSE(mApp->GetStatusBar());

    RCPtr<LControl> top(new LTestControl(nullptr, L"mainControl"));
    // Has the right type but the wrong name, so being a status bar is not enough to be found.
    RCPtr<LControl> other(new LTestStatusBar(top.Get(), L"otherBar"));
    RCPtr<FakeRootWindowWithTop> window(new FakeRootWindowWithTop(&mWindowLog, top.Get()));
    mApp->AddRootWindow(window);
    EXPECT_FALSE(mApp->GetStatusBar());

    // Added after a search that found nothing: the application looks again on the next call and
    // does not keep the earlier null.
    RCPtr<LTestStatusBar> bar(new LTestStatusBar(top.Get(), L"statusBar"));
    // The control has two bases, so its IStatusBar part can lie at another address than the
    // object. The cast makes both sides the same kind of pointer.
    EXPECT_EQ(static_cast<IStatusBar*>(bar.Get()), mApp->GetStatusBar().Get());
    mApp->RemoveRootWindow(window);
}
