#pragma once
// LRootModuleEngine: the editor's central controller and the one object through which the user
// interface reaches the module's data. The application object creates exactly one engine at start-up,
// keeps it for the life of the process and initialises it before any window exists; everything else
// reaches it through GetInstance.
//
// The engine owns the root module with the model below it and the parameter cache, the device link,
// the module's MIDI device and its keep-alive sender, the storage-disk finder and the six folder
// monitors, the content-package import worker and its thread, and the sample preview player. It tracks
// the connection to the module on its own polling thread, accepts parameter writes only while
// connected, and reports every change of the model as NID_PARAM_MODULE_STATE_CHANGE posted to the
// application notification centre.
//
// Its operations live in several source files, one per concern:
//   RootModuleEngine.cpp                 life cycle (create, initialise, shut down, release)
//   RootModuleEngineConnection.cpp       connection state and the polling loop
//   RootModuleEngineParams.cpp           parameter access, change notifications, bulk operations
//   RootModuleEngineFolders.cpp          content folders, drives and folder monitors
//   RootModuleEnginePreview.cpp          sample preview
//   RootModuleEngineKitFile.cpp          kit files (.kkt)
//   RootModuleEngineInstrumentFile.cpp   instrument files (.kin)
//   RootModuleEngineImport.cpp           content-package import (LImportProcessor)
//   RootModuleEngineUserContent.cpp      user-content zip export and import
//
// Threads and locks:
//   - The UI thread calls every public operation and runs every notification handler (they are
//     queued on the application centre and drained on the UI thread).
//   - The polling thread runs Run; the import thread runs ImportContentPackage and RemountDrive; the
//     disk finder's thread calls OnDisksFound; the device link's worker runs the root's change
//     callback (OnParamModuleChanged); the audio device's thread may call PlaybackStopped.
//   - mMutex (recursive) guards mSelectedDevice, mRemoteDevices, the recomputation of mConnectionState
//     with its notification, the engine's own link calls DisconnectDevice and GetDeviceInfo, and the
//     root's ConnectDevice. It is taken before the link's locks and before the notification queue's
//     lock; the root's lock is never held when it is taken. StartPolling is never called with it held,
//     since a stopping loop may need it to finish its pass.
//   - mFolderLock guards mRootA, mRootB and the creation of the folder monitors: the finder's thread,
//     the import thread and the UI thread all reach them. Write the roots through SetRoots / SetRootA.
//   - The flags read across threads are atomics. mScannedFolders is touched on the UI thread only.
//   - mSuppressStateChange holds for the thread that set it only: a change that the module sends
//     on the link's worker meanwhile is still announced.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "NBFramework/MidiAndAudio/Audio/AudioWavFilePlayer.h"
#include "NBFramework/Notification/NotificationClient.h"
#include "NBFramework/Notification/NotificationHandler.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/Utilities/Threads/Event.h"
#include "NBFramework/Utilities/Threads/Mutex.h"
#include "NBFramework/Utilities/Threads/RetriggerableThreader.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

class LKestroDevice;
class LKeepAliveSender;
class LDiskFinder;
class LDiskMonitor;
class LRootModuleEngine;
struct InstrumentLoadPlan;

// Notification ids posted or handled by the engine.
constexpr wchar_t NID_PARAM_MODULE_STATE_CHANGE[] = L"NID_PARAM_MODULE_STATE_CHANGE";
constexpr wchar_t NID_PARAM_MODULE_CHANGE_REQ[] = L"NID_PARAM_MODULE_CHANGE_REQ";
constexpr wchar_t NID_DEVICE_CONNECTION_STATE_CHANGE[] = L"NID_DEVICE_CONNECTION_STATE_CHANGE";
constexpr wchar_t NID_REMOTE_DEVICE_LIST_CHANGE[] = L"NID_REMOTE_DEVICE_LIST_CHANGE";
constexpr wchar_t NID_DEVICE_DISKS_NOT_FOUND[] = L"NID_DEVICE_DISKS_NOT_FOUND";
constexpr wchar_t NID_TOTAL_SCANNED_DISK_COUNT_CHANGE[] = L"NID_TOTAL_SCANNED_DISK_COUNT_CHANGE";
constexpr wchar_t NID_WAV_FILE_PLAYBACK_STOPPED[] = L"NID_WAV_FILE_PLAYBACK_STOPPED";
constexpr wchar_t NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED[] =
    L"NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED";

