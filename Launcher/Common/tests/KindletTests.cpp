// The launcher's run against its stand-in payloads (KindletTests.rc), with every program it would
// start recorded instead of run: the options, the order and arguments of the programs, the written
// package and its protection, the results that end a run and what the user is told then. The
// message box a refused command line shows is checked on the screen, in a copy of this program that
// runs the launcher as Kindlet.exe does.

#include "Launcher/Common/Kindlet.h"
#include "Launcher/Common/KindletOutput.h"
#include "Launcher/Common/PreviousVersions.h"
#include "Launcher/Common/PrivateFolder.h"
#include "Launcher/Common/ProgramRunner.h"
#include "NBFramework/TestSupport/TempFolder.h"
#include "NBFramework/TestSupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The process-closing test starts a copy of this program under another name as the process to end;
// that copy waits here until it is ended.
const wchar_t kWaitUntilEnded[] = L"--wait-until-ended";
const bool kIsProcessToEnd = []
{
    if (wcsstr(GetCommandLineW(), kWaitUntilEnded) == nullptr)
        return false;
    for (;;)
        Sleep(INFINITE);
}();

// A copy of this program started with this mark runs the launcher on the text after it, as
// Kindlet.exe runs on its command line, with the real output and a runner that starts nothing but
// prints what it was asked to start; its exit code is the launcher's.
const wchar_t kRunLauncher[] = L"--run-launcher ";
const char kStartedMark[] = "started: ";

class LPrintingRunner : public IProgramRunner
{
public:
    int StartAndWait(const wchar_t*, const std::wstring& file, const std::wstring&) override
    {
        std::printf("%s%ls\n", kStartedMark, file.c_str());
        std::fflush(stdout);
        return ERROR_ACCESS_DENIED;
    }
};

const bool kIsLauncherRun = []
{
    const wchar_t* mark = wcsstr(GetCommandLineW(), kRunLauncher);
    if (mark == nullptr)
        return false;
    LPrintingRunner runner;
    LKindletOutput output;
    CKindlet kindlet(runner, output, GetModuleHandleW(nullptr), mark + wcslen(kRunLauncher));
    ExitProcess(static_cast<UINT>(kindlet.RunPhases()));
}();

struct Start
{
    std::wstring verb;
    std::wstring file;
    std::wstring arguments;
};

struct Shown
{
    std::wstring text;
    std::wstring caption;
};

// Records what the launcher prints and shows.
class LRecordingOutput : public IKindletOutput
{
public:
    void Print(const std::wstring& text) override { mPrinted.push_back(text); }
    void ShowError(const std::wstring& text, const std::wstring& caption) override
    {
        mShown.push_back({text, caption});
    }

    std::vector<std::wstring> mPrinted;
    std::vector<Shown> mShown;
};

// Records each start; answers the exit code that answerFor gives (0 without one).
class LRecordingRunner : public IProgramRunner
{
public:
    int StartAndWait(const wchar_t* verb, const std::wstring& file, const std::wstring& arguments) override
    {
        mStarts.push_back({verb, file, arguments});
        return mAnswerFor ? mAnswerFor(mStarts.back()) : 0;
    }

    std::vector<Start> mStarts;
    std::function<int(const Start&)> mAnswerFor;
};

std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Payload(const wchar_t* name, const wchar_t* type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    return std::string(bytes, SizeofResource(nullptr, found));
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring KeptPackage() { return CKindlet::KeptFolder() + L"VarnowInstaller.msi"; }

// The names in the kept folder, "." and ".." left out.
std::vector<std::wstring> KeptFolderEntries()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((CKindlet::KeptFolder() + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

class KindletRun : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A run that stopped early leaves its temporary folder behind, as the launcher does.
        mKindlet.DeleteTempFolder();
    }

    LRecordingRunner mRunner;
    LRecordingOutput mOutput;
    CKindlet mKindlet{mRunner, mOutput, GetModuleHandleW(nullptr), L""};
};

} // namespace

