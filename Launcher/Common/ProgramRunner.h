#pragma once
// How the launcher starts the programs it runs (run-time installers, uninstallers, msiexec, the
// package itself): through the shell, waiting for each without a time-out. IProgramRunner is the
// seam: LShellProgramRunner makes the real calls; tests record the verb, file and arguments instead
// of starting a dialog.
//
// Threads: the launcher's only thread.

#include <string>

class IProgramRunner
{
public:
    virtual ~IProgramRunner() = default;

    // Starts file with arguments as the shell's verb does, and waits for it to end. The program's
    // exit code; GetLastError when it cannot be started; -1 when the wait fails.
    virtual int StartAndWait(const wchar_t* verb, const std::wstring& file,
                             const std::wstring& arguments) = 0;
};

class LShellProgramRunner : public IProgramRunner
{
public:
    int StartAndWait(const wchar_t* verb, const std::wstring& file, const std::wstring& arguments) override;
};

// Runs file with the shell's "open" and waits for it (see IProgramRunner::StartAndWait).
int RunProgram(IProgramRunner& runner, const std::wstring& file, const std::wstring& arguments);

// The full path of msiexec.exe in the system folder, so that no msiexec.exe earlier on the search path
// (the launcher's own folder, the current folder) is run in its place; empty when the system folder
// cannot be read.
std::wstring SystemMsiexecPath();
