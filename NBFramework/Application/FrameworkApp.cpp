/*
 * Runs the framework's share of the program: it sets up the shared services, keeps the list of
 * open root windows, applies skins to them and guards the message loop. Most operations work on
 * that list, where entry 0 is the main window and loops that search or drain go from the newest
 * entry to the oldest. Start-up has to succeed before windows are built, because it registers the
 * control types and SetSkin makes the default font. Whatever calls into windows while looping does
 * so on a copy of the list, since such a call may add or remove entries. Anything that needs the
 * system or the settings files goes through pure operations of the derived class.
 */
#include "NBFramework/Application/FrameworkApp.h"

#include "NBFramework/Application/FrameworkControlTypes.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"
#include "NBFramework/Renderer/OpenGL/GLRenderer.h"
#include "NBFramework/Renderer/OpenGL/GLSetupReporter.h"
#include "NBFramework/Utilities/Debug/DebugOutput.h"

namespace NB
{

namespace
{

// Fonts measure through the main window's renderer (a stand-alone one while there is none).
RCPtr<LMeasurementRenderer> ApplicationMeasurementRenderer()
{
    LFrameworkApp* application = LFrameworkApp::GetApplication();
    return application != nullptr ? application->GetMeasurementRenderer() : nullptr;
}

// The font-file catalogue draws a face it lacks with the system font's.
String ApplicationSystemFace()
{
    LFrameworkApp* application = LFrameworkApp::GetApplication();
    FontDescription font;
    if (application == nullptr || FAILED(application->GetSystemFont(font)))
        return String();
    return font.face;
}

// A plain pointer that holds no reference, so it does not keep the application alive; the
// destructor clears it.
LFrameworkApp* sApplication = nullptr;

// The prefix of the application string table's global shortcut entries ("GHK.NID_...").
constexpr wchar_t GlobalShortcutPrefix[] = L"GHK";
// Shown while a skin is applied to each open window; not translated.
constexpr wchar_t LoadingSkinText[] = L"Loading Skin...";
constexpr wchar_t ErrorTextKey[] = L"STARTUP_ERROR";
constexpr wchar_t ErrorCaptionKey[] = L"STARTUP_ERROR_CAPTION";

// Mouse button bits and the keys that report them while no root window is active.
struct MouseButtonKey
{
    int virtualKey;
    uint32_t bit;
};
constexpr MouseButtonKey MouseButtonKeys[] = {{VK_LBUTTON, 0x1}, {VK_MBUTTON, 0x2}, {VK_RBUTTON, 0x4}};

} // namespace

// The derived class is not built yet while this runs, so nothing reached from here may use the
// pure operations. The object is published first, then the notification centre is fetched, because
// the shortcut manager needs that centre's posting receiver.
LFrameworkApp::LFrameworkApp(const RCPtr<IControlFactory>& factory,
                             const RCPtr<IStringTable>& frameworkStringTable, const StringA& commandLine,
                             const RCPtr<IClipboard>& clipboard)
    : mControlFactory(factory), mCommandLine(commandLine), mFrameworkStringTable(frameworkStringTable)
{
    sApplication = this;
    SetApplicationServices(this);
    // Made here, on the UI thread before any worker runs, so the centre exists before anyone posts.
    RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    mHotKeyManager = LGlobalHotKeyManager::Create(center->GetPostingReceiver());
    mClipboard = clipboard;
    // A null factory is tolerated here and leaves the application string table null;
    // RunApplicationStartup turns it into E_FAIL.
    if (mControlFactory)
        mApplicationStringTable = mControlFactory->GetApplicationStringTable();
}

LFrameworkApp::~LFrameworkApp()
{
    // Subscriptions go before the centres are released, so this object is no longer a receiver
    // when they end. The derived part is already destroyed by now.
    UnsubscribeAll();
    LNotificationCenterManager::ReleaseInstance();
    LNotification::EnableRecycling(false);
    // Cleared only while they still name this object, here and below, so a registration made by
    // another object stays in place.
    if (GetApplicationServices() == this)
        SetApplicationServices(nullptr);
    if (sApplication == this)
        sApplication = nullptr;
}

LFrameworkApp* LFrameworkApp::GetApplication() { return sApplication; }

HRESULT LFrameworkApp::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                           const ConstRCPtr<LNotification>& notification)
{
    if (!notification || notification->GetID() != InternNotificationName(NID_APP_EXIT_REQ))
        return 0;
    mExitRequested = true;
    // The main window (entry 0) is the application's to close.
    const std::vector<RCPtr<IRootWindow>> windows = mRootWindows;
    // The test compares before it decrements, so index 0 is left out: three windows give 2, then
    // 1. With no window or one, the body does not run.
    for (size_t i = windows.size(); i-- > 1;)
        windows[i]->EndModal(0);
    return 0;
}

