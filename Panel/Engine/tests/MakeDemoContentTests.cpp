// The demo content program (tools/MakeDemoContent) as tools/run-editor runs it: every file it writes
// reads back with the engine's readers, the kits refer to instruments it wrote, and the instruments
// to the samples the script makes on each drive.

#include "Panel/Engine/ChunkFile.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/KitFileFormat.h"

#include "NBFramework/TestSupport/TempFolder.h"

#include "Panel/DeviceLink/tests/SimulatorHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

// How long the program may take on a loaded machine.
constexpr DWORD kRunTimeoutMs = 120000;

// The samples tools/run-editor makes, below each drive's SAMPLES folder.
const wchar_t* const kScriptSamples[] = {L"Kick.wav", L"Snare.wav", L"HiHat Closed.wav", L"HiHat Open.wav",
                                         L"Crash.wav"};
// Both folders end in a backslash, so IsScriptSample can append a sample name directly. They start
// at the drive folder, as the paths returned by Relative do.
const wchar_t* const kSampleFolders[] = {L"A\\SAMPLES\\Factory\\", L"B\\SAMPLES\\My Samples\\"};

// One row of the instrument test. The samples are compared as a whole vector, so their order and
// number matter as well as their names.
struct ExpectedInstrument
{
    const wchar_t* file;
    std::vector<std::wstring> samples; // relative to the test folder
};

// One row of the kit test, also compared in order. An instrument may lie on the other drive than
// its kit.
struct ExpectedKit
{
    const wchar_t* file;
    std::vector<std::wstring> instruments; // relative to the test folder
};

// Runs the program on the two drive folders; its exit code, or -1 when it did not end in time.
int RunMakeDemoContent(const std::wstring& driveA, const std::wstring& driveB)
{
    // The paths are quoted because a temporary folder's path may contain spaces. The string is not
    // const because CreateProcessW may write to the command line it is given.
    std::wstring command =
        L"\"" + ProgramFolder() + L"MakeDemoContent.exe\" \"" + driveA + L"\" \"" + driveB + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // With no application name given, Windows takes the program from the first quoted part of the
    // command line.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    // All bits set, which the cast at the end turns into -1, so a run that times out returns the
    // same value as one that could not be started.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, kRunTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    // CreateProcessW hands over two handles; closing the process handle alone would leak the
    // thread's.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// Cuts the root off each path so the result can be compared with the tables. A path outside the
// root is kept whole, so it fails the comparison and appears in full in the message. With root
// "T:\x\", "T:\x\A\KITS\a.kkt" becomes "A\KITS\a.kkt".
std::vector<std::wstring> Relative(const NB::StringArray& files, const std::wstring& root)
{
    std::vector<std::wstring> relative;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        const std::wstring file = files[i].GetData();
        // A backward search from position 0 can match nowhere but at the start, which makes this a
        // case-sensitive prefix test.
        relative.push_back(file.rfind(root, 0) == 0 ? file.substr(root.size()) : file);
    }
    return relative;
}

// Tries the ten combinations of folder and sample name as exact text; no file is looked for on
// disk.
bool IsScriptSample(const std::wstring& relative)
{
    for (const wchar_t* folder : kSampleFolders)
        for (const wchar_t* sample : kScriptSamples)
            if (relative == std::wstring(folder) + sample)
                return true;
    return false;
}

class MakeDemoContentTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a completed
    // run. No SAMPLES folder is made, so the program has to succeed without finding the samples.
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsMade());
        for (const wchar_t* drive : {L"A", L"B"})
            for (const wchar_t* folder : {L"\\KITS", L"\\INSTRUMENTS"})
                ASSERT_TRUE(mFolder.MakeFolder(std::wstring(drive) + folder));
        ASSERT_EQ(RunMakeDemoContent(mFolder.PathOf(L"A"), mFolder.PathOf(L"B")), 0);
    }

    // Uses EXPECT because ASSERT does not compile in a function that returns a value. After a
    // failed read the bytes are still returned, and the caller's ASSERT on parsing is left to stop
    // the test.
    std::vector<uint8_t> Read(const std::wstring& relative)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadChunkFile(NB::String(mFolder.PathOf(relative).c_str()), bytes), 0)
            << NB::String(relative.c_str()).ToUtf8().GetData();
        return bytes;
    }

    NB::String Folder(const wchar_t* relative) { return NB::String(mFolder.PathOf(relative).c_str()); }

    NBTest::TempFolder mFolder{L"demo"};
};

} // namespace

