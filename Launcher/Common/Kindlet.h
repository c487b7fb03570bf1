#pragma once
// CKindlet: the installer launcher's application object. It has no window: InitInstance does the
// whole run and returns false, so the host ends the program without a message loop, with the
// installation's result as the exit code.
//
// The run: read the options, find out whether Windows is 64-bit, install the run-time (its installers
// are resources the launcher may carry), close listed programs, remove listed older versions, write
// the package that fits Windows to the kept folder and install it with msiexec, or open it for the
// interactive installation when no msiexec arguments were given; then remove the temporary folder.
// A command line it cannot read in full ends the run before anything is written or started: an
// option misread could install what was meant to be removed.
//
// Messages: the failures of a step are printed to standard output; why the run stops before
// installing is told to the user as well (IKindletOutput), in the launcher's own texts
// (KindletStrings.rc).
//
// Threads: the launcher's only thread, which waits for every program it starts.

#include "NBFramework/Host/HostApplication.h"

#include <windows.h>

#include <string>

class IKindletOutput;
class IProgramRunner;

// The first character of text at or after start that is not a blank or a tab; npos when none.
size_t SkipBlanks(const std::wstring& text, size_t start);

class CKindlet : public NB::LHostApplication
{
public:
    // runner starts every program; output tells the user why a run stops; resources: the module
    // whose resources are the payloads and the texts; commandLine: the options, without the
    // program's name.
    CKindlet(IProgramRunner& runner, IKindletOutput& output, HMODULE resources,
             const std::wstring& commandLine);
    ~CKindlet() override;

    // The whole run from the process's command line; always false.
    bool InitInstance() override;
    // The installation's result (RunInstallation), or ERROR_INVALID_COMMAND_LINE for a command line
    // that was refused.
    int ExitInstance() override { return mResult; }

    // --- The steps, in the order of a run --------------------------------------------------------
    // Reads the options (the command line without the program's name): "-quiet" / "/quiet" and
    // "-msiargs <d>text<d>", names in any case. A name runs from its "-" or "/" to the next "-", "/",
    // quote or blank, so "-quiet2" is a name of its own. A later option overrides an earlier one.
    // false when the line holds an unknown option or an "msiargs" without a delimiter or without its
    // closing one: each such option changes nothing and the reading goes on after it, so that a
    // later "-quiet" still keeps the refusal out of a message box. The first problem is kept as a
    // sentence for the user (GetCommandLineProblem); the later ones mostly follow from it.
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
    // The first option the last ParseCommandLine refused, as a sentence; empty when none was.
    const std::wstring& GetCommandLineProblem() const { return mCommandLineProblem; }
    // Whether the msiexec arguments ask for "/quiet": the run-time installers then run quietly, and
    // the user is told why a run stops on standard output only, never in a message box.
    bool IsQuiet() const;
    const std::wstring& GetTempFolder() const { return mTempFolder; }
    bool Is64BitWindows() const { return mIs64BitWindows; }
    void SetIs64BitWindows(bool is64Bit) { mIs64BitWindows = is64Bit; }
    // The kept folder's full path with a trailing "\"; empty when it cannot be made.
    static std::wstring KeptFolder();

private:
    // Tells the user text, the launcher's text textId with the arguments put in.
    void TellUser(UINT textId, const std::wstring& first = std::wstring(),
                  const std::wstring& second = std::wstring());
    // Keeps the launcher's text textId, with the arguments put in, as the command line's problem
    // unless an earlier option was refused.
    void RefuseOption(UINT textId, const std::wstring& option,
                      const std::wstring& delimiter = std::wstring());
    DWORD CreateOutputFile(OutputFolder folder, const std::wstring& fileName, std::wstring& path,
                           HANDLE& file);
    // Reopens the package just written so that nobody may change or delete it until it is released,
    // and checks that it still holds the resource's bytes.
    DWORD HoldPackage(const std::wstring& path, const void* bytes, DWORD size);
    void ReleasePackage();
    // Whether Windows is 64-bit: a 64-bit launcher knows; a 32-bit one asks IsWow64Process.
    void DetectWindows();

    IProgramRunner& mRunner;
    IKindletOutput& mOutput;
    HMODULE mResources = nullptr;
    std::wstring mCommandLine;
    bool mIs64BitWindows = false;
    std::wstring mTempFolder;
    std::wstring mMsiArgs;
    std::wstring mCommandLineProblem;
    // The written package, held open against changes while it is installed.
    HANDLE mHeldPackage = INVALID_HANDLE_VALUE;
    int mResult = 0;
};
