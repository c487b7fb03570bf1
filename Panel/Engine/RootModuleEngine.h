#pragma once
// LRootModuleEngine: the editor's central controller and the one object through which the user
// interface reaches the module's data. The application object creates exactly one engine at start-up,
// keeps it for the life of the process and initialises it before any window exists; everything else
// reaches it through GetInstance.
//
// The engine is a front: it owns the root module with the model below it and the parameter cache, the
// device link, the module's MIDI device with its keep-alive sender and the storage-disk finder, and
// hands the rest of the work to collaborators with headers of their own. A panel that needs only one
// of them includes that header and reaches it through the accessor below:
//   EngineConnection.h        connection state and the polling loop              GetConnection
//   EngineFolders.h           drive roots, content folders and folder monitors   GetFolders
//   EngineKitFiles.h          kit files (.kkt)                                   GetKitFiles
//   EngineInstrumentFiles.h   instrument files (.kin)                            GetInstrumentFiles
//   EngineContentImport.h     content-package import on its own thread           (through the front)
//   EngineUserContent.h       user-content zip export and import                 GetUserContent
//   EnginePreview.h           sample preview                                     GetPreview
//   EngineNotifications.h     the notification ids and payloads, for listeners
// The sections below that name a collaborator's header hand each operation to it. They stay on the
// front because the shell and the pages call them by the engine's name; what only the engine's own
// files and the tests need (whether the module is connected, setting the drive roots, the count of
// scanned folders, checking an instrument file before a load) is asked of the collaborator itself.
// The parameter access stays here (RootModuleEngineParams.cpp): every write goes through the guarded
// SetParamValue, accepted only while connected, and every change of the model is announced as
// NID_PARAM_MODULE_STATE_CHANGE posted to the application notification centre.
//
// Threads and locks:
//   - The UI thread calls every public operation and runs every notification handler (they are
//     queued on the application centre and drained on the UI thread).
//   - The polling thread runs Run, which runs the connection's loop; the import thread runs
//     ImportContentPackage and RemountDrive; the disk finder's thread calls OnDisksFound; the device
//     link's worker runs the root's change callback (OnParamModuleChanged); the audio device's thread
//     reports the end of a preview.
//   - Lock order: the connection's lock (see EngineConnection.h) before the link's locks and the
//     notification queue's lock; the root's lock is never held when it is taken, and StartPolling is
//     never called with it held. The folders' lock (EngineFolders.h) is never taken with another engine
//     lock held.
//   - The flags read across threads are atomics.
//   - mSuppressStateChange holds for the thread that set it only: a change that the module sends
//     on the link's worker meanwhile is still announced.
//
// Release: ReleaseInternalReferences ends every thread that may reach the engine before its members
// go: the import (waited for without a bound, see EngineContentImport.h), the disk finder's search,
// the preview's reports and the polling loop (waited for with a time-out; a loop that outlives it
// holds the engine until it ends).

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "Panel/Engine/EngineFolders.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/ThreadSuppressFlag.h"

#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class LDeviceCommunicationInterface;
class LDiskFinder;
class LDiskMonitor;
class LEngineConnection;
class LEngineContentImport;
class LEngineInstrumentFiles;
class LEngineKitFiles;
class LEnginePreview;
class LEngineUserContent;
class LKeepAliveSender;
class LKestroDevice;
class LParamCache;
class LRootModule;

namespace NB
{
class LWaveFile;
template <class T>
class LNotificationHandler;
} // namespace NB

class LRootModuleEngine : public NB::LNotificationClient, public NB::LThreadWorker
{
public:
    using DeviceConnectionState = ::DeviceConnectionState;
    using KestroFolderPath = ::KestroFolderPath;
    static constexpr int32_t kFolderKindCount = kKestroFolderKindCount;

    // Start-up results of Initialize that end the program without a window.
    static constexpr HRESULT kMidiPortMissing = static_cast<HRESULT>(0x8000A000);
    // The size of the parameter space and of the cache.
    static constexpr uint32_t kParamCount = ParamLayout::kParamSpaceSize;
    // Root-relative layout used by the bulk operations, named after the model's one layout.
    static constexpr int32_t kKitParamCount = ParamLayout::kKitParamCount;
    static constexpr int32_t kInstrumentFirst = ParamLayout::kInstrumentFirstID;
    static constexpr int32_t kInstrumentOwnCount = ParamLayout::kInstrumentOwnCount;
    static constexpr int32_t kInstrumentLayerFirst = ParamLayout::kInstrumentLayerFirstID;
    static constexpr int32_t kInstrumentLayerCount = ParamLayout::kLayerSpan;
    // The kit, the instrument's own values and its layer: everything before the first multi-sample.
    static constexpr int32_t kDisplayedParamCount = ParamLayout::GetMSampleFirstID(0);
    static constexpr int32_t kSampleSlotFirst = ParamLayout::GetMSampleFirstID(0);
    static constexpr int32_t kSampleSlotStride = ParamLayout::kMSampleStride;
    static constexpr int32_t kSampleSlotOwnCount = ParamLayout::kMSampleOwnCount;
    static constexpr uint32_t kSampleSlotCount = ParamLayout::kMSampleCount;
    static constexpr uint32_t kZonesPerSlot = ParamLayout::kZoneCount;
    static constexpr int32_t kZoneParamCount = ParamLayout::kZoneSpan;
    static constexpr uint32_t kPadCount = ParamLayout::kPadCount;

