/*
 * Carries out one installation in a single pass: the options become mMsiArgs, payloads are copied
 * from the module's resources to disk, and each one is started through mRunner. Every payload goes
 * through ExtractResource, which gets an open file from CreateOutputFile and writes it; the
 * package alone then goes to HoldPackage, and mHeldPackage keeps it locked until its installation
 * returns. mMsiArgs steers later steps too: when empty, the package itself is opened, and "/quiet"
 * inside it silences message boxes and run-time installers. Options and the Windows check must
 * therefore come before RunInstallation. Results travel back as plain integers, 0 for success, and
 * end in mResult.
 */
#include "Launcher/Common/Kindlet.h"

#include "Launcher/Common/KindletOutput.h"
#include "Launcher/Common/KindletStrings.h"
#include "Launcher/Common/PreviousVersions.h"
#include "Launcher/Common/PrivateFolder.h"
#include "Launcher/Common/ProgramRunner.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <commctrl.h>
#include <rpc.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// The kept folder: <common application data>\Varnow\Installers\<kKeptFolderName>.
const wchar_t kKeptFolderParent[] = L"Varnow\\Installers";
const wchar_t kKeptFolderName[] = L"IoiuDhHfvS9";
const wchar_t kPackageFileName[] = L"VarnowInstaller.msi";
// Stands for the package's path in the msiexec arguments, since the user cannot know the path when
// writing them: -msiargs "/x $MSIPATH" is valid input.
const wchar_t kPackagePlaceholder[] = L"$MSIPATH";
const wchar_t kQuietSwitch[] = L"/quiet";
const wchar_t kQuietRuntimeArguments[] = L"/q /norestart";
const wchar_t kPassiveRuntimeArguments[] = L"/passive /norestart";
// GetTempPathW's answer must fit this many characters.
const DWORD kTempPathCapacity = 512;
// Strings asking before older products are uninstalled: the question and its caption.
const UINT kUninstallQuestionText = 500;
const UINT kUninstallQuestionCaption = 501;

// Programs to close and older products to remove before installing: none in this build.
const std::vector<std::wstring> kProcessesToClose = {};
// With both lists empty their steps do nothing: no process snapshot is taken and the loop over
// products has no turn.
const std::vector<LProductCodes> kPreviousVersions = {};

// The failures of the steps go to standard output, which whoever started the launcher may have
// redirected; why the run stops is told to the user besides (CKindlet::TellUser).
void Report(const char* format, long code)
{
    std::printf(format, code);
    // Redirected output is buffered, so without the flush a reader would not see the line while
    // the launcher waits for a program.
    std::fflush(stdout);
}

// A failure's code, never 0: some failures leave no last error behind.
DWORD FailureCode(DWORD code, DWORD fallback) { return code != 0 ? code : fallback; }

