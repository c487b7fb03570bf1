// The engine's life cycle: creation, start-up, shut-down, release and destruction.

#include "Panel/Engine/RootModuleEngine.h"

#include "Panel/Engine/EngineHost.h"

#include "NBFramework/MidiAndAudio/Audio/AudioDevice.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/DeviceLink/DiskFinder.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "Panel/DeviceLink/KeepAliveSender.h"
#include "Panel/DeviceLink/KestroDevice.h"

namespace
{

// The engine GetInstance answers while no engine host is registered: the last one constructed. Not
// counted; cleared when that engine lets go of its internal references, before it can be destroyed.
NB::Mutex& InstanceLock()
{
    static NB::Mutex lock;
    return lock;
}
LRootModuleEngine* sInstance = nullptr;

void ForgetInstance(LRootModuleEngine* engine)
{
    NB::MutexLock lock(InstanceLock());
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
        if (const NB::RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance())
            engine->OnDisksFound(rootA, rootB);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

NB::RCPtr<LRootModuleEngine> LRootModuleEngine::Create()
{
    return NB::RCPtr<LRootModuleEngine>(new LRootModuleEngine());
}

LRootModuleEngine::LRootModuleEngine()
{
    // The preview output: a computer without one still starts; previews then fail.
    NB::AudioDeviceID outputID;
    NB::LAudioDevice::FindDefaultOutputDevice(outputID);
    NB::RCPtr<NB::LAudioDevice> output = NB::LAudioDevice::Create(outputID);

    mPreviewPlayer = NB::RCPtr<NB::LAudioWavFilePlayer>(new NB::LAudioWavFilePlayer());
    mPreviewPlayer->SetAudioDevice(output);
    {
        // The reference is counted as internal only once the temporary pointer is gone: a release
        // that met the internal count too early would start the teardown.
        NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver> receiver(this);
        mPreviewPlayer->SetCallbackReceiver(receiver);
    }
    AddInternalRefs(1);

    mKestroDevice = NB::RCPtr<LKestroDevice>(new LKestroDevice());
    mDiskFinder = NB::RCPtr<LDiskFinder>(
        new LDiskFinder([] { return NB::RCPtr<LDiskFinder::LReceiver>(new LEngineDiskReceiver()); }));
    mKeepAliveSender = NB::RCPtr<LKeepAliveSender>(new LKeepAliveSender([] { return GetKestroDevice(); }));

    mImportProcessor = NB::RCPtr<LImportProcessor>(new LImportProcessor(this));
    AddInternalRefs(1);

    NB::MutexLock lock(InstanceLock());
    sInstance = this;
}

// ---------------------------------------------------------------------------------------------
// Start-up

HRESULT LRootModuleEngine::Initialize(int32_t firstParamID)
{
    const NB::RCPtr<NB::LNotificationDistributor> application = NB::GetApplicationNotificationCenter();

    mNotificationHandler = NB::LNotificationHandler<LRootModuleEngine>::Create(this);
    HRESULT subscribed = mNotificationHandler->AddHandler(&LRootModuleEngine::OnParamModuleChangeRequest,
                                                          application, NID_PARAM_MODULE_CHANGE_REQ, 0);
    NB_THROW_IF_FAILED(subscribed);

    mDeviceLink = CreateDeviceLink();
    mParamCache = NB::RCPtr<LParamCache>(new LParamCache(kParamCount));

    NB::Array<NB::Variant> localDevices;
    mOffline = false;
    if (mDeviceLink->Initialize() < 0)
        mOffline = true;
    else
        mDeviceLink->FindLocalDevices(NB::Array<GUID>(), localDevices);

    mRootModule = LRootModule::Create(mOffline.load());
    mRootModule->Initialize(&LRootModuleEngine::OnParamModuleChanged, this, mParamCache, mDeviceLink,
                            firstParamID);

    mModified = false;
    mReady = true;

    RequestParamValues(
        NB::ParamDescriptors(NB::ParamRange{mRootModule->GetFirstParamID(), kDisplayedParamCount}));

    if (!mOffline.load() && localDevices.GetCount() > 0)
        ConnectToDevice(localDevices[0]);

    if (!mKestroDevice->OpenMidiPort())
    {
        const NB::String text = NB::GetLocalizedString(L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT");
        const NB::String caption =
            NB::GetLocalizedString(L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION");
        NB::ShowMessageBox(text, caption, MB_ICONERROR | MB_OK);
        return kMidiPortMissing;
    }

    subscribed = mNotificationHandler->AddHandler(&LRootModuleEngine::OnDiskMonitorStateChange, application,
                                                  NID_DISK_MONITOR_STATE_CHANGE, 0);
    NB_THROW_IF_FAILED(subscribed);

    mKestroDevice->ResetState();
    mKestroDevice->SendState();

    SetRoots(NB::String(), NB::String());
    mDiskFinder->Start();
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
    for (int32_t kind = 0; kind < kFolderKindCount; ++kind)
    {
        NB::RCPtr<LDiskMonitor> monitor;
        {
            NB::MutexLock lock(mFolderLock);
            monitor = mFolderMonitors[kind];
        }
        if (monitor)
            monitor->Stop();
    }
    mKeepAliveSender->Stop();
    mKestroDevice->SetStateFlag(2, false);
    mKestroDevice->SetStateFlag(6, true);
    return mKestroDevice->SendState();
}

bool LRootModuleEngine::CanExit() { return !mImportThreader.IsBusy(); }

// ---------------------------------------------------------------------------------------------
// The instance

NB::RCPtr<LRootModuleEngine> LRootModuleEngine::GetInstance()
{
    if (IEngineHost* host = GetEngineHost())
        return host->GetEngine();
    NB::MutexLock lock(InstanceLock());
    return NB::RCPtr<LRootModuleEngine>(sInstance);
}

NB::RCPtr<LKestroDevice> LRootModuleEngine::GetKestroDevice()
{
    const NB::RCPtr<LRootModuleEngine> engine = GetInstance();
    if (!engine)
        return NB::RCPtr<LKestroDevice>();
    return engine->mKestroDevice;
}

// ---------------------------------------------------------------------------------------------
// Release and destruction

HRESULT LRootModuleEngine::ReleaseInternalReferences()
{
    ForgetInstance(this);

    // The import job holds the engine and uses it until it returns: the engine must not be torn
    // down under it, so a job that outlives the threader's stop wait is waited for to its end (an
    // import cannot be cut short once it has switched the module's mode).
    if (mImportThreader.IsBusy())
    {
        mImportThreader.Stop();
        while (mImportThreader.IsBusy())
            Sleep(10);
    }
    if (mImportProcessor)
    {
        mImportProcessor.Reset();
        AddInternalRefs(-1);
    }
    // A drive search still running ends now rather than report later.
    mDiskFinder.Reset();

    if (mPreviewPlayer)
    {
        const NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver> receiver =
            mPreviewPlayer->GetCallbackReceiver();
        if (receiver.Get() == static_cast<NB::LAudioWavFilePlayer::LCallbackReceiver*>(this))
        {
            mPreviewPlayer->Stop();
            mPreviewPlayer->SetCallbackReceiver(NB::RCPtr<NB::LAudioWavFilePlayer::LCallbackReceiver>());
            AddInternalRefs(-1);
        }
    }

    StopPolling();
    UnsubscribeAll();
    return LRefCountedObject::ReleaseInternalReferences();
}

LRootModuleEngine::~LRootModuleEngine()
{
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
    if (mNotificationHandler)
        mNotificationHandler->RemoveHandler(source, name);
    return NB::LNotificationClient::Unsubscribe(source, name);
}
