// The settings binding against the stand-in Pellarnox.dll that lies beside this program, against an
// empty folder (no library) and against a library that lacks the entry points.

#include "NBFramework/System/Pellarnox.h"
#include "NBFramework/System/PellarnoxProxy.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using NB::LPellarnox;
using NB::RCPtr;
using NB::String;

namespace
{

// EverySetIsOnDiskAsReadableTextAtOnce looks for these same characters as narrow literals in the
// written file, so a change here has to be made there too.
const wchar_t kVersion[] = L"1_0_0";
const wchar_t kProduct[] = L"Kestro Editor";

// A folder of its own for each test, removed afterwards.
class PellarnoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // GetTempPathW ends its path with a backslash, so none is added. The test's name and the
        // process id keep tests, and two runs at the same time, out of each other's folders.
        mFolder = String(temp) + String(L"PellarnoxTests-") + String(info->name()) +
                  String::Format(L"-%lu", GetCurrentProcessId());
        // Process ids are reused, so a folder left by an interrupted run could otherwise lend its
        // files to this test.
        NB::DeletePathRecursive(mFolder, true);
        ASSERT_EQ(S_OK, NB::CreateFolderPath(mFolder));
    }
    void TearDown() override { NB::DeletePathRecursive(mFolder, true); }

    String InFolder(const wchar_t* name) const { return mFolder + String(L"\\") + String(name); }

    // The file's bytes as text; empty when it is not there.
    std::string ReadFileText(const String& path) const
    {
        // Binary mode keeps each \r\n pair as stored; the searches for whole lines depend on it.
        std::ifstream file(path.GetData(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void WriteFileText(const String& path, const std::string& text) const
    {
        std::ofstream file(path.GetData(), std::ios::binary);
        file << text;
    }

    // The file opened through the manager, bound first when it is not yet.
    int32_t OpenBound(LPellarnox& settings, const wchar_t* name)
    {
        // SUCCEEDED rather than S_OK, because a second OpenBound on the same manager gets S_FALSE
        // from Load. The checks here are EXPECT, since GoogleTest's ASSERT macros cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(SUCCEEDED(settings.Load(String())));
        int32_t handle = 0;
        EXPECT_EQ(S_OK, settings.OpenIniFile(InFolder(name), String(kVersion), String(kProduct), handle));
        EXPECT_NE(0, handle);
        return handle;
    }

    String mFolder;
};

TEST(PellarnoxLibraryPath, AddsOneBackslashBetweenFolderAndName)
{
    // A folder that already ends in a backslash gets no second one, which also covers a drive
    // root: "C:\" gives "C:\Pellarnox.dll". An empty folder gives the bare file name, without a
    // leading backslash.
    const struct
    {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {
        {L"C:\\Program Files\\Kestro", L"C:\\Program Files\\Kestro\\Pellarnox.dll"},
        {L"C:\\Program Files\\Kestro\\", L"C:\\Program Files\\Kestro\\Pellarnox.dll"},
        {L"C:\\", L"C:\\Pellarnox.dll"},
        {L"\\\\server\\share", L"\\\\server\\share\\Pellarnox.dll"},
        {L"", L"Pellarnox.dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.path), PellarnoxLibraryPath(String(c.folder))) << c.folder;
}

TEST_F(PellarnoxTest, BindsFromTheProgramFolderOnceAndUnloads)
{
    LPellarnox settings;
    EXPECT_EQ(S_OK, settings.Load(String()));
    // S_FALSE means there was nothing to do: already bound here, already unbound at the second
    // Unload. The repeated Load must not hold the library a second time, or the module would still
    // be found after the one real Unload.
    EXPECT_EQ(S_FALSE, settings.Load(String()));
    EXPECT_EQ(S_OK, settings.Unload());
    EXPECT_EQ(S_FALSE, settings.Unload());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"Pellarnox.dll"));
}

TEST_F(PellarnoxTest, BindsFromAFolderWithOrWithoutItsBackslash)
{
    const String folder = NB::GetProgramFolder();
    for (const String& given : {folder, folder + String(L"\\")})
    {
        // A new manager in each pass, as one that is still bound would answer S_FALSE to the
        // second spelling.
        LPellarnox settings;
        EXPECT_EQ(S_OK, settings.Load(given)) << given.GetData();
    }
}

TEST_F(PellarnoxTest, NeverLoadsThroughARelativeFolder)
{
    // The current folder holds the library, so only the refusal keeps the search path out of it.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // An ASSERT, because from any other current folder the loads below could fail simply for want
    // of the library and prove nothing.
    ASSERT_TRUE(SetCurrentDirectoryW(NB::GetProgramFolder().GetData()));
    for (const wchar_t* folder : {L".", L"bin", L".\\"})
    {
        LPellarnox settings;
        EXPECT_EQ(E_FAIL, settings.Load(String(folder))) << folder;
    }
    // The current folder belongs to the whole process, so later tests would inherit the change.
    // The EXPECT in the loop does not leave the test, so this line is reached even after a
    // failure.
    SetCurrentDirectoryW(previous);
}

// Every operation of an unbound manager: fails without effect and leaves its preset out value.
void ExpectEverythingFails(LPellarnox& settings, const String& path)
{
    // The out values start at something the call must not leave: 7 has to become 0 even though the
    // open fails.
    int32_t handle = 7;
    EXPECT_EQ(E_FAIL, settings.OpenIniFile(path, String(kVersion), String(kProduct), handle));
    EXPECT_EQ(0, handle);
    // Back to a value other than zero, so that the calls below are not given the zero handle the
    // failed open has just produced.
    handle = 1;
    int32_t value = 99;
    EXPECT_EQ(E_FAIL, settings.GetIniValueInt(handle, String(L"CurrentSkinIndex"), 0, value));
    EXPECT_EQ(0, value);
    String text;
    // A failed read still hands out the caller's default, here "Kit", so code that ignores the
    // result goes on with a usable value. Counts become 0 and names and items become empty
    // instead.
    EXPECT_EQ(E_FAIL, settings.GetIniValueStr(handle, String(L"LastMode"), String(L"Kit"), text));
    EXPECT_EQ(String(L"Kit"), text);
    int32_t count = 5;
    EXPECT_EQ(E_FAIL, settings.GetKeyCount(handle, String(), count));
    EXPECT_EQ(0, count);
    count = 5;
    EXPECT_EQ(E_FAIL, settings.GetArrayCount(handle, String(L"Recent"), count));
    EXPECT_EQ(0, count);
    String name(L"stale");
    EXPECT_EQ(E_FAIL, settings.GetKeyNameAt(handle, String(), 0, name));
    EXPECT_TRUE(name.IsEmpty());
    String item(L"stale");
    EXPECT_EQ(E_FAIL, settings.GetArrayItemAt(handle, String(L"Recent"), 0, item));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_FALSE(settings.DoesNodeExist(handle, String()));

    // The lambdas hold settings and handle by reference and run only in the loop below, which
    // prints the index of the one that did not fail.
    const std::vector<std::function<HRESULT()>> writes = {
        [&] { return settings.SetIniValueInt(handle, String(L"CurrentSkinIndex"), 2); },
        [&] { return settings.SetIniValueStr(handle, String(L"LastMode"), String(L"Instrument")); },
        [&] { return settings.SetArrayCount(handle, String(L"Recent"), 2); },
        [&] { return settings.SetArrayItemAt(handle, String(L"Recent"), 0, String(L"a")); },
        [&] { return settings.RemoveArrayItemAt(handle, String(L"Recent"), 0); },
        [&] { return settings.WriteIniFile(handle); },
        [&] { return settings.CloseIniFile(handle, 1); },
    };
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ(E_FAIL, writes[i]()) << "write " << i;
    EXPECT_FALSE(NB::FileExists(path));
}

TEST_F(PellarnoxTest, WithoutTheLibraryReadsGiveDefaultsAndWritesFail)
{
    LPellarnox settings;
    EXPECT_EQ(E_FAIL, settings.Load(mFolder));
    ExpectEverythingFails(settings, InFolder(L"AppSettings.ini"));
}

TEST_F(PellarnoxTest, ALibraryWithoutTheEntryPointsBindsNone)
{
    const String impostor = InFolder(L"Pellarnox.dll");
    // The copy bears the expected file name, so Load finds a file there and its failure has to
    // come from what the file holds.
    ASSERT_EQ(S_OK, NB::FileCopy(NB::GetProgramFolder() + String(L"\\Pomarch.dll"), impostor, false));
    LPellarnox settings;
    EXPECT_EQ(E_FAIL, settings.Load(mFolder));
    // S_FALSE shows that the failed Load left nothing to unload, the same state as a manager that
    // was never loaded.
    EXPECT_EQ(S_FALSE, settings.Unload());
    ExpectEverythingFails(settings, InFolder(L"AppSettings.ini"));
    // Nothing stays bound: the real library binds afterwards.
    EXPECT_EQ(S_OK, settings.Load(String()));
}

TEST_F(PellarnoxTest, SettingsSurviveARestartOfTheLibrary)
{
    {
        // The block destroys this manager before the next one is made. It calls neither
        // WriteIniFile nor CloseIniFile, so the sets alone must get the values into the files.
        LPellarnox settings;
        const int32_t app = OpenBound(settings, L"AppSettings.ini");
        const int32_t user = OpenBound(settings, L"UserSettings.ini");
        EXPECT_NE(app, user);
        EXPECT_EQ(S_OK, settings.SetIniValueInt(app, String(L"CurrentSkinIndex"), 3));
        EXPECT_EQ(S_OK, settings.SetIniValueInt(app, String(L"AutoMapDialog_Count"), -12));
        // In UTF-8 the two characters outside ASCII take two and three bytes. The line break must
        // come back inside the one value, not end it.
        EXPECT_EQ(S_OK,
                  settings.SetIniValueStr(user, String(L"LastMode"), String(L"Kit \u00e9\u6f22\nnext")));
    }
    // The library was freed with the manager: the next one starts from the files alone.
    ASSERT_EQ(nullptr, GetModuleHandleW(L"Pellarnox.dll"));
    LPellarnox settings;
    const int32_t app = OpenBound(settings, L"AppSettings.ini");
    const int32_t user = OpenBound(settings, L"UserSettings.ini");
    int32_t value = 0;
    EXPECT_EQ(S_OK, settings.GetIniValueInt(app, String(L"CurrentSkinIndex"), 0, value));
    EXPECT_EQ(3, value);
    EXPECT_EQ(S_OK, settings.GetIniValueInt(app, String(L"AutoMapDialog_Count"), 16, value));
    EXPECT_EQ(-12, value);
    // This key was never set. A missing key is no failure: the result is S_OK and the default, 1,
    // is given.
    EXPECT_EQ(S_OK, settings.GetIniValueInt(app, String(L"NewInstrumentDialog_InstrumentType"), 1, value));
    EXPECT_EQ(1, value);
    String text;
    EXPECT_EQ(S_OK, settings.GetIniValueStr(user, String(L"LastMode"), String(), text));
    EXPECT_EQ(String(L"Kit \u00e9\u6f22\nnext"), text);
    // The two files are kept apart.
    EXPECT_EQ(S_OK, settings.GetIniValueStr(app, String(L"LastMode"), String(L"none"), text));
    EXPECT_EQ(String(L"none"), text);
    EXPECT_EQ(S_OK, settings.GetIniValueInt(user, String(L"CurrentSkinIndex"), -5, value));
    EXPECT_EQ(-5, value);
}

TEST_F(PellarnoxTest, EverySetIsOnDiskAsReadableTextAtOnce)
{
    LPellarnox settings;
    const int32_t app = OpenBound(settings, L"AppSettings.ini");
    EXPECT_EQ(S_OK, settings.SetIniValueInt(app, String(L"CurrentSkinIndex"), 2));
    // The part after the last slash is the key and what stands before it is the section, so this
    // lands as Path under [Dialogs/AutoMap].
    EXPECT_EQ(S_OK, settings.SetIniValueStr(app, String(L"Dialogs/AutoMap/Path"), String(L"C:\\Kits\\One")));
    // Read while the handle is still open and with no WriteIniFile before it, so the sets
    // themselves must have written the file.
    const std::string text = ReadFileText(InFolder(L"AppSettings.ini"));
    EXPECT_NE(std::string::npos, text.find("1_0_0")) << text;
    EXPECT_NE(std::string::npos, text.find("Kestro Editor")) << text;
    EXPECT_NE(std::string::npos, text.find("\r\nCurrentSkinIndex=2\r\n")) << text;
    // Backslashes are doubled in the file: the value C:\Kits\One is stored as C:\\Kits\\One, which
    // this literal doubles once more for C++.
    EXPECT_NE(std::string::npos, text.find("[Dialogs/AutoMap]\r\nPath=C:\\\\Kits\\\\One\r\n")) << text;
    // The temporary file was moved over the settings, not left beside them.
    EXPECT_FALSE(NB::FileExists(InFolder(L"AppSettings.ini.tmp")));
}

TEST_F(PellarnoxTest, ReadsAFileEditedByHand)
{
    // Both kinds of line ending, a comment, a line without an equals sign and an array with a gap
    // stand between the good entries, none of which may be lost.
    WriteFileText(InFolder(L"UserSettings.ini"), "; edited by hand\n"
                                                 "CurrentSkinIndex=4\n"
                                                 "broken line\n"
                                                 "AutoMapDialog_Count=lots\n"
                                                 "\n"
                                                 "[Browser]\r\n"
                                                 "LastMode=Instrument\r\n"
                                                 "Recent[0]=one\n"
                                                 "Recent[1]=two\\\\three\n"
                                                 "Recent[5]=skipped\n");
    LPellarnox settings;
    const int32_t user = OpenBound(settings, L"UserSettings.ini");
    int32_t value = 0;
    EXPECT_EQ(S_OK, settings.GetIniValueInt(user, String(L"CurrentSkinIndex"), 0, value));
    EXPECT_EQ(4, value);
    // A value that is no number gives the default and a failure.
    EXPECT_NE(S_OK, settings.GetIniValueInt(user, String(L"AutoMapDialog_Count"), 16, value));
    EXPECT_EQ(16, value);
    String text;
    EXPECT_EQ(S_OK, settings.GetIniValueStr(user, String(L"Browser/LastMode"), String(), text));
    EXPECT_EQ(String(L"Instrument"), text);
    int32_t count = 0;
    EXPECT_EQ(S_OK, settings.GetArrayCount(user, String(L"Browser/Recent"), count));
    // Counting stops at the first missing index: 0 and 1 are there and 2 is not, so Recent[5] is
    // left out and the count is 2, not 3 or 6.
    EXPECT_EQ(2, count);
    EXPECT_EQ(S_OK, settings.GetArrayItemAt(user, String(L"Browser/Recent"), 1, text));
    EXPECT_EQ(String(L"two\\three"), text);
}

TEST_F(PellarnoxTest, ArraysAndNodesRoundTrip)
{
    LPellarnox settings;
    const int32_t user = OpenBound(settings, L"UserSettings.ini");
    const String recent(L"Browser/Recent");
    EXPECT_EQ(S_OK, settings.SetArrayItemAt(user, recent, 0, String(L"a")));
    EXPECT_EQ(S_OK, settings.SetArrayItemAt(user, recent, 1, String(L"b")));
    EXPECT_EQ(S_OK, settings.SetArrayItemAt(user, recent, 2, String(L"c")));
    // The array holds three items, so only an index up to 3 would leave no gap. Index 9 is refused
    // and the count stays 3.
    EXPECT_NE(S_OK, settings.SetArrayItemAt(user, recent, 9, String(L"gap")));
    // The items behind the removed one move down: a, b, c becomes b, c, which is why index 0 reads
    // "b" below.
    EXPECT_EQ(S_OK, settings.RemoveArrayItemAt(user, recent, 0));
    EXPECT_EQ(S_OK, settings.SetIniValueInt(user, String(L"Browser/Zoom"), 2));
    EXPECT_EQ(S_OK, settings.SetIniValueInt(user, String(L"Top"), 1));
    EXPECT_EQ(S_OK, settings.CloseIniFile(user, 0));

    // The first manager has closed its handle but still exists, so this one works beside it and
    // not after a restart of the library.
    LPellarnox again;
    const int32_t reopened = OpenBound(again, L"UserSettings.ini");
    int32_t count = 0;
    EXPECT_EQ(S_OK, again.GetArrayCount(reopened, recent, count));
    EXPECT_EQ(2, count);
    String item;
    EXPECT_EQ(S_OK, again.GetArrayItemAt(reopened, recent, 0, item));
    EXPECT_EQ(String(L"b"), item);
    // Index 2 equals the count and so lies just past the end. The failure must also clear the "b"
    // left in item by the read before.
    EXPECT_NE(S_OK, again.GetArrayItemAt(reopened, recent, 2, item));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_TRUE(again.DoesNodeExist(reopened, String(L"Browser")));
    EXPECT_FALSE(again.DoesNodeExist(reopened, String(L"Dialogs")));
    // The empty path stands for the top level. Its two names are the node Browser and the key Top;
    // the version and product given at opening are not counted.
    EXPECT_EQ(S_OK, again.GetKeyCount(reopened, String(), count));
    EXPECT_EQ(2, count);
    String name;
    // Recent takes one place however many items it has, so Zoom is at index 1.
    EXPECT_EQ(S_OK, again.GetKeyNameAt(reopened, String(L"Browser"), 1, name));
    EXPECT_EQ(String(L"Zoom"), name);
    EXPECT_EQ(S_OK, again.SetArrayCount(reopened, recent, 0));
    EXPECT_EQ(S_OK, again.GetArrayCount(reopened, recent, count));
    EXPECT_EQ(0, count);
}

TEST_F(PellarnoxTest, ASetThatCannotReachTheDiskChangesNothing)
{
    // A file where the settings' folder should be: the library can neither make the folder nor write.
    WriteFileText(InFolder(L"Blocked"), "not a folder");
    LPellarnox settings;
    ASSERT_EQ(S_OK, settings.Load(String()));
    int32_t handle = 0;
    // Opening succeeds although the file can never be made there; the trouble shows only at the
    // first set.
    ASSERT_EQ(S_OK, settings.OpenIniFile(InFolder(L"Blocked\\AppSettings.ini"), String(kVersion),
                                         String(kProduct), handle));
    EXPECT_NE(S_OK, settings.SetIniValueInt(handle, String(L"CurrentSkinIndex"), 3));
    int32_t value = -1;
    // The refused 3 must not stay in memory either: the key still counts as missing, so the read
    // succeeds with the default, 0.
    EXPECT_EQ(S_OK, settings.GetIniValueInt(handle, String(L"CurrentSkinIndex"), 0, value));
    EXPECT_EQ(0, value);
}

// Texts around the first buffer's size, ASCII and with characters of two and three bytes.
TEST_F(PellarnoxTest, TextsOfAnyLengthReadWhole)
{
    LPellarnox settings;
    const int32_t user = OpenBound(settings, L"UserSettings.ini");
    std::vector<String> values;
    // A text of n bytes needs n + 1 with its terminating zero: 1023 takes 1024 bytes and 1024
    // takes 1025, so a size that is off by one shows here.
    for (int bytes : {0, 1, 1022, 1023, 1024, 1025, 4096, 70000})
        values.push_back(String(std::wstring(static_cast<size_t>(bytes), L'x').c_str()));
    // Fewer than 1024 characters but more than 1024 bytes, so a size counted in characters would
    // come out too small.
    values.push_back(String(std::wstring(600, L'\u00e9').c_str()));  // 1200 bytes
    values.push_back(String(std::wstring(1000, L'\u6f22').c_str())); // 3000 bytes
    for (const String& value : values)
    {
        EXPECT_EQ(S_OK, settings.SetIniValueStr(user, String(L"Long"), value));
        // The first pass appends item 0 and the later ones replace it, so the list never grows
        // past one item.
        EXPECT_EQ(S_OK, settings.SetArrayItemAt(user, String(L"List"), 0, value));
        String text;
        // The default differs from every stored value, so the empty text must come back empty and
        // not be taken for a missing key.
        EXPECT_EQ(S_OK, settings.GetIniValueStr(user, String(L"Long"), String(L"default"), text));
        EXPECT_EQ(value, text) << value.GetLength();
        EXPECT_EQ(S_OK, settings.GetArrayItemAt(user, String(L"List"), 0, text));
        EXPECT_EQ(value, text) << value.GetLength();
    }
    // A key name read the same way.
    const String longName(std::wstring(1500, L'k').c_str());
    // The node Names holds this key alone, which makes it index 0.
    EXPECT_EQ(S_OK, settings.SetIniValueInt(user, String(L"Names/") + longName, 1));
    String name;
    EXPECT_EQ(S_OK, settings.GetKeyNameAt(user, String(L"Names"), 0, name));
    EXPECT_EQ(longName, name);
}

// The two-call read against scripted library answers.
TEST(ReadPellarnoxText, KeepsThePresetUnlessACallSucceeds)
{
    // One scripted reply: the status to return, the length to report and the bytes to put in the
    // buffer. The length counts the terminating zero, so "ab" reports 3 and the 3000 bytes of big
    // report 3001.
    struct Answer
    {
        int32_t status;
        int32_t length;
        std::string text;
    };
    const std::string big(3000, 'b');
    // Only status -2 with a length leads to a second call; -4, or -2 with length 0, ends the read
    // at once. A second -2 is final too, so there is never a third call. In the last case a buffer
    // of exactly 4 bytes is filled without a zero, and the text must still end after "abcd".
    const struct
    {
        const char* name;
        std::vector<Answer> answers;
        HRESULT result;
        std::string expected;
    } cases[] = {
        {"fits", {{0, 3, "ab"}}, S_OK, "ab"},
        {"other failure", {{-4, 0, ""}}, -4, "preset"},
        {"second call fits", {{-2, 3001, ""}, {0, 3001, big}}, S_OK, big},
        {"second call fails", {{-2, 3001, ""}, {-5, 0, "garbage"}}, -5, "preset"},
        {"second call short again", {{-2, 3001, ""}, {-2, 4000, "garbage"}}, -2, "preset"},
        {"no size given", {{-2, 0, ""}}, -2, "preset"},
        {"no terminating zero", {{-2, 4, ""}, {0, 4, "abcd"}}, S_OK, "abcd"},
    };
    for (const auto& c : cases)
    {
        size_t call = 0;
        String text(L"preset");
        const HRESULT result = ReadPellarnoxText(
            [&](char* buffer, int32_t size, int32_t* length)
            {
                EXPECT_LT(call, c.answers.size()) << c.name;
                // EXPECT_LT only records the failure, so this return is what keeps the index
                // inside the vector.
                if (call >= c.answers.size())
                    return -99;
                const Answer& answer = c.answers[call++];
                *length = answer.length;
                // Write no more than the buffer holds, and a NUL only where it fits.
                const size_t n = std::min(answer.text.size(), static_cast<size_t>(size));
                std::copy(answer.text.begin(), answer.text.begin() + n, buffer);
                if (n < static_cast<size_t>(size))
                    buffer[n] = '\0';
                return answer.status;
            },
            text);
        // The status of the last call comes back unchanged, -4 or -5 for instance, and is not
        // turned into E_FAIL.
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(String(c.expected.c_str()), text) << c.name;
        // Exactly the scripted number of calls: one too few fails here as well as one too many.
        EXPECT_EQ(c.answers.size(), call) << c.name;
    }
}

} // namespace
