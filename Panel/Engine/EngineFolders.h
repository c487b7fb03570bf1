#pragma once
// LEngineFolders: the module's two drive roots, their six content folders and the folder monitors.
//
// Root A is the module's internal drive, root B the user's. Each holds a samples, a kits and an
// instruments folder; a monitor per folder reports its content as NID_DISK_MONITOR_STATE_CHANGE, and
// the folders that have reported content are counted and announced as
// NID_TOTAL_SCANNED_DISK_COUNT_CHANGE (NB::LHolder<unsigned>, the count).
//
// Threads and locks:
//   - mLock guards mRootA, mRootB and the creation of the monitors: the disk finder's thread, the
//     import thread and the UI thread all reach them. Every operation may be called on any thread but
//     OnDiskMonitorStateChange and the scanned count (UI thread: mScannedFolders has no lock).
//   - mLock is never taken with another engine lock held; under it only a monitor's own lock is taken
//     (SetFolder). It is not held while a monitor is started or stopped, since a stop waits for a scan.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <cstdint>

class LDiskMonitor;
class LDiskMonitorStateChangeData;

// The six content folders, three per drive root.
enum class KestroFolderPath : int32_t
{
    RootASamples = 0,     // root A + "SAMPLES\",     "*.wav"
    RootAKits = 1,        // root A + "KITS\",        "*.kkt"
    RootAInstruments = 2, // root A + "INSTRUMENTS\", "*.kin"
    RootBSamples = 3,     // root B + "SAMPLES\",     "*.wav"
    RootBKits = 4,        // root B + "KITS\",        "*.kkt"
    RootBInstruments = 5, // root B + "INSTRUMENTS\", "*.kin"
    None = 6,             // none of the six
};
constexpr int32_t kKestroFolderKindCount = 6;

class LEngineFolders
{
public:
    LEngineFolders();
    ~LEngineFolders();
    LEngineFolders(const LEngineFolders&) = delete;
    LEngineFolders& operator=(const LEngineFolders&) = delete;

    // --- Roots ----------------------------------------------------------------------------------
    NB::String GetRootA() const;
    NB::String GetRootB() const;
    // Sets the roots (the finder's report, a remount); an empty root is unknown.
    void SetRoots(const NB::String& rootA, const NB::String& rootB);
    void SetRootA(const NB::String& rootA);
    bool RootAExists() const;
    bool RootBExists() const;

    // --- Folders and paths -----------------------------------------------------------------------
    // The kind's folder with its final "\"; empty for None and above.
    NB::String GetFolderPath(KestroFolderPath kind) const;
    // The kind whose folder equals path (case-sensitive); None when none does.
    KestroFolderPath GetFolderKind(const NB::String& path) const;
    // True when path begins with one of root A's (B's) three folders (case-sensitive).
    bool IsInRootAFolders(const NB::String& path) const;
    bool IsInRootBFolders(const NB::String& path) const;
    // A stored sample path made absolute: ":..." under root B's samples, anything else under root A's;
    // a path already under one of the two samples folders stays as it is.
    NB::String ResolveSamplePath(const NB::String& storedPath) const;

    // --- Monitors --------------------------------------------------------------------------------
    // The kind's monitor, made on first use and pointed at the kind's folder (a running monitor keeps
    // its folder); empty for None.
    NB::RCPtr<LDiskMonitor> GetFolderMonitor(KestroFolderPath kind);
    // Starts (stops) the monitors of the kinds first .. first + count - 1.
    void StartMonitors(KestroFolderPath first, int32_t count);
    void StopMonitors(KestroFolderPath first, int32_t count);
    // The finder's report: stores the roots; both found starts the six monitors, otherwise posts
    // NID_DEVICE_DISKS_NOT_FOUND.
    void OnDisksFound(const NB::String& rootA, const NB::String& rootB);
    // A monitor's report: counts the scanned folders and announces the count when it changed. True
    // when root B's instruments folder has just got content back (the user drive has come back).
    bool OnDiskMonitorStateChange(const LDiskMonitorStateChangeData& change);
    // True when all six folders have reported a scan with content.
    bool AllFoldersScanned() const { return mScannedFolders.GetCount() == kKestroFolderKindCount; }
    uint32_t GetScannedFolderCount() const { return mScannedFolders.GetCount(); }

private:
    void AnnounceScannedCount();

    mutable NB::Mutex mLock;
    NB::String mRootA;
    NB::String mRootB;
    NB::RCPtr<LDiskMonitor> mMonitors[kKestroFolderKindCount];
    NB::Array<KestroFolderPath> mScannedFolders;
};
