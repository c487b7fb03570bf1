/*
 * Starts a program through the shell, blocks until it ends and hands back one int that carries its
 * exit code, a Win32 start error or -1.
 */
#include "Launcher/Common/ProgramRunner.h"

#include <windows.h>

#include <shellapi.h>

int LShellProgramRunner::StartAndWait(const wchar_t* verb, const std::wstring& file,
                                      const std::wstring& arguments)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // Without this flag hProcess would stay null and even a successful start would end in the -1
    // branch below.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWDEFAULT;
    if (!ShellExecuteExW(&info))
        return static_cast<int>(GetLastError());
    // A start handed to a running program gives no process to wait for: its result is unknown.
    if (info.hProcess == nullptr)
        return -1;
    DWORD exitCode = 0;
    const bool waited = WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hProcess);
    return waited ? static_cast<int>(exitCode) : -1;
}

int RunProgram(IProgramRunner& runner, const std::wstring& file, const std::wstring& arguments)
{
    return runner.StartAndWait(L"open", file, arguments);
}

std::wstring SystemMsiexecPath()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A buffer that is too small also gives a non-zero length, the size needed, so both bounds are
    // checked before folder is used.
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\msiexec.exe";
}