HRESULT LFrameworkApp::OnCommandLineBeforeStartup(const String&) { return 0; }

HRESULT LFrameworkApp::OnCommandLineAfterStartup(const String&) { return 0; }

HRESULT LFrameworkApp::OnForwardedCommandLine(const String&) { return 0; }

bool LFrameworkApp::Run()
{
    if (RCPtr<IRootWindow> main = GetMainRootWindow())
        main->InvalidateAndUpdate();
    OnBeforeMessageLoop();
    DrainNotificationQueues(true);
    // Only the loop itself is guarded; an exception from the repaint or from either drain goes on
    // to the caller. After a failure the exit request is posted before the final drain, which can
    // therefore still deliver it.
    try
    {
        RunMessageLoop();
    }
    catch (const std::exception& e)
    {
        ReportMessageLoopFailure(e.what());
    }
    catch (...)
    {
        ReportMessageLoopFailure("an exception of unknown kind");
    }
    // What the loop's last passes posted is delivered before shut-down.
    return DrainNotificationQueues(true);
}

bool LFrameworkApp::IsExitRequested() const { return mExitRequested; }

RCPtr<IStatusBar> LFrameworkApp::GetStatusBar() { return nullptr; }

RCPtr<LMeasurementRenderer> LFrameworkApp::GetMeasurementRenderer()
{
    RCPtr<IRootWindow> main = GetMainRootWindow();
    return main ? main->GetMeasurementRenderer() : nullptr;
}

int LFrameworkApp::GetCurrentSkinIndex()
{
    const int32_t handle = GetIniFile(UserSettingsIniFile);
    IPellarnox* ini = GetPellarnoxInterface();
    if (handle == 0 || ini == nullptr)
        return 0;
    // A failed read leaves the default.
    int32_t value = 0;
    ini->GetIniValueInt(handle, CurrentSkinIndexKey, 0, value);
    return value;
}

HRESULT LFrameworkApp::SetSkin(int index)
{
    // With three skins, 0 to 2 pass. After shut-down has released the factory, every index is
    // refused.
    if (!mControlFactory || index < 0 || index >= mControlFactory->GetSkinCount())
        return E_INVALIDARG;
    FontDescription font;
    // Asked before the index changes, so a failure here leaves the current skin as it was.
    NB_THROW_IF_FAILED(GetSystemFont(font));
    mControlFactory->SetCurrentSkinIndex(index);
    // Reads the current skin, so the index must be set first. The skin overrides the system font
    // field by field: with a system size of 8.25, a FontSize of 10 gives 10, while 0 keeps 8.25.
    mControlFactory->GetSkinFont(font);
    // Replaced before the windows are rebuilt, so controls that read the default font during the
    // rebuild get the new one.
    mDefaultFont = LFont::FindOrCreate(font.face, font.size, font.style);
    const std::vector<RCPtr<IRootWindow>> windows = mRootWindows;
    for (const RCPtr<IRootWindow>& window : windows)
        ApplySkinToRootWindow(window);
    // Storing comes last and is optional: without an open settings file the skin still changes,
    // but the choice is not remembered.
    const int32_t handle = GetIniFile(UserSettingsIniFile);
    IPellarnox* ini = GetPellarnox();
    if (handle != 0 && ini != nullptr)
        ini->SetIniValueInt(handle, CurrentSkinIndexKey, index);
    return 0;
}

