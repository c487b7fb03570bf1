#pragma once
// Finds the drive letters of the module's two USB mass-storage drives (two logical units):
// - drive A: the drive whose disk-interface path names logical unit 0 ("&0#{");
// - drive B: the module's other drive.
// A root is a letter, a colon and a backslash; an empty root means that drive was not found.
//
// It searches in the background (Start) and reports to a receiver (the engine, through the receiver
// source its owner gives), or synchronously with a time-out (FindDrives). Each scan pairs the
// logical drives with the disk-interface paths of their disks (SetupAPI and storage queries, behind
// IDriveScanSystem); when the system shows none of the module's drives, the simulated module's drives
// (LModuleStandIn) are consulted instead.
//
// Threads: the background search runs on the finder's own thread and reports from there; FindDrives
// runs on its caller's thread. Both use only local data besides the out roots. The threader's
// reference back to the finder during a search counts as internal, so releasing the finder's last
// outside reference cancels the search and waits for it to end.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

// One drive of a scan: its root and the disk-interface path of its disk (empty when none was found).
struct DriveInterface
{
    NB::String root;
    NB::String interfacePath;
};
using DriveInterfaceList = std::vector<DriveInterface>;

// The platform calls of a scan. The default (Create) makes the Windows calls.
class IDriveScanSystem : public virtual NB::LRefCountedObject
{
public:
    static NB::RCPtr<IDriveScanSystem> Create();

    // The logical drives' roots, as GetLogicalDriveStringsW gives them.
    virtual void GetDriveRoots(std::vector<NB::String>& roots) = 0;
    // True when the root has a volume name (GetVolumeNameForVolumeMountPointW).
    virtual bool HasVolumeName(const NB::String& root) = 0;
    // The disk-interface path of the disk that holds the root's drive, linked by the storage device
    // number; empty when the drive cannot be opened or no present disk matches.
    virtual NB::String GetDiskInterfacePath(const NB::String& root) = 0;
    // True when the first three characters of root form an existing drive root.
    virtual bool DriveRootExists(const NB::String& root) = 0;
    // The simulated module's drives, asked for only when the system shows none of the module's.
    virtual void GetStandInDrives(DriveInterfaceList& drives) = 0;
};

// How a finder searches.
struct DiskFinderSettings
{
    // How long a background search keeps scanning.
    DWORD searchTimeMs = 20000;
    // Pause between two scans of one search: a scan opens every drive and every disk, so a search must
    // not repeat it without rest.
    DWORD scanPauseMs = 250;
    // Null: the Windows calls.
    NB::RCPtr<IDriveScanSystem> system;
};

class LDiskFinder : public NB::LThreadWorker
{
public:
    // Where a background search reports.
    class LReceiver : public virtual NB::LRefCountedObject
    {
    public:
        // Both roots, found or not (empty).
        virtual void OnDisksFound(const NB::String& rootA, const NB::String& rootB) = 0;
    };
    // Gives the receiver, or null when there is none (no engine): the search then does not run.
    using ReceiverSource = std::function<NB::RCPtr<LReceiver>()>;

    using Settings = DiskFinderSettings;

    // The module's marker in a disk-interface path.
    static constexpr wchar_t kModuleMarker[] = L"usbstor#disk&ven_quorel&prod_kestro";
    // The marker of logical unit 0.
    static constexpr wchar_t kLogicalUnit0Marker[] = L"&0#{";

    explicit LDiskFinder(ReceiverSource receiverSource = ReceiverSource(),
                         const Settings& settings = Settings());
    ~LDiskFinder() override;

    // Starts a background search; does nothing while a search runs.
    void Start();
    // Scans until both drives are found or timeoutMs has passed (at least once): 0 when both roots
    // were found, E_FAIL otherwise; E_ACCESSDENIED, without scanning and with the roots untouched,
    // while a background search runs. The roots are left as the last scan set them.
    HRESULT FindDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs);
    // True while a search (background or synchronous) runs.
    bool IsSearching();

    // The background search, on the finder's thread: scans for up to the search time, then reports
    // both roots to the receiver. Without a receiver it returns at once. Always 0.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;
    // Cancels a search in progress and waits for it (the owner's last reference went).
    HRESULT ReleaseInternalReferences() override;

    // One scan: both roots from the system's drives, or, when none of the module's drives is there,
    // from the simulated module's.
    void ScanOnce(NB::String& rootA, NB::String& rootB);
    // Picks the module's drives from a scan's list: pairs whose interface path contains the module's
    // marker (case-sensitive) and whose root exists; logical unit 0 gives root A, any other unit root
    // B; a later pair overwrites an earlier one of its kind. Both roots are cleared first.
    static void ClassifyModuleDrives(const DriveInterfaceList& drives,
                                     const std::function<bool(const NB::String&)>& rootExists,
                                     NB::String& rootA, NB::String& rootB);

private:
    // Scans until both roots are found, timeoutMs passes or the finder is cancelled; true when found.
    bool Search(NB::String& rootA, NB::String& rootB, DWORD timeoutMs);

    NB::RetriggerableThreader mThreader;
    ReceiverSource mReceiverSource;
    Settings mSettings;
    // Set when the finder goes: a search in progress ends at its next pause.
    NB::Event mCancel{false};
    std::atomic<bool> mSearchQueued{false};
    std::atomic<int> mSynchronousSearches{0};
};