// The search goes on behind the inserted text, so a replacement that contains what is not replaced
// again: "a" to "aa" in "ba" gives "baa" and stops. what must not be empty, because an empty text
// is found at every position.
std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with)
{
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::wstring LoadText(HMODULE module, UINT id)
{
    // A buffer size of 0 makes LoadStringW store a pointer to the resource itself instead of
    // copying it. That text has no terminating zero, so the returned length must be used; a
    // missing id gives an empty string.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// The text id of module with first put in for its first "%s" and second for any later one.
std::wstring LoadFilledText(HMODULE module, UINT id, const std::wstring& first, const std::wstring& second)
{
    const std::wstring format = LoadText(module, id);
    return NB::String::Format(format.c_str(), first.c_str(), second.c_str(), second.c_str()).GetData();
}

// Where an option's name ends: only these end it, so that "-quiet2" or "-msiargs|...|" is read as a
// name of its own, and refused, rather than as "quiet" or "msiargs" with something after it.
const wchar_t kOptionMarks[] = L"-/";
const wchar_t kNameEnds[] = L"-/\" \t";

} // namespace

size_t SkipBlanks(const std::wstring& text, size_t start) { return text.find_first_not_of(L" \t", start); }

// runner and output are kept as references and must outlive this object. Nothing is parsed or
// started until InitInstance.
CKindlet::CKindlet(IProgramRunner& runner, IKindletOutput& output, HMODULE resources,
                   const std::wstring& commandLine)
    : NB::LHostApplication(L"Kindlet"), mRunner(runner), mOutput(output), mResources(resources),
      mCommandLine(commandLine)
{
}

CKindlet::~CKindlet() { ReleasePackage(); }

bool CKindlet::InitInstance()
{
    // Before any window, the message boxes included: the manifest asks for the version 6 controls.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    NB::LHostApplication::InitInstance();
    if (!ParseCommandLine(mCommandLine))
    {
        TellUser(IDS_COMMAND_LINE_REFUSED, mCommandLineProblem);
        mResult = ERROR_INVALID_COMMAND_LINE;
        return false;
    }
    // Must come before RunInstallation, which uses the answer to choose the package, the 64-bit
    // run-time and the product codes to look for.
    DetectWindows();
    mResult = RunInstallation();
    return false;
}

// Worked out from mMsiArgs at each call, so it follows the last option read: "-quiet" turns it on,
// and a later "-msiargs" without "/quiet" turns it off again. The text must match exactly, lower
// case included.
bool CKindlet::IsQuiet() const { return mMsiArgs.find(kQuietSwitch) != std::wstring::npos; }

void CKindlet::TellUser(UINT textId, const std::wstring& first, const std::wstring& second)
{
    const std::wstring text = LoadFilledText(mResources, textId, first, second);
    mOutput.Print(text);
    if (!IsQuiet())
        mOutput.ShowError(text, LoadText(mResources, IDS_KINDLET_CAPTION));
}

void CKindlet::RefuseOption(UINT textId, const std::wstring& option, const std::wstring& delimiter)
{
    if (mCommandLineProblem.empty())
        mCommandLineProblem = LoadFilledText(mResources, textId, option, delimiter);
}

void CKindlet::DetectWindows()
{
#ifdef _WIN64
    mIs64BitWindows = true;
#else
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, BOOL*);
    // Looked up at run time because the oldest Windows versions lack the function, and a direct
    // import would keep the launcher from loading there. A missing function means 32-bit Windows.
    const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process")));
    mIs64BitWindows = false;
    if (isWow64Process == nullptr)
        return;
    BOOL wow64 = FALSE;
    // Without an answer the fitting package cannot be chosen, so the process ends here with the
    // error as its exit code.
    if (!isWow64Process(GetCurrentProcess(), &wow64))
        ExitProcess(GetLastError());
    // Only a 32-bit process on 64-bit Windows runs under WOW64, so for this 32-bit build the two
    // questions have the same answer.
    mIs64BitWindows = wow64 != FALSE;
#endif
}

bool CKindlet::ParseCommandLine(const std::wstring& commandLine)
{
    mCommandLineProblem.clear();
    // The copy is eaten from the front. For "/MsiArgs |/x $MSIPATH|" the name ends at 8, leaving "
    // |/x $MSIPATH|"; the delimiters are then at 1 and 13, and the 11 characters between them
    // become mMsiArgs.
    std::wstring text = commandLine;
    for (;;)
    {
        const size_t mark = text.find_first_of(kOptionMarks);
        if (mark == std::wstring::npos)
            return mCommandLineProblem.empty();
        // For a name that runs to the end of the line the search gives npos, the largest size_t,
        // and min turns it into the text's length. In "--quiet" the first "-" ends at once as an
        // empty name and is refused, while "-quiet" is still read.
        const size_t end = std::min(text.find_first_of(kNameEnds, mark + 1), text.size());
        // As written, for the messages: "/MsiArgs" stays "/MsiArgs".
        const std::wstring option = text.substr(mark, end - mark);
        const std::wstring name = NB::String(option.c_str() + 1).ToLower().GetData();
        // The character that ended the name stays in text: it may start the next option or be the
        // opening delimiter, as in -msiargs"/x $MSIPATH".
        text.erase(0, end);

        if (name == L"quiet")
        {
            mMsiArgs = std::wstring(L"/i ") + kPackagePlaceholder + L" " + kQuietSwitch;
            continue;
        }
        if (name != L"msiargs")
        {
            RefuseOption(IDS_UNKNOWN_OPTION, option);
            continue;
        }
        const size_t open = SkipBlanks(text, 0);
        if (open == std::wstring::npos)
        {
            RefuseOption(IDS_MSIARGS_WITHOUT_TEXT, option);
            continue;
        }
        // The first character after the blanks is the delimiter, whatever it is. In "-msiargs
        // -quiet" that is the "-", which has no partner, so msiargs is refused; as nothing was
        // erased, "-quiet" is read on the next turn.
        const size_t close = text.find(text[open], open + 1);
        if (close == std::wstring::npos)
        {
            RefuseOption(IDS_MSIARGS_NOT_CLOSED, option, text.substr(open, 1));
            continue;
        }
        mMsiArgs = text.substr(open + 1, close - open - 1);
        // The arguments are removed with both delimiters, otherwise their own "/i" or "/x" would
        // be read as launcher options.
        text.erase(0, close + 1);
    }
}

