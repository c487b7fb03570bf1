// The content-package import: the module is switched into the mode in which its internal drive
// (root A) can be written, the package's records are applied below root A, and the module is
// switched back, all on the import thread.

#include "Panel/Engine/EngineContentImport.h"

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Utilities/Debug/DebugOutput.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/ContentPackage.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineNotifications.h"

#include <ostream>

namespace
{

// The status texts of the import, by step.
const wchar_t kAddingFileText[] = L"IMPORT_DRIVE_CONTENT_ADDING_FILE_STATUSBAR_TEXT";
const wchar_t kRemovingFolderText[] = L"IMPORT_DRIVE_CONTENT_REMOVING_FOLDER_STATUSBAR_TEXT";
const wchar_t kAddingFolderText[] = L"IMPORT_DRIVE_CONTENT_ADDING_FOLDER_STATUSBAR_TEXT";
const wchar_t kRemountingText[] = L"IMPORT_DRIVE_CONTENT_REMOUNTING_STATUSBAR_TEXT";

// Status texts are posted: the import thread never touches the UI.
void PostStatusText(const NB::String& text)
{
    if (NB::IApplicationServices* application = NB::GetApplicationServices())
        application->SetStatusText(text, false);
}

void PostRestoreStatusText()
{
    if (NB::IApplicationServices* application = NB::GetApplicationServices())
        application->RestoreStatusText(false);
}

// Shows each record of the package as it is applied.
class LImportStatus : public LContentPackage::IProgress
{
public:
    void OnRecord(LContentPackage::Step step, const NB::String& relativePath) override
    {
        const wchar_t* key = kAddingFileText;
        if (step == LContentPackage::Step::RemovingFolder)
            key = kRemovingFolderText;
        else if (step == LContentPackage::Step::AddingFolder)
            key = kAddingFolderText;
        const NB::String format = NB::GetLocalizedString(NB::String(key));
        PostStatusText(NB::String::Format(format.GetData(), relativePath.GetData()));
    }
};

// Root A's three folders: the ones a remount takes away.
constexpr int32_t kRootAFolderCount = 3;

// The module's state flags that a remount changes.
constexpr int kDriveAttachedFlag = 2;
constexpr int kDriveModeFlag = 3;
constexpr int kDriveReleasedFlag = 6;

// Those flags as they were before a remount.
struct DriveFlags
{
    bool mDriveAttached = true; // flag 2
    uint8_t mMode = 0;          // flag 3
    bool mDriveReleased = true; // flag 6
};

DriveFlags GetDriveFlags(const LKestroDevice* device)
{
    DriveFlags flags;
    if (device != nullptr)
    {
        flags.mDriveAttached = device->GetStateFlag(kDriveAttachedFlag);
        flags.mMode = device->GetStateFlag(kDriveModeFlag) ? 1 : 0;
        flags.mDriveReleased = device->GetStateFlag(kDriveReleasedFlag);
    }
    return flags;
}

// Sends the module's state with the drive let go (flag 2 off, flag 6 on).
void SendDriveReleased(LKestroDevice* device)
{
    if (device == nullptr)
        return;
    device->SetStateFlag(kDriveAttachedFlag, false);
    device->SetStateFlag(kDriveReleasedFlag, true);
    device->SendState();
}

// Sends the module's state with the drive attached again in mode (flag 2 on, flag 3 the mode).
void SendDriveMode(LKestroDevice* device, uint8_t mode)
{
    if (device == nullptr)
        return;
    device->SetStateFlag(kDriveAttachedFlag, true);
    device->SetStateFlag(kDriveModeFlag, mode != 0);
    device->SendState();
}

// Puts flags 2 and 6 back as they were and sends the state, when a remount left them otherwise.
void RestoreDriveFlags(LKestroDevice* device, const DriveFlags& before)
{
    if (device == nullptr)
        return;
    if (device->GetStateFlag(kDriveAttachedFlag) == before.mDriveAttached &&
        device->GetStateFlag(kDriveReleasedFlag) == before.mDriveReleased)
        return;
    device->SetStateFlag(kDriveAttachedFlag, before.mDriveAttached);
    device->SetStateFlag(kDriveReleasedFlag, before.mDriveReleased);
    device->SendState();
}

} // namespace

// The job on the import thread: runs Import and posts its end. It holds the owner, which keeps the
// import object alive until the job returns.
class LEngineContentImport::LJob : public NB::LThreadWorker
{
public:
    LJob(const NB::LRefCountedObject& owner, LEngineContentImport& import) : mOwner(&owner), mImport(import)
    {
    }

