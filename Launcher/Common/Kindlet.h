#pragma once
// CKindlet: the installer launcher's application object. It has no window: InitInstance does the
// whole run and returns false, so the host ends the program without a message loop, with the
// installation's result as the exit code.
//
// The run: read the options, find out whether Windows is 64-bit, install the run-time (its installers
// are resources the launcher may carry), close listed programs, remove listed older versions, write
// the package that fits Windows to the kept folder and install it with msiexec, or open it for the
// interactive installation when no msiexec arguments were given; then remove the temporary folder.
//
// Threads: the launcher's only thread, which waits for every program it starts.

#include "NBFramework/Host/HostApplication.h"

#include <windows.h>

#include <string>

class IProgramRunner;

// The first character of text at or after start that is not a blank or a tab; npos when none.
size_t SkipBlanks(const std::wstring& text, size_t start);

class CKindlet : public NB::LHostApplication
{
public:
    // runner starts every program; resources: the module whose resources are the payloads;
    // commandLine: the options, without the program's name.
    CKindlet(IProgramRunner& runner, HMODULE resources, const std::wstring& commandLine);
    ~CKindlet() override;

    // The whole run from the process's command line; always false.
    bool InitInstance() override;
    // The installation's result (RunInstallation).
    int ExitInstance() override { return mResult; }

    // --- The steps, in the order of a run --------------------------------------------------------
    // Reads the options (the command line without the program's name): "-quiet" / "/quiet" and
    // "-msiargs <d>text<d>", names in any case, a name ending at its first non-letter. A later option
    // overrides an earlier one. An "msiargs" without a delimiter or without its closing one is
    // refused with a message and changes nothing; false then.
    bool ParseCommandLine(const std::wstring& commandLine);
    // Every step after the options and the Windows check: 0 when the package installed, else the
    // failing step's code (a run-time installer's or msiexec's exit code, a Win32 error).
    int RunInstallation();

    // Runs the run-time installers the launcher carries, quietly when the msiexec arguments hold
    // "/quiet": the first non-zero result, else 0.
    int InstallRuntime();
    // Runs the uninstallers the launcher carries ("UNINST", then "UNINST2", whose result wins).
    int RunUninstallers();
    // Writes the fitting package to the kept folder and installs it; msiexec's exit code.
    int RunMsiInstaller();
    // Removes the temporary folder and what is in it.
    void DeleteTempFolder();

    enum class OutputFolder
    {
        Temporary, // a folder of this run's own under the user's temporary folder
        Kept,      // the common application-data folder's "Varnow\Installers\IoiuDhHfvS9", made private
    };
    // Writes the resource name of the given type to fileName in folder; path receives the file's path.
    // 0, or the Win32 error.
    DWORD ExtractResource(const wchar_t* name, const wchar_t* type, const std::wstring& fileName,
                          OutputFolder folder, std::wstring& path);
    // Extracts the "EXE" resource name as fileName into the temporary folder and runs it.
    int ExtractAndRun(const wchar_t* name, const std::wstring& fileName, const std::wstring& arguments);

    // --- State ------------------------------------------------------------------------------------
    const std::wstring& GetMsiArgs() const { return mMsiArgs; }
    const std::wstring& GetTempFolder() const { return mTempFolder; }
    bool Is64BitWindows() const { return mIs64BitWindows; }
    void SetIs64BitWindows(bool is64Bit) { mIs64BitWindows = is64Bit; }
    // The kept folder's full path with a trailing "\"; empty when it cannot be made.
    static std::wstring KeptFolder();

private:
    DWORD CreateOutputFile(OutputFolder folder, const std::wstring& fileName, std::wstring& path,
                           HANDLE& file);
    // Reopens the package just written so that nobody may change or delete it until it is released,
    // and checks that it still holds the resource's bytes.
    DWORD HoldPackage(const std::wstring& path, const void* bytes, DWORD size);
    void ReleasePackage();
    // Whether Windows is 64-bit: a 64-bit launcher knows; a 32-bit one asks IsWow64Process.
    void DetectWindows();

    IProgramRunner& mRunner;
    HMODULE mResources = nullptr;
    std::wstring mCommandLine;
    bool mIs64BitWindows = false;
    std::wstring mTempFolder;
    std::wstring mMsiArgs;
    // The written package, held open against changes while it is installed.
    HANDLE mHeldPackage = INVALID_HANDLE_VALUE;
    int mResult = 0;
};
