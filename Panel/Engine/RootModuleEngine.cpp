// The engine's life cycle (creation, start-up, shut-down, release and destruction) and the operations
// it hands to its collaborators.

#include "Panel/Engine/RootModuleEngine.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Zone.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Notification/NotificationHandler.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Panel/DeviceLink/DiskFinder.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KeepAliveSender.h"
#include "Panel/DeviceLink/KestroDevice.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineContentImport.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineInstrumentFiles.h"
#include "Panel/Engine/EngineKitFiles.h"
#include "Panel/Engine/EnginePreview.h"
#include "Panel/Engine/EngineUserContent.h"
#include "Panel/Engine/InstrumentFileFormat.h"

namespace
{

// The engine GetInstance answers while no engine host is registered: the last one constructed. Not
// counted; cleared when that engine lets go of its internal references, before it can be destroyed.
NB::Mutex& InstanceLock()
{
    // The function-local static is built on the first call, and C++ makes that safe between
    // threads. The lock is therefore ready however early an engine is constructed.
    static NB::Mutex lock;
    return lock;
}
// A plain pointer that keeps no engine alive. It is read and written only under InstanceLock.
LRootModuleEngine* sInstance = nullptr;

// Called from ReleaseInternalReferences and again from the destructor. The second call finds
// nothing left to clear.
void ForgetInstance(LRootModuleEngine* engine)
{
    NB::MutexLock lock(InstanceLock());
    // Engine A is constructed, then engine B: sInstance is B. When A goes, the comparison fails
    // and B stays registered; an unconditional reset would leave GetInstance empty while B is
    // still in use.
    if (sInstance == engine)
        sInstance = nullptr;
}

// The disk finder reports to the engine GetInstance gives at the time of the report: one that is being
// released is no longer handed out, so a late report never reaches it.
class LEngineDiskReceiver : public LDiskFinder::LReceiver
{
public:
    void OnDisksFound(const NB::String& rootA, const NB::String& rootB) override
    {
        // The counted pointer lives until the report has been handled, so the engine cannot be
        // destroyed in the middle of it. With no engine the report is dropped.
        if (const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
            engine->OnDisksFound(rootA, rootB);
    }
};

} // namespace

// The remount's module side, as the import sees it: the engine's MIDI device and keep-alive, and its
// two waits (which tests replace).
class LRootModuleEngine::LRemountSteps : public IDriveRemountSteps
{
public:
    // Only keeps the reference. The object belongs to the engine through mRemountSteps, so it must
    // not be handed to anything that could outlive the engine.
    explicit LRemountSteps(LRootModuleEngine& engine) : mEngine(engine) {}

    NB::RCPtr<LKestroDevice> GetKestroDevice() override { return mEngine.mKestroDevice; }
    void StopKeepAlive() override
    {
        // The sender itself stays in place; only its sending is stopped here, and nothing in this
        // class starts it again.
        if (mEngine.mKeepAliveSender)
            mEngine.mKeepAliveSender->Stop();
    }
    void WaitForDriveRemount(DWORD ms) override { mEngine.WaitForDriveRemount(ms); }
    HRESULT FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs) override
    {
        return mEngine.FindModuleDrives(rootA, rootB, timeoutMs);
    }

private:
    LRootModuleEngine& mEngine;
};

// ---------------------------------------------------------------------------------------------
// Creation

NB::RCPtr<LRootModuleEngine> LRootModuleEngine::Create()
{
    // Construction and start-up are separate steps: a constructor has no result to give, while
    // Initialize can report that the MIDI port is missing.
    return NB::RCPtr<LRootModuleEngine>(new LRootModuleEngine());
}

