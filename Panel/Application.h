#pragma once
// LApplication: the editor's application object, one per process. It supplies what differs from one
// program to another: the settings version, the main control's name, the settings files
// "AppSettings.ini" and "UserSettings.ini" (opened through the ini manager on first use), the
// editor's own cursors, the status bar, the documents folder for the editor's folder kinds 5 and 6,
// the GDI+ renderer, the editor's control types and the engine, which it creates at start-up, stops
// at shut-down and releases when it goes. It refuses to end the program while the engine imports
// drive content.
//
// It is also the engine's host (Panel/Engine/EngineHost.h) from construction to destruction: the
// engine reaches its string table, its message boxes and the engine it holds through it.
//
// Life: Create, RunApplicationStartup, (windows, Run), RunApplicationShutdown, release. See
// NB::LFrameworkApp for the order the shell drives.
//
// Threads: UI thread only, except GetEngine, which the engine's workers call while the engine lives
// (mEngine changes only at start-up and destruction, when no worker runs).

#include "NBFramework/Application/ApplicationBase.h"
#include "Panel/Engine/EngineHost.h"

class LRootModuleEngine;

class LApplication : public NB::LApplicationBase<LApplication>, public IEngineHost
{
public:
    // The settings files' version, kept in each file.
    static constexpr wchar_t kSettingsVersion[] = L"1_0_0";
    // The skin's top-level control that fills the main window.
    static constexpr wchar_t kMainControlName[] = L"mainControl";
    // The renderer every window creates: 1, GDI+.
    static constexpr int kRendererType = 1;
    // The editor's extra folder kinds; both answer the documents folder.
    static constexpr int kKitFolderKind = 5;
    static constexpr int kInstrumentFolderKind = 6;
    // GetIniFile kinds.
    static constexpr int kAppSettingsFile = 0;
    static constexpr int kUserSettingsFile = 1;

    // The program's application object: the system's clipboard, ini manager, timer and message box.
    // commandLine is the process's wide command line.
    static NB::RCPtr<LApplication> Create(const NB::RCPtr<NB::IControlFactory>& factory,
                                          const NB::RCPtr<NB::IStringTable>& frameworkStringTable,
                                          const wchar_t* commandLine);
    // With the collaborators given (null: the system's, as Create).
    LApplication(const NB::RCPtr<NB::IControlFactory>& factory,
                 const NB::RCPtr<NB::IStringTable>& frameworkStringTable, const NB::String& commandLine,
                 const NB::RCPtr<NB::IClipboard>& clipboard, const NB::RCPtr<NB::LPellarnox>& iniManager,
                 const NB::RCPtr<NB::IApplicationSystem>& system);
    // Releases the engine, then stops being the engine's host.
    ~LApplication() override;

    // --- What the editor answers ------------------------------------------------------------
    void GetSettingsVersion(NB::String& text) override { text = kSettingsVersion; }
    void GetMainControlName(NB::String& text) override { text = kMainControlName; }
    // The drop cursors are the program's own (resources 102 and 103); the split, rotate and
    // magnifier cursors are not used by the editor (null); the rest are the system's.
    HCURSOR LoadCursorByName(const NB::String& name) override;
    // The first root window's top control's child "statusBar"; null when there is none.
    NB::RCPtr<NB::IStatusBar> GetStatusBar() override;
    // Kinds 5 and 6 answer the documents folder; the rest as the base.
    NB::String GetFolder(int kind) override;
    // kAppSettingsFile: "AppSettings.ini" in the common data folder; kUserSettingsFile:
    // "UserSettings.ini" in the local data folder. Opened on the first request and kept; a file that
    // could not be opened is tried again on the next request. 0 for other kinds and unopened files.
    int32_t GetIniFile(int kind) override;
    int GetRendererType() override { return kRendererType; }

    // --- Life ---------------------------------------------------------------------------------
    // The base's start-up (a negative result returned as is), the editor's control types, then the
    // engine: Initialize's result, which may end the program (LRootModuleEngine::kMidiPortMissing).
    HRESULT RunApplicationStartup() override;
    // The host's message loop (NB::LHostApplication) when the program runs on one, so that the
    // notification queues drain in the host's idle passes; else the framework's own loop.
    void RunMessageLoop() override;
    // The base's shut-down (framework, timer resolution), then the engine's Shutdown; 0.
    HRESULT RunApplicationShutdown() override;
    // False while the engine imports drive content: the user is told to wait, and the wait cursor
    // stays on since the import goes on.
    bool CanExit() override;

    // --- IEngineHost ----------------------------------------------------------------------------
    NB::RCPtr<LRootModuleEngine> GetEngine() override;
    // The application string table's text of the key; empty when missing.
    NB::String GetLocalizedString(const NB::String& key) override;
    // The base's message box (owned by the active root window's window).
    int ShowMessageBox(const NB::String& text, const NB::String& caption, UINT flags) override;

private:
    NB::RCPtr<LRootModuleEngine> mEngine;
    int32_t mAppSettingsFile = 0;
    int32_t mUserSettingsFile = 0;
};