namespace
{

// The sentences the launcher keeps for the options it refuses (KindletStrings.rc).
std::wstring UnknownOption(const std::wstring& option)
{
    return L"\"" + option + L"\" is not an option of the installer.";
}
std::wstring MsiArgsWithoutText(const std::wstring& option)
{
    return L"\"" + option + L"\" has no arguments after it.";
}
std::wstring MsiArgsNotClosed(const std::wstring& option, const std::wstring& delimiter)
{
    return L"The arguments of \"" + option + L"\" begin with " + delimiter + L" but no second " + delimiter +
           L" ends them.";
}

} // namespace

TEST(KindletCommandLine, ReadsOptionsAsTheyAreWritten)
{
    const std::wstring quiet = L"/i $MSIPATH /quiet";
    struct Case
    {
        const wchar_t* commandLine;
        std::wstring msiArgs;
        // The first option refused; empty for a line that is accepted.
        std::wstring problem;
    };
    const Case cases[] = {
        {L"", L"", L""},
        {L"-quiet", quiet, L""},
        {L"/QUIET", quiet, L""},
        {L"  -Quiet  ", quiet, L""},
        {L"-msiargs \"/i $MSIPATH /qn\"", L"/i $MSIPATH /qn", L""},
        {L"/msiargs |/i $MSIPATH /quiet|", L"/i $MSIPATH /quiet", L""},
        {L"-MsiArgs\t #/a $MSIPATH#", L"/a $MSIPATH", L""},
        // A quote, "-" or "/" ends a name, and may then open the text.
        {L"-msiargs\"/x $MSIPATH\"", L"/x $MSIPATH", L""},
        {L"-msiargs-/x $MSIPATH-", L"/x $MSIPATH", L""},
        {L"-msiargs 'x'/quiet", quiet, L""},
        // A "-" or "/" inside the delimited text starts no option.
        {L"-msiargs \"/i -quiet /msiargs\"", L"/i -quiet /msiargs", L""},
        {L"-msiargs \"\"", L"", L""},
        // Later options override earlier ones.
        {L"-quiet -msiargs \"/x $MSIPATH\"", L"/x $MSIPATH", L""},
        {L"-msiargs \"/x $MSIPATH\" /quiet", quiet, L""},
        {L"-msiargs 'one' -msiargs 'two'", L"two", L""},
        // Text that no "-" or "/" introduces is no option.
        {L"quiet", L"", L""},
        // Any other name is refused: one with something glued to a known name too, which must not be
        // taken for that name. The reading goes on after it, a later option still counts.
        {L"-quiet2", L"", UnknownOption(L"-quiet2")},
        {L"-unknown -quiet /Other", quiet, UnknownOption(L"-unknown")},
        {L"-", L"", UnknownOption(L"-")},
        {L"-msiargsX/i $MSIPATH /quietX", L"", UnknownOption(L"-msiargsX")},
        {L"-msiargs|/x {12345678-1234-1234-1234-123456789012} /quiet|", L"", UnknownOption(L"-msiargs|")},
        {L"-msiargs|/x {12345678-1234-1234-1234-123456789012} /quiet", quiet, UnknownOption(L"-msiargs|")},
        // An msiargs without its closing delimiter, or without any, is refused and changes nothing.
        {L"-msiargs \"/i $MSIPATH", L"", MsiArgsNotClosed(L"-msiargs", L"\"")},
        {L"-msiargs", L"", MsiArgsWithoutText(L"-msiargs")},
        {L"/MSIARGS  \t", L"", MsiArgsWithoutText(L"/MSIARGS")},
        {L"-quiet -msiargs |/x", quiet, MsiArgsNotClosed(L"-msiargs", L"|")},
        {L"-msiargs |/x -quiet", quiet, MsiArgsNotClosed(L"-msiargs", L"|")},
    };
    for (const Case& c : cases)
    {
        LRecordingRunner runner;
        LRecordingOutput output;
        CKindlet kindlet(runner, output, GetModuleHandleW(nullptr), L"");
        EXPECT_EQ(kindlet.ParseCommandLine(c.commandLine), c.problem.empty()) << c.commandLine;
        EXPECT_EQ(kindlet.GetMsiArgs(), c.msiArgs) << c.commandLine;
        EXPECT_EQ(kindlet.GetCommandLineProblem(), c.problem) << c.commandLine;
        // Reading tells nobody anything yet.
        EXPECT_TRUE(output.mPrinted.empty() && output.mShown.empty()) << c.commandLine;
    }
}