LRootModuleEngine::LRootModuleEngine()
{
    // The order below matters, because later parts are given references to earlier ones: mFolders
    // comes before the file parts, both file parts before mUserContent, and mRemountSteps before
    // mContentImport. Moving a part above one it refers to would dereference an empty pointer.
    mKestroDevice = NB::RCPtr<LKestroDevice>(new LKestroDevice());
    // The finder gets a way to make a receiver, not a pointer to this engine. The receiver looks
    // the engine up when a report arrives, so the finder holds no reference back to its owner.
    mDiskFinder = NB::RCPtr<LDiskFinder>(
        new LDiskFinder([] { return NB::RCPtr<LDiskFinder::LReceiver>(new LEngineDiskReceiver()); }));
    // The device is looked up through the static GetKestroDevice when the sender asks for it, so
    // the callback captures no engine. It can get a null device once no engine is registered.
    mKeepAliveSender = NB::RCPtr<LKeepAliveSender>(new LKeepAliveSender([] { return GetKestroDevice(); }));

    // The part receives an engine whose constructor is still running. Its own constructor may keep
    // the reference but must not use engine parts that are made further down.
    mConnection = std::make_unique<LEngineConnection>(*this);
    mFolders = std::make_unique<LEngineFolders>();
    mPreview = std::make_unique<LEnginePreview>();
    mKitFiles = std::make_unique<LEngineKitFiles>(*this, *mFolders);
    mInstrumentFiles = std::make_unique<LEngineInstrumentFiles>(*this, *mFolders, mSuppressStateChange);
    mUserContent = std::make_unique<LEngineUserContent>(*mFolders, *mKitFiles, *mInstrumentFiles);
    mRemountSteps = std::make_unique<LRemountSteps>(*this);
    // Its job holds the engine, as one of the engine's internal references.
    mContentImport = std::make_unique<LEngineContentImport>(*this, *mFolders, *mRemountSteps);

    // Registration comes last, so another thread calling GetInstance never gets an engine whose
    // parts are still being made. It replaces an engine registered earlier.
    NB::MutexLock lock(InstanceLock());
    sInstance = this;
}

// ---------------------------------------------------------------------------------------------
// Start-up

