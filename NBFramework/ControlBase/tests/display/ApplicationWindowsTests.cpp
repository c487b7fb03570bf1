// The application's windows on a real display: the main window's style, icon and stored placement,
// and the root windows of dialogs and modeless windows: their owner, frame, place in the work area
// and modal result.

#include "NBFramework/ControlBase/ApplicationBaseWindows.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/Host/HostApplication.h"
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/Utilities/Graphics/tests/GdiplusSession.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace NB;

namespace
{

::testing::Environment* const sGdiplus = ::testing::AddGlobalTestEnvironment(new NBTest::GdiplusSession);

// The tests' own registry key. SetUp and TearDown delete the whole tree, so it must not be a name
// that real settings use, and both constants must change together.
constexpr wchar_t kCompany[] = L"NBApplicationWindowsTestCompany";
constexpr wchar_t kCompanyKey[] = L"Software\\NBApplicationWindowsTestCompany";

// The editor's limits for the main control; the dialog has none.
const char* const kSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Test">
<Skins>
  <Skin Name="Default">
    <SubControl Class="Test.Control" Name="mainControl" XPositionAbs="40" YPositionAbs="30" XSizeAbs="900"
                YSizeAbs="700" XMinSizeAbs="873" YMinSizeAbs="650" XMaxSizeAbs="1200" YMaxSizeAbs="1200"/>
    <SubControl Class="Test.Control" Name="dialog" XSizeAbs="300" YSizeAbs="200"/>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// Adds no behaviour: the tests just need something the factory can create for the skin's class
// "Test.Control".
class LTestControl : public LControl
{
public:
    LTestControl(LControl* parent, const String& name) : LControl(parent, name) {}
};

// The ini library is not there: nothing to load.
class LNoIniLibrary : public LPellarnox
{
public:
    HRESULT Load(const String&) override { return 0; }
    HRESULT Unload() override { return 0; }
};

// Answers the framework's questions with fixed values, so the results depend on the skin and the
// stored placement alone.
class LWindowsTestApp : public LApplicationBase<LWindowsTestApp>
{
public:
    explicit LWindowsTestApp(const RCPtr<IControlFactory>& factory)
        : LApplicationBase(factory, RCPtr<IStringTable>(new NBTest::TableOf({})), String(), nullptr,
                           RCPtr<LPellarnox>(new LNoIniLibrary), nullptr)
    {
    }

    // This program has no version block.
    void GetCompanyName(String& text) override { text = L"Quorel Test"; }
    void GetSettingsVersion(String& text) override { text = L"1"; }
    void GetMainControlName(String& text) override { text = mMainControlName; }
    int32_t GetIniFile(int) override { return 0; }
    int GetRendererType() override { return LRenderer::kGdiPlus; }
    bool CanExit() override { return true; }
    // A stock icon is shared, so repeated calls give the same handle and the test can compare it
    // with what the window reports.
    HICON GetIcon() override { return LoadIconW(nullptr, IDI_APPLICATION); }

