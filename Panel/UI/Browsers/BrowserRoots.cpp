/*
 * Remembers the last file-tree snapshot of two content folders and decides from disk-monitor
 * reports when a browser must be refilled. TakeChange stores the snapshot and answers whether to
 * rebuild; Rebuild then clears the view and AddRoots fills it from what is stored.
 */
#include "Panel/UI/Browsers/BrowserRoots.h"

#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"

LBrowserRoots::LBrowserRoots(const Root& user, const Root& preset, const NB::String& pattern,
                             bool waitForBoth)
    : mRoots{user, preset}, mPattern(pattern), mWaitForBoth(waitForBoth)
{
}

bool LBrowserRoots::TakeChange(const NB::ConstRCPtr<NB::LRefCountedObject>& payload)
{
    const auto change = NB::ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(payload);
    const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!change || !change->GetDiskMonitor() || !engine)
        return false;
    for (size_t root = 0; root < kRootCount; ++root)
    {
        if (engine->GetFolderMonitor(mRoots[root].mKind) != change->GetDiskMonitor())
            continue;
        // The monitor's newest scan, which may be newer than the one this report carries.
        const NB::FileTreeNodePtr snapshot = change->GetDiskMonitor()->GetFileTree();
        if (snapshot == mSnapshots[root])
            return false;
        mSnapshots[root] = snapshot;
        // The index picks the other root: 2 - 1 - 0 = 1 and 2 - 1 - 1 = 0. When waiting for both,
        // the first folder's report is stored but gives false.
        return !mWaitForBoth || mSnapshots[kRootCount - 1 - root];
    }
    return false;
}

void LBrowserRoots::Rebuild(LFileSystemTreeView& browser) const
{
    browser.RemoveAllItems();
    AddRoots(browser);
}

void LBrowserRoots::AddRoots(LFileSystemTreeView& browser) const
{
    const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    for (size_t root = 0; root < kRootCount; ++root)
    {
        // Without an engine the folder is empty, so the rows appear but GetItemPath finds no path
        // for them.
        const NB::String folder = engine ? engine->GetFolderPath(mRoots[root].mKind) : NB::String();
        browser.AddRootFolder(folder, mRoots[root].mDisplayName, mSnapshots[root], mPattern, true, true);
    }
}