HRESULT LRootModuleEngine::Initialize(int32_t firstParamID)
{
    const NB::RCPtr<NB::LNotificationDistributor> application = NB::GetApplicationNotificationCenter();

    // ProcessNotification passes notifications on to this handler, but only once mReady is set
    // further down.
    mNotificationHandler = NB::LNotificationHandler<LRootModuleEngine>::Create(this);
    HRESULT subscribed = mNotificationHandler->AddHandler(&LRootModuleEngine::OnParamModuleChangeRequest,
                                                          application, NID_PARAM_MODULE_CHANGE_REQ, 0);
    NB_THROW_IF_FAILED(subscribed);

    mDeviceLink = CreateDeviceLink();
    mParamCache = NB::RCPtr<LParamCache>(new LParamCache(kParamCount));

    NB::Array<NB::Variant> localDevices;
    // A negative result does not end start-up. The model is still built, in offline mode, and only
    // the device search and the connection are left out.
    const bool offline = mDeviceLink->Initialize() < 0;
    if (!offline)
        mDeviceLink->FindLocalDevices(NB::Array<GUID>(), localDevices);

    mRootModule = LRootModule::Create(offline);
    // The module gets this engine as a bare pointer for its change callback, which is why the
    // destructor calls StopReceiving. The cache and the device link must exist before this call.
    mRootModule->Initialize(&LRootModuleEngine::OnParamModuleChanged, this, mParamCache, mDeviceLink,
                            firstParamID);
    // Comes before any request or connection below, since ConnectToDevice goes through
    // mConnection, which gets its link and module here.
    mConnection->Attach(mDeviceLink, mRootModule, offline);

    mModified = false;
    // Opens the gate in ProcessNotification. Set any earlier, a change request could be handled
    // while the module or the connection is still unset; until here such notifications are
    // answered with S_OK and dropped.
    mReady = true;

    // The range starts at the root module's own first id, not at 0, so it stays right when
    // firstParamID is not 0. Only the displayed parameters are asked for here, while the cache was
    // made for kParamCount.
    RequestParamValues(
        NB::ParamDescriptors(NB::ParamRange{mRootModule->GetFirstParamID(), kDisplayedParamCount}));

    // Of several devices the first in the list is taken. With an empty list start-up goes on
    // without a connection.
    if (!offline && localDevices.GetCount() > 0)
        ConnectToDevice(localDevices[0]);

    // Without the port start-up ends here with kMidiPortMissing. The model is wired and mReady is
    // set by then, but drive changes are not subscribed to, the disk finder is not started and the
    // preview output is not set up.
    if (!mKestroDevice->OpenMidiPort())
    {
        const NB::String text = NB::GetLocalizedString(L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT");
        const NB::String caption =
            NB::GetLocalizedString(L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION");
        NB::ShowMessageBox(text, caption, MB_ICONERROR | MB_OK);
        return kMidiPortMissing;
    }

    // Subscribed before the disk finder starts, so a change announced after the search begins
    // finds its handler in place.
    subscribed = mNotificationHandler->AddHandler(&LRootModuleEngine::OnDiskMonitorStateChange, application,
                                                  NID_DISK_MONITOR_STATE_CHANGE, 0);
    NB_THROW_IF_FAILED(subscribed);

    mKestroDevice->ResetState();
    mKestroDevice->SendState();

    // Must come before the finder starts. Its report sets the folders through OnDisksFound, and
    // clearing the roots afterwards could wipe out drives already found.
    mFolders->SetRoots(NB::String(), NB::String());
    mDiskFinder->Start();
    // The preview's output is found on a thread of its own while the windows are made.
    mPreview->StartOutputSetUp();
    return S_OK;
}

NB::RCPtr<LDeviceCommunicationInterface> LRootModuleEngine::CreateDeviceLink()
{
    return NB::RCPtr<LDeviceCommunicationInterface>(new LDeviceCommunicationInterface());
}

// ---------------------------------------------------------------------------------------------
// Shut-down and exit

HRESULT LRootModuleEngine::Shutdown()
{
    // The monitors and the keep-alive are stopped first, then both flags are set, and one
    // SendState follows them. Its result is the result of the whole method; the steps before it do
    // not change it.
    mFolders->StopMonitors(KestroFolderPath::RootASamples, kFolderKindCount);
    mKeepAliveSender->Stop();
    mKestroDevice->SetStateFlag(2, false);
    mKestroDevice->SetStateFlag(6, true);
    return mKestroDevice->SendState();
}

// While an import runs the program has to stay: ReleaseInternalReferences would otherwise block in
// mContentImport->Close() until the import ends.
bool LRootModuleEngine::CanExit() { return !mContentImport->IsBusy(); }

// ---------------------------------------------------------------------------------------------
// The instance

NB::RCPtr<LRootModuleEngine> LRootModuleEngine::GetInstance()
{
    // A registered host decides alone: its answer is returned even when it is null, and sInstance
    // is not consulted.
    if (IEngineHost* host = GetEngineHost())
        return host->GetEngine();
    // The counted pointer is made while the lock is held. ForgetInstance needs the same lock, so
    // an engine cannot be unregistered between reading sInstance and counting the reference.
    NB::MutexLock lock(InstanceLock());
    return NB::RCPtr<LRootModuleEngine>(sInstance);
}

NB::RCPtr<LKestroDevice> LRootModuleEngine::GetKestroDevice()
{
    // Holds the engine while its member is read. The returned device has a count of its own and
    // may outlive the engine.
    const NB::RCPtr<LRootModuleEngine> engine = GetInstance();
    if (!engine)
        return NB::RCPtr<LKestroDevice>();
    return engine->mKestroDevice;
}

// ---------------------------------------------------------------------------------------------
// Release and destruction

HRESULT LRootModuleEngine::ReleaseInternalReferences()
{
    // Comes first, so that sInstance no longer leads anyone to this engine while its parts are
    // being closed.
    ForgetInstance(this);

    // The import job holds the engine and uses it until it returns: it is waited for to its end (an
    // import cannot be cut short once it has switched the module's mode).
    mContentImport->Close();
    // A drive search still running ends now rather than report later.
    mDiskFinder.Reset();
    // A running preview is reported now; later ends of playback report nothing.
    mPreview->Close();

    // The loop in Run holds an internal reference until it ends, so it is told to stop before the
    // base class lets go of its own.
    StopPolling();
    UnsubscribeAll();
    // Comes last: giving up these references can make the engine destructible, so no member may be
    // used after it.
    return LRefCountedObject::ReleaseInternalReferences();
}

LRootModuleEngine::~LRootModuleEngine()
{
    // Covers an engine destroyed without ReleaseInternalReferences, whose address would otherwise
    // stay in sInstance.
    ForgetInstance(this);
    // No value from the module may reach the change callback, which points at this engine.
    if (mRootModule)
        mRootModule->StopReceiving();
}

// ---------------------------------------------------------------------------------------------
// Notification receiver

HRESULT LRootModuleEngine::ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                               const NB::ConstRCPtr<NB::LNotification>& notification)
{
    // Nothing is handled before the model is wired.
    if (!mNotificationHandler || !mReady.load())
        return S_OK;
    return mNotificationHandler->Dispatch(source, notification);
}

HRESULT LRootModuleEngine::Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                       const wchar_t* name)
{
    // The handler's entry goes first, then the subscription itself. Before Initialize there is no
    // handler and only the base class has work to do.
    if (mNotificationHandler)
        mNotificationHandler->RemoveHandler(source, name);
    return NB::LNotificationClient::Unsubscribe(source, name);
}