// The payload of a single change: the absolute descriptor and the new value; its text is the id.
using ParamChangePair = NB::LPair<NB::ParamDescriptor, NB::Variant, &NB::ParamDescriptorToString>;

// The content-package import job: runs ImportContentPackage on the engine's import thread and posts
// NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED with an NB::LHolder<long> of its result.
// Defined in RootModuleEngineImport.cpp.
class LImportProcessor : public NB::LThreadWorker
{
public:
    explicit LImportProcessor(LRootModuleEngine* engine);
    ~LImportProcessor() override;

    // params: an NB::LWrapperStringable<NB::String> holding the package path. Returns 0.
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;

    // Counted by the engine as one of its internal references.
    NB::RCPtr<LRootModuleEngine> mEngine;
};

class LRootModuleEngine : public NB::LNotificationClient,
                          public NB::LThreadWorker,
                          public NB::LAudioWavFilePlayer::LCallbackReceiver
{
public:
    // The connection state; only these two values occur.
    enum class DeviceConnectionState : int32_t
    {
        NotConnected = 0, // the start value, and while the module is absent or its link failed
        Connected = 3,    // the module is connected: writes are applied
    };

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
    static constexpr int32_t kFolderKindCount = 6;

    // Start-up results of Initialize that end the program without a window.
    static constexpr HRESULT kMidiPortMissing = static_cast<HRESULT>(0x8000A000);
    // The size of the parameter space and of the cache.
    static constexpr uint32_t kParamCount = 35310;
    // Root-relative layout used by the bulk operations.
    static constexpr int32_t kKitParamCount = 1214;
    static constexpr int32_t kInstrumentFirst = 1214;
    static constexpr int32_t kInstrumentOwnCount = 3;
    static constexpr int32_t kInstrumentLayerFirst = 1217;
    static constexpr int32_t kInstrumentLayerCount = 17;
    static constexpr int32_t kDisplayedParamCount = 1234; // kit, instrument and its layer
    static constexpr int32_t kSampleSlotFirst = 1234;
    static constexpr int32_t kSampleSlotStride = 4868;
    static constexpr int32_t kSampleSlotOwnCount = 4;
    static constexpr uint32_t kSampleSlotCount = 7;
    static constexpr uint32_t kZonesPerSlot = 256;
    static constexpr int32_t kZoneParamCount = 19;
    static constexpr uint32_t kPadCount = 24;
    // Polling: the pause between passes and the waits before a full search.
    static constexpr DWORD kPollingPauseMs = 1500;
    static constexpr int32_t kPollingWaitPasses = 8;
    // StopPolling waits this many 1 ms steps for the loop to end.
    static constexpr int32_t kStopPollingSteps = 10000;

    // --- Life cycle (UI thread) ----------------------------------------------------------------
    // A new engine: threads created asleep, preview player, MIDI device, disk finder, keep-alive
    // sender and import job made; no model, no link, no subscriptions. Also makes it the engine that
    // GetInstance answers while no engine host is registered.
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
    // True after a write that the root accepted, until Initialize, ResetKit or ResetInstrument.
    bool IsModified() const { return mModified.load(); }
    // Stops the import thread (waiting for a running import to end), detaches the preview player,
    // ends the polling loop and every subscription; then the default result.
    HRESULT ReleaseInternalReferences() override;
    ~LRootModuleEngine() override;

    // --- Connection and polling ----------------------------------------------------------------
    // Disconnects, connects the root to the device and recomputes the state. The device stays chosen
    // even when the connect failed: the polling loop watches it, so that a module that goes away or
    // comes back changes the state. The root's connect result (negative: failed).
    int32_t ConnectToDevice(const NB::Variant& deviceID);
    // Forgets the selected device and disconnects the link; the link's result.
    HRESULT DisconnectFromDevice();
    // Connected when the link reports a connected device and the root is not offline; posts
    // NID_DEVICE_CONNECTION_STATE_CHANGE (NB::LHolder<DeviceConnectionState>) when the state changed.
    // Any thread.
    void UpdateDeviceConnectionState();
    DeviceConnectionState GetDeviceConnectionState() const { return mConnectionState.load(); }
    bool IsConnected() const { return mConnectionState.load() == DeviceConnectionState::Connected; }
    // Switches the remote device search on or off: 0 (also when nothing changes), the result of the
    // first probe of the link when switched on, or that remembered negative result for good.
    HRESULT SetRemoteDeviceSearch(bool on);
    // A copy of the remote device list (asked from the link at once while the search is off).
    HRESULT GetRemoteDeviceList(NB::Array<NB::Variant>& devices);
    // 0 started, 1 already running, E_FAIL when a stopping loop did not end.
    HRESULT StartPolling();
    // Asks the loop to end and waits for it; true when no loop runs any more.
    bool StopPolling();
    // Lets the loop end when it has nothing left to do (no search, no chosen device); does not wait.
    void StopPollingWhenIdle();
    // False for an empty id or when the link's information block says the device is not usable.
    bool IsDeviceUsable(const NB::Variant& deviceID);
    bool IsSelectedDeviceUsable();
    // The polling loop, on the polling thread.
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
    // (RootModuleEngineInstrumentFile.cpp)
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

    // --- Content folders and drives ------------------------------------------------------------
    // The kind's folder with its final "\"; empty for None and above. Any thread.
    NB::String GetFolderPath(KestroFolderPath kind) const;
    // The kind whose folder equals path (case-sensitive); None when none does.
    KestroFolderPath GetFolderKind(const NB::String& path) const;
    // The kind's monitor, made on first use and pointed at the kind's folder; empty for None. Any thread.
    NB::RCPtr<LDiskMonitor> GetFolderMonitor(KestroFolderPath kind);
    NB::String GetRootA() const;
    NB::String GetRootB() const;
    // Sets the roots (the finder's report, a remount). Any thread.
    void SetRoots(const NB::String& rootA, const NB::String& rootB);
    void SetRootA(const NB::String& rootA);
    bool RootAExists() const;
    bool RootBExists() const;
    // True when path begins with one of root A's (B's) three folders (case-sensitive).
    bool IsInRootAFolders(const NB::String& path) const;
    bool IsInRootBFolders(const NB::String& path) const;
    // A stored sample path made absolute: ":..." under root B's samples, anything else under root A's.
    NB::String ResolveSamplePath(const NB::String& storedPath) const;
    // The absolute sample path of a zone's parameter id; empty when no zone owns it.
    NB::String GetSampleFilePath(int32_t id);
    // The finder's report (on its thread): stores the roots; both found starts the six monitors,
    // otherwise posts NID_DEVICE_DISKS_NOT_FOUND.
    void OnDisksFound(const NB::String& rootA, const NB::String& rootB);
    // Handler of "NID_DISK_MONITOR_STATE_CHANGE": counts the scanned folders. 1.
    HRESULT OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                     const NB::ConstRCPtr<NB::LNotification>& notification);
    // True when all six folders have reported a scan with content.
    bool AllFoldersScanned() const { return mScannedFolders.GetCount() == kFolderKindCount; }
    uint32_t GetScannedFolderCount() const { return mScannedFolders.GetCount(); }

    // --- Content package import (RootModuleEngineImport.cpp) -----------------------------------
    // Starts the import job on the import thread: 0, E_FAIL while one runs or the thread refuses.
    HRESULT StartDriveContentImport(const NB::String& packagePath);
    // The import itself, on the import thread: 0 or an error.
    HRESULT ImportContentPackage(const NB::String& packagePath);
    // Switches the module into mode and waits for its drives; restart points the root A monitors at
    // the new root and starts them. The drive search's result.
    HRESULT RemountDrive(NB::String& rootA, uint8_t mode, bool restartMonitors);

    // --- Sample preview ------------------------------------------------------------------------
    // Plays the WAV file through the preview player: the player's result; E_FAIL for a file that
    // cannot be opened or is no usable WAV file (a running preview goes on).
    HRESULT PlayPreview(const NB::String& path);
    // The player's result (1 when nothing plays); E_FAIL without a player.
    HRESULT StopPreview();
    bool IsPreviewPlaying();
    // From the player when a playback ended: posts NID_WAV_FILE_PLAYBACK_STOPPED with the file.
    void PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile) override;

    // --- Kit files (RootModuleEngineKitFile.cpp) -----------------------------------------------
    HRESULT SaveKitFile(const NB::String& path);
    HRESULT LoadKitFile(const NB::String& path);
    HRESULT GetKitInstrumentFiles(const NB::String& path, NB::StringArray& files);

    // --- Instrument files (RootModuleEngineInstrumentFile.cpp) ---------------------------------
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

    // --- User content (RootModuleEngineUserContent.cpp) ----------------------------------------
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
    NB::RCPtr<LRootModule> GetRootModule() const { return mRootModule; }
    NB::RCPtr<LDeviceCommunicationInterface> GetDeviceLink() const { return mDeviceLink; }
    bool IsOffline() const { return mOffline.load(); }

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

    // "Suppress change notifications" for the thread that set it: changes made on other threads
    // (the module's, on the link's worker) are still announced. Assign true / false as a bool.
    class ThreadSuppressFlag
    {
    public:
        ThreadSuppressFlag& operator=(bool on);
        // True when set by the calling thread.
        bool IsSetForCurrentThread() const;
        explicit operator bool() const { return mThreadID.load() != 0; }

    private:
        std::atomic<DWORD> mThreadID{0};
    };

