// The content-package import on its own thread, as its owner ends it: Close waits for a running import
// and then refuses new ones, and an engine whose last reference goes on the import thread itself lets
// the import end before it goes.

#include "Panel/Engine/EngineContentImport.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/Engine/tests/ContentTestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// Long enough for anything that should happen; a test that reaches it has failed.
constexpr DWORD kWaitMs = 10000;
// How long a test watches for something that must not happen.
constexpr DWORD kQuietMs = 200;

// The object the import's job holds.
class LOwner : public NB::LRefCountedObject
{
};

// A remount whose pause holds the import until the test releases it; the search finds rootA.
class LHeldRemount : public IDriveRemountSteps
{
public:
    NB::RCPtr<LKestroDevice> GetKestroDevice() override { return NB::RCPtr<LKestroDevice>(); }
    void StopKeepAlive() override {}
    void WaitForDriveRemount(DWORD) override
    {
        paused.Set();
        release.Wait(kWaitMs);
    }
    HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD) override
    {
        rootA = mRootA;
        rootB = NB::String();
        return S_OK;
    }

    NB::String mRootA;
    NB::Event paused{false};
    NB::Event release{false};
};

// An engine whose drive search, on the import thread, holds a reference of its own while the test
// lets go of the test's: the search's end then drops the engine's last outside reference.
class LImportReleasingEngine : public LRootModuleEngine
{
public:
    static NB::RCPtr<LImportReleasingEngine> Make()
    {
        return NB::RCPtr<LImportReleasingEngine>(new LImportReleasingEngine());
    }
    ~LImportReleasingEngine() override { mDestroyed->Set(); }

    NB::String mRootA;
    NB::Event* mSearching = nullptr;
    NB::Event* mGo = nullptr;
    NB::Event* mDestroyed = nullptr;

protected:
    void WaitForDriveRemount(DWORD) override {}
    HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD) override
    {
        const NB::RCPtr<LRootModuleEngine> held(this);
        mSearching->Set();
        mGo->Wait(kWaitMs);
        rootA = mRootA;
        rootB = NB::String();
        return S_OK;
    }

private:
    LImportReleasingEngine() = default;
};

class EngineContentImportTest : public ContentTest::ContentTestFolder
{
protected:
    void SetUp() override
    {
        ContentTestFolder::SetUp();
        MakeFolder(L"driveA");
        MakeFolder(L"driveB");
        WriteFile(L"package.qkpk",
                  ContentTest::PackageBuilder().AddFile("KITS/New.kkt", "new").End().Bytes());
        NB::GetApplicationNotificationCenter()->Clear();
    }
    void TearDown() override
    {
        NB::GetApplicationNotificationCenter()->Clear();
        ContentTestFolder::TearDown();
    }
};

} // namespace

TEST_F(EngineContentImportTest, CloseWaitsForTheRunningImportThenRefusesNewOnes)
{
    const NB::RCPtr<LOwner> owner(new LOwner());
    LEngineFolders folders;
    folders.SetRoots(NBPathOf(L"driveA\\"), NBPathOf(L"driveB\\"));
    LHeldRemount remount;
    remount.mRootA = NBPathOf(L"driveA\\");
    auto import = std::make_unique<LEngineContentImport>(*owner, folders, remount);
    EXPECT_EQ(1, owner->GetInternalRefCount()); // the job's reference

    ASSERT_EQ(S_OK, import->Start(NBPathOf(L"package.qkpk")));
    ASSERT_EQ(WAIT_OBJECT_0, remount.paused.Wait(kWaitMs));
    EXPECT_TRUE(import->IsBusy());
    NB::Event closed(false);
    std::thread closer(
        [&]
        {
            import->Close();
            closed.Set();
        });
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), closed.Wait(kQuietMs));
    remount.release.Set();
    EXPECT_EQ(WAIT_OBJECT_0, closed.Wait(kWaitMs));
    closer.join();

    EXPECT_EQ("new", ReadFile(L"driveA\\KITS\\New.kkt")); // the import ran to its end
    EXPECT_FALSE(import->IsBusy());
    EXPECT_EQ(E_FAIL, import->Start(NBPathOf(L"package.qkpk")));
    EXPECT_EQ(0, owner->GetInternalRefCount());
    EXPECT_EQ(1, owner->GetRefCount());
    folders.StopMonitors(KestroFolderPath::RootASamples, kKestroFolderKindCount);
}

TEST_F(EngineContentImportTest, AnEngineReleasedOnTheImportThreadGoesOnceTheImportHasEnded)
{
    NB::Event searching(false);
    NB::Event go(false);
    NB::Event destroyed(false);
    NB::RCPtr<LImportReleasingEngine> engine = LImportReleasingEngine::Make();
    engine->mSearching = &searching;
    engine->mGo = &go;
    engine->mDestroyed = &destroyed;
    engine->mRootA = NBPathOf(L"driveA\\");
    engine->GetFolders().SetRoots(NBPathOf(L"driveA\\"), NBPathOf(L"driveB\\"));

    ASSERT_EQ(S_OK, engine->StartDriveContentImport(NBPathOf(L"package.qkpk")));
    ASSERT_EQ(WAIT_OBJECT_0, searching.Wait(kWaitMs));
    engine.Reset();
    go.Set();

    // The release runs on the import thread when the search lets go; it must not wait for its own job.
    ASSERT_EQ(WAIT_OBJECT_0, destroyed.Wait(kWaitMs));
    EXPECT_EQ("new", ReadFile(L"driveA\\KITS\\New.kkt"));
    EXPECT_FALSE(LRootModuleEngine::GetInstance());
}