// ---------------------------------------------------------------------------------------------
// Parts

NB::RCPtr<LRootModule> LRootModuleEngine::GetRootModule() const { return mRootModule; }

// Null until Initialize has made the link.
NB::RCPtr<LDeviceCommunicationInterface> LRootModuleEngine::GetDeviceLink() const { return mDeviceLink; }

// ---------------------------------------------------------------------------------------------
// Connection and polling

int32_t LRootModuleEngine::ConnectToDevice(const NB::Variant& deviceID)
{
    return mConnection->ConnectToDevice(deviceID);
}

HRESULT LRootModuleEngine::DisconnectFromDevice() { return mConnection->DisconnectFromDevice(); }

void LRootModuleEngine::UpdateDeviceConnectionState() { mConnection->UpdateDeviceConnectionState(); }

HRESULT LRootModuleEngine::SetRemoteDeviceSearch(bool on) { return mConnection->SetRemoteDeviceSearch(on); }

HRESULT LRootModuleEngine::GetRemoteDeviceList(NB::Array<NB::Variant>& devices)
{
    return mConnection->GetRemoteDeviceList(devices);
}

HRESULT LRootModuleEngine::StartPolling() { return mConnection->StartPolling(); }

bool LRootModuleEngine::StopPolling() { return mConnection->StopPolling(); }

void LRootModuleEngine::StopPollingWhenIdle() { mConnection->StopPollingWhenIdle(); }

bool LRootModuleEngine::IsDeviceUsable(const NB::Variant& deviceID)
{
    return mConnection->IsDeviceUsable(deviceID);
}

bool LRootModuleEngine::IsSelectedDeviceUsable() { return mConnection->IsSelectedDeviceUsable(); }

HRESULT LRootModuleEngine::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    // The threader's reference to the engine, held while the loop runs, is one of its own.
    AddInternalRefs(1);
    // The loop takes its pauses through WaitPollingPause, which leads back to WaitForStopRequest
    // of the same connection object.
    mConnection->RunPollingLoop([this](DWORD ms) { WaitPollingPause(ms); });
    // Given back only after the loop has returned, so the engine and its connection last for every
    // pass of it.
    AddInternalRefs(-1);
    return S_OK;
}

void LRootModuleEngine::WaitPollingPause(DWORD ms) { mConnection->WaitForStopRequest(ms); }

// ---------------------------------------------------------------------------------------------
// Content folders and drives

NB::String LRootModuleEngine::GetFolderPath(KestroFolderPath kind) const
{
    return mFolders->GetFolderPath(kind);
}

LRootModuleEngine::KestroFolderPath LRootModuleEngine::GetFolderKind(const NB::String& path) const
{
    return mFolders->GetFolderKind(path);
}

NB::RCPtr<LDiskMonitor> LRootModuleEngine::GetFolderMonitor(KestroFolderPath kind)
{
    return mFolders->GetFolderMonitor(kind);
}

// Start-up sets both roots to empty strings and the finder reports later, so callers must expect a
// root that is not there yet.
NB::String LRootModuleEngine::GetRootA() const { return mFolders->GetRootA(); }

NB::String LRootModuleEngine::GetRootB() const { return mFolders->GetRootB(); }

bool LRootModuleEngine::RootAExists() const { return mFolders->RootAExists(); }

bool LRootModuleEngine::RootBExists() const { return mFolders->RootBExists(); }