private:
    friend class LImportProcessor;
    // The tests reach the suppress flag and the import threader through it.
    friend class LRootModuleEngineTestAccess;

    // The guarded write for bulk operations, which ignore the result.
    void WriteParam(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
    {
        SetParamValue(descriptor, value);
    }
    void WriteDefaults(const NB::ParamRange& range);
    // Sets what an instrument file load planned, change notifications suppressed (the flag restored
    // on every way out), then announces the loaded values. (RootModuleEngineInstrumentFile.cpp)
    HRESULT ApplyInstrumentLoad(const InstrumentLoadPlan& plan);
    HRESULT PostToApplication(const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload);
    void StartFolderMonitors();
    // Connects the chosen device again while the link reports it away (polling thread).
    void ReconnectChosenDevice();

    // Members, in the order of construction (destroyed in reverse).
    NB::RCPtr<NB::LNotificationHandler<LRootModuleEngine>> mNotificationHandler;
    std::atomic<bool> mModified{false};
    std::atomic<bool> mReady{false};
    std::atomic<bool> mOffline{false};
    std::atomic<bool> mStopPolling{true};
    std::atomic<bool> mRemoteSearchEnabled{false};
    bool mRemoteSearchProbed = false;
    HRESULT mRemoteSearchProbeResult = 0;
    std::atomic<DeviceConnectionState> mConnectionState{DeviceConnectionState::NotConnected};
    NB::Array<NB::Variant> mRemoteDevices;
    NB::Variant mSelectedDevice;
    // The device the last ConnectToDevice asked for, connected or not: the loop connects it again
    // when it comes back. Guarded by mMutex.
    bool mDeviceChosen = false;
    NB::Variant mChosenDevice;
    NB::RCPtr<LDeviceCommunicationInterface> mDeviceLink;
    NB::RCPtr<LParamCache> mParamCache;
    NB::RCPtr<LRootModule> mRootModule;
    // Wakes the polling loop's pause when it is asked to stop; outlives the polling thread.
    NB::Event mPollingWake{false};
    NB::RetriggerableThreader mPollingThreader;
    NB::Mutex mMutex;
    NB::RCPtr<NB::LAudioWavFilePlayer> mPreviewPlayer;
    NB::String mRootA;
    NB::String mRootB;
    ThreadSuppressFlag mSuppressStateChange;
    NB::RCPtr<LKestroDevice> mKestroDevice;
    NB::RCPtr<LDiskMonitor> mFolderMonitors[kFolderKindCount];
    NB::RCPtr<LDiskFinder> mDiskFinder;
    NB::RCPtr<LKeepAliveSender> mKeepAliveSender;
    NB::Array<KestroFolderPath> mScannedFolders;
    NB::RCPtr<LImportProcessor> mImportProcessor;
    NB::RetriggerableThreader mImportThreader;
    // Guards mRootA, mRootB and mFolderMonitors.
    mutable NB::Mutex mFolderLock;
};
