#pragma once
// NB::MFCFrameworkApp<T>: the process's host application object for the application class T (an
// NB::LApplicationBase<T>). LFrameworkHost starts the framework; Run here is the application's run:
//   1. T::Create(factory, Framework string table, command line), the command-line hook;
//   2. RunApplicationStartup: a clean-exit result (IsCleanExitStartupResult) ends the program
//      without a main window after the queued messages; any other failure is an error;
//   3. the main window with the application's renderer and the skin's main control in its first
//      root window, shown and painted;
//   4. the application's Run (the message loop is this host's, LHostApplication::RunMessageLoop);
//   5. RunApplicationShutdown and the application released, whatever happened before.
// A failure in 1-4 (a Failed Result naming MFCFrameworkApp<T>::Run, or any other exception) shows
// the start-up error box and ends the process with kExitRunFailed, never a crash.
//
// Threads: the UI thread.

#include "NBFramework/ControlBase/FrameworkHost.h"
#include "NBFramework/ControlBase/RootWindow.h"
#include "NBFramework/ObjectBase/Exception.h"

#include <exception>
#include <string>
#include <typeinfo>

namespace NB
{

template <class T>
class MFCFrameworkApp : public LFrameworkHost
{
public:
    MFCFrameworkApp() = default;

    // The application's whole run (above); 1, as ExitInstance.
    int Run() override;

private:
    // Steps 1-4 on the application; throws on a failure.
    void RunApplication(RCPtr<T>& application, const String& commandLine);
    // A Failed Result naming this class's Run with the code.
    [[noreturn]] void ThrowRunFailure(HRESULT result, int line);
};

// --- Definitions ---------------------------------------------------------------------------------

template <class T>
int MFCFrameworkApp<T>::Run()
{
    const String commandLine(GetCommandLineW());
    RCPtr<T> application;
    try
    {
        RunApplication(application, commandLine);
    }
    catch (const std::exception& e)
    {
        SetExitCode(kExitRunFailed);
        ShowStartupError(String(e.what()));
    }
    catch (...)
    {
        SetExitCode(kExitRunFailed);
        ShowStartupError(String());
    }
    // Whatever start-up did is undone: the timer resolution, the engine's threads and the module's
    // port must not outlive a failed run.
    if (application)
        application->RunApplicationShutdown();
    application.Reset();
    return ExitInstance();
}

template <class T>
void MFCFrameworkApp<T>::RunApplication(RCPtr<T>& application, const String& commandLine)
{
    application = T::Create(RCPtr<IControlFactory>(GetControlFactory().Get()),
                            RCPtr<IStringTable>(GetFrameworkStringTable().Get()), commandLine.GetData());
    application->SetLanguageId(static_cast<LANGID>(GetLanguage()));
    application->OnCommandLineBeforeStartup(commandLine);
    const HRESULT started = application->RunApplicationStartup();
    if (FAILED(started))
    {
        if (!IsCleanExitStartupResult(started))
            ThrowRunFailure(started, __LINE__);
        // The engine has told the user; what is queued already is still dispatched.
        SetExitCode(kExitNoModule);
        PostQuitMessage(0);
        RunMessageLoop();
        return;
    }
    application->OnCommandLineAfterStartup(commandLine);

    const HRESULT windowMade = application->CreateMainWindow(application->GetRendererType());
    if (FAILED(windowMade))
        ThrowRunFailure(windowMade, __LINE__);
    String mainControlName;
    application->GetMainControlName(mainControlName);
    LRootWindow* root = application->GetRootWindows().empty()
                            ? nullptr
                            : dynamic_cast<LRootWindow*>(application->GetRootWindows().front().Get());
    const HRESULT controlMade = root != nullptr ? root->CreateRootControl(mainControlName) : E_FAIL;
    if (FAILED(controlMade))
        ThrowRunFailure(controlMade, __LINE__);

    const HWND mainWindow = application->GetMainWindowHandle();
    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
    LogFirstPaintTime();
    application->Run();
}

template <class T>
void MFCFrameworkApp<T>::ThrowRunFailure(HRESULT result, int line)
{
    const std::string function = "NB::MFCFrameworkApp<" + TypeNameOf(typeid(T)) + ">::Run";
    ThrowException<FailedResultException>(ExceptionDetail(ResultToString(result)), function.c_str(), __FILE__,
                                          line);
}

} // namespace NB
