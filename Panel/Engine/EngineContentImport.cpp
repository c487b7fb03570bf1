// The content-package import: the module is switched into the mode in which its internal drive
// (root A) can be written, the package's records are applied below root A, and the module is
// switched back, all on the engine's import thread.

#include "Panel/Engine/RootModuleEngine.h"

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "Panel/Engine/ContentPackage.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/DeviceLink/DiskFinder.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KeepAliveSender.h"
#include "Panel/DeviceLink/KestroDevice.h"

namespace
{

// The module's drive modes of a remount: 1 lets the internal drive be written, 0 is normal use.
constexpr uint8_t kWritableDriveMode = 1;
constexpr uint8_t kNormalDriveMode = 0;
// How long the module needs to let go of its drive before it is switched, and how long it may
// take for the drives to come back.
constexpr DWORD kRemountPauseMs = 7000;
constexpr DWORD kDriveSearchTimeoutMs = 80000;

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

LImportProcessor::LImportProcessor(LRootModuleEngine* engine) : mEngine(engine) {}

LImportProcessor::~LImportProcessor() = default;

HRESULT LImportProcessor::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    HRESULT result = E_FAIL;
    const auto path = NB::ConstRCPtr<NB::LWrapperStringable<NB::String>>::CastFrom(params);
    if (mEngine && path)
    {
        try
        {
            result = mEngine->ImportContentPackage(path->GetString());
        }
        catch (...)
        {
            // Whatever went wrong is reported as the import's result; it never ends the program,
            // and no step's text stays in the status bar.
            result = E_FAIL;
            PostRestoreStatusText();
        }
    }
    const NB::RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter();
    if (center)
        center->Post(NB::LNotification::Create(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED,
                                               NB::LHolder<long>::Create(result)));
    return S_OK;
}

HRESULT LRootModuleEngine::StartDriveContentImport(const NB::String& packagePath)
{
    if (mImportThreader.IsBusy() || !mImportProcessor)
        return E_FAIL;
    const NB::RCPtr<NB::LWrapperStringable<NB::String>> params =
        NB::LWrapperStringable<NB::String>::Create(packagePath);
    return mImportThreader.Trigger(mImportProcessor, params, NB::ThreadPriority::Normal);
}

HRESULT LRootModuleEngine::ImportContentPackage(const NB::String& packagePath)
{
    LContentPackage package;
    if (package.Open(packagePath) != S_OK)
        return E_FAIL;
    HRESULT result = package.ReadHeader();
    if (result != S_OK)
        return result;
    // The whole package is checked before the module is switched: a damaged or hostile package
    // leaves the module and its drive exactly as they were.
    result = package.Verify();
    if (result != S_OK)
        return result;

    const DriveFlags before = GetDriveFlags(mKestroDevice.Get());
    NB::String root;
    if (RemountDrive(root, kWritableDriveMode, false) < 0)
    {
        // The module must not be left in the writable mode: switch it back the way the import's
        // end does, then put the remaining flags back as they were.
        NB::String unchanged;
        RemountDrive(unchanged, before.mMode, true);
        RestoreDriveFlags(mKestroDevice.Get(), before);
        return E_FAIL;
    }

    LImportStatus status;
    result = package.Apply(root, &status);
    package.Close();

    PostStatusText(NB::GetLocalizedString(NB::String(kRemountingText)));
    const HRESULT remounted = RemountDrive(root, kNormalDriveMode, true);
    PostRestoreStatusText();
    return result < 0 ? result : remounted;
}

HRESULT LRootModuleEngine::RemountDrive(NB::String& rootA, uint8_t mode, bool restartMonitors)
{
    NB::RCPtr<LDiskMonitor> monitors[3];
    {
        NB::MutexLock lock(mFolderLock);
        for (int kind = 0; kind < 3; ++kind)
            monitors[kind] = mFolderMonitors[kind];
    }
    for (const NB::RCPtr<LDiskMonitor>& monitor : monitors)
    {
        if (monitor)
            monitor->Stop();
    }
    if (mKeepAliveSender)
        mKeepAliveSender->Stop();

    SendDriveReleased(mKestroDevice.Get());
    WaitForDriveRemount(kRemountPauseMs);
    SendDriveMode(mKestroDevice.Get(), mode);

    NB::String rootB;
    const HRESULT result = FindModuleDrives(rootA, rootB, kDriveSearchTimeoutMs);
    if (result >= 0 && !restartMonitors)
        return result;
    if (result >= 0)
        SetRootA(rootA);
    // Also after a failed search: the monitors watch the old root A again.
    for (int kind = 0; kind < 3; ++kind)
    {
        if (const NB::RCPtr<LDiskMonitor> monitor = GetFolderMonitor(static_cast<KestroFolderPath>(kind)))
            monitor->Start();
    }
    return result;
}

void LRootModuleEngine::WaitForDriveRemount(DWORD ms) { Sleep(ms); }

HRESULT LRootModuleEngine::FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs)
{
    if (!mDiskFinder)
        return E_FAIL;
    return mDiskFinder->FindDrives(rootA, rootB, timeoutMs);
}