bool LRootModuleEngine::IsInRootAFolders(const NB::String& path) const
{
    return mFolders->IsInRootAFolders(path);
}

bool LRootModuleEngine::IsInRootBFolders(const NB::String& path) const
{
    return mFolders->IsInRootBFolders(path);
}

NB::String LRootModuleEngine::ResolveSamplePath(const NB::String& storedPath) const
{
    return mFolders->ResolveSamplePath(storedPath);
}

NB::String LRootModuleEngine::GetSampleFilePath(int32_t id)
{
    // The parameter must belong to a module that is a zone: the cast gives null for another kind.
    // That case, like a call before Initialize, returns an empty string.
    if (!mRootModule || !NB::RCPtr<IZone>::CastFrom(mRootModule->FindModuleForParam(id)))
        return NB::String();
    NB::Variant value;
    mRootModule->GetParamValue(NB::ParamDescriptor(id), value);
    NB::String text;
    // The value holds UTF-8 text and is converted here. A value of another type leaves the text
    // empty, and that empty text is what gets resolved.
    if (value.GetTypeCode() == NB::VariantTypeString)
        text.AssignUtf8(value.GetString());
    return mFolders->ResolveSamplePath(text);
}

void LRootModuleEngine::OnDisksFound(const NB::String& rootA, const NB::String& rootB)
{
    mFolders->OnDisksFound(rootA, rootB);
}

HRESULT LRootModuleEngine::OnDiskMonitorStateChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                    const NB::ConstRCPtr<NB::LNotification>& notification)
{
    // The cast gives null when the notification carries another kind of data, and the change is
    // then ignored. Both ways out return 1, which is S_FALSE and counts as success.
    const NB::ConstRCPtr<LDiskMonitorStateChangeData> change =
        NB::ConstRCPtr<LDiskMonitorStateChangeData>::CastFrom(notification->GetParam());
    if (!change)
        return 1;
    // The user drive has come back: the module wants its state message again.
    if (mFolders->OnDiskMonitorStateChange(*change) && mKestroDevice->OpenMidiPort())
    {
        // mFolders handles every change, as it stands on the left of the &&. The port is opened
        // only when that returns true, and the state goes out only when the port opens, with the
        // same two calls as at start-up.
        mKestroDevice->ResetState();
        mKestroDevice->SendState();
    }
    return 1;
}

bool LRootModuleEngine::AllFoldersScanned() const { return mFolders->AllFoldersScanned(); }

// ---------------------------------------------------------------------------------------------
// Content package import

HRESULT LRootModuleEngine::StartDriveContentImport(const NB::String& packagePath)
{
    return mContentImport->Start(packagePath);
}

HRESULT LRootModuleEngine::ImportContentPackage(const NB::String& packagePath)
{
    return mContentImport->Import(packagePath);
}

HRESULT LRootModuleEngine::RemountDrive(NB::String& rootA, uint8_t mode, bool restartMonitors)
{
    return mContentImport->Remount(rootA, mode, restartMonitors);
}

// Blocks the calling thread for the full time; nothing can wake it early.
void LRootModuleEngine::WaitForDriveRemount(DWORD ms) { Sleep(ms); }

HRESULT LRootModuleEngine::FindModuleDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs)
{
    // The finder is gone once ReleaseInternalReferences has reset it. An import still running
    // reaches this method through LRemountSteps, so its Close has to come before that reset or its
    // drive search would fail here.
    if (!mDiskFinder)
        return E_FAIL;
    return mDiskFinder->FindDrives(rootA, rootB, timeoutMs);
}

// ---------------------------------------------------------------------------------------------
// Sample preview

HRESULT LRootModuleEngine::PlayPreview(const NB::String& path) { return mPreview->Play(path); }

HRESULT LRootModuleEngine::StopPreview() { return mPreview->Stop(); }

bool LRootModuleEngine::IsPreviewPlaying() { return mPreview->IsPlaying(); }

void LRootModuleEngine::PlaybackStopped(const NB::RCPtr<NB::LWaveFile>& waveFile)
{
    // Calls a static function, so no state of mPreview is involved in the announcement.
    LEnginePreview::AnnouncePlaybackStopped(waveFile);
}

