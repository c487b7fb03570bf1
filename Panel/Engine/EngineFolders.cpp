// The module's two drives, their six content folders and the folder monitors.

#include "Panel/Engine/RootModuleEngine.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/Zone.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KestroDevice.h"

namespace
{

using Kind = LRootModuleEngine::KestroFolderPath;

// The folder and the monitor's file filter of each kind, by kind.
struct FolderKindEntry
{
    const wchar_t* mFolder;
    const wchar_t* mFilter;
    bool mOnRootB;
};
constexpr FolderKindEntry kFolderKinds[LRootModuleEngine::kFolderKindCount] = {
    {L"SAMPLES\\", L"*.wav", false}, {L"KITS\\", L"*.kkt", false}, {L"INSTRUMENTS\\", L"*.kin", false},
    {L"SAMPLES\\", L"*.wav", true},  {L"KITS\\", L"*.kkt", true},  {L"INSTRUMENTS\\", L"*.kin", true},
};

bool IsFolderKind(Kind kind)
{
    const int32_t index = static_cast<int32_t>(kind);
    return index >= 0 && index < LRootModuleEngine::kFolderKindCount;
}

// True when text begins with prefix (case-sensitive).
bool BeginsWith(const NB::String& text, const NB::String& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Roots and folder paths

NB::String LRootModuleEngine::GetRootA() const
{
    NB::MutexLock lock(mFolderLock);
    return mRootA.Copy();
}

NB::String LRootModuleEngine::GetRootB() const
{
    NB::MutexLock lock(mFolderLock);
    return mRootB.Copy();
}

void LRootModuleEngine::SetRoots(const NB::String& rootA, const NB::String& rootB)
{
    NB::MutexLock lock(mFolderLock);
    mRootA = rootA.Copy();
    mRootB = rootB.Copy();
}

void LRootModuleEngine::SetRootA(const NB::String& rootA)
{
    NB::MutexLock lock(mFolderLock);
    mRootA = rootA.Copy();
}

bool LRootModuleEngine::RootAExists() const { return NB::DriveRootExists(GetRootA()); }

bool LRootModuleEngine::RootBExists() const { return NB::DriveRootExists(GetRootB()); }

NB::String LRootModuleEngine::GetFolderPath(KestroFolderPath kind) const
{
    if (!IsFolderKind(kind))
        return NB::String();
    const FolderKindEntry& entry = kFolderKinds[static_cast<int32_t>(kind)];
    const NB::String root = entry.mOnRootB ? GetRootB() : GetRootA();
    return root + NB::String(entry.mFolder);
}

LRootModuleEngine::KestroFolderPath LRootModuleEngine::GetFolderKind(const NB::String& path) const
{
    for (int32_t index = 0; index < kFolderKindCount; ++index)
    {
        const Kind kind = static_cast<Kind>(index);
        if (path == GetFolderPath(kind))
            return kind;
    }
    return Kind::None;
}

bool LRootModuleEngine::IsInRootAFolders(const NB::String& path) const
{
    for (Kind kind : {Kind::RootASamples, Kind::RootAKits, Kind::RootAInstruments})
    {
        if (BeginsWith(path, GetFolderPath(kind)))
            return true;
    }
    return false;
}

bool LRootModuleEngine::IsInRootBFolders(const NB::String& path) const
{
    for (Kind kind : {Kind::RootBSamples, Kind::RootBKits, Kind::RootBInstruments})
    {
        if (BeginsWith(path, GetFolderPath(kind)))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Sample paths

NB::String LRootModuleEngine::ResolveSamplePath(const NB::String& storedPath) const
{
    const NB::String samplesB = GetFolderPath(Kind::RootBSamples);
    const NB::String samplesA = GetFolderPath(Kind::RootASamples);
    for (const NB::String* folder : {&samplesB, &samplesA})
    {
        if (storedPath.GetLength() > folder->GetLength() && BeginsWith(storedPath, *folder))
            return storedPath;
    }
    if (storedPath.IsEmpty())
        return NB::String();
    if (storedPath[0] == L':')
        return samplesB + storedPath.MidFrom(1);
    return samplesA + storedPath;
}

NB::String LRootModuleEngine::GetSampleFilePath(int32_t id)
{
    if (!mRootModule || !NB::RCPtr<IZone>::CastFrom(mRootModule->FindModuleForParam(id)))
        return NB::String();
    NB::Variant value;
    mRootModule->GetParamValue(NB::ParamDescriptor(id), value);
    NB::String text;
    if (value.GetTypeCode() == NB::VariantTypeString)
        text.AssignUtf8(value.GetString());
    return ResolveSamplePath(text);
}

// ---------------------------------------------------------------------------------------------
// Monitors

NB::RCPtr<LDiskMonitor> LRootModuleEngine::GetFolderMonitor(KestroFolderPath kind)
{
    if (!IsFolderKind(kind))
        return NB::RCPtr<LDiskMonitor>();
    const int32_t index = static_cast<int32_t>(kind);
    // Made and pointed under the lock: the finder's, the import's and the UI thread may ask at once,
    // and each kind must have one monitor only.
    NB::MutexLock lock(mFolderLock);
    if (!mFolderMonitors[index])
        mFolderMonitors[index] = NB::RCPtr<LDiskMonitor>(new LDiskMonitor());
    // A running monitor refuses and keeps its folder.
    mFolderMonitors[index]->SetFolder(GetFolderPath(kind), NB::String(kFolderKinds[index].mFilter));
    return mFolderMonitors[index];
}

void LRootModuleEngine::StartFolderMonitors()
{
    for (int32_t index = 0; index < kFolderKindCount; ++index)
    {
        const NB::RCPtr<LDiskMonitor> monitor = GetFolderMonitor(static_cast<Kind>(index));
        if (monitor)
            monitor->Start();
    }
}

void LRootModuleEngine::OnDisksFound(const NB::String& rootA, const NB::String& rootB)
{
    SetRoots(rootA, rootB);
    if (!rootA.IsEmpty() && !rootB.IsEmpty())
        StartFolderMonitors();
    else
        PostToApplication(NID_DEVICE_DISKS_NOT_FOUND, NB::ConstRCPtr<NB::LRefCountedObject>());
}

HRESULT LRootModuleEngine::OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                    const NB::ConstRCPtr<NB::LNotification>& notification)
{
    const NB::ConstRCPtr<LDiskMonitorStateChangeData> change =
        NB::ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(notification->GetParam());
    if (!change)
        return 1;
    const auto newTree = change->GetNewTree();
    const auto oldTree = change->GetOldTree();
    const NB::RCPtr<LDiskMonitor> monitor = change->GetDiskMonitor();
    if (!monitor)
        return 1;

    const bool hasContent = newTree && newTree->GetChildCount() > 0;
    const bool hadContent = oldTree && oldTree->GetChildCount() > 0;
    const Kind kind = GetFolderKind(monitor->GetFolder());
    int32_t scanned = -1;
    for (int32_t i = 0; i < mScannedFolders.GetCount(); ++i)
    {
        if (mScannedFolders[i] == kind)
            scanned = i;
    }

    if (IsFolderKind(kind))
    {
        if (!hasContent && hadContent)
        {
            if (scanned != -1)
            {
                mScannedFolders.RemoveItems(scanned, 1);
                PostToApplication(
                    NID_TOTAL_SCANNED_DISK_COUNT_CHANGE,
                    NB::LHolder<unsigned>::Create(static_cast<unsigned>(mScannedFolders.GetCount())));
            }
        }
        else if (scanned == -1)
        {
            mScannedFolders.Append(kind);
            PostToApplication(
                NID_TOTAL_SCANNED_DISK_COUNT_CHANGE,
                NB::LHolder<unsigned>::Create(static_cast<unsigned>(mScannedFolders.GetCount())));
        }
    }

    // The user drive has come back: the module wants its state message again.
    bool isUserInstruments = false;
    {
        NB::MutexLock lock(mFolderLock);
        isUserInstruments =
            monitor.Get() == mFolderMonitors[static_cast<int32_t>(Kind::RootBInstruments)].Get();
    }
    if (isUserInstruments && hasContent && !hadContent && mKestroDevice->OpenMidiPort())
    {
        mKestroDevice->ResetState();
        mKestroDevice->SendState();
    }
    return 1;
}