int CKindlet::RunInstallation()
{
    if (FindResourceW(mResources, L"UNINST", L"EXE") != nullptr)
    {
        const std::wstring question = LoadText(mResources, kUninstallQuestionText);
        const std::wstring caption = LoadText(mResources, kUninstallQuestionCaption);
        // The question appears only when the module has both texts. Any answer but Yes ends the
        // run before the first installer starts.
        if (!question.empty() && !caption.empty() &&
            MessageBoxW(nullptr, question.c_str(), caption.c_str(), MB_YESNO) != IDYES)
            return ERROR_CANCELLED;
        if (const int result = InstallRuntime())
            return result;
        if (const int result = RunUninstallers())
            return result;
    }
    else if (const int result = InstallRuntime())
    {
        return result;
    }
    // Neither this count nor the number of failed removals below is looked at, so a program that
    // stays open or a product that stays installed does not stop the installation.
    TerminateListedProcesses(kProcessesToClose);
    UninstallPreviousVersions(mRunner, mIs64BitWindows, kPreviousVersions);
    const int result = RunMsiInstaller();
    DeleteTempFolder();
    return result;
}

int CKindlet::InstallRuntime()
{
    const std::wstring arguments = IsQuiet() ? kQuietRuntimeArguments : kPassiveRuntimeArguments;
    // A payload the launcher does not carry is skipped and is no failure.
    if (FindResourceW(mResources, L"VC2005_REDIST_32", L"EXE") != nullptr)
    {
        if (const int result = ExtractAndRun(L"VC2005_REDIST_32", L"vcredist_x86.exe", arguments))
            return result;
    }
    // 64-bit Windows also runs 32-bit programs, so it gets both run-times, the 32-bit one first.
    if (mIs64BitWindows && FindResourceW(mResources, L"VC2005_REDIST_64", L"EXE") != nullptr)
        return ExtractAndRun(L"VC2005_REDIST_64", L"vcredist_x64.exe", arguments);
    return 0;
}

int CKindlet::RunUninstallers()
{
    int result = 0;
    if (FindResourceW(mResources, L"UNINST", L"EXE") != nullptr)
        result = ExtractAndRun(L"UNINST", L"nb_isu.exe", std::wstring());
    if (FindResourceW(mResources, L"UNINST2", L"EXE") != nullptr)
        result = ExtractAndRun(L"UNINST2", L"nb_isu2.exe", std::wstring());
    return result;
}

int CKindlet::RunMsiInstaller()
{
    std::wstring path;
    const wchar_t* name = mIs64BitWindows ? L"MSI64" : L"MSI32";
    // Success means the package is on disk, checked and held. On a sharing violation path is
    // already filled in, because CreateOutputFile sets it before opening the file, so the message
    // can name the package.
    if (const DWORD error = ExtractResource(name, L"MSI", kPackageFileName, OutputFolder::Kept, path))
    {
        // Another launcher holds the package from its writing until its msiexec ends.
        if (error == ERROR_SHARING_VIOLATION)
            TellUser(IDS_PACKAGE_IN_USE, path);
        return static_cast<int>(error);
    }
    int result = 0;
    // Without arguments the package file itself is opened. Otherwise "/i $MSIPATH /quiet" becomes
    // /i "<path>" /quiet, where the quotes keep a path with blanks in one piece.
    if (mMsiArgs.empty())
        result = RunProgram(mRunner, path, std::wstring());
    else
        result = RunProgram(mRunner, SystemMsiexecPath(),
                            ReplaceAll(mMsiArgs, kPackagePlaceholder, L"\"" + path + L"\""));
    // Must wait until RunProgram returns: released earlier, the file could be changed while
    // msiexec still reads it.
    ReleasePackage();
    return result;
}

