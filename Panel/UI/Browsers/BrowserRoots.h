#pragma once
// LBrowserRoots: what the owner of a browser keeps of the two content folders the browser shows (the
// user folder on root B and the preset folder on root A of one kind): the newest snapshot of each,
// taken from the engine's folder monitor when it reports a change, and the rule for when the browser
// is rebuilt whole (every folder closed, nothing selected). The kit editor, the instrument page and
// the sample control panel each keep one per browser.
//
// Snapshots are compared by identity: a monitor's new scan is a new object, the same object is no
// change.
//
// Threads: UI thread only; the reports arrive through the application centre's queue.

#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "Panel/Engine/EngineFolders.h"

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstddef>

class LFileSystemTreeView;

class LBrowserRoots
{
public:
    // One root of the browser: the engine's folder kind and the name the root row shows.
    struct Root
    {
        KestroFolderPath mKind = KestroFolderPath::None;
        NB::String mDisplayName;
    };
    // The user root first, then the preset root, in the browser's order.
    static constexpr size_t kRootCount = 2;

    // waitForBoth: a change rebuilds the browser only once both folders have reported (the kit and
    // instrument browsers); otherwise every change does (the sample browser). pattern: the monitor's
    // file pattern, handed to the view.
    LBrowserRoots(const Root& user, const Root& preset, const NB::String& pattern, bool waitForBoth);

    // Takes the payload of NID_DISK_MONITOR_STATE_CHANGE: when the engine's monitor of one of the two
    // kinds posted it, keeps that monitor's current snapshot. True when the browser is to be rebuilt:
    // the kept snapshot is another object than before and, with waitForBoth, the other folder has a
    // snapshot too. False for any other payload or monitor, and without an engine.
    bool TakeChange(const NB::ConstRCPtr<NB::LRefCountedObject>& payload);
    // Empties the browser and adds both roots again (AddRoots).
    void Rebuild(LFileSystemTreeView& browser) const;
    // Adds the user root, then the preset root, each at the engine's folder for its kind with its
    // snapshot (a root alone while it has none), folders closed and empty folders dropped.
    void AddRoots(LFileSystemTreeView& browser) const;

    // The kept snapshot of the root (0 user, 1 preset); null until its folder has reported.
    const NB::FileTreeNodePtr& GetSnapshot(size_t root) const { return mSnapshots[root]; }

private:
    Root mRoots[kRootCount];
    NB::FileTreeNodePtr mSnapshots[kRootCount];
    NB::String mPattern;
    bool mWaitForBoth = true;
};
