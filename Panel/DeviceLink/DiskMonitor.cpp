#include "Panel/DeviceLink/DiskMonitor.h"

#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <utility>

namespace FileTree = NB::FileSystemTreeNodeUtils;

LDiskMonitorStateChangeData::LDiskMonitorStateChangeData(const NB::RCPtr<LDiskMonitor>& monitor,
                                                         const NB::FileTreeNodePtr& newTree,
                                                         const NB::FileTreeNodePtr& oldTree)
    : mMonitor(monitor), mNewTree(newTree), mOldTree(oldTree)
{
}

LDiskMonitor::LDiskMonitor(int periodMs, int maxDepth)
    : LPeriodicThreadWorker(periodMs), mSnapshot(FileTree::CreateNode(NB::String())), mMaxDepth(maxDepth)
{
}

LDiskMonitor::~LDiskMonitor() { StopThread(); }

HRESULT LDiskMonitor::SetFolder(const NB::String& folder, const NB::String& filter)
{
    NB::MutexLock lock(mLock);
    if (mFolder == folder && mFilter == filter)
        return 1;
    if (mStarted)
        return E_FAIL;
    mFolder = folder;
    mFilter = filter;
    return 0;
}

NB::String LDiskMonitor::GetFolder() const
{
    NB::MutexLock lock(mLock);
    return mFolder;
}

NB::String LDiskMonitor::GetFilter() const
{
    NB::MutexLock lock(mLock);
    return mFilter;
}

HRESULT LDiskMonitor::Start()
{
    {
        NB::MutexLock lock(mLock);
        if (mStarted)
            return 1;
        if (mFolder.IsEmpty() || mFilter.IsEmpty())
            return E_FAIL;
        mStopRequested = false;
        mStarted = true;
    }
    ResumeRuns();
    return 0;
}

HRESULT LDiskMonitor::Stop()
{
    if (!mStarted)
        return 1;
    PauseRuns();
    mStopRequested = true;
    {
        // A run in progress holds the lock to its end; every later run sees the stop request.
        NB::MutexLock runLock(mRunLock);
        NB::MutexLock lock(mLock);
        mStarted = false;
        mStopRequested = false;
    }
    return 0;
}

NB::FileTreeNodePtr LDiskMonitor::GetFileTree() const
{
    NB::MutexLock lock(mLock);
    return mSnapshot;
}

HRESULT LDiskMonitor::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    NB::MutexLock runLock(mRunLock);
    ++mRunCount;
    if (mStopRequested)
        return 0;
    const NB::String folder = GetFolder();
    const NB::String filter = GetFilter();
    NB::FileTreeNodePtr snapshot = GetFileTree();

    NB::FileTreeNodePtr tree;
    if (!NB::DriveRootExists(folder))
    {
        // A drive that went away is an empty tree, reported once.
        if (snapshot->GetChildCount() == 0)
            return 0;
        tree = FileTree::CreateNode(NB::String());
    }
    else
    {
        tree = FileTree::BuildFileTree(folder, filter, mMaxDepth);
        if (FileTree::AreTreesEqual(tree, snapshot))
            return 0;
    }

    // The new tree is the snapshot before anyone hears of it: a view that hears the report reads the
    // newest snapshot, and the UI thread may hear it before this thread runs on.
    {
        NB::MutexLock lock(mLock);
        mSnapshot = tree;
    }
    NB::RCPtr<LDiskMonitorStateChangeData> change(
        new LDiskMonitorStateChangeData(NB::RCPtr<LDiskMonitor>(this), tree, snapshot));
    NB::RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter();
    if (center)
    {
        center->CreateAndPost(NID_DISK_MONITOR_STATE_CHANGE, NB::ConstRCPtr<NB::LRefCountedObject>(change));
        NB::HurryApplicationDrain();
    }
    return 0;
}