// One integer carries both an extraction error and the program's own result, so the caller cannot
// tell them apart; 0 means that both steps succeeded.
int CKindlet::ExtractAndRun(const wchar_t* name, const std::wstring& fileName, const std::wstring& arguments)
{
    std::wstring path;
    if (const DWORD error = ExtractResource(name, L"EXE", fileName, OutputFolder::Temporary, path))
        return static_cast<int>(error);
    return RunProgram(mRunner, path, arguments);
}

DWORD CKindlet::ExtractResource(const wchar_t* name, const wchar_t* type, const std::wstring& fileName,
                                OutputFolder folder, std::wstring& path)
{
    // Cleared so that an old error is not reported as this one's. An empty resource, for example,
    // skips LoadResource and may set no error, and then ERROR_RESOURCE_DATA_NOT_FOUND is returned.
    SetLastError(0);
    HRSRC found = FindResourceW(mResources, name, type);
    const DWORD size = found != nullptr ? SizeofResource(mResources, found) : 0;
    HGLOBAL loaded = size != 0 ? LoadResource(mResources, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
    {
        const DWORD error = FailureCode(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
        Report("LocateResource failed (%ld)\n", static_cast<long>(error));
        return error;
    }

    HANDLE file = INVALID_HANDLE_VALUE;
    if (const DWORD error = CreateOutputFile(folder, fileName, path, file))
        return error;
    DWORD written = 0;
    // A short write counts as a failure even when the call succeeds, since a truncated installer
    // must not be started.
    if (!WriteFile(file, bytes, size, &written, nullptr) || written != size)
    {
        const DWORD error = FailureCode(GetLastError(), ERROR_WRITE_FAULT);
        Report("WriteFile failed (%ld)\n", static_cast<long>(error));
        CloseHandle(file);
        return error;
    }
    // The file was opened without sharing, so it must be closed before the program can start or
    // HoldPackage can reopen it.
    if (!CloseHandle(file))
    {
        const DWORD error = GetLastError();
        Report("CloseHandle failed (%ld)\n", static_cast<long>(error));
        return error;
    }
    return folder == OutputFolder::Kept ? HoldPackage(path, bytes, size) : 0;
}

DWORD CKindlet::CreateOutputFile(OutputFolder folder, const std::wstring& fileName, std::wstring& path,
                                 HANDLE& file)
{
    if (folder == OutputFolder::Temporary)
    {
        wchar_t tempPath[kTempPathCapacity + 1] = {};
        const DWORD length = GetTempPathW(kTempPathCapacity, tempPath);
        // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small: an
        // answer of 600 exceeds 512, and tempPath then holds no usable path.
        if (length == 0 || length > kTempPathCapacity)
        {
            const DWORD error = FailureCode(GetLastError(), ERROR_BUFFER_OVERFLOW);
            Report("GetTempPath failed (%ld)\n", static_cast<long>(error));
            return error;
        }
        // A fresh GUID names a folder nobody has made; only a name taken already is worth another try,
        // so an unwritable temporary folder ends the run instead of looping for ever.
        while (mTempFolder.empty())
        {
            // Reached only while this run has no folder; later payloads skip the loop and share
            // the first one's.
            UUID id;
            RPC_WSTR text = nullptr;
            if (UuidCreate(&id) != RPC_S_OK || UuidToStringW(&id, &text) != RPC_S_OK)
                return ERROR_OUTOFMEMORY;
            const std::wstring candidate = std::wstring(tempPath) + reinterpret_cast<wchar_t*>(text);
            RpcStringFreeW(&text);
            if (CreateDirectoryW(candidate.c_str(), nullptr))
                mTempFolder = candidate + L"\\";
            else if (GetLastError() != ERROR_ALREADY_EXISTS)
                return GetLastError();
        }
        path = mTempFolder + fileName;
    }
    else
    {
        const std::wstring kept = KeptFolder();
        if (kept.empty())
            return ERROR_PATH_NOT_FOUND;
        path = kept + fileName;
    }

    // CREATE_ALWAYS overwrites the package an earlier run left in the kept folder. If another
    // launcher still holds that file, asking for write access fails with ERROR_SHARING_VIOLATION,
    // which RunMsiInstaller explains to the user.
    file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        Report("CreateFile failed (%ld)\n", static_cast<long>(error));
        return error;
    }
    return 0;
}

std::wstring CKindlet::KeptFolder()
{
    wchar_t common[MAX_PATH] = {};
    const HRESULT found =
        SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, common);
    if (FAILED(found))
    {
        Report("SHGetFolderPath failed (%ld)\n", static_cast<long>(found));
        return std::wstring();
    }
    const std::wstring folder = std::wstring(common) + L"\\" + kKeptFolderParent + L"\\" + kKeptFolderName;
    // Makes the missing parent folders as well. From the second run on the folder normally exists,
    // so that answer is accepted.
    const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS)
    {
        Report("SHCreateDirectoryEx failed (%ld)\n", made);
        return std::wstring();
    }
    // Done on every call, for an existing folder too. On failure the empty result makes
    // CreateOutputFile return ERROR_PATH_NOT_FOUND, so no package is written to a folder that is
    // not private.
    if (const DWORD error = MakeFolderPrivate(folder))
    {
        Report("MakeFolderPrivate failed (%ld)\n", static_cast<long>(error));
        return std::wstring();
    }
    return folder + L"\\";
}