// ---------------------------------------------------------------------------------------------
// Kit and instrument files

HRESULT LRootModuleEngine::MatchesItsFile(HRESULT result)
{
    // The document now is what its file holds: nothing would be lost by leaving it.
    if (SUCCEEDED(result))
        mModified = false;
    // The result passes through unchanged. S_OK and S_FALSE (1) both clear the flag, while a
    // negative code such as E_FAIL leaves it, so a failed save still counts as unsaved work.
    return result;
}

HRESULT LRootModuleEngine::WriteSavedFile(const NB::String& path, const std::vector<uint8_t>& bytes)
{
    return WriteChunkFile(path, bytes);
}

HRESULT LRootModuleEngine::SaveKitFile(const NB::String& path)
{
    return MatchesItsFile(mKitFiles->Save(path));
}

HRESULT LRootModuleEngine::LoadKitFile(const NB::String& path)
{
    // The load runs to its end before the flag is cleared, so a mark set while the new values go
    // in does not remain after success.
    return MatchesItsFile(mKitFiles->Load(path));
}

HRESULT LRootModuleEngine::GetKitInstrumentFiles(const NB::String& path, NB::StringArray& files)
{
    // Not passed through MatchesItsFile: listing the files of a kit does not make the open
    // document equal to it.
    return mKitFiles->GetInstrumentFiles(path, files);
}

HRESULT LRootModuleEngine::SaveInstrumentFile(const NB::String& path)
{
    return MatchesItsFile(mInstrumentFiles->Save(path));
}

HRESULT LRootModuleEngine::LoadInstrumentFile(const NB::String& path)
{
    return MatchesItsFile(mInstrumentFiles->Load(path));
}

HRESULT LRootModuleEngine::LoadInstrumentIntoKitLayer(const NB::String& relativePath, uint32_t pad,
                                                      uint32_t layer)
{
    // The result is returned without clearing mModified: an instrument put into one layer does not
    // make the kit match its own file.
    return mInstrumentFiles->LoadIntoKitLayer(relativePath, pad, layer);
}

HRESULT LRootModuleEngine::GetInstrumentSampleFiles(const NB::String& path, NB::StringArray& files)
{
    return mInstrumentFiles->GetSampleFiles(path, files);
}

HRESULT LRootModuleEngine::GetInstrumentSamplesSize(const NB::String& path, uint64_t& size)
{
    return mInstrumentFiles->GetSamplesSize(path, size);
}

HRESULT LRootModuleEngine::GetFirstSamplePath(const NB::String& path, NB::String& samplePath)
{
    return mInstrumentFiles->GetFirstSamplePath(path, samplePath);
}

bool LRootModuleEngine::CompareZonesForSave(const ZoneSaveKey& a, const ZoneSaveKey& b)
{
    // The values are assigned by position, so their order must follow the members of
    // InstrumentZoneKey. Swapping two of them would still compile but change the order of the
    // zones.
    const InstrumentZoneKey keyA{a.mVelocityLow, a.mVelocityHigh, a.mRoundRobinGroup, a.mSlot};
    const InstrumentZoneKey keyB{b.mVelocityLow, b.mVelocityHigh, b.mRoundRobinGroup, b.mSlot};
    return IsZoneWrittenBefore(keyA, keyB);
}

// ---------------------------------------------------------------------------------------------
// User content

HRESULT LRootModuleEngine::ExportUserContent(const NB::String& archivePath, const NB::StringArray& files,
                                             bool alternativeMode)
{
    // An archive is not the open document's file, so neither export nor import goes through
    // MatchesItsFile.
    return mUserContent->Export(archivePath, files, alternativeMode);
}

HRESULT LRootModuleEngine::ImportUserContent(const NB::String& archivePath)
{
    return mUserContent->Import(archivePath);
}

bool LRootModuleEngine::IsUserKitFile(const NB::String& path) const
{
    return mUserContent->IsUserKitFile(path);
}

bool LRootModuleEngine::IsUserInstrumentFile(const NB::String& path) const
{
    return mUserContent->IsUserInstrumentFile(path);
}

bool LRootModuleEngine::IsUserSampleFile(const NB::String& path) const
{
    return mUserContent->IsUserSampleFile(path);
}