TEST_F(MakeDemoContentTest, InstrumentsReadBackAndNameTheScriptsSamples)
{
    const ExpectedInstrument instruments[] = {
        {L"A\\INSTRUMENTS\\Kick.kin", {L"A\\SAMPLES\\Factory\\Kick.wav"}},
        {L"A\\INSTRUMENTS\\Snare.kin", {L"A\\SAMPLES\\Factory\\Snare.wav"}},
        {L"A\\INSTRUMENTS\\HiHat.kin",
         {L"A\\SAMPLES\\Factory\\HiHat Open.wav", L"A\\SAMPLES\\Factory\\HiHat Closed.wav"}},
        {L"B\\INSTRUMENTS\\My Kick.kin", {L"B\\SAMPLES\\My Samples\\Kick.wav"}},
        {L"B\\INSTRUMENTS\\My Snare.kin", {L"B\\SAMPLES\\My Samples\\Snare.wav"}},
        {L"B\\INSTRUMENTS\\My Crash.kin", {L"B\\SAMPLES\\My Samples\\Crash.wav"}},
    };
    for (const ExpectedInstrument& expected : instruments)
    {
        const std::vector<uint8_t> bytes = Read(expected.file);
        InstrumentFileContent content;
        ASSERT_EQ(ParseInstrumentFile(bytes.data(), bytes.size(), content), 0)
            << testing::PrintToString(expected.file);
        // This holds for the HiHat too, although it lists two files, so entries and sample files
        // are not one to one.
        ASSERT_EQ(content.mMSamples.size(), 1u);
        NB::StringArray files;
        ListInstrumentSampleFiles(content, Folder(L"A\\SAMPLES\\"), Folder(L"B\\SAMPLES\\"), files);
        const std::vector<std::wstring> samples = Relative(files, mFolder.Path() + L"\\");
        EXPECT_EQ(samples, expected.samples) << testing::PrintToString(expected.file);
        // Ties the table itself to the script: a row naming a sample the script does not make
        // fails here even when the file agrees with the row.
        for (const std::wstring& sample : samples)
            EXPECT_TRUE(IsScriptSample(sample)) << testing::PrintToString(sample);
    }
}

TEST_F(MakeDemoContentTest, KitsReadBackAndReferToTheInstrumentsWritten)
{
    // My Kit lies on B but takes its HiHat from A, so the listing must tell the drives apart
    // within one kit.
    const ExpectedKit kits[] = {
        {L"A\\KITS\\Demo Kit.kkt",
         {L"A\\INSTRUMENTS\\Kick.kin", L"A\\INSTRUMENTS\\Snare.kin", L"A\\INSTRUMENTS\\HiHat.kin"}},
        {L"B\\KITS\\My Kit.kkt",
         {L"B\\INSTRUMENTS\\My Kick.kin", L"B\\INSTRUMENTS\\My Snare.kin", L"A\\INSTRUMENTS\\HiHat.kin",
          L"B\\INSTRUMENTS\\My Crash.kin"}},
    };
    for (const ExpectedKit& expected : kits)
    {
        const std::vector<uint8_t> bytes = Read(expected.file);
        KitFileContent content;
        ASSERT_EQ(ParseKitFile(bytes.data(), bytes.size(), content), 0)
            << testing::PrintToString(expected.file);
        NB::StringArray files;
        ListKitInstrumentFiles(content, Folder(L"A\\INSTRUMENTS\\"), Folder(L"B\\INSTRUMENTS\\"), files);
        const std::vector<std::wstring> instruments = Relative(files, mFolder.Path() + L"\\");
        EXPECT_EQ(instruments, expected.instruments) << testing::PrintToString(expected.file);
        // Matching names do not prove that the files exist. SetUp made these folders empty, so a
        // file found here came from the program's run.
        for (const std::wstring& instrument : instruments)
            EXPECT_TRUE(mFolder.Exists(instrument)) << testing::PrintToString(instrument);
    }
}