    // --- Life cycle (UI thread) ----------------------------------------------------------------
    // A new engine: collaborators made, threads created asleep, preview player, MIDI device, disk
    // finder and keep-alive sender made; no model, no link, no subscriptions. Also makes it the engine
    // that GetInstance answers while no engine host is registered.
    static NB::RCPtr<LRootModuleEngine> Create();
    // Builds the model and the link, posts the first values, connects to the first local module,
    // opens the module's MIDI port and starts the drive search. 0, or kMidiPortMissing after the
    // "hardware not found" message box. Throws the failed-result error when a subscription fails.
    HRESULT Initialize(int32_t firstParamID);
    // Stops the folder monitors and the keep-alive and sends the final state message; its result.
    HRESULT Shutdown();
    // False while a content-package import runs.
    bool CanExit();
    // The engine the application object holds (through the engine host, else the one made by Create);
    // empty when there is none. Any thread.
    static NB::RCPtr<LRootModuleEngine> GetInstance();
    // That engine's MIDI device; empty without an engine. Any thread.
    static NB::RCPtr<LKestroDevice> GetKestroDevice();
    // True after a write that the root accepted, until Initialize, ResetKit, ResetInstrument or a
    // successful save or load of a kit or instrument file.
    bool IsModified() const { return mModified.load(); }
    // Ends the threads that reach the engine (see the class comment) and every subscription; then the
    // default result.
    HRESULT ReleaseInternalReferences() override;
    ~LRootModuleEngine() override;

    // --- Collaborators -------------------------------------------------------------------------
    LEngineConnection& GetConnection() { return *mConnection; }
    LEngineFolders& GetFolders() { return *mFolders; }
    const LEngineFolders& GetFolders() const { return *mFolders; }
    LEngineKitFiles& GetKitFiles() { return *mKitFiles; }
    LEngineInstrumentFiles& GetInstrumentFiles() { return *mInstrumentFiles; }
    LEngineUserContent& GetUserContent() { return *mUserContent; }
    LEnginePreview& GetPreview() { return *mPreview; }

    // --- Connection and polling (EngineConnection.h) -------------------------------------------
    // Disconnects, connects the root to the device and recomputes the state; the device stays chosen
    // even when the connect failed. The root's connect result (negative: failed).
    int32_t ConnectToDevice(const NB::Variant& deviceID);
    // Forgets the selected device and disconnects the link; the link's result.
    HRESULT DisconnectFromDevice();
    // Posts NID_DEVICE_CONNECTION_STATE_CHANGE when the state changed. Any thread.
    void UpdateDeviceConnectionState();
    HRESULT SetRemoteDeviceSearch(bool on);
    HRESULT GetRemoteDeviceList(NB::Array<NB::Variant>& devices);
    // 0 started, 1 already running, E_FAIL when a stopping loop did not end.
    HRESULT StartPolling();
    // Asks the loop to end and waits for it (bounded); true when no loop runs any more.
    bool StopPolling();
    void StopPollingWhenIdle();
    bool IsDeviceUsable(const NB::Variant& deviceID);
    bool IsSelectedDeviceUsable();
    // The polling loop, on the polling thread: the running loop holds the engine.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;

