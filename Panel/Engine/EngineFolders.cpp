// The module's two drives, their six content folders and the folder monitors.

#include "Panel/Engine/EngineFolders.h"

#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/Engine/EngineNotifications.h"

namespace
{

using Kind = KestroFolderPath;

// The folder and the monitor's file filter of each kind, by kind.
struct FolderKindEntry
{
    // Ends with a backslash because GetFolderPath appends it to the root and callers append file
    // names to the result, neither adding a separator.
    const wchar_t* mFolder;
    const wchar_t* mFilter;
    bool mOnRootB;
};
// The rows must stay in the order of the enum's values, since a kind's value is used directly as
// the index: RootBKits is 4 and so takes the fifth row, "KITS\" on root B.
constexpr FolderKindEntry kFolderKinds[kKestroFolderKindCount] = {
    {L"SAMPLES\\", L"*.wav", false}, {L"KITS\\", L"*.kkt", false}, {L"INSTRUMENTS\\", L"*.kin", false},
    {L"SAMPLES\\", L"*.wav", true},  {L"KITS\\", L"*.kkt", true},  {L"INSTRUMENTS\\", L"*.kin", true},
};

// Guards the indexing of kFolderKinds and mMonitors: None is 6, one past the last row, and callers
// also cast plain integers to Kind.
bool IsFolderKind(Kind kind)
{
    const int32_t index = static_cast<int32_t>(kind);
    return index >= 0 && index < kKestroFolderKindCount;
}

// True when text begins with prefix (case-sensitive).
bool BeginsWith(const NB::String& text, const NB::String& prefix)
{
    // Equal texts match too. The folders passed as prefix end with a backslash, so
    // "E:\KITS2\a.kkt" does not count as being inside "E:\KITS\".
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

} // namespace

LEngineFolders::LEngineFolders() = default;

LEngineFolders::~LEngineFolders() = default;

// ---------------------------------------------------------------------------------------------
// Roots and folder paths

NB::String LEngineFolders::GetRootA() const
{
    NB::MutexLock lock(mLock);
    return mRootA.Copy();
}

NB::String LEngineFolders::GetRootB() const
{
    NB::MutexLock lock(mLock);
    return mRootB.Copy();
}

void LEngineFolders::SetRoots(const NB::String& rootA, const NB::String& rootB)
{
    NB::MutexLock lock(mLock);
    mRootA = rootA.Copy();
    mRootB = rootB.Copy();
}

// Leaves root B alone. Monitors take up the new root only when GetFolderMonitor next points them
// at it, so a remount stops them first, sets the root and then starts them.
void LEngineFolders::SetRootA(const NB::String& rootA)
{
    NB::MutexLock lock(mLock);
    mRootA = rootA.Copy();
}

// GetRootA has released the lock by the time the drive is queried, so a slow drive does not hold
// up other threads.
bool LEngineFolders::RootAExists() const { return NB::DriveRootExists(GetRootA()); }

bool LEngineFolders::RootBExists() const { return NB::DriveRootExists(GetRootB()); }

NB::String LEngineFolders::GetFolderPath(KestroFolderPath kind) const
{
    if (!IsFolderKind(kind))
        return NB::String();
    const FolderKindEntry& entry = kFolderKinds[static_cast<int32_t>(kind)];
    const NB::String root = entry.mOnRootB ? GetRootB() : GetRootA();
    // An empty root is not caught here: the result is then the bare folder name, such as
    // "SAMPLES\".
    return root + NB::String(entry.mFolder);
}

KestroFolderPath LEngineFolders::GetFolderKind(const NB::String& path) const
{
    for (int32_t index = 0; index < kKestroFolderKindCount; ++index)
    {
        const Kind kind = static_cast<Kind>(index);
        // The comparison uses the current roots, so a path below a replaced root yields None. If
        // both roots were equal, root A's kind would win, being tried first.
        if (path == GetFolderPath(kind))
            return kind;
    }
    return Kind::None;
}

bool LEngineFolders::IsInRootAFolders(const NB::String& path) const
{
    for (Kind kind : {Kind::RootASamples, Kind::RootAKits, Kind::RootAInstruments})
    {
        if (BeginsWith(path, GetFolderPath(kind)))
            return true;
    }
    return false;
}

bool LEngineFolders::IsInRootBFolders(const NB::String& path) const
{
    for (Kind kind : {Kind::RootBSamples, Kind::RootBKits, Kind::RootBInstruments})
    {
        if (BeginsWith(path, GetFolderPath(kind)))
            return true;
    }
    return false;
}

// With root A "E:\" and root B "F:\", "Kick.wav" becomes "E:\SAMPLES\Kick.wav", ":Kick.wav"
// becomes "F:\SAMPLES\Kick.wav", and "F:\SAMPLES\Kick.wav" is returned as it is.
NB::String LEngineFolders::ResolveSamplePath(const NB::String& storedPath) const
{
    const NB::String samplesB = GetFolderPath(Kind::RootBSamples);
    const NB::String samplesA = GetFolderPath(Kind::RootASamples);
    for (const NB::String* folder : {&samplesB, &samplesA})
    {
        // Strictly longer, so that a samples folder without a file name does not pass as a sample
        // path.
        if (storedPath.GetLength() > folder->GetLength() && BeginsWith(storedPath, *folder))
            return storedPath;
    }
    // Must come before the look at the first character, which an empty path does not have.
    if (storedPath.IsEmpty())
        return NB::String();
    if (storedPath[0] == L':')
        return samplesB + storedPath.MidFrom(1);
    return samplesA + storedPath;
}

// ---------------------------------------------------------------------------------------------
// Monitors

NB::RCPtr<LDiskMonitor> LEngineFolders::GetFolderMonitor(KestroFolderPath kind)
{
    if (!IsFolderKind(kind))
        return NB::RCPtr<LDiskMonitor>();
    const int32_t index = static_cast<int32_t>(kind);
    // Made and pointed under the lock: the finder's, the import's and the UI thread may ask at once,
    // and each kind must have one monitor only.
    NB::MutexLock lock(mLock);
    if (!mMonitors[index])
        mMonitors[index] = NB::RCPtr<LDiskMonitor>(new LDiskMonitor());
    // A running monitor refuses and keeps its folder.
    mMonitors[index]->SetFolder(GetFolderPath(kind), NB::String(kFolderKinds[index].mFilter));
    return mMonitors[index];
}

void LEngineFolders::StartMonitors(KestroFolderPath first, int32_t count)
{
    for (int32_t index = static_cast<int32_t>(first); index < static_cast<int32_t>(first) + count; ++index)
    {
        // Going through GetFolderMonitor makes missing monitors and points stopped ones at the
        // current root before they start. Kinds out of range give an empty pointer and are
        // skipped.
        if (const NB::RCPtr<LDiskMonitor> monitor = GetFolderMonitor(static_cast<Kind>(index)))
            monitor->Start();
    }
}

void LEngineFolders::StopMonitors(KestroFolderPath first, int32_t count)
{
    for (int32_t index = static_cast<int32_t>(first); index < static_cast<int32_t>(first) + count; ++index)
    {
        if (!IsFolderKind(static_cast<Kind>(index)))
            continue;
        // Only monitors that exist: stopping makes none. Stopped outside the lock, since a stop waits
        // for a scan in progress.
        NB::RCPtr<LDiskMonitor> monitor;
        {
            NB::MutexLock lock(mLock);
            // The local reference keeps the monitor alive once the lock is released.
            monitor = mMonitors[index];
        }
        if (monitor)
            monitor->Stop();
    }
}

void LEngineFolders::OnDisksFound(const NB::String& rootA, const NB::String& rootB)
{
    // Stored before the monitors start, since their folders are built from these roots. An empty
    // root is stored as well and replaces the earlier one.
    SetRoots(rootA, rootB);
    if (!rootA.IsEmpty() && !rootB.IsEmpty())
        StartMonitors(Kind::RootASamples, kKestroFolderKindCount);
    else
        PostEngineNotification(NID_DEVICE_DISKS_NOT_FOUND, NB::ConstRCPtr<NB::LRefCountedObject>());
}

void LEngineFolders::AnnounceScannedCount()
{
    PostEngineNotification(NID_TOTAL_SCANNED_DISK_COUNT_CHANGE,
                           NB::LHolder<unsigned>::Create(static_cast<unsigned>(mScannedFolders.GetCount())));
}

// Compares the monitor's new tree with its old one, updates the list of scanned kinds and
// announces the count only if the list changed.
bool LEngineFolders::OnDiskMonitorStateChange(const LDiskMonitorStateChangeData& change)
{
    const auto newTree = change.GetNewTree();
    const auto oldTree = change.GetOldTree();
    const NB::RCPtr<LDiskMonitor> monitor = change.GetDiskMonitor();
    if (!monitor)
        return false;

    // A missing tree counts as one without content.
    const bool hasContent = newTree && newTree->GetChildCount() > 0;
    const bool hadContent = oldTree && oldTree->GetChildCount() > 0;
    // None when the monitor's folder no longer belongs to the current roots; such a report leaves
    // the list as it is.
    const Kind kind = GetFolderKind(monitor->GetFolder());
    int32_t scanned = -1;
    for (int32_t i = 0; i < mScannedFolders.GetCount(); ++i)
    {
        if (mScannedFolders[i] == kind)
            scanned = i;
    }

    if (IsFolderKind(kind))
    {
        // Only a change from content to no content takes a kind off the list. Any other report
        // adds a kind not yet listed, so the first scan of an empty folder counts as well.
        if (!hasContent && hadContent)
        {
            if (scanned != -1)
            {
                mScannedFolders.RemoveItems(scanned, 1);
                AnnounceScannedCount();
            }
        }
        else if (scanned == -1)
        {
            mScannedFolders.Append(kind);
            AnnounceScannedCount();
        }
    }

    bool isUserInstruments = false;
    {
        // mMonitors is filled under this lock by other threads. The monitor is recognised by
        // identity, not by its folder, so a changed root does not matter here.
        NB::MutexLock lock(mLock);
        isUserInstruments = monitor.Get() == mMonitors[static_cast<int32_t>(Kind::RootBInstruments)].Get();
    }
    // True only on the step from nothing to something: 0 to 12 children gives true, 12 to 13 or 12
    // to 0 gives false.
    return isUserInstruments && hasContent && !hadContent;
}
