#pragma once
// LEngineContentImport: the content-package import. The module is switched into the mode in which its
// internal drive (root A) can be written, the package's records are applied below root A, and the
// module is switched back, all on an import thread of its own. A file that is not a package never
// switches the module; a damaged or hostile package switches it there and back and leaves its drive
// as it was (LContentPackage checks every record before it changes anything).
//
// The end of an import started with Start is posted as
// NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED with an NB::LHolder<long> of its result.
//
// Threads: the UI thread calls Start, IsBusy and Close; Import and Remount run on the import thread
// (tests call them on theirs). The job holds the owner the engine gives, so everything it reaches
// (this object, the remount steps, the folders) lives until it returns.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"

#include <windows.h>

#include <cstdint>

class LEngineFolders;
class LKestroDevice;

// The module side of a remount, as the engine gives it; tests replace the two waits.
class IDriveRemountSteps
{
public:
    virtual ~IDriveRemountSteps() = default;

    // The module's MIDI device, through which its drive is released and switched; may be empty.
    virtual NB::RCPtr<LKestroDevice> GetKestroDevice() = 0;
    // Stops the keep-alive, which must not talk to the module while it switches.
    virtual void StopKeepAlive() = 0;
    // The pause while the module lets go of its drive.
    virtual void WaitForDriveRemount(DWORD ms) = 0;
    // Searches the module's drives: 0 when both were found.
    virtual HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs) = 0;
};

class LEngineContentImport
{
public:
    // The module's drive modes of a remount: 1 lets the internal drive be written, 0 is normal use.
    static constexpr uint8_t kWritableDriveMode = 1;
    static constexpr uint8_t kNormalDriveMode = 0;
    // How long the module needs to let go of its drive, and how long the drives may take to come back.
    static constexpr DWORD kRemountPauseMs = 7000;
    static constexpr DWORD kDriveSearchTimeoutMs = 80000;
    // How often Close logs that it still waits for a running import.
    static constexpr DWORD kCloseLogIntervalMs = 10000;

    // owner: the object the running job holds (the engine); folders and steps are the owner's and live
    // as long as it does.
    LEngineContentImport(const NB::LRefCountedObject& owner, LEngineFolders& folders,
                         IDriveRemountSteps& steps);
    ~LEngineContentImport();
    LEngineContentImport(const LEngineContentImport&) = delete;
    LEngineContentImport& operator=(const LEngineContentImport&) = delete;

    // Starts the import of the package on the import thread: 0, E_FAIL while one runs, after Close, or
    // when the thread refuses.
    HRESULT Start(const NB::String& packagePath);
    // True while an import runs.
    bool IsBusy();
    // The import itself: 0 or an error.
    HRESULT Import(const NB::String& packagePath);
    // Switches the module into mode and waits for its drives; restartMonitors points the root A
    // monitors at the new root and starts them (also after a failed search, at the old root). The
    // drive search's result.
    HRESULT Remount(NB::String& rootA, uint8_t mode, bool restartMonitors);
    // Refuses further imports and waits for a running one to end, without a bound: an import cannot be
    // cut short once it has switched the module's mode, and the owner must not go before it. The wait
    // is logged to the debug output every kCloseLogIntervalMs. On the import thread itself (the job
    // dropped the owner's last reference) it does not wait: the job's own reference keeps the owner
    // until the job returns.
    void Close();
    // The import thread's threader (tests run jobs of their own on it).
    NB::RetriggerableThreader& GetThreader() { return mThreader; }

private:
    class LJob;

    LEngineFolders& mFolders;
    IDriveRemountSteps& mSteps;
    NB::RCPtr<LJob> mJob;
    // Last, so that it is destroyed first: its destructor waits for a job that uses the rest.
    NB::RetriggerableThreader mThreader;
};