    // --- Parameters and change notifications ---------------------------------------------------
    // The root's read; works in every state.
    int32_t GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value);
    // The guarded write: E_FAIL unless connected (nothing stored or sent); else the root's result. A
    // negative result recomputes the connection state; any other sets the modified flag. Every write
    // of the engine goes through here.
    int32_t SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value);
    // Handler of "NID_PARAM_MODULE_CHANGE_REQ" (payload ParamChangePair). 1.
    HRESULT OnParamModuleChangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const NB::ConstRCPtr<NB::LNotification>& notification);
    // The root's change callback; context is the engine. Inside the root's lock, on the changing thread.
    static int32_t OnParamModuleChanged(void* context, NB::Array<NB::ParamValue>* changes);
    // One or two changes: one ParamChangePair each; three or more: one NB::LWrapper<NB::ParamValues>.
    void PostParamModuleStateChange(const NB::Array<NB::ParamValue>& changes);
    // The post's result; 1 when suppressed on this thread.
    HRESULT PostSingleParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value);
    // Announces the current values of the descriptors as if they had changed. 0.
    int32_t RequestParamValues(const NB::ParamDescriptors& descriptors);
    // The defaults of range into list from start (a negative start clears the list first). 0.
    int32_t GetDefaultParamValues(const NB::ParamRange& range, NB::Array<NB::ParamValue>& list,
                                  int32_t start);
    // The current values of range into values from start (a negative start clears the list first). 0.
    int32_t GetParamValues(const NB::ParamRange& range, NB::ParamValues& values, int32_t start);
    // The new kit and the new instrument: every value back to its default; clears the modified flag.
    void ResetKit();
    void ResetInstrument();
    // Clears sample slot (multi-sample) slot, 0-6; others are ignored.
    void ClearSampleSlot(uint32_t slot);
    void ClearAllSampleSlots();
    // The zones of slot whose velocity range is exactly [low, high], as their first ids in zone
    // order; E_FAIL for a slot above 6.
    HRESULT FindZonesByVelocityRange(uint32_t slot, uint8_t low, uint8_t high, NB::Array<int32_t>& zoneIDs);
    // The root-relative first id of the pad's kit instrument (38 + 49 x pad); E_FAIL above 23.
    static HRESULT GetKitInstrumentFirstParamID(uint32_t pad, int32_t& id);
    // For an id owned by a zone: the first id of its multi-sample, and true.
    bool GetOwnerParentFirstParamID(int32_t id, int32_t& parentID);
    int32_t GetFirstParamID() const;
    // 64 / 10^(dB / 20), rounded, clamped to 65535; a level that is no number gives 64 (unity). 0.
    static int32_t ConvertPeakDbToGain(float peakDb, uint16_t& gain);

    // --- Content folders and drives (EngineFolders.h) -----------------------------------------
    NB::String GetFolderPath(KestroFolderPath kind) const;
    KestroFolderPath GetFolderKind(const NB::String& path) const;
    NB::RCPtr<LDiskMonitor> GetFolderMonitor(KestroFolderPath kind);
    NB::String GetRootA() const;
    NB::String GetRootB() const;
    bool RootAExists() const;
    bool RootBExists() const;
    bool IsInRootAFolders(const NB::String& path) const;
    bool IsInRootBFolders(const NB::String& path) const;
    NB::String ResolveSamplePath(const NB::String& storedPath) const;
    // The absolute sample path of a zone's parameter id; empty when no zone owns it.
    NB::String GetSampleFilePath(int32_t id);
    // The finder's report (on its thread): stores the roots; both found starts the six monitors,
    // otherwise posts NID_DEVICE_DISKS_NOT_FOUND.
    void OnDisksFound(const NB::String& rootA, const NB::String& rootB);
    // Handler of "NID_DISK_MONITOR_STATE_CHANGE": counts the scanned folders, and sends the module its
    // state again when the user drive has come back. 1.
    HRESULT OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    bool AllFoldersScanned() const;

    // --- Content package import (EngineContentImport.h) ---------------------------------------
    // Starts the import on the import thread: 0, E_FAIL while one runs or the thread refuses.
    HRESULT StartDriveContentImport(const NB::String& packagePath);
    // The import itself, on the import thread: 0 or an error.
    HRESULT ImportContentPackage(const NB::String& packagePath);
    // Switches the module into mode and waits for its drives. The drive search's result.
    HRESULT RemountDrive(NB::String& rootA, uint8_t mode, bool restartMonitors);

    // --- Sample preview (EnginePreview.h) -------------------------------------------------------
    HRESULT PlayPreview(const NB::String& path);
    HRESULT StopPreview();
    bool IsPreviewPlaying();
    // Posts NID_WAV_FILE_PLAYBACK_STOPPED with the file (the preview's own report does this). Any thread.
    void PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile);

    // --- Kit files (EngineKitFiles.h) -----------------------------------------------------------
    HRESULT SaveKitFile(const NB::String& path);
    HRESULT LoadKitFile(const NB::String& path);
    HRESULT GetKitInstrumentFiles(const NB::String& path, NB::StringArray& files);

    // --- Instrument files (EngineInstrumentFiles.h) ---------------------------------------------
    // A zone in use of one multi-sample, with its sort keys for writing.
    struct ZoneSaveKey
    {
        int32_t mFirstParamID = 0;
        uint32_t mSlot = 0; // zone index in its multi-sample: the tie-breaker
        uint8_t mVelocityLow = 0;
        uint8_t mVelocityHigh = 0;
        uint8_t mRoundRobinGroup = 0;
    };
    HRESULT SaveInstrumentFile(const NB::String& path);
    HRESULT LoadInstrumentFile(const NB::String& path);
    HRESULT LoadInstrumentIntoKitLayer(const NB::String& relativePath, uint32_t pad, uint32_t layer);
    HRESULT GetInstrumentSampleFiles(const NB::String& path, NB::StringArray& files);
    HRESULT GetInstrumentSamplesSize(const NB::String& path, uint64_t& size);
    HRESULT GetFirstSamplePath(const NB::String& path, NB::String& samplePath);
    // Velocity low, then high, then round-robin group, ascending; then zone order.
    static bool CompareZonesForSave(const ZoneSaveKey& a, const ZoneSaveKey& b);

    // --- User content (EngineUserContent.h) -----------------------------------------------------
    HRESULT ExportUserContent(const NB::String& archivePath, const NB::StringArray& files,
                              bool alternativeMode);
    HRESULT ImportUserContent(const NB::String& archivePath);
    bool IsUserKitFile(const NB::String& path) const;
    bool IsUserInstrumentFile(const NB::String& path) const;
    bool IsUserSampleFile(const NB::String& path) const;

    // --- Notification receiver ------------------------------------------------------------------
    // Dispatches through the handler map once Initialize has wired the model; ignored before.
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override;
    // Removes the handler binding, then the subscription.
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override;

    // --- Parts, for the engine's own files and for tests ---------------------------------------
    NB::RCPtr<LRootModule> GetRootModule() const;
    NB::RCPtr<LDeviceCommunicationInterface> GetDeviceLink() const;

    LRootModuleEngine(const LRootModuleEngine&) = delete;
    LRootModuleEngine& operator=(const LRootModuleEngine&) = delete;