int LFrameworkApp::AddRootWindow(const RCPtr<IRootWindow>& window)
{
    if (!window)
        return -1;
    // Listing a window twice would leave a stale entry after one removal, so a known window just
    // gets its present index back.
    const int index = FindRootWindow(window.Get());
    if (index >= 0)
        return index;
    mRootWindows.push_back(window);
    return static_cast<int>(mRootWindows.size()) - 1;
}

int LFrameworkApp::RemoveRootWindow(const RCPtr<IRootWindow>& window)
{
    // A null window is not found, because AddRootWindow refuses null, and gives -1.
    const int index = FindRootWindow(window.Get());
    if (index < 0)
        return -1;
    // Later entries move down by one, so indexes handed out earlier may no longer fit. Removing
    // entry 0 makes the next window the main one.
    mRootWindows.erase(mRootWindows.begin() + index);
    return static_cast<int>(mRootWindows.size());
}

IPellarnox* LFrameworkApp::GetPellarnoxInterface() { return GetPellarnox(); }

PointT<long> LFrameworkApp::GetCursorScreenPos()
{
    if (RCPtr<IRootWindow> active = GetActiveRootWindow())
        return active->ClientToScreen(active->GetCursorPosition());
    POINT point = {};
    ::GetCursorPos(&point);
    return {point.x, point.y};
}

uint32_t LFrameworkApp::GetMouseButtonState()
{
    if (RCPtr<IRootWindow> active = GetActiveRootWindow())
        return active->GetMouseButtons();
    uint32_t buttons = 0;
    for (const MouseButtonKey& key : MouseButtonKeys)
    {
        // Reset for each key, so one button's state can't carry over to the next. Left and right
        // held together give 0x1 | 0x4 = 0x5.
        bool down = false;
        bool toggled = false;
        GetKeyState(key.virtualKey, down, toggled);
        if (down)
            buttons |= key.bit;
    }
    return buttons;
}

bool LFrameworkApp::DrainNotificationQueues(bool sendIdle)
{
    bool waiting = LNotificationCenterManager::GetInstance()->ProcessQueues(sendIdle);
    // A copy: a window may close while its own notifications are delivered.
    const std::vector<RCPtr<IRootWindow>> windows = mRootWindows;
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
    {
        // The call stands first in its own condition so that every window is drained even when
        // waiting is already true; joining the two with a short-circuit "or" would skip windows.
        if ((*window)->ProcessNotifications(sendIdle))
            waiting = true;
    }
    return waiting;
}

