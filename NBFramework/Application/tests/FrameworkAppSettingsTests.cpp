// The skin index kept in the user settings through the stand-in Pellarnox.dll beside this program.

#include "ApplicationTestSupport.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <gtest/gtest.h>

using namespace NB;
using namespace NBTest;

namespace
{

const wchar_t SettingsVersion[] = L"1_0_0";
const wchar_t ProductName[] = L"Kestro Editor";

// Opens the user settings file on first use, as the editor's application does, from a folder of the
// test's own.
class SettingsBackedApplication : public TestApplication
{
public:
    // Loads the library before any settings call can be made. mSettings takes a bare pointer, so
    // mPellarnox has to hold the binding for as long as settings are read through it.
    SettingsBackedApplication(const RCPtr<FakeControlFactory>& factory, CallLog* log, const String& path)
        : TestApplication(factory, log), mPath(path)
    {
        mPellarnox->Load(String());
        mSettings = mPellarnox.Get();
    }
    ~SettingsBackedApplication() override { mPellarnox->Unload(); }

    // Any kind other than the user settings gets 0. A handle of 0 also means "not open yet", so
    // while it stays 0 each call tries to open the file again; after that the same handle is
    // returned.
    int32_t GetIniFile(int kind) override
    {
        if (kind != UserSettingsIniFile)
            return 0;
        if (mHandle == 0)
            mPellarnox->OpenIniFile(mPath, SettingsVersion, ProductName, mHandle);
        return mHandle;
    }

private:
    RCPtr<LPellarnox> mPellarnox{new LPellarnox};
    String mPath;
    int32_t mHandle = 0;
};

class FrameworkAppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps two runs at the same time out of each other's folder.
        mFolder = String(temp) + String::Format(L"FrameworkAppSettingsTests-%lu", GetCurrentProcessId());
        // A folder left by an earlier run with the same id would bring its old settings file
        // along, and the test relies on a new file without an index.
        DeletePathRecursive(mFolder, true);
        ASSERT_EQ(S_OK, CreateFolderPath(mFolder));
        mPath = mFolder + String(L"\\UserSettings.ini");
    }
    void TearDown() override { DeletePathRecursive(mFolder, true); }

    // The stored skin index as a fresh binding reads it from the file; -1 when it can't.
    int32_t ReadStoredSkinIndex()
    {
        RCPtr<LPellarnox> settings(new LPellarnox);
        int32_t handle = 0;
        // Stays -1 when loading or opening fails, because the && chain below then skips the read;
        // the read itself also passes -1 as its default.
        int32_t value = -1;
        if (SUCCEEDED(settings->Load(String())) &&
            SUCCEEDED(settings->OpenIniFile(mPath, SettingsVersion, ProductName, handle)))
            settings->GetIniValueInt(handle, CurrentSkinIndexKey, -1, value);
        settings->Unload();
        return value;
    }

    String mFolder;
    String mPath;
    CallLog mLog;
};

} // namespace

TEST_F(FrameworkAppSettingsTest, StartupClampsTheStoredSkinIndexAndStoresTheOneApplied)
{
    // Three skins make 0 to 2 the valid indexes, so the 7 stored below is out of range.
    RCPtr<FakeControlFactory> factory(new FakeControlFactory(&mLog, 3));
    {
        // The application lives only inside this block. Its destructor unloads the library before
        // ReadStoredSkinIndex opens the file through a second binding, so the last check reads the
        // file and not the application's state.
        RCPtr<SettingsBackedApplication> app(new SettingsBackedApplication(factory, &mLog, mPath));
        ASSERT_NE(app->GetIniFile(UserSettingsIniFile), 0) << "the stand-in library beside the program";
        EXPECT_EQ(app->GetCurrentSkinIndex(), 0) << "a new file holds no index";
        ASSERT_EQ(
            app->GetPellarnox()->SetIniValueInt(app->GetIniFile(UserSettingsIniFile), CurrentSkinIndexKey, 7),
            S_OK);
        EXPECT_EQ(app->GetCurrentSkinIndex(), 7);
        ASSERT_EQ(app->RunApplicationStartup(), 0);
    }
    // The stored 7 is clamped to 3 - 1 = 2, and the same 2 has to replace the 7 in the file.
    EXPECT_EQ(factory->GetCurrentSkinIndex(), 2);
    EXPECT_EQ(ReadStoredSkinIndex(), 2);
}