DWORD CKindlet::HoldPackage(const std::wstring& path, const void* bytes, DWORD size)
{
    ReleasePackage();
    // Readers (msiexec) may share it; writers and deleters may not while it is held.
    mHeldPackage = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mHeldPackage == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        Report("CreateFile failed (%ld)\n", static_cast<long>(error));
        return error;
    }
    // Someone may have replaced the file between its writing and this opening.
    std::vector<char> content(size + 1);
    // One byte more than size is requested so that a longer file shows up: with a size of 100, a
    // file of 101 bytes reads 101 and fails the comparison, just as a shorter one does.
    DWORD read = 0;
    const bool same = ReadFile(mHeldPackage, content.data(), size + 1, &read, nullptr) && read == size &&
                      std::equal(content.begin(), content.begin() + size, static_cast<const char*>(bytes));
    // The handle stays open on success; that open handle is the lock.
    if (same)
        return 0;
    Report("The written package was changed (%ld)\n", ERROR_FILE_INVALID);
    ReleasePackage();
    return ERROR_FILE_INVALID;
}

// Resetting the handle lets this be called repeatedly, as HoldPackage, RunMsiInstaller and the
// destructor do, without closing a handle twice.
void CKindlet::ReleasePackage()
{
    if (mHeldPackage != INVALID_HANDLE_VALUE)
        CloseHandle(mHeldPackage);
    mHeldPackage = INVALID_HANDLE_VALUE;
}

void CKindlet::DeleteTempFolder()
{
    if (mTempFolder.empty())
        return;
    WIN32_FIND_DATAW entry;
    // The folder is treated as flat, which is how CreateOutputFile fills it; subfolders are not
    // entered.
    HANDLE search = FindFirstFileW((mTempFolder + L"*.*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..")
                DeleteFileW((mTempFolder + name).c_str());
        } while (FindNextFileW(search, &entry));
        // An open search handle keeps the folder in use, so it is closed before RemoveDirectoryW.
        FindClose(search);
    }
    RemoveDirectoryW(mTempFolder.c_str());
    // Forgetting the name makes a later extraction create a new folder instead of writing to the
    // removed one.
    mTempFolder.clear();
}
