#pragma once
// Watches one content folder (on one of the module's drives or in the user's content): while started
// it rebuilds the folder's file tree every period (5000 ms) and, when the tree differs from the
// snapshot, makes the new tree the snapshot and then posts "NID_DISK_MONITOR_STATE_CHANGE" (payload
// LDiskMonitorStateChangeData) to the "application" notification centre, so that whoever hears the
// report finds its tree already the snapshot. A change is a file or folder added, removed or renamed;
// new contents under the same name are not.
//
// Threads: runs happen on the monitor's own gated threader; SetFolder, Start and Stop on the engine's
// threads. mLock guards the snapshot, the folder and the filter; mRunLock is held by a run from start
// to end, so Stop can wait for one. The flags and the counter are atomic.

#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"

#include "Panel/DeviceLink/PeriodicThreadWorker.h"

#include "NBFramework/Utilities/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

class LDiskMonitor;

// The notification a monitor posts when its folder's tree changed.
constexpr wchar_t NID_DISK_MONITOR_STATE_CHANGE[] = L"NID_DISK_MONITOR_STATE_CHANGE";

// The payload: the monitor, the new tree and the snapshot before it.
class LDiskMonitorStateChangeData : public virtual NB::LRefCountedObject
{
public:
    LDiskMonitorStateChangeData(const NB::RCPtr<LDiskMonitor>& monitor, const NB::FileTreeNodePtr& newTree,
                                const NB::FileTreeNodePtr& oldTree);

    const NB::RCPtr<LDiskMonitor>& GetDiskMonitor() const { return mMonitor; }
    const NB::FileTreeNodePtr& GetNewTree() const { return mNewTree; }
    const NB::FileTreeNodePtr& GetOldTree() const { return mOldTree; }

private:
    NB::RCPtr<LDiskMonitor> mMonitor;
    NB::FileTreeNodePtr mNewTree;
    NB::FileTreeNodePtr mOldTree;
};

class LDiskMonitor : public LPeriodicThreadWorker
{
public:
    static constexpr int kDefaultPeriodMs = 5000;

    // No folder, no filter, an empty unnamed snapshot; its thread waiting. periodMs: time between
    // snapshots while started; maxDepth: folder levels below the watched folder.
    explicit LDiskMonitor(int periodMs = kDefaultPeriodMs,
                          int maxDepth = NB::FileSystemTreeNodeUtils::kMaxFolderDepth);
    ~LDiskMonitor() override;

    // The folder and the wildcard filter of file names: 0 when stored; 1 when both equal the current
    // ones; E_FAIL while started.
    HRESULT SetFolder(const NB::String& folder, const NB::String& filter);
    NB::String GetFolder() const;
    NB::String GetFilter() const;
    // Starts the snapshots (the first at once): 0; 1 when already started; E_FAIL without a folder
    // or filter.
    HRESULT Start();
    // Stops the snapshots and returns once a snapshot in progress has ended: 0; 1 when not started.
    // The snapshot is kept for the next Start.
    HRESULT Stop();
    bool IsStarted() const { return mStarted; }
    // The current snapshot (never null).
    NB::FileTreeNodePtr GetFileTree() const;
    // Runs so far (each pass of the thread, and direct calls of Run).
    uint32_t GetRunCount() const { return mRunCount; }

    // One snapshot: rebuilds the tree and reports a difference. Always 0.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;

private:
    NB::String mFolder;
    NB::String mFilter;
    NB::FileTreeNodePtr mSnapshot;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<uint32_t> mRunCount{0};
    mutable NB::Mutex mLock;
    NB::Mutex mRunLock;
    int mMaxDepth = NB::FileSystemTreeNodeUtils::kMaxFolderDepth;
};
