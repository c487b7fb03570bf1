#pragma once
// NB::LApplicationBase<T>: the framework application bound to the operating system, the base of a
// program's application object T. It answers from the system what every program answers alike: the
// version strings of the program's version block, system cursors, fonts, the work area, the shell
// folders, the application clock, time and keys, message boxes owned by the right window, the ini
// manager over Pellarnox.dll, the 1 ms timer resolution from start-up to shut-down, and the exit
// request, which it accepts only when T::CanExit agrees.
//
// T supplies the rest: the settings version, the main control's name, the settings files
// (GetIniFile), the renderer type and CanExit. The operations on windows and skin controls
// (CreateControlByName, CreateMainWindow, CreateRootWindow, DoModal, ShowModeless and the
// framework's RunModalDialog and CreateModelessRootWindow over them) are defined in
// NBFramework/ControlBase/ApplicationBaseWindows.h, which the program's application source includes:
// the window classes sit above this area.
//
// Threads: UI thread only, as LFrameworkApp.

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Application/IApplicationSystem.h"
#include "NBFramework/Application/MessageLoop.h"
#include "NBFramework/Application/SystemQueries.h"
#include "NBFramework/Application/Version.h"
#include "NBFramework/Application/Win32ApplicationSystem.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <memory>
#include <string>
#include <typeinfo>

#include <shlobj.h>

namespace NB
{

class OSWindow;

// The kinds of GetFolder.
enum ApplicationFolder
{
    ProgramFolderKind = 0,    // the program file's folder
    ResourcePrefixKind = 1,   // "::", the prefix that names a resource of the program
    CommonDataFolderKind = 2, // common application data \ company \ product
    LocalDataFolderKind = 3,  // local application data \ company \ product
    DocumentsFolderKind = 4,  // the user's documents
};
// A name that begins with it is a resource of the program, not a file.
constexpr wchar_t kResourcePrefix[] = L"::";
// The system timer resolution the program runs at, in milliseconds: the engine's workers and the
// idle timer rely on short waits ending on time.
constexpr UINT kTimerResolutionMs = 1;
// The program's icon resource.
constexpr int kProgramIconId = 2002;

template <class T>
class LApplicationBase : public LFrameworkApp
{
public:
    // commandLine is the process command line, kept as UTF-8. Null collaborators give the real
    // ones: the ini manager over Pellarnox.dll, the system's timer, clock and message box. The ini
    // library is loaded from the program's folder now; without it the settings stay at defaults.
    LApplicationBase(const RCPtr<IControlFactory>& factory, const RCPtr<IStringTable>& frameworkStringTable,
                     const String& commandLine, const RCPtr<IClipboard>& clipboard,
                     const RCPtr<LPellarnox>& iniManager, const RCPtr<IApplicationSystem>& system);
    // Unloads the ini library before the manager goes.
    ~LApplicationBase() override;

    // The application object as its own class; null outside its lifetime.
    static T* Get() { return static_cast<T*>(LFrameworkApp::GetApplication()); }

    // NID_APP_EXIT_REQ: dropped when CanExit says no; else recorded by the framework, the main
    // window closed and the message loop ended. Everything else goes to the framework.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;

    // --- The program's version block -------------------------------------------------------
    void GetCompanyName(String& text) override { text = ReadVersion().GetCompanyName(); }
    void GetProductName(String& text) override { text = ReadVersion().GetProductName(); }
    void GetProductVersion(String& text) override { text = ReadVersion().GetProductVersion(); }
    void GetProductTitle(String& text) override { text = ReadVersion().GetProductName(); }

    // --- System answers --------------------------------------------------------------------
    // The system cursor of a framework cursor name (SystemQueries.h).
    HCURSOR LoadCursorByName(const String& name) override { return LoadSystemCursorByName(name); }
    // The UI language the host chose (SetLanguageId); the user's default locale until then.
    LANGID GetLanguageId() override { return mLanguage; }
    void SetLanguageId(LANGID language) { mLanguage = language; }
    HRESULT GetSystemFont(FontDescription& font) override { return ReadSystemFont(font); }
    RectT<long> GetWorkArea() override { return ReadWorkArea(); }
    // ApplicationFolder kinds; any other kind throws out_of_range "Unknown Path ID.".
    String GetFolder(int kind) override;
    // The application clock: seconds counted from construction, by the millisecond clock's steps.
    double GetElapsedSeconds() override;
    uint32_t GetMilliseconds() override { return mSystem->GetTime(); }
    HRESULT GetSystemTime(SYSTEMTIME& time) override { return ReadSystemTime(time); }
    HRESULT GetKeyState(int virtualKey, bool& down, bool& toggled) override
    {
        return ReadKeyState(virtualKey, down, toggled);
    }
    // Owned by the active root window's window, else the first's, once the main window exists;
    // without an owner before.
    int ShowMessageBox(const String& text, const String& caption, UINT flags) override;
    IPellarnox* GetPellarnox() override { return mPellarnox.Get(); }
    int ShowMouseCursor(bool show) override { return ::ShowCursor(show ? TRUE : FALSE); }
    HRESULT SetCursorScreenPos(long x, long y) override { return ::SetCursorPos(x, y) ? 0 : E_FAIL; }
    // Every power request of the main window is granted.
    LRESULT OnPowerBroadcast(WPARAM event, LPARAM data) override { return TRUE; }

