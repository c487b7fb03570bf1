#include "Panel/UI/DriverCommon/MainControl.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/Controls/Panel.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

#include <windows.h>

namespace NB
{

namespace
{
constexpr wchar_t kViewStatusName[] = L"viewStatus";
constexpr wchar_t kDeviceSelectorName[] = L"panelDeviceSelector";
constexpr wchar_t kHardwareErrorMessageKey[] = L"HARDWARE_CONFIG_ERROR_MESSAGE";
constexpr wchar_t kHardwareErrorTitleKey[] = L"HARDWARE_CONFIG_ERROR_TITLE";

// The value the module holds for a descriptor: the engine's (its cache), else the model's default.
Variant ReadModuleValue(LRootModuleEngine& engine, const ParamDescriptor& descriptor)
{
    Variant value;
    engine.GetParamValue(descriptor, value);
    if (!value.IsEmpty())
        return value;
    const RCPtr<LRootModule> root = engine.GetRootModule();
    if (!root)
        return value;
    const RCPtr<LParameterizedModule> owner = root->FindModuleForParam(descriptor.mID);
    return owner ? owner->GetParamValueDefault(descriptor.mID) : value;
}
} // namespace

LMainControl::LMainControl(LControl* parent, const String& name) : LOwnHandlerMap(parent, name) {}

LMainControl::~LMainControl() = default;

HRESULT LMainControl::Initialize()
{
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    mViewDevice = RCPtr<IDevice>(dynamic_cast<IDevice*>(GetSubControl(kDeviceViewName).Get()));
    if (mViewDevice)
    {
        mViewStatus = RCPtr<LPanel>(dynamic_cast<LPanel*>(GetSubControl(kViewStatusName).Get()));
        mPanelDeviceSelector = RCPtr<LPanel>(dynamic_cast<LPanel*>(GetSubControl(kDeviceSelectorName).Get()));
        Bind(&LMainControl::OnParamModuleStateChange, GetApplicationNotificationCenter(),
             NID_PARAM_MODULE_STATE_CHANGE);
    }
    else
    {
        // Without a device view the window still opens, empty, and nothing is mirrored: better than
        // no editor at all, and the skin fault is named where a developer looks.
        OutputDebugStringW(L"Null Pointer : LMainControl couldn't find viewDevice\n");
    }
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    SetFirstParamID(nullptr, engine ? engine->GetFirstParamID() : 0, 0);
    if (engine)
        engine->SetRemoteDeviceSearch(true);
    return result;
}

int32_t LMainControl::QueueParamChange(const ParamDescriptor& descriptor, const Variant& value)
{
    if (descriptor == mApplyingDescriptor)
        return 0;
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return E_FAIL;
    const int32_t result = engine->SetParamValue(descriptor, value);
    if (result >= 0 || descriptor.mID < 0)
        return result;
    // The module did not take the edit (absent, or gone meanwhile): the control would otherwise
    // go on showing a value the module never received. The module's own value comes back the way
    // every value does, through the queue, so the control is set after its own handler has ended.
    PostEngineNotification(NID_PARAM_MODULE_STATE_CHANGE,
                           ParamChangePair::Create(descriptor, ReadModuleValue(*engine, descriptor)));
    return result;
}

HRESULT LMainControl::OnParamModuleStateChange(const RCPtr<LNotificationDistributor>& source,
                                               const ConstRCPtr<LNotification>& notification)
{
    const ConstRCPtr<LRefCountedObject>& payload = notification->GetParam();
    if (const auto* single = dynamic_cast<const ParamChangePair*>(payload.Get()))
    {
        ApplyParamValue(single->GetKey(), single->GetValue());
        return 1;
    }
    const auto* list = dynamic_cast<const LWrapper<ParamValues>*>(payload.Get());
    if (list == nullptr)
        return 1;
    // The reader ends at a record whose size is too small to move on, so a malformed list from the
    // device library cannot hold the UI thread.
    ParamValuesReader reader(list->GetWrapped());
    Variant value;
    Variant qualifier;
    int32_t id = -1;
    while (reader.Next(value, id, qualifier))
        ApplyParamValue(ParamDescriptor(id, qualifier), value);
    return 1;
}

int32_t LMainControl::ApplyParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    mApplyingDescriptor = descriptor;
    if (descriptor.mID == kDeviceReadyParamID)
    {
        if (value.IsEmpty())
            CheckHardwareConfiguration();
    }
    else if (descriptor.mID != kParamBlockParamID && !value.IsEmpty())
    {
        if (const RCPtr<LParameterizedModule> owner = FindModuleForParam(descriptor.mID))
            owner->SetParamValueLocal(mApplyingDescriptor, value, true);
    }
    mApplyingDescriptor = ParamDescriptor();
    return 0;
}

void LMainControl::CheckHardwareConfiguration()
{
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    Array<Variant> devices;
    if (engine && engine->GetRemoteDeviceList(devices) >= 0)
        return;
    // The application's string table, not the control's own (LControl::GetLocalizedString).
    NB::ShowMessageBox(NB::GetLocalizedString(String(kHardwareErrorMessageKey)),
                       NB::GetLocalizedString(String(kHardwareErrorTitleKey)), MB_ICONERROR);
    GetApplicationNotificationCenter()->CreateAndPost(NID_APP_EXIT_REQ);
}

HRESULT LMainControl::ReleaseInternalReferences()
{
    mViewDevice = nullptr;
    mViewStatus = nullptr;
    mPanelDeviceSelector = nullptr;
    return LControl::ReleaseInternalReferences();
}

} // namespace NB
