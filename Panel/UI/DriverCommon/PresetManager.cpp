/*
 * Turns a load request from the application centre into parameter writes on the module.
 * ProcessNotification passes the request through the handler map to OnLoadControlPanelSettings,
 * which takes the path from the payload and calls LoadPresetFile; ReadPresetFile then runs the
 * reader between the two announcements, with a sink that forwards each value to the engine.
 * Dispatch depends on Create having finished, because mCreated stays false until the subscription
 * is in place.
 */
#include "Panel/UI/DriverCommon/PresetManager.h"

#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/DriverCommon/PresetFileReader.h"

#include "NBFramework/Notification/ApplicationServices.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <windows.h>

namespace NB
{

namespace
{

// What the user reads in the status bar when a preset file is refused: the file and the reason.
const wchar_t kRefusedStatusText[] = L"Preset file \"%s\" was not loaded: %hs.";

// The engine's guarded write as the reader's sink: values reach the module only while it is
// connected, and the engine's answer is not the reader's concern.
class LEngineValueSink : public IPresetValueSink
{
public:
    explicit LEngineValueSink(const RCPtr<LRootModuleEngine>& engine) : mEngine(engine) {}

    void ApplyPresetValue(const ParamDescriptor& descriptor, const Variant& value) override
    {
        // Without an engine the values are dropped here, and the read still reports the file's own
        // result.
        if (mEngine)
            mEngine->SetParamValue(descriptor, value);
    }

private:
    RCPtr<LRootModuleEngine> mEngine;
};

} // namespace

RCPtr<LPresetFileLoadNotificationData> LPresetFileLoadNotificationData::Create(int32_t result)
{
    return RCPtr<LPresetFileLoadNotificationData>(new LPresetFileLoadNotificationData(result));
}

RCPtr<LPresetManager> LPresetManager::Create()
{
    RCPtr<LPresetManager> manager(new LPresetManager());
    manager->mHandler = LNotificationHandler<LPresetManager>::Create(manager.Get());
    NB_THROW_IF_FAILED(manager->mHandler->AddHandler(&LPresetManager::OnLoadControlPanelSettings,
                                                     GetApplicationNotificationCenter(),
                                                     NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS));
    // Set last: if the subscription fails, the throw leaves this false and the local pointer lets
    // go of the half-built manager.
    manager->mCreated = true;
    return manager;
}

int32_t LPresetManager::LoadPresetFile(const String& path)
{
    Notify(LNotification::Create(NID_PRESETFILE_PRE_LOAD));
    const int32_t result = ReadPresetFile(path);
    // Subscribers and caller get the same number: a version 2 file gives -2 in the payload and as
    // the return value.
    Notify(LNotification::Create(NID_PRESETFILE_POST_LOAD, LPresetFileLoadNotificationData::Create(result)));
    return result;
}

int32_t LPresetManager::ReadPresetFile(const String& path)
{
    // The sink holds a counted reference, so the engine outlives the read.
    LEngineValueSink sink(LRootModuleEngine::GetInstance());
    const PresetFileReadResult read = LPresetFileReader::Read(path, sink);
    if (read.mResult != kPresetFileRead)
    {
        // The reason is a narrow string inside a wide format, hence %hs beside %s for the path.
        OutputDebugStringW(String::Format(L"Preset file \"%s\" refused (%d) at byte %u: %hs\n",
                                          path.GetData(), read.mResult, read.mOffset, read.mReason)
                               .GetData());
        // Posted: the load may run inside a drain of the application centre.
        if (IApplicationServices* application = GetApplicationServices())
            application->SetStatusText(String::Format(kRefusedStatusText, path.GetData(), read.mReason),
                                       false);
    }
    return read.mResult;
}

HRESULT LPresetManager::OnLoadControlPanelSettings(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>& notification)
{
    using PathPayload = LWrapperStringable<String>;
    // The cast gives null for a payload of another type; the load is then skipped and the answer
    // is still 1.
    if (const ConstRCPtr<PathPayload> path = ConstRCPtr<PathPayload>::CastFrom(notification->GetParam()))
        LoadPresetFile(String(path->GetString()));
    return 1;
}

HRESULT LPresetManager::ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                            const ConstRCPtr<LNotification>& notification)
{
    // 0 tells the source that nothing was handled.
    if (!mCreated || !mHandler)
        return 0;
    return mHandler->Dispatch(source, notification);
}

HRESULT LPresetManager::Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name)
{
    // The binding goes first, so the map keeps no entry for a subscription that is already gone.
    if (mHandler)
        mHandler->RemoveHandler(source, name);
    return LNotificationClient::Unsubscribe(source, name);
}

HRESULT LPresetManager::ReleaseInternalReferences()
{
    DetachAllClients();
    UnsubscribeAll();
    return LRefCountedObject::ReleaseInternalReferences();
}

} // namespace NB