HRESULT LFrameworkApp::RunApplicationStartup()
{
    try
    {
        LNotification::EnableRecycling(true);
        LGDIRenderer::Register();
        LGLRenderer::Register();
        SetGLSetupTextTable(mFrameworkStringTable);
        // Only the function is handed over. It looks up the main window at each call, so it can be
        // set before a window exists.
        LFont::SetMeasurementRendererSource(&ApplicationMeasurementRenderer);
        LFontFileInfo::SetSystemFaceSource(&ApplicationSystemFace);
        if (!mControlFactory)
            NB_THROW_LOGIC("No control factory.");
        // The types must be known before a control is built from a skin; one refused pair ends
        // start-up.
        for (const ControlTypeRegistration& type : FrameworkControlTypes)
            NB_THROW_IF_FAILED(mControlFactory->RegisterControlCreateFunction(type.typeName, type.creator));
        // Without its shortcuts the program still runs, so the result is not checked.
        mHotKeyManager->GetKeyCodeTable().LoadFromStringTable(mApplicationStringTable, GlobalShortcutPrefix);
        if (mClipboard)
            mClipboard->Initialize();
        // A stored 5 with three skins becomes 2, and SetSkin then writes 2 back to the user
        // settings.
        const int skin = ChooseSkinIndex(GetCurrentSkinIndex(), mControlFactory->GetSkinCount());
        if (skin < 0)
            NB_THROW_RUNTIME("The skin resource holds no skin.");
        NB_THROW_IF_FAILED(SetSkin(skin));
        return 0;
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
}

void LFrameworkApp::OnBeforeMessageLoop() {}

HRESULT LFrameworkApp::RunApplicationShutdown()
{
    // The callbacks into this object are taken out before the services are released.
    LFont::SetMeasurementRendererSource(nullptr);
    LFontFileInfo::SetSystemFaceSource(nullptr);
    SetGLSetupTextTable(nullptr);
    mControlFactory.Reset();
    mHotKeyManager.Reset();
    mClipboard.Reset();
    return 0;
}

HRESULT LFrameworkApp::SetStatusText(const String& text, bool immediately)
{
    RCPtr<IStatusBar> bar = FindMainStatusBar();
    if (!bar)
        return E_FAIL;
    return immediately ? bar->SetText(text) : bar->PostText(text);
}

HRESULT LFrameworkApp::RestoreStatusText(bool immediately)
{
    RCPtr<IStatusBar> bar = FindMainStatusBar();
    if (!bar)
        return E_FAIL;
    // The bar is looked up here only for its default text; SetStatusText finds it again and
    // chooses between showing and posting.
    return SetStatusText(bar->GetDefaultText(), immediately);
}

RCPtr<ICursorWindow> LFrameworkApp::GetBusyCursorWindow()
{
    if (RCPtr<IRootWindow> active = GetActiveRootWindow())
        return active;
    return GetMainRootWindow();
}

RCPtr<IRootWindow> LFrameworkApp::GetActiveRootWindow() const
{
    // If several windows report themselves active, the one added last wins.
    for (auto window = mRootWindows.rbegin(); window != mRootWindows.rend(); ++window)
    {
        if ((*window)->IsActive())
            return *window;
    }
    return nullptr;
}

int LFrameworkApp::FindRootWindow(const IRootWindow* window) const
{
    // Compares object identity. Two entries are tested as 1, then 0, and an empty list ends at
    // once without the unsigned index being used.
    for (size_t i = mRootWindows.size(); i-- > 0;)
    {
        if (mRootWindows[i].Get() == window)
            return static_cast<int>(i);
    }
    return -1;
}

int LFrameworkApp::ChooseSkinIndex(int storedIndex, int skinCount)
{
    if (skinCount <= 0)
        return -1;
    // A negative index can only come from an edited settings file.
    if (storedIndex < 0)
        return 0;
    return storedIndex < skinCount ? storedIndex : skinCount - 1;
}

RCPtr<IRootWindow> LFrameworkApp::GetMainRootWindow() const
{
    return mRootWindows.empty() ? nullptr : mRootWindows.front();
}

void LFrameworkApp::ApplySkinToRootWindow(const RCPtr<IRootWindow>& window)
{
    CAutoWaitCursor busy(LoadingSkinText);
    // Remembered before the rebuild, so that focus is restored exactly when it was reset, whatever
    // IsActive would say afterwards.
    const bool active = window->IsActive();
    if (active)
        window->ResetHoverAndFocus();
    // The controls are built again here, so an active window has to let go of its hover and focus
    // beforehand.
    mControlFactory->ReapplySkin(window->GetTopControl());
    const RectT<long> rect = window->GetScreenRect();
    // The rectangle starts at 0, 0 because only the size of the screen rectangle matters; its
    // position on the screen would shift the repainted area.
    window->Invalidate({0, 0, rect.width, rect.height});
    if (active)
        window->RestoreFocus();
}

RCPtr<IStatusBar> LFrameworkApp::FindMainStatusBar()
{
    // Without a main window the overridable GetStatusBar is not asked at all.
    if (!GetMainRootWindow())
        return nullptr;
    return GetStatusBar();
}

void LFrameworkApp::ReportMessageLoopFailure(const char* what)
{
    // The user is told in the program's language; what went wrong is for the debug log.
    DebugOutput::GetTarget() << "The message loop ended by an exception: " << what << std::endl;
    ShowMessageBox(LookupText(mFrameworkStringTable, ErrorTextKey), LookupText(mFrameworkStringTable, ErrorCaptionKey),
                   MB_ICONERROR);
    // Posted, not handled on the spot, and only after the user has closed the modal box; it takes
    // effect when the centre's queue is next drained.
    GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ);
}

} // namespace NB