    // --- Windows and skin controls (ApplicationBaseWindows.h) --------------------------------
    void CreateControlByName(RCPtr<LControl>& control, const String& name) override;
    // DoModal with the close box.
    int RunModalDialog(LControl* control, const RectT<long>& placement) override;
    // ShowModeless with the close box only.
    void CreateModelessRootWindow(LControl* control, const RectT<long>& placement) override;
    // The main window from the main control's skin template: style by its size limits, the
    // company name as title, the program's icon, the renderer and its timer, then the stored
    // placement. The renderer's result, or E_FAIL when no window could be made; throws a runtime
    // error "Null Pointer : Invalid Control Name" when the skin has no main control.
    HRESULT CreateMainWindow(int rendererType) override;
    // A window of its own for control, at placement (its client area, in screen coordinates), kept
    // in the work area, owned by the active root window or else the first, drawn by the owner's
    // renderer; the control becomes its top control. A top-level window has no owner window and is
    // resizable unless the control's size limits fix it; any other window has a modal frame and a
    // fixed size. The new root window's index, or E_FAIL (no window left behind) without a root
    // window to own it or when the window could not be made.
    int CreateRootWindow(LControl* control, const RectT<long>& placement, bool topLevel, bool closeBox,
                         bool minimizeBox, bool maximizeBox);
    // A window for control run modally until its root window's modal result is set: that result,
    // -1 when the application quits meanwhile, or E_FAIL when no window could be made.
    int DoModal(LControl* control, const RectT<long>& placement, bool closeBox);
    // A top-level window for control, shown at once, that stays until it is closed: its root
    // window's index or E_FAIL.
    int ShowModeless(LControl* control, const RectT<long>& placement, bool closeBox, bool minimizeBox,
                     bool maximizeBox);
    // The main window's system handle; null before CreateMainWindow and once the window has ended.
    HWND GetMainWindowHandle() const
    {
        return mMainWindowHandle != nullptr && IsWindow(mMainWindowHandle) ? mMainWindowHandle : nullptr;
    }

    // --- Life --------------------------------------------------------------------------------
    // The 1 ms timer resolution, the framework's start-up (E_FAIL when it fails), then the exit
    // request subscription on the "application" centre; 0.
    HRESULT RunApplicationStartup() override;
    // The message loop of the UI thread until the quit message.
    void RunMessageLoop() override { NB::RunMessageLoop(*this); }
    // The framework's shut-down, then the timer resolution back; 0.
    HRESULT RunApplicationShutdown() override;

    // Whether the program may end now; asked on every exit request.
    virtual bool CanExit() = 0;
    // The program's icon (resource kProgramIconId).
    virtual HICON GetIcon() { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId)); }

protected:
    IApplicationSystem& GetSystem() { return *mSystem; }
    // The program's version block, read on first use: the block never changes while it runs.
    const Version& ReadVersion();

    // Applies the stored placement "WP" of the main window (ignored unless well formed), restores a
    // minimised window, then keeps it on the desktop and within its size limits.
    void RestoreMainWindowPlacement();
    // Records the main window CreateMainWindow made, with its system handle.
    void SetMainWindow(OSWindow* window, HWND handle)
    {
        mMainWindow = window;
        mMainWindowHandle = handle;
    }

    // The main window, made by CreateMainWindow. The object deletes itself when its window ends, so
    // it is valid only while GetMainWindowHandle is not null.
    OSWindow* mMainWindow = nullptr;

private:
    // The program's icon as the window's small and big icon.
    void SetWindowIcons(HWND window);

    // Kept apart from the object: it can be checked after the object is gone.
    HWND mMainWindowHandle = nullptr;
    RCPtr<IApplicationSystem> mSystem;
    RCPtr<LPellarnox> mPellarnox;
    std::unique_ptr<Version> mVersion;
    LANGID mLanguage = static_cast<LANGID>(GetUserDefaultLCID() & 0xFFFF);
    bool mTimerResolutionSet = false;
    uint32_t mClockLast = 0;
    double mClockSeconds = 0;
};