namespace
{

// Starts a copy of this program that runs the launcher on commandLine (kRunLauncher), its standard
// output and error going to the file outputPath.
bool StartLauncher(const std::wstring& commandLine, const std::wstring& outputPath,
                   PROCESS_INFORMATION& process)
{
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return false;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + kRunLauncher + commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    const bool started = CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &process) != FALSE;
    CloseHandle(output);
    if (started)
        CloseHandle(process.hThread);
    return started;
}

// Ends the launcher's process should a check fail while it still runs.
using LLauncherProcess = std::unique_ptr<void, void (*)(HANDLE)>;
LLauncherProcess OwnLauncher(HANDLE process)
{
    return LLauncherProcess(process,
                            [](HANDLE handle)
                            {
                                TerminateProcess(handle, 1);
                                CloseHandle(handle);
                            });
}

// A message box that process shows; null when it shows none.
HWND ShownMessageBoxOf(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL
        {
            Search& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (owner != search.processId || !IsWindowVisible(window) || wcscmp(className, L"#32770") != 0)
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// How many pixels of rect (screen coordinates) are dark on the screen: drawn text.
int DarkPixelsOnScreen(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    int dark = 0;
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; pixels != nullptr && i < width * height; ++i)
    {
        const DWORD pixel = pixels[i];
        if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 96)
            ++dark;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return dark;
}

// A click of the left mouse button at the centre of window, as the user's hand makes it.
void ClickOn(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

} // namespace

// Kindlet.exe as a person meets it: started with a wrong option, it shows why in a message box and
// waits there; clicking OK ends it, with nothing installed.
TEST(KindletMessages, RefusedCommandLineShowsWhyInAMessageBoxUntilTheUserClosesIt)
{
    NBTest::TempFolder folder(L"KindletMessageBox");
    ASSERT_TRUE(folder.IsMade());
    DeleteFileW(KeptPackage().c_str());
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(StartLauncher(L"-quiet2", folder.PathOf(L"output.txt"), process));
    const LLauncherProcess launcher = OwnLauncher(process.hProcess);

    HWND box = nullptr;
    ASSERT_TRUE(NBTest::WaitUntil([&] { return (box = ShownMessageBoxOf(process.dwProcessId)) != nullptr; }));
    EXPECT_EQ(TextOf(box), L"Tessery Setup");
    // The box's text is the control with the id 0xFFFF of every message box.
    HWND message = GetDlgItem(box, 0xFFFF);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Contains(TextOf(message), L"its command line is not valid.\n\n" + UnknownOption(L"-quiet2")))
        << TextOf(message);
    RECT textRect;
    GetWindowRect(message, &textRect);
    EXPECT_TRUE(NBTest::WaitUntil([&] { return DarkPixelsOnScreen(textRect) > 200; }))
        << "no text on the screen where the message is: " << DarkPixelsOnScreen(textRect) << " dark pixels";
    // It waits for the user.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, NBTest::kQuietMs), static_cast<DWORD>(WAIT_TIMEOUT));

    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    ClickOn(ok);

    ASSERT_EQ(WaitForSingleObject(process.hProcess, NBTest::kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(ERROR_INVALID_COMMAND_LINE));
    const std::string printed = folder.ReadFile(L"output.txt");
    EXPECT_NE(printed.find("\"-quiet2\" is not an option of the installer."), std::string::npos) << printed;
    EXPECT_EQ(printed.find(kStartedMark), std::string::npos) << printed;
    EXPECT_TRUE(KeptFolderEntries().empty());
}

// In a quiet run the launcher waits for nobody: it prints why and ends.
TEST(KindletMessages, RefusedQuietCommandLinePrintsWhyAndEndsWithoutABox)
{
    NBTest::TempFolder folder(L"KindletQuietRefusal");
    ASSERT_TRUE(folder.IsMade());
    DeleteFileW(KeptPackage().c_str());
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(StartLauncher(L"-msiargs |/x {12345678-1234-1234-1234-123456789012} /quiet",
                              folder.PathOf(L"output.txt"), process));
    const LLauncherProcess launcher = OwnLauncher(process.hProcess);

    ASSERT_EQ(WaitForSingleObject(process.hProcess, NBTest::kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the launcher still runs" << (ShownMessageBoxOf(process.dwProcessId) ? ", showing a box" : "");
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(ERROR_INVALID_COMMAND_LINE));
    const std::string printed = folder.ReadFile(L"output.txt");
    EXPECT_EQ(printed.find("The installer did not run: its command line is not valid."), 0u) << printed;
    EXPECT_NE(printed.find("The arguments of \"-msiargs\" begin with | but no second | ends them."),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find(kStartedMark), std::string::npos) << printed;
    EXPECT_TRUE(KeptFolderEntries().empty());
}

TEST(KindletCommandLine, SkipsBlanksAndTabsOnly)
{
    EXPECT_EQ(SkipBlanks(L" \t x", 0), 3u);
    EXPECT_EQ(SkipBlanks(L"ab", 1), 1u);
    EXPECT_EQ(SkipBlanks(L" \r", 0), 1u);
    EXPECT_EQ(SkipBlanks(L" \t ", 0), std::wstring::npos);
    EXPECT_EQ(SkipBlanks(L"", 0), std::wstring::npos);
}

TEST_F(KindletRun, QuietRunInstallsBothRuntimesThenThe64BitPackageWithMsiexec)
{
    ASSERT_TRUE(mKindlet.ParseCommandLine(L"-quiet"));
    mKindlet.SetIs64BitWindows(true);
    std::wstring tempFolder;
    mRunner.mAnswerFor = [&](const Start& start)
    {
        if (tempFolder.empty())
            tempFolder = mKindlet.GetTempFolder();
        return 0;
    };

    EXPECT_EQ(mKindlet.RunInstallation(), 0);

    ASSERT_EQ(mRunner.mStarts.size(), 3u);
    EXPECT_EQ(FileName(mRunner.mStarts[0].file), L"vcredist_x86.exe");
    EXPECT_EQ(mRunner.mStarts[0].arguments, L"/q /norestart");
    EXPECT_EQ(FileName(mRunner.mStarts[1].file), L"vcredist_x64.exe");
    EXPECT_EQ(mRunner.mStarts[1].arguments, L"/q /norestart");
    for (const Start& start : mRunner.mStarts)
        EXPECT_EQ(start.verb, L"open");
    // msiexec by its full path in the system folder, never by a name searched for.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(mRunner.mStarts[2].file, std::wstring(system) + L"\\msiexec.exe");
    EXPECT_EQ(mRunner.mStarts[2].arguments, L"/i \"" + KeptPackage() + L"\" /quiet");
    EXPECT_EQ(ReadAll(KeptPackage()), Payload(L"MSI64", L"MSI"));
    // The run-time installers were written to the run's own folder, which is gone afterwards.
    EXPECT_EQ(mRunner.mStarts[0].file, tempFolder + L"vcredist_x86.exe");
    EXPECT_TRUE(mKindlet.GetTempFolder().empty());
    EXPECT_FALSE(Exists(tempFolder));
}

TEST_F(KindletRun, RunWithoutOptionsOpensThe32BitPackageForTheInteractiveInstallation)
{
    mKindlet.SetIs64BitWindows(false);
    std::string installerAtStart;
    mRunner.mAnswerFor = [&](const Start& start)
    {
        if (start.file == KeptPackage())
            installerAtStart = ReadAll(start.file);
        return 0;
    };

    EXPECT_EQ(mKindlet.RunInstallation(), 0);

    // On 32-bit Windows only the x86 run-time runs, passively.
    ASSERT_EQ(mRunner.mStarts.size(), 2u);
    EXPECT_EQ(FileName(mRunner.mStarts[0].file), L"vcredist_x86.exe");
    EXPECT_EQ(mRunner.mStarts[0].arguments, L"/passive /norestart");
    EXPECT_EQ(mRunner.mStarts[1].verb, L"open");
    EXPECT_EQ(mRunner.mStarts[1].file, KeptPackage());
    EXPECT_EQ(mRunner.mStarts[1].arguments, L"");
    EXPECT_EQ(installerAtStart, Payload(L"MSI32", L"MSI"));
}

TEST_F(KindletRun, MsiArgsPutTheQuotedPackagePathForEveryPlaceholder)
{
    struct Case
    {
        const wchar_t* commandLine;
        const wchar_t* runtimeArguments;
        std::wstring msiexecArguments;
    };
    const std::wstring path = L"\"" + KeptPackage() + L"\"";
    const Case cases[] = {
        {L"-msiargs \"/i $MSIPATH /qn\"", L"/passive /norestart", L"/i " + path + L" /qn"},
        {L"-msiargs |/i $MSIPATH /quiet|", L"/q /norestart", L"/i " + path + L" /quiet"},
        {L"/msiargs '/a $MSIPATH /l*v x.log TARGET=$MSIPATH'", L"/passive /norestart",
         L"/a " + path + L" /l*v x.log TARGET=" + path},
        {L"-msiargs '/x {12345678-1234-1234-1234-123456789012}'", L"/passive /norestart",
         L"/x {12345678-1234-1234-1234-123456789012}"},
    };
    for (const Case& c : cases)
    {
        LRecordingRunner runner;
        LRecordingOutput output;
        CKindlet kindlet(runner, output, GetModuleHandleW(nullptr), L"");
        kindlet.SetIs64BitWindows(false);
        ASSERT_TRUE(kindlet.ParseCommandLine(c.commandLine)) << c.commandLine;
        EXPECT_EQ(kindlet.RunInstallation(), 0) << c.commandLine;
        ASSERT_EQ(runner.mStarts.size(), 2u) << c.commandLine;
        EXPECT_EQ(runner.mStarts[0].arguments, c.runtimeArguments) << c.commandLine;
        EXPECT_EQ(FileName(runner.mStarts[1].file), L"msiexec.exe") << c.commandLine;
        EXPECT_EQ(runner.mStarts[1].arguments, c.msiexecArguments) << c.commandLine;
    }
}

TEST_F(KindletRun, RefusedCommandLineEndsTheRunBeforeAnythingIsWrittenOrStarted)
{
    const std::wstring refused = L"The installer did not run: its command line is not valid.";
    const std::wstring usage = L"-msiargs \"/i $MSIPATH /qn\"";
    struct Case
    {
        const wchar_t* commandLine;
        // The first option refused; empty for a line that is accepted.
        std::wstring problem;
        // Whether the user is told in a message box too: not in a quiet run.
        bool shown;
    };
    const Case cases[] = {
        // Meant as a quiet removal; read as it stood it installed the product.
        {L"-msiargs |/x {12345678-1234-1234-1234-123456789012} /quiet", MsiArgsNotClosed(L"-msiargs", L"|"),
         false},
        {L"-msiargs \"/i $MSIPATH /qn", MsiArgsNotClosed(L"-msiargs", L"\""), true},
        {L"-msiargs", MsiArgsWithoutText(L"-msiargs"), true},
        {L"-quiet2", UnknownOption(L"-quiet2"), true},
        {L"-quiet2 -quiet", UnknownOption(L"-quiet2"), false},
        {L"-msiargsX/i $MSIPATH /quietX", UnknownOption(L"-msiargsX"), true},
        {L"-msiargs|/x {12345678-1234-1234-1234-123456789012} /quiet", UnknownOption(L"-msiargs|"), false},
        {L"/qn", UnknownOption(L"/qn"), true},
        // The good forms still install.
        {L"", L"", false},
        {L"/Quiet", L"", false},
        {L"-msiargs \"/i $MSIPATH /qn\"", L"", false},
        {L"-msiargs |/i $MSIPATH /quiet|", L"", false},
        {L"-msiargs\"/x {12345678-1234-1234-1234-123456789012}\"", L"", false},
    };
    for (const Case& c : cases)
    {
        // The package of an earlier run is released: gone, the kept folder is empty.
        DeleteFileW(KeptPackage().c_str());
        ASSERT_TRUE(KeptFolderEntries().empty());
        LRecordingRunner runner;
        LRecordingOutput output;
        CKindlet kindlet(runner, output, GetModuleHandleW(nullptr), c.commandLine);

        const int result = kindlet.RunPhases();

        if (c.problem.empty())
        {
            EXPECT_EQ(result, 0) << c.commandLine;
            EXPECT_EQ(runner.mStarts.size(), 3u) << c.commandLine;
            EXPECT_EQ(KeptFolderEntries(), std::vector<std::wstring>{L"VarnowInstaller.msi"})
                << c.commandLine;
            EXPECT_TRUE(output.mPrinted.empty() && output.mShown.empty()) << c.commandLine;
            continue;
        }
        EXPECT_EQ(result, ERROR_INVALID_COMMAND_LINE) << c.commandLine;
        EXPECT_TRUE(runner.mStarts.empty()) << c.commandLine;
        EXPECT_TRUE(KeptFolderEntries().empty()) << c.commandLine;
        EXPECT_TRUE(kindlet.GetTempFolder().empty()) << c.commandLine;
        ASSERT_EQ(output.mPrinted.size(), 1u) << c.commandLine;
        const std::wstring& told = output.mPrinted[0];
        EXPECT_EQ(told.find(refused), 0u) << told;
        EXPECT_TRUE(Contains(told, L"\n" + c.problem + L"\n")) << told;
        EXPECT_TRUE(Contains(told, usage)) << told;
        ASSERT_EQ(output.mShown.size(), c.shown ? 1u : 0u) << c.commandLine;
        if (c.shown)
        {
            EXPECT_EQ(output.mShown[0].text, told);
            EXPECT_EQ(output.mShown[0].caption, L"Tessery Setup");
        }
    }
}

TEST_F(KindletRun, SecondLauncherWhileTheFirstInstallsSaysThePackageIsInUse)
{
    struct Case
    {
        const wchar_t* secondCommandLine;
        bool shown;
    };
    const Case cases[] = {{L"", true}, {L"-quiet", false}};
    for (const Case& c : cases)
    {
        LRecordingRunner firstRunner;
        LRecordingOutput firstOutput;
        CKindlet first(firstRunner, firstOutput, GetModuleHandleW(nullptr), L"");
        first.SetIs64BitWindows(true);
        LRecordingRunner secondRunner;
        LRecordingOutput secondOutput;
        int secondResult = 0;
        // The second launcher starts while the first's installation of its package runs.
        firstRunner.mAnswerFor = [&](const Start& start)
        {
            if (start.file != KeptPackage())
                return 0;
            CKindlet second(secondRunner, secondOutput, GetModuleHandleW(nullptr), L"");
            EXPECT_TRUE(second.ParseCommandLine(c.secondCommandLine));
            second.SetIs64BitWindows(true);
            secondResult = second.RunInstallation();
            second.DeleteTempFolder();
            return 0;
        };

        EXPECT_EQ(first.RunInstallation(), 0) << c.secondCommandLine;

        EXPECT_EQ(secondResult, ERROR_SHARING_VIOLATION) << c.secondCommandLine;
        // Neither the package nor msiexec was started a second time.
        for (const Start& start : secondRunner.mStarts)
            EXPECT_TRUE(Contains(FileName(start.file), L"vcredist")) << start.file;
        EXPECT_EQ(ReadAll(KeptPackage()), Payload(L"MSI64", L"MSI"));
        ASSERT_EQ(secondOutput.mPrinted.size(), 1u) << c.secondCommandLine;
        const std::wstring& told = secondOutput.mPrinted[0];
        EXPECT_TRUE(Contains(told, L"could not write its package\n" + KeptPackage() + L"\n")) << told;
        EXPECT_TRUE(Contains(told, L"another copy of the installer that is still running")) << told;
        ASSERT_EQ(secondOutput.mShown.size(), c.shown ? 1u : 0u) << c.secondCommandLine;
        if (c.shown)
        {
            EXPECT_EQ(secondOutput.mShown[0].text, told);
            EXPECT_EQ(secondOutput.mShown[0].caption, L"Tessery Setup");
        }
        // The first launcher says nothing: its installation went on.
        EXPECT_TRUE(firstOutput.mPrinted.empty() && firstOutput.mShown.empty());
    }
}

TEST_F(KindletRun, FailingRuntimeInstallerStopsTheRunBeforeThePackage)
{
    const struct
    {
        bool is64Bit;
        const wchar_t* failing;
        size_t starts;
    } cases[] = {
        {false, L"vcredist_x86.exe", 1}, {true, L"vcredist_x86.exe", 1}, {true, L"vcredist_x64.exe", 2}};
    for (const auto& c : cases)
    {
        LRecordingRunner runner;
        LRecordingOutput output;
        CKindlet kindlet(runner, output, GetModuleHandleW(nullptr), L"");
        kindlet.SetIs64BitWindows(c.is64Bit);
        runner.mAnswerFor = [&](const Start& start) { return FileName(start.file) == c.failing ? 1603 : 0; };

        EXPECT_EQ(kindlet.RunInstallation(), 1603) << c.failing;
        EXPECT_EQ(runner.mStarts.size(), c.starts) << c.failing;
        // The temporary folder stays, with the failed installer in it.
        EXPECT_TRUE(Exists(kindlet.GetTempFolder() + c.failing)) << c.failing;
        kindlet.DeleteTempFolder();
    }
}

TEST_F(KindletRun, PackageCannotBeChangedOrDeletedWhileItInstalls)
{
    ASSERT_TRUE(mKindlet.ParseCommandLine(L"-quiet"));
    mKindlet.SetIs64BitWindows(true);
    bool readable = false;
    bool writable = true;
    bool deletable = true;
    mRunner.mAnswerFor = [&](const Start& start)
    {
        if (FileName(start.file) != L"msiexec.exe")
            return 0;
        const std::wstring package = KeptPackage();
        // As msiexec opens it: for reading, letting others read.
        HANDLE reader =
            CreateFileW(package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        readable = reader != INVALID_HANDLE_VALUE;
        if (readable)
            CloseHandle(reader);
        HANDLE writer = CreateFileW(package.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        writable = writer != INVALID_HANDLE_VALUE;
        if (writable)
            CloseHandle(writer);
        deletable = DeleteFileW(package.c_str()) != FALSE;
        return 0;
    };

    EXPECT_EQ(mKindlet.RunInstallation(), 0);

    EXPECT_TRUE(readable);
    EXPECT_FALSE(writable);
    EXPECT_FALSE(deletable);
    // Released after the installation: the package stays and can be replaced by the next run.
    HANDLE writer = CreateFileW(KeptPackage().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

TEST_F(KindletRun, SecondRunOverwritesTheKeptPackage)
{
    {
        std::ofstream stale(KeptPackage().c_str(), std::ios::binary | std::ios::trunc);
        stale << "a stale package that is longer than the payload the launcher carries";
    }
    mKindlet.SetIs64BitWindows(true);

    EXPECT_EQ(mKindlet.RunInstallation(), 0);

    EXPECT_EQ(ReadAll(KeptPackage()), Payload(L"MSI64", L"MSI"));
}

TEST_F(KindletRun, InstallationResultIsTheProgramsExitCode)
{
    CKindlet kindlet(mRunner, mOutput, GetModuleHandleW(nullptr), L"-quiet");
    mRunner.mAnswerFor = [](const Start& start) { return FileName(start.file) == L"msiexec.exe" ? 1603 : 0; };

    EXPECT_EQ(kindlet.RunPhases(), 1603);

    // A 64-bit launcher knows that Windows is 64-bit: both run-times, then msiexec.
    EXPECT_TRUE(kindlet.Is64BitWindows());
    ASSERT_EQ(mRunner.mStarts.size(), 3u);
    EXPECT_EQ(mRunner.mStarts[2].arguments, L"/i \"" + KeptPackage() + L"\" /quiet");
}

TEST_F(KindletRun, MissingPayloadIsAnExtractionError)
{
    std::wstring path;
    EXPECT_NE(mKindlet.ExtractResource(L"MSI16", L"MSI", L"x.msi", CKindlet::OutputFolder::Kept, path), 0u);
    EXPECT_NE(mKindlet.ExtractAndRun(L"VC2005_REDIST_16", L"x.exe", L""), 0);
    EXPECT_TRUE(mRunner.mStarts.empty());
}

TEST_F(KindletRun, DeleteTempFolderRemovesTheFolderAndWhatIsInIt)
{
    std::wstring first;
    std::wstring second;
    ASSERT_EQ(mKindlet.ExtractResource(L"VC2005_REDIST_32", L"EXE", L"a.exe",
                                       CKindlet::OutputFolder::Temporary, first),
              0u);
    ASSERT_EQ(mKindlet.ExtractResource(L"VC2005_REDIST_64", L"EXE", L"b.exe",
                                       CKindlet::OutputFolder::Temporary, second),
              0u);
    const std::wstring folder = mKindlet.GetTempFolder();
    EXPECT_EQ(first, folder + L"a.exe");
    EXPECT_EQ(second, folder + L"b.exe");
    EXPECT_EQ(ReadAll(second), Payload(L"VC2005_REDIST_64", L"EXE"));

    mKindlet.DeleteTempFolder();

    EXPECT_FALSE(Exists(folder));
    EXPECT_TRUE(mKindlet.GetTempFolder().empty());
}

// Wine keeps no access lists on files (it answers with one made from the Unix mode), so what the
// folder is given is checked as built, and its giving as accepted.
TEST(KindletKeptFolder, AllowsOnlyTheUserSystemAndAdministrators)
{
    const LPrivateAccessList list = MakePrivateAccessList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->AceCount, 3);
    std::vector<std::vector<BYTE>> expected;
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE user[256];
    DWORD size = sizeof(user);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, size, &size));
    CloseHandle(token);
    PSID userSid = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    expected.emplace_back(static_cast<BYTE*>(userSid), static_cast<BYTE*>(userSid) + GetLengthSid(userSid));
    for (WELL_KNOWN_SID_TYPE type : {WinLocalSystemSid, WinBuiltinAdministratorsSid})
    {
        std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
        size = static_cast<DWORD>(sid.size());
        ASSERT_TRUE(CreateWellKnownSid(type, nullptr, sid.data(), &size));
        expected.push_back(sid);
    }
    for (WORD i = 0; i < list->AceCount; ++i)
    {
        ACCESS_ALLOWED_ACE* entry = nullptr;
        ASSERT_TRUE(GetAce(list.get(), i, reinterpret_cast<void**>(&entry)));
        EXPECT_EQ(entry->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(entry->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        EXPECT_TRUE(EqualSid(&entry->SidStart, expected[i].data())) << "entry " << i;
    }

    EXPECT_EQ(MakeFolderPrivate(CKindlet::KeptFolder()), 0u);
    EXPECT_NE(MakeFolderPrivate(L"C:\\no such folder\\here"), 0u);
}

TEST(KindletPreviousVersions, EmptyListsEndAndRemoveNothing)
{
    LRecordingRunner runner;
    EXPECT_EQ(TerminateListedProcesses({}), 0);
    EXPECT_EQ(UninstallPreviousVersions(runner, true, {}), 0);
    EXPECT_TRUE(runner.mStarts.empty());
}

TEST(KindletPreviousVersions, EndsProcessesWhoseNameMatchesExactly)
{
    NBTest::TempFolder folder(L"KindletProcesses");
    ASSERT_TRUE(folder.IsMade());
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring copy = folder.PathOf(L"KindletProcessToEnd.exe");
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
    std::wstring commandLine = L"\"" + copy + L"\" " + kWaitUntilEnded;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    // Should a check fail half-way, the copy must not outlive the test.
    const std::unique_ptr<void, void (*)(HANDLE)> child(process.hProcess,
                                                        [](HANDLE handle)
                                                        {
                                                            TerminateProcess(handle, 1);
                                                            CloseHandle(handle);
                                                        });

    // Names are compared as written: another case is another program.
    EXPECT_EQ(TerminateListedProcesses({L"kindletprocesstoend.exe", L"Other.exe"}), 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_EQ(TerminateListedProcesses({L"Other.exe", L"KindletProcessToEnd.exe"}), 1);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(KindletPreviousVersions, RemovesOnlyRegisteredProductsWithTheSystemMsiexec)
{
    const std::wstring registered = L"{6C1E0A54-3F2B-4B8E-9D4A-0B6E5C7D8E9F}";
    const std::wstring absent = L"{0F0E0D0C-0B0A-0908-0706-050403020100}";
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + registered;
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                              nullptr, &made, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(made);
    LRecordingRunner runner;
    runner.mAnswerFor = [](const Start&) { return 1603; };

    // The 64-bit codes are looked up on 64-bit Windows; each failed removal counts.
    const int failures =
        UninstallPreviousVersions(runner, true, {{absent, registered}, {registered, absent}});

    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_64KEY, 0);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(runner.mStarts.size(), 1u);
    EXPECT_EQ(runner.mStarts[0].verb, L"open");
    EXPECT_EQ(runner.mStarts[0].file, SystemMsiexecPath());
    EXPECT_EQ(runner.mStarts[0].arguments, L"/passive /X " + registered);
}
