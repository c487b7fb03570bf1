/*
 * Clears the way for an installation by ending running programs and removing older products
 * through msiexec. Both functions work through a list from the caller, pass over entries they
 * cannot open, and return a count instead of an error code.
 */
#include "Launcher/Common/PreviousVersions.h"

#include "Launcher/Common/ProgramRunner.h"
#include "Launcher/Common/RegistryKey.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

namespace
{

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

} // namespace

int TerminateListedProcesses(const std::vector<std::wstring>& names)
{
    if (names.empty())
        return 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int ended = 0;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is set first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        // The comparison is exact, case included, against the file name without its folder.
        if (std::find(names.begin(), names.end(), entry.szExeFile) == names.end())
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        if (TerminateProcess(process, 0))
            ++ended;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ended;
}

int UninstallPreviousVersions(IProgramRunner& runner, bool is64BitWindows,
                              const std::vector<LProductCodes>& products)
{
    int failures = 0;
    for (const LProductCodes& product : products)
    {
        const std::wstring& code = is64BitWindows ? product.code64 : product.code32;
        RegistryKey key(RegistryKey::LocalMachine, kUninstallKey + code, is64BitWindows);
        // A product counts as installed when its uninstall key opens; otherwise msiexec is not
        // started for it.
        const bool installed = key.Open() == S_OK;
        key.Close();
        if (!installed)
            continue;
        // A failed removal is counted and the loop goes on to the next product.
        if (RunProgram(runner, SystemMsiexecPath(), L"/passive /X " + code) != 0)
            ++failures;
    }
    return failures;
}