    // Not owned, so point it at a literal. A test that changes it must do so before
    // CreateMainWindow.
    const wchar_t* mMainControlName = L"mainControl";
};

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The window's rectangle as left, top, width, height.
void ExpectWindowAt(HWND window, long left, long top, long width, long height)
{
    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

// Each test gets a fresh host, factory and application. The members are built before SetUp runs,
// so the skin is loaded into a factory the application already holds.
class ApplicationWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A run that was broken off before TearDown may have left a placement behind, which would
        // move the next main window. The result is ignored because the key is normally absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey);
        mHost.SetRegistryKey(kCompany);
        // As the framework's start-up does.
        LGDIRenderer::Register();
        // A fatal failure here keeps the test body from running, though TearDown still runs.
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kSkin, 0), 0);
        mFactory->RegisterControlCreateFunction(L"Test.Control", &CreateControl<LTestControl>);
    }
    void TearDown() override
    {
        // Last first: a dialog goes before its owner.
        while (!mApp->GetRootWindows().empty())
            DestroyWindow(mApp->GetRootWindows().back()->GetWindowHandle());
        // The loop above ends only because destroying a window takes its entry out of
        // GetRootWindows. The application is released once its windows are gone.
        mApp.Reset();
        // Deleted last, so that nothing written under the key during the closing outlives the
        // test.
        RegDeleteTreeW(HKEY_CURRENT_USER, kCompanyKey);
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. After a failure the
    // caller goes on with whatever handle there is.
    HWND OpenMainWindow()
    {
        EXPECT_GE(mApp->CreateMainWindow(LRenderer::kGdiPlus), 0);
        return mApp->GetMainWindowHandle();
    }
    // Must run before OpenMainWindow. It writes under the same class name and entry constants as
    // the framework's window class, in that class's own encoding.
    void StorePlacement(const RECT& normal, UINT showCommand)
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        placement.showCmd = showCommand;
        placement.rcNormalPosition = normal;
        mHost.WriteProfileBinary(OSWindow::kMainWindowClassName, OSWindow::kPlacementEntry,
                                 OSWindow::EncodePlacement(placement));
    }
    // Keep the returned reference for as long as the window is in use, since the window calls are
    // handed the bare pointer.
    RCPtr<LControl> Dialog()
    {
        RCPtr<LControl> control;
        mApp->CreateControlByName(control, L"dialog");
        return control;
    }
    // Asks the system for the primary screen's work area, so that the expectations hold with any
    // screen size or task bar.
    RECT WorkArea() const
    {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }

    LHostApplication mHost{L"ApplicationWindowsTests"};
    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Test");
    // Declared after mFactory because its initialiser uses it.
    RCPtr<LWindowsTestApp> mApp{new LWindowsTestApp(mFactory)};
};

// A modal loop's ending, from inside the loop: a timer set before the loop fires once it pumps.
LWindowsTestApp* sModalApp = nullptr;
// Differs from 0, IDOK and IDCANCEL, so a loop that ended some other way is unlikely to give the
// same value.
constexpr int kModalResult = IDYES;

// A timer procedure receives no pointer of the caller's, hence the global sModalApp. The timer
// would repeat, so it is killed on its first call.
void CALLBACK EndTheDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    // Two root windows mean the main window at index 0 and the dialog at 1; the size check also
    // guards the index.
    if (sModalApp != nullptr && sModalApp->GetRootWindows().size() == 2)
        sModalApp->GetRootWindows()[1]->EndModal(kModalResult);
}

} // namespace

TEST_F(ApplicationWindowsTest, MainWindowHasASizingBorderButNoMaximiseBoxForTheEditorsLimits)
{
    const HWND window = OpenMainWindow();
    ASSERT_NE(window, nullptr);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // The limits differ (873 to 1200 and 650 to 1200), which leaves the border, but a maximum
    // exists, which removes the maximise box. The mask leaves out unrelated bits such as
    // WS_VISIBLE.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME));
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, OSWindow::kMainWindowClassName);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    // The same text that GetCompanyName gives.
    EXPECT_STREQ(title, L"Quorel Test");
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), mApp->GetIcon());
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), mApp->GetIcon());
    ASSERT_EQ(mApp->GetRootWindows().size(), 1u);
    EXPECT_EQ(mApp->GetRootWindows()[0]->GetWindowHandle(), window);
}

TEST_F(ApplicationWindowsTest, WithoutAStoredPlacementTheWindowIsWhereTheSkinPutsIt)
{
    // Position and size are those of mainControl in kSkin. For the main window they describe the
    // outer rectangle, frame included.
    ExpectWindowAt(OpenMainWindow(), 40, 30, 900, 700);
}

TEST_F(ApplicationWindowsTest, AStoredPlacementPartlyOffScreenIsPulledBackOntoTheDesktop)
{
    // The size is 700 + 200 = 900 by 650 + 100 = 750, within the skin's limits, so only the
    // position changes, to 0, 0.
    StorePlacement({-200, -100, 700, 650}, SW_SHOWNORMAL);
    ExpectWindowAt(OpenMainWindow(), 0, 0, 900, 750);
}

TEST_F(ApplicationWindowsTest, AMinimisedStoredPlacementIsRestored)
{
    // The normal rectangle is 900 by 700 and on screen, so it should come back unchanged; only the
    // minimised state is dropped.
    StorePlacement({100, 80, 1000, 780}, SW_SHOWMINIMIZED);
    const HWND window = OpenMainWindow();
    EXPECT_FALSE(IsIconic(window));
    ExpectWindowAt(window, 100, 80, 900, 700);
}