protected:
    LRootModuleEngine();

    // The device link Initialize makes: a plain LDeviceCommunicationInterface (tests give a fake).
    virtual NB::RCPtr<LDeviceCommunicationInterface> CreateDeviceLink();
    // The pause between two polling passes: waits up to ms, returning early when StopPolling asks
    // the loop to end (tests replace it to step the loop).
    virtual void WaitPollingPause(DWORD ms);
    // The pause of a drive remount while the module lets go of its drive (7000 ms); tests shorten it.
    virtual void WaitForDriveRemount(DWORD ms);
    // The drive search of a remount: the disk finder's FindDrives (0 when both drives were found);
    // tests answer with folders of their own.
    virtual HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs);
    // Where a saved kit or instrument file reaches the drive: WriteChunkFile, which replaces the file
    // only once the new one is whole. Tests stand in a drive that fills up.
    virtual HRESULT WriteSavedFile(const NB::String& path, const std::vector<uint8_t>& bytes);

private:
    // The tests reach the suppress flag, the threads and the MIDI device through it.
    friend class LRootModuleEngineTestAccess;
    // The saves write through WriteSavedFile.
    friend class LEngineKitFiles;
    friend class LEngineInstrumentFiles;
    // The remount's module side (the MIDI device, the keep-alive and the two waits above), as the
    // import sees it.
    class LRemountSteps;

    // The guarded write for bulk operations, which ignore the result.
    void WriteParam(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
    {
        SetParamValue(descriptor, value);
    }
    void WriteDefaults(const NB::ParamRange& range);
    HRESULT PostToApplication(const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload);
    // Clears the modified flag after a file operation that succeeded; the result.
    HRESULT MatchesItsFile(HRESULT result);

    // Members, in the order of construction (destroyed in reverse: a collaborator goes before those it
    // uses).
    NB::RCPtr<NB::LNotificationHandler<LRootModuleEngine>> mNotificationHandler;
    std::atomic<bool> mModified{false};
    std::atomic<bool> mReady{false};
    NB::RCPtr<LDeviceCommunicationInterface> mDeviceLink;
    NB::RCPtr<LParamCache> mParamCache;
    NB::RCPtr<LRootModule> mRootModule;
    LThreadSuppressFlag mSuppressStateChange;
    NB::RCPtr<LKestroDevice> mKestroDevice;
    NB::RCPtr<LDiskFinder> mDiskFinder;
    NB::RCPtr<LKeepAliveSender> mKeepAliveSender;
    std::unique_ptr<LEngineConnection> mConnection;
    std::unique_ptr<LEngineFolders> mFolders;
    std::unique_ptr<LEnginePreview> mPreview;
    std::unique_ptr<LEngineKitFiles> mKitFiles;
    std::unique_ptr<LEngineInstrumentFiles> mInstrumentFiles;
    std::unique_ptr<LEngineUserContent> mUserContent;
    std::unique_ptr<LRemountSteps> mRemountSteps;
    std::unique_ptr<LEngineContentImport> mContentImport;
};
