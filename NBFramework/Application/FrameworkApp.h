#pragma once
// NB::LFrameworkApp: the framework's application object, one per process. It owns what every window
// and control shares (the control factory, the open root windows, the string tables, the default
// font, the application's shortcut manager, the clipboard service) and carries the framework's part
// of the program's life: start-up, the run of the message loop, the exit request, draining the
// notification queues at idle time, the status-bar text and shut-down.
//
// The class is abstract: where the framework needs an operating-system service, a text about the
// product or the settings files, it asks a pure operation that the application answers. The
// application shell drives it: construct, OnCommandLineBeforeStartup, RunApplicationStartup (a
// negative result ends the program before any window), OnCommandLineAfterStartup, GetRendererType,
// CreateMainWindow, Run, RunApplicationShutdown, release.
//
// It registers itself as the notifications' application services (ApplicationServices.h) for its
// lifetime, and is reached everywhere through GetApplication.
//
// Threads: UI thread only. Worker threads reach the UI by posting to the application notification
// centre (GetApplicationNotificationCenter), whose queue has its own lock; that centre exists from
// construction, before any worker thread runs, until destruction.

#include "NBFramework/Application/IControlFactory.h"
#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/Application/IStatusBar.h"
#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/System/GlobalHotKeyManager.h"
#include "NBFramework/System/IClipboard.h"
#include "NBFramework/System/Pellarnox.h"

#include <vector>

namespace NB
{

// Posted to the application centre to ask the program to end.
constexpr wchar_t NID_APP_EXIT_REQ[] = L"NID_APP_EXIT_REQ";

// The ini file that holds the user's settings (GetIniFile kinds: 0 application, 1 user).
constexpr int UserSettingsIniFile = 1;
// The user setting that remembers the skin.
constexpr wchar_t CurrentSkinIndexKey[] = L"CurrentSkinIndex";

class LFrameworkApp : public LNotificationClient, public IApplicationServices
{
public:
    // factory and frameworkStringTable are taken by reference; commandLine is the process command
    // line as UTF-8, kept unchanged. clipboard is the clipboard service (may be null).
    LFrameworkApp(const RCPtr<IControlFactory>& factory, const RCPtr<IStringTable>& frameworkStringTable,
                  const StringA& commandLine, const RCPtr<IClipboard>& clipboard = nullptr);
    ~LFrameworkApp() override;

    // The process-wide application object; null before construction and after destruction.
    static LFrameworkApp* GetApplication();

    // Virtual operations, in slot order (Unsubscribe, the second, is LNotificationClient's).

    // Handles NID_APP_EXIT_REQ: sets the exit flag and ends the modal loops of every root window but
    // the first, the last first. The application closes the first one itself and ends the message
    // loop; it subscribes this object to the application centre's NID_APP_EXIT_REQ after start-up.
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override;
    // Hooks around start-up, and for the command line a second instance forwards; 0.
    virtual HRESULT OnCommandLineBeforeStartup(const String& commandLine);
    virtual HRESULT OnCommandLineAfterStartup(const String& commandLine);
    virtual HRESULT OnForwardedCommandLine(const String& commandLine);
    // Repaints the main window, drains, runs the message loop, drains again. An exception out of the
    // loop is shown in a box and becomes an exit request. True when notifications are still waiting.
    virtual bool Run();
    virtual bool IsExitRequested() const;
    virtual void GetCompanyName(String& text) = 0;
    virtual void GetProductName(String& text) = 0;
    virtual void GetProductVersion(String& text) = 0;
    // The version given to the settings files.
    virtual void GetSettingsVersion(String& text) = 0;
    virtual void GetProductTitle(String& text) = 0;
    // The skin's top-level control that fills the main window.
    virtual void GetMainControlName(String& text) = 0;
    HCURSOR LoadCursorByName(const String& name) override = 0;
    // The main window's status bar; null here.
    virtual RCPtr<IStatusBar> GetStatusBar();
    virtual LANGID GetLanguageId() = 0;
    // The system's font for controls; a negative result when the system can't be asked.
    virtual HRESULT GetSystemFont(FontDescription& font) = 0;
    virtual RectT<long> GetWorkArea() = 0;
    virtual String GetFolder(int kind) = 0;
    // The first root window's; null when no root window is open.
    virtual RCPtr<LMeasurementRenderer> GetMeasurementRenderer();
    // The skin index stored in the user settings, as stored (0 without a settings file or key).
    virtual int GetCurrentSkinIndex();
    // Makes index the current skin: default font from the system font and the skin, every open root
    // window rebuilt, the index stored. 0; E_INVALIDARG when index names no parsed skin (nothing
    // changes). Throws the failed-result exception when the system font can't be had.
    virtual HRESULT SetSkin(int index);
    // Seconds of the application clock, counted from construction.
    virtual double GetElapsedSeconds() = 0;
    // The system's millisecond tick; wraps after about 49 days.
    virtual uint32_t GetMilliseconds() = 0;
    virtual HRESULT GetSystemTime(SYSTEMTIME& time) = 0;
    virtual HRESULT GetKeyState(int virtualKey, bool& down, bool& toggled) = 0;
    // A modal message box (Win32 MessageBox flags and results).
    virtual int ShowMessageBox(const String& text, const String& caption, UINT flags) = 0;
    // Appends the window unless listed; its index either way.
    virtual int AddRootWindow(const RCPtr<IRootWindow>& window);
    // The number of root windows left, or -1 when the window is not listed (nothing changes).
    virtual int RemoveRootWindow(const RCPtr<IRootWindow>& window);
    // GetPellarnox's manager.
    virtual IPellarnox* GetPellarnoxInterface();
    virtual IPellarnox* GetPellarnox() = 0;
    // The handle of settings file kind (0 application, 1 user), opened on first use; 0 when it isn't
    // open.
    virtual int32_t GetIniFile(int kind) = 0;
    // A parentless control from the current skin's top-level SubControl of that name.
    virtual void CreateControlByName(RCPtr<LControl>& control, const String& name) = 0;
    virtual int RunModalDialog(LControl* control, const RectT<long>& placement) = 0;
    virtual void CreateModelessRootWindow(LControl* control, const RectT<long>& placement) = 0;
    // The system's cursor display counter after the change.
    virtual int ShowMouseCursor(bool show) = 0;
    virtual HRESULT SetCursorScreenPos(long x, long y) = 0;
    // The pointer in screen coordinates: through the active root window, else the system's.
    virtual PointT<long> GetCursorScreenPos();
    // The buttons held, bits 1 left, 2 middle, 4 right: the active root window's, else the keys'.
    virtual uint32_t GetMouseButtonState();
    // Drains every notification centre (with NID_IDLE when sendIdle is set), then every root window's
    // own queue, the last first. True when any still holds notifications.
    bool DrainNotificationQueues(bool sendIdle) override;
    // The renderer kind every new window creates.
    virtual int GetRendererType() = 0;
    virtual LRESULT OnPowerBroadcast(WPARAM event, LPARAM data) = 0;
    virtual HRESULT CreateMainWindow(int rendererType) = 0;
    // Notification recycling on, the framework's control types registered, the application's
    // shortcuts loaded, the clipboard started and the stored skin applied (clamped to the skins
    // there are). 0, or E_FAIL when a step failed (what was done before stays done).
    virtual HRESULT RunApplicationStartup();
    virtual void OnBeforeMessageLoop();
    // The message loop, until the quit message.
    virtual void RunMessageLoop() = 0;
    // Releases the factory, the shortcut manager and the clipboard; 0.
    virtual HRESULT RunApplicationShutdown();