TEST_F(ApplicationWindowsTest, AStoredPlacementOfTheWrongSizeIsIgnored)
{
    // Forty bytes are four short of a WINDOWPLACEMENT's 44, so the window falls back to the skin's
    // 40, 30, 900, 700.
    mHost.WriteProfileBinary(OSWindow::kMainWindowClassName, OSWindow::kPlacementEntry,
                             std::vector<uint8_t>(40, 0));
    ExpectWindowAt(OpenMainWindow(), 40, 30, 900, 700);
}

TEST_F(ApplicationWindowsTest, AMissingMainControlRaisesTheRuntimeError)
{
    mApp->mMainControlName = L"noSuchControl";
    try
    {
        mApp->CreateMainWindow(LRenderer::kGdiPlus);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("Null Pointer : Invalid Control Name"), std::string::npos)
            << error.what();
    }
    // The error must leave nothing half made: no entry in the list and no main window handle.
    EXPECT_TRUE(mApp->GetRootWindows().empty());
    EXPECT_EQ(mApp->GetMainWindowHandle(), nullptr);
}

TEST_F(ApplicationWindowsTest, ADialogNeedsARootWindowToOwnIt)
{
    const RCPtr<LControl> dialog = Dialog();
    // No main window was opened, so there is nothing to own the dialog, and the failed call must
    // not add a root window.
    EXPECT_EQ(mApp->CreateRootWindow(dialog.Get(), {100, 100, 300, 200}, false, true, false, false), E_FAIL);
    EXPECT_TRUE(mApp->GetRootWindows().empty());
}

TEST_F(ApplicationWindowsTest, ADialogIsOwnedByTheMainWindowWhenNoneIsActiveAndKeptInTheWorkArea)
{
    const HWND main = OpenMainWindow();
    const RCPtr<LControl> dialog = Dialog();
    const RECT work = WorkArea();
    // Its client area would end 50 below the work area.
    const int index = mApp->CreateRootWindow(dialog.Get(), {work.left + 100, work.bottom - 150, 300, 200},
                                             false, true, false, false);
    // The main window holds index 0, so the dialog gets 1.
    ASSERT_EQ(index, 1);
    const RCPtr<IRootWindow>& root = mApp->GetRootWindows()[1];
    const HWND window = root->GetWindowHandle();
    EXPECT_EQ(GetWindow(window, GW_OWNER), main);
    EXPECT_EQ(root->GetTopControl(), dialog.Get());
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    const RECT rect = WindowRect(window);
    // The 300 by 200 passed in is the client area and the frame comes on top, so it is the outer
    // bottom edge that has to meet the work area.
    EXPECT_EQ(rect.bottom, work.bottom);
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. Moving the
    // dialog must not shrink it.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
}

TEST_F(ApplicationWindowsTest, DoModalReturnsTheResultItsRootWindowEndsWith)
{
    OpenMainWindow();
    const RCPtr<LControl> dialog = Dialog();
    // Set before the timer starts, as EndTheDialog does nothing while it is null.
    sModalApp = mApp.Get();
    // Fatal on failure: without the timer nothing here would end the modal loop and DoModal would
    // not return.
    ASSERT_NE(SetTimer(nullptr, 0, 0, &EndTheDialog), 0u);
    EXPECT_EQ(mApp->DoModal(dialog.Get(), {100, 100, 300, 200}, true), kModalResult);
    // Cleared so that the callback can't reach an application that a later test has replaced.
    sModalApp = nullptr;
    EXPECT_EQ(mApp->GetRootWindows().size(), 1u) << "the dialog's window ended with its loop";
}

TEST_F(ApplicationWindowsTest, AModelessWindowIsTopLevelResizableAndShown)
{
    OpenMainWindow();
    const RCPtr<LControl> dialog = Dialog();
    const int index = mApp->ShowModeless(dialog.Get(), {100, 100, 300, 200}, true, true, true);
    ASSERT_EQ(index, 1);
    const HWND window = mApp->GetRootWindows()[1]->GetWindowHandle();
    // Unlike the dialog, it has no owner even though a main window is open, so it isn't held above
    // that window.
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD boxes = WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Compared with the full mask, so all four bits must be set.
    EXPECT_EQ(style & boxes, boxes);
}
