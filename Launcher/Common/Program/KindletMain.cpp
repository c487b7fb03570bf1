// The installer launcher's entry point: the application object does the whole run in InitInstance;
// the process's exit code is the installation's result.

#include "Launcher/Common/Kindlet.h"
#include "Launcher/Common/ProgramRunner.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    LShellProgramRunner runner;
    CKindlet kindlet(runner, instance, commandLine != nullptr ? commandLine : L"");
    return kindlet.RunPhases();
}