    // Status text of the first root window's status bar, shown at once or posted to the bar's queue.
    // E_FAIL without a root window or a status bar.
    HRESULT SetStatusText(const String& text, bool immediately) override;
    // The status bar's own default text back, as SetStatusText.
    HRESULT RestoreStatusText(bool immediately) override;
    // The active root window, else the first; null when none is open.
    RCPtr<ICursorWindow> GetBusyCursorWindow() override;

    // The open root window that reports itself active, searching from the last; null when none is.
    RCPtr<IRootWindow> GetActiveRootWindow() const;
    // The window's index in the root-window list, searching from the last; -1 when absent.
    int FindRootWindow(const IRootWindow* window) const;

    // The skin to apply at start-up: the stored index limited to 0 .. skinCount - 1. -1 when there
    // is no skin at all.
    static int ChooseSkinIndex(int storedIndex, int skinCount);

    // Members, read by the windows and controls.
    const RCPtr<IControlFactory>& GetControlFactory() const { return mControlFactory; }
    const StringA& GetCommandLine() const { return mCommandLine; }
    const std::vector<RCPtr<IRootWindow>>& GetRootWindows() const { return mRootWindows; }
    const RCPtr<IStringTable>& GetFrameworkStringTable() const { return mFrameworkStringTable; }
    const RCPtr<IStringTable>& GetApplicationStringTable() const { return mApplicationStringTable; }
    // The default font of controls; empty until the first SetSkin.
    const ConstRCPtr<LFont>& GetDefaultFont() const { return mDefaultFont; }
    const RCPtr<LGlobalHotKeyManager>& GetHotKeyManager() const { return mHotKeyManager; }
    const RCPtr<IClipboard>& GetClipboard() const { return mClipboard; }

private:
    // The first root window; null when none is open.
    RCPtr<IRootWindow> GetMainRootWindow() const;
    void ApplySkinToRootWindow(const RCPtr<IRootWindow>& window);
    // The status bar that status texts go to; null without a main window or a status bar.
    RCPtr<IStatusBar> FindMainStatusBar();
    // Shows the text of an exception that ended the message loop and asks the program to end.
    // Shows the localized start-up error box and asks for the exit; what goes to the debug log.
    void ReportMessageLoopFailure(const char* what);

    RCPtr<IControlFactory> mControlFactory;
    StringA mCommandLine;
    // Every open root window, the main window first, then in the order they were opened.
    std::vector<RCPtr<IRootWindow>> mRootWindows;
    RCPtr<IStringTable> mFrameworkStringTable;
    RCPtr<IStringTable> mApplicationStringTable;
    bool mExitRequested = false;
    ConstRCPtr<LFont> mDefaultFont;
    RCPtr<LGlobalHotKeyManager> mHotKeyManager;
    RCPtr<IClipboard> mClipboard;
};

} // namespace NB
