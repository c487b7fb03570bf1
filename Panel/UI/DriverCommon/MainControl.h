#pragma once
// NB::LMainControl: the top control of the editor's main window (skin type "Tessery.MainControl")
// and the root of the editor's mirror of the module. As an IRootModule its device child is the
// device view ("viewDevice"), below which hang the two pages and every editing panel, each
// implementing the module interface of the part it shows.
//
// It is the hub of the two-way binding between the panels and the engine:
//   - Writes: a panel walks up to its top control and calls QueueParamChange, which hands the value
//     to the engine unless it is the echo of the value being applied (same descriptor).
//   - Values: the engine's NID_PARAM_MODULE_STATE_CHANGE, drained on the UI thread, is routed value
//     by value through the mirror tree to the owning panel's SetParamValueLocal.
//
// The echo rule stays although the mirror panels built on LMirrorPanel (MirrorPanel.h) set a control
// from an engine value with their own binding of it lifted, and so write nothing back: it is the
// main control's own contract with every panel, and the panels that still update a bound control
// with its binding in place (the layer's loop switch, a pad's instrument settings, the instrument
// page) rely on it to keep the value they are shown from going back to the engine.
//
// Threads: UI thread only. mApplyingDescriptor has no lock: the echo rule relies on a panel's write
// running inside ApplyParamValue on the same thread.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "NBFramework/ControlBase/Control.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>

namespace NB
{

class LPanel;

class LMainControl : public LOwnHandlerMap<LControl, LMainControl>, public IRootModule
{
public:
    // The skin's name of the device view child.
    static constexpr wchar_t kDeviceViewName[] = L"viewDevice";
    // Ids the device link sends: the device-ready flag and the whole-block record.
    static constexpr int32_t kDeviceReadyParamID = ParamLayout::kIDDeviceReady;
    static constexpr int32_t kParamBlockParamID = ParamLayout::kIDParamBlock;

    LMainControl(LControl* parent, const String& name);

    // --- LControl ------------------------------------------------------------------------------
    // The control's result (a failure returned at once); finds the device view and subscribes to
    // the engine's changes (a refused subscription throws the failed-result error); a missing
    // device view is reported to the debugger output and leaves the mirror without a device and
    // unsubscribed. Then places the mirror tree at the engine's first id and turns the remote
    // device search on.
    HRESULT Initialize() override;

    // --- IRootModule -----------------------------------------------------------------------------
    // The write hub: drops the echo of the value being applied (descriptor equal, value not
    // compared), passes every other write to the engine. A write the engine refuses (module absent)
    // is answered by posting the module's own value (the cache's, else the default) as a change, so
    // the control that made it returns to what the module holds. The engine's result.
    int32_t QueueParamChange(const ParamDescriptor& descriptor, const Variant& value) override;
    // Null: the main control has no device link.
    RCPtr<IDeviceCommunicationLink> GetDeviceLink() override { return nullptr; }
    using IRootModule::GetDevice;
    // The device view's IDevice part; null when there is none.
    RCPtr<IDevice> GetDevice() override { return mViewDevice; }
    Variant GetParamValueDefault(int32_t id) const override { return Variant(); }

    // --- Values from the engine ------------------------------------------------------------------
    // NID_PARAM_MODULE_STATE_CHANGE: one ParamChangePair, or ParamValues records applied in order;
    // any other payload is ignored. 1.
    HRESULT OnParamModuleStateChange(const RCPtr<LNotificationDistributor>& source,
                                     const ConstRCPtr<LNotification>& notification);
    // Applies one value: the device-ready id empty runs the hardware check, the parameter-block id
    // is ignored, an empty value is ignored, any other goes to its owner's SetParamValueLocal
    // (fromDevice true). 0.
    int32_t ApplyParamValue(const ParamDescriptor& descriptor, const Variant& value);
    // The descriptor being applied; id -1 and an empty qualifier while idle.
    const ParamDescriptor& GetApplyingDescriptor() const { return mApplyingDescriptor; }

    HRESULT ReleaseInternalReferences() override;

protected:
    ~LMainControl() override;

private:
    // The device-ready flag came empty: a device list the engine cannot give ends the program after
    // the hardware-configuration error box.
    void CheckHardwareConfiguration();

    ParamDescriptor mApplyingDescriptor;
    RCPtr<IDevice> mViewDevice;
    RCPtr<LPanel> mViewStatus;
    RCPtr<LPanel> mPanelDeviceSelector;
};

} // namespace NB