// --- Definitions ---------------------------------------------------------------------------------

template <class T>
LApplicationBase<T>::LApplicationBase(const RCPtr<IControlFactory>& factory,
                                      const RCPtr<IStringTable>& frameworkStringTable,
                                      const String& commandLine, const RCPtr<IClipboard>& clipboard,
                                      const RCPtr<LPellarnox>& iniManager,
                                      const RCPtr<IApplicationSystem>& system)
    : LFrameworkApp(factory, frameworkStringTable, commandLine.ToUtf8(), clipboard),
      mSystem(system ? system : RCPtr<IApplicationSystem>(new LWin32ApplicationSystem())),
      mPellarnox(iniManager ? iniManager : RCPtr<LPellarnox>(new LPellarnox()))
{
    mPellarnox->Load(String());
    mClockLast = mSystem->GetTime();
}

template <class T>
LApplicationBase<T>::~LApplicationBase()
{
    mPellarnox->Unload();
}

template <class T>
HRESULT LApplicationBase<T>::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                                 const ConstRCPtr<LNotification>& notification)
{
    if (!notification || notification->mID != InternNotificationName(NID_APP_EXIT_REQ))
        return LFrameworkApp::ProcessNotification(source, notification);
    if (!CanExit())
        return 0;
    LFrameworkApp::ProcessNotification(source, notification);
    if (HWND mainWindow = GetMainWindowHandle())
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    QuitMessageLoop(0);
    return 0;
}

template <class T>
String LApplicationBase<T>::GetFolder(int kind)
{
    switch (kind)
    {
    case ProgramFolderKind:
        return GetProgramFolder();
    case ResourcePrefixKind:
        return String(kResourcePrefix);
    case CommonDataFolderKind:
    case LocalDataFolderKind:
    {
        const Version& version = ReadVersion();
        return GetShellFolder(kind == CommonDataFolderKind ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA,
                              version.GetCompanyName(), version.GetProductName());
    }
    case DocumentsFolderKind:
        return GetShellFolder(CSIDL_PERSONAL, String(), String());
    default:
    {
        // Folders are the host application's to answer for T; its error says so.
        const std::string function = "NB::MFCFrameworkApp<" + TypeNameOf(typeid(T)) + ">::GetFolder";
        ThrowException<std::out_of_range>(ExceptionDetail("Unknown Path ID."), function.c_str(), __FILE__,
                                          __LINE__);
    }
    }
}

template <class T>
double LApplicationBase<T>::GetElapsedSeconds()
{
    const uint32_t now = mSystem->GetTime();
    // Unsigned difference: right across the counter's wrap while calls are under ~24 days apart.
    mClockSeconds += static_cast<double>(now - mClockLast) / 1000.0;
    mClockLast = now;
    return mClockSeconds;
}

template <class T>
int LApplicationBase<T>::ShowMessageBox(const String& text, const String& caption, UINT flags)
{
    HWND owner = nullptr;
    if (GetMainWindowHandle() != nullptr)
    {
        RCPtr<IRootWindow> window = GetActiveRootWindow();
        if (!window && !GetRootWindows().empty())
            window = GetRootWindows().front();
        if (window)
            owner = window->GetWindowHandle();
    }
    return mSystem->ShowMessageBox(owner, text, caption, flags);
}

template <class T>
HRESULT LApplicationBase<T>::RunApplicationStartup()
{
    mSystem->BeginTimerPeriod(kTimerResolutionMs);
    mTimerResolutionSet = true;
    if (FAILED(LFrameworkApp::RunApplicationStartup()))
        return E_FAIL;
    Subscribe(GetApplicationNotificationCenter(), NID_APP_EXIT_REQ, 0);
    return 0;
}

template <class T>
HRESULT LApplicationBase<T>::RunApplicationShutdown()
{
    LFrameworkApp::RunApplicationShutdown();
    // Only a period that was begun is ended: the system counts them.
    if (mTimerResolutionSet)
        mSystem->EndTimerPeriod(kTimerResolutionMs);
    mTimerResolutionSet = false;
    return 0;
}

template <class T>
const Version& LApplicationBase<T>::ReadVersion()
{
    if (!mVersion)
        mVersion.reset(new Version(GetModuleHandleW(nullptr)));
    return *mVersion;
}

} // namespace NB
