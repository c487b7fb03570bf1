#pragma once
// NB::LFrameworkHost: the host application object of a program built on the framework, the part of
// NB::MFCFrameworkApp<T> that does not depend on the application class. It carries the process's
// start-up up to the application object and the shut-down after it:
//   Main (the framework's main routine, NB::FrameworkWinMain): the UI language, then the phases of
//   LHostApplication; afterwards GDI+ is shut down and the factory released.
//   InitApplication: GDI+, the control factory named after the program's ProductName with its string
//   tables and skins from the program's resources, and the single-instance rule (SingleInstance.h).
//   InitInstance: common controls, the debug console option, OLE and the registry key named after
//   the CompanyName of the program's version block.
//   OnIdle: drains the application's notification queues, at most three passes after a message.
// MFCFrameworkApp<T>::Run makes the application object, its engine and main window and runs the loop.
//
// Failures: a phase that fails shows the start-up error box ("STARTUP_ERROR" of the Framework string
// table once loaded) and the process ends with a non-zero exit code (StartupOptions.h).
//
// Exactly one host exists per process, a static object of the program; Get reaches it.
//
// Threads: the UI thread, which runs the phases.

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/StartupOptions.h"
#include "NBFramework/Host/HostApplication.h"

#include <windows.h>

#include <gdiplus.h>

namespace NB
{

class LFrameworkHost : public LHostApplication
{
public:
    // The start-up error box's texts before the Framework string table is loaded.
    static constexpr wchar_t kStartupErrorText[] =
        L"The application encountered problems during startup and will now close.";
    static constexpr wchar_t kStartupErrorCaption[] = L"Error";
    // Their keys in the Framework string table.
    static constexpr wchar_t kStartupErrorKey[] = L"STARTUP_ERROR";
    static constexpr wchar_t kStartupErrorCaptionKey[] = L"STARTUP_ERROR_CAPTION";
    // Language argument of Main: the user's default.
    static constexpr int kUserDefaultLanguage = -1;

    LFrameworkHost();
    ~LFrameworkHost() override;

    // The process's host; null outside its lifetime.
    static LFrameworkHost* Get();

    // The framework's main routine: the phases, then GDI+ shut-down; the process exit code.
    int Main(HINSTANCE instance, int language);

    // --- Phases (LHostApplication) --------------------------------------------------------------
    bool InitApplication() override;
    bool InitInstance() override;
    // The notification queues drained; true while they still hold notifications after passes 0
    // and 1 (pass 0 also delivers NID_IDLE), no exit is requested and an application exists.
    bool OnIdle(long count) override;
    // Does nothing; 1.
    int ExitInstance() override { return 1; }

    // --- What start-up made ---------------------------------------------------------------------
    const RCPtr<LControlFactory>& GetControlFactory() const { return mControlFactory; }
    const RCPtr<LStringTable>& GetFrameworkStringTable() const { return mFrameworkStringTable; }
    int GetLanguage() const { return mLanguage; }
    // The code the process ends with (StartupOptions.h); kExitNormal until something fails.
    int GetExitCode() const { return mExitCode; }

    // The box that tells the user start-up failed, with detail (an exception's text, may be empty)
    // below the message; no owner, error icon.
    void ShowStartupError(const String& detail);

protected:
    void SetExitCode(int code) { mExitCode = code; }
    // The system's message box; a test host records it instead.
    virtual void ShowErrorBox(const String& text, const String& caption);

private:
    // InitApplication's steps 2-8, which may throw.
    bool StartFramework();

    RCPtr<LControlFactory> mControlFactory;
    RCPtr<LStringTable> mFrameworkStringTable;
    // The version block's, read once with the product name; names the registry key.
    String mCompanyName;
    bool mIsFirstInstance = true;
    bool mOleStarted = false;
    Gdiplus::GdiplusStartupInput mGdiplusStartupInput;
    ULONG_PTR mGdiplusToken = 0;
    int mLanguage = 0;
    int mExitCode = kExitNormal;
};

// The entry point's work: runs the process's host (a static MFCFrameworkApp<T> of the program) and
// returns the process exit code. language -1 takes the user's default.
int FrameworkWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand,
                     int language);

} // namespace NB