    // params: an NB::LWrapperStringable<NB::String> holding the package path. Returns 0.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override
    {
        HRESULT result = E_FAIL;
        const auto path = NB::ConstRCPtr<NB::LWrapperStringable<NB::String>>::CastFrom(params);
        if (path)
        {
            try
            {
                result = mImport.Import(path->GetString());
            }
            catch (...)
            {
                // Whatever went wrong is reported as the import's result; it never ends the program,
                // and no step's text stays in the status bar.
                result = E_FAIL;
                PostRestoreStatusText();
            }
        }
        PostEngineNotification(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED,
                               NB::LHolder<long>::Create(result));
        return S_OK;
    }

    const NB::LRefCountedObject& GetOwner() const { return *mOwner; }

private:
    const NB::ConstRCPtr<NB::LRefCountedObject> mOwner;
    LEngineContentImport& mImport;
};

LEngineContentImport::LEngineContentImport(const NB::LRefCountedObject& owner, LEngineFolders& folders,
                                           IDriveRemountSteps& steps)
    : mFolders(folders), mSteps(steps), mJob(new LJob(owner, *this))
{
    // The job's reference to the owner is one of the owner's own (released by Close).
    owner.AddInternalRefs(1);
}

LEngineContentImport::~LEngineContentImport() = default;

HRESULT LEngineContentImport::Start(const NB::String& packagePath)
{
    if (mThreader.IsBusy() || !mJob)
        return E_FAIL;
    const NB::RCPtr<NB::LWrapperStringable<NB::String>> params =
        NB::LWrapperStringable<NB::String>::Create(packagePath);
    return mThreader.Trigger(mJob, params, NB::ThreadPriority::Normal);
}

bool LEngineContentImport::IsBusy() { return mThreader.IsBusy(); }

void LEngineContentImport::Close()
{
    // No bound: see the header. Each slice that ends with the import still running is logged, so a
    // hang shows where it is.
    while (mThreader.Join(kCloseLogIntervalMs) == NB::JoinResult::TimedOut)
    {
        NB::DebugOutput::GetWideStream()
            << L"Content import: the engine waits for the running import to end" << std::endl;
    }
    mThreader.Stop();
    if (mJob)
    {
        const NB::LRefCountedObject& owner = mJob->GetOwner();
        mJob.Reset();
        owner.AddInternalRefs(-1);
    }
}

HRESULT LEngineContentImport::Import(const NB::String& packagePath)
{
    LContentPackage package;
    if (package.Open(packagePath) != S_OK)
        return E_FAIL;
    // A file that is no package never switches the module. The records are checked as they are
    // read, once the drive is writable: a damaged or hostile package then changes nothing on the
    // drive, and the module is switched back.
    HRESULT result = package.ReadHeader();
    if (result != S_OK)
        return result;

    const NB::RCPtr<LKestroDevice> device = mSteps.GetKestroDevice();
    const DriveFlags before = GetDriveFlags(device.Get());
    NB::String root;
    if (Remount(root, kWritableDriveMode, false) < 0)
    {
        // The module must not be left in the writable mode: switch it back the way the import's
        // end does, then put the remaining flags back as they were.
        NB::String unchanged;
        Remount(unchanged, before.mMode, true);
        RestoreDriveFlags(device.Get(), before);
        return E_FAIL;
    }

    LImportStatus status;
    result = package.Apply(root, &status);
    package.Close();

    PostStatusText(NB::GetLocalizedString(NB::String(kRemountingText)));
    const HRESULT remounted = Remount(root, kNormalDriveMode, true);
    PostRestoreStatusText();
    return result < 0 ? result : remounted;
}

HRESULT LEngineContentImport::Remount(NB::String& rootA, uint8_t mode, bool restartMonitors)
{
    mFolders.StopMonitors(KestroFolderPath::RootASamples, kRootAFolderCount);
    mSteps.StopKeepAlive();

    const NB::RCPtr<LKestroDevice> device = mSteps.GetKestroDevice();
    SendDriveReleased(device.Get());
    mSteps.WaitForDriveRemount(kRemountPauseMs);
    SendDriveMode(device.Get(), mode);

    NB::String rootB;
    const HRESULT result = mSteps.FindModuleDrives(rootA, rootB, kDriveSearchTimeoutMs);
    if (result >= 0 && !restartMonitors)
        return result;
    if (result >= 0)
        mFolders.SetRootA(rootA);
    // Also after a failed search: the monitors watch the old root A again.
    mFolders.StartMonitors(KestroFolderPath::RootASamples, kRootAFolderCount);
    return result;
}
