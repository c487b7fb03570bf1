// The launcher's run against its stand-in payloads (KindletTests.rc), with every program it would
// start recorded instead of run: the options, the order and arguments of the programs, the written
// package and its protection, and the results that end a run.

#include "Launcher/Common/Kindlet.h"
#include "Launcher/Common/PreviousVersions.h"
#include "Launcher/Common/PrivateFolder.h"
#include "Launcher/Common/ProgramRunner.h"
#include "NBFramework/TestSupport/TempFolder.h"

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

struct Start
{
    std::wstring verb;
    std::wstring file;
    std::wstring arguments;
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

class KindletRun : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A run that stopped early leaves its temporary folder behind, as the launcher does.
        mKindlet.DeleteTempFolder();
    }

    LRecordingRunner mRunner;
    CKindlet mKindlet{mRunner, GetModuleHandleW(nullptr), L""};
};

} // namespace

TEST(KindletCommandLine, ReadsOptionsAsTheyAreWritten)
{
    const std::wstring quiet = L"/i $MSIPATH /quiet";
    struct Case
    {
        const wchar_t* commandLine;
        std::wstring msiArgs;
        bool accepted;
    };
    const Case cases[] = {
        {L"", L"", true},
        {L"-quiet", quiet, true},
        {L"/QUIET", quiet, true},
        {L"  -Quiet  ", quiet, true},
        {L"-msiargs \"/i $MSIPATH /qn\"", L"/i $MSIPATH /qn", true},
        {L"/msiargs |/i $MSIPATH /quiet|", L"/i $MSIPATH /quiet", true},
        {L"-MsiArgs\t #/a $MSIPATH#", L"/a $MSIPATH", true},
        // The delimiter glued to the name, which a name ending at a quote or a blank only would miss.
        {L"-msiargs|/i $MSIPATH /quiet|", L"/i $MSIPATH /quiet", true},
        {L"-msiargs\"/x $MSIPATH\"", L"/x $MSIPATH", true},
        // A "-" or "/" inside the delimited text starts no option.
        {L"-msiargs \"/i -quiet /msiargs\"", L"/i -quiet /msiargs", true},
        {L"-msiargs \"\"", L"", true},
        // Later options override earlier ones.
        {L"-quiet -msiargs \"/x $MSIPATH\"", L"/x $MSIPATH", true},
        {L"-msiargs \"/x $MSIPATH\" /quiet", quiet, true},
        {L"-msiargs 'one' -msiargs 'two'", L"two", true},
        {L"-unknown -quiet -other", quiet, true},
        {L"quiet", L"", true},
        // An msiargs without its closing delimiter, or without any, is refused and changes nothing.
        {L"-msiargs \"/i $MSIPATH", L"", false},
        {L"-msiargs", L"", false},
        {L"-msiargs  \t", L"", false},
        {L"-quiet -msiargs |/x", quiet, false},
        // The search goes on after a refused one.
        {L"-msiargs |/x -quiet", quiet, false},
    };
    for (const Case& c : cases)
    {
        LRecordingRunner runner;
        CKindlet kindlet(runner, GetModuleHandleW(nullptr), L"");
        EXPECT_EQ(kindlet.ParseCommandLine(c.commandLine), c.accepted) << c.commandLine;
        EXPECT_EQ(kindlet.GetMsiArgs(), c.msiArgs) << c.commandLine;
    }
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
        CKindlet kindlet(runner, GetModuleHandleW(nullptr), L"");
        kindlet.SetIs64BitWindows(false);
        ASSERT_TRUE(kindlet.ParseCommandLine(c.commandLine)) << c.commandLine;
        EXPECT_EQ(kindlet.RunInstallation(), 0) << c.commandLine;
        ASSERT_EQ(runner.mStarts.size(), 2u) << c.commandLine;
        EXPECT_EQ(runner.mStarts[0].arguments, c.runtimeArguments) << c.commandLine;
        EXPECT_EQ(FileName(runner.mStarts[1].file), L"msiexec.exe") << c.commandLine;
        EXPECT_EQ(runner.mStarts[1].arguments, c.msiexecArguments) << c.commandLine;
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
        CKindlet kindlet(runner, GetModuleHandleW(nullptr), L"");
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
    CKindlet kindlet(mRunner, GetModuleHandleW(nullptr), L"-quiet");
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
