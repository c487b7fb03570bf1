// The installer launcher's entry point: the application object does the whole run in InitInstance;
// the process's exit code is the installation's result, or ERROR_INVALID_COMMAND_LINE.

#include "Launcher/Common/Kindlet.h"
#include "Launcher/Common/KindletOutput.h"
#include "Launcher/Common/ProgramRunner.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    LShellProgramRunner runner;
    LKindletOutput output;
    CKindlet kindlet(runner, output, instance, commandLine != nullptr ? commandLine : L"");
    return kindlet.RunPhases();
}
