// The 14 "QZRP_" entry points of the stand-in device-control library, exported by their plain names
// with the C calling convention, exactly as the editor's binding looks them up.

#include "DeviceControl/Pomarch/PomarchApi.h"
#include "Simulator/Pomarch/EntryPoint.h"
#include "Simulator/Pomarch/SimulatedModule.h"

#include <type_traits>

using KSim::Guarded;
using KSim::LSimulatedModule;

KSIM_EXPORT int32_t POMARCH_CALL QZRP_FindDevices(int32_t, int32_t, int32_t)
{
    // A search of local devices: the module is always the one local device, nothing to search.
    return S_OK;
}

// Passes on the output list alone; the other arguments have no effect on the answer.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_FindRemoteDevices(const void*, int32_t, NBVariantData* deviceList,
                                                        int32_t)
{
    return Guarded([&] { return LSimulatedModule::Get().FindRemoteDevices(deviceList); });
}

// The callback is called later, from the module's own delivery thread, so the context must stay
// valid until a disconnect or release has returned.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_ConnectDevice(const NBVariantData* deviceID,
                                                    QZRP_ParamCallback callback, void* context)
{
    return Guarded([&] { return LSimulatedModule::Get().Connect(deviceID, callback, context); });
}

// Success means the request was queued. The values come through the callback, followed by the
// device-ready id as the end of the answer.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_RequestParamRanges(const NBVariantData* deviceID,
                                                         const NBVariantData* ranges)
{
    return Guarded([&] { return LSimulatedModule::Get().RequestRanges(deviceID, ranges); });
}

// Answers through the callback as well, but without a closing device-ready record.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_RequestParamValues(const NBVariantData* deviceID,
                                                         const NBVariantData* descriptors)
{
    return Guarded([&] { return LSimulatedModule::Get().RequestValues(deviceID, descriptors); });
}

// Answers without entering the module, so it needs neither a guard nor a connected device.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_GetParamRanges(const NBVariantData*, int32_t, int32_t)
{
    return E_NOTIMPL;
}

KSIM_EXPORT int32_t POMARCH_CALL QZRP_GetParamValues(const NBVariantData*, int32_t, int32_t)
{
    return E_NOTIMPL;
}

// The value is returned directly through the out pointer, with no callback involved.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_GetParamValue(const NBVariantData* deviceID,
                                                    const PomarchParamDescriptor* descriptor,
                                                    NBVariantData* value)
{
    return Guarded([&] { return LSimulatedModule::Get().GetValue(deviceID, descriptor, value); });
}

// The new value is stored before the call returns. A callback follows only when echoing of edits
// is switched on in the module.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_SetParamValue(const NBVariantData* deviceID,
                                                    const PomarchParamDescriptor* descriptor,
                                                    const NBVariantData* value)
{
    return Guarded([&] { return LSimulatedModule::Get().SetValue(deviceID, descriptor, value); });
}

// Values are stored in list order up to the first one refused; those before it stay stored.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_SetParamValues(const NBVariantData* deviceID,
                                                     const NBVariantData* values)
{
    return Guarded([&] { return LSimulatedModule::Get().SetValues(deviceID, values); });
}

// Waits for a running callback to end, so the caller may free its context afterwards. A call from
// inside the callback does not wait.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_DisconnectDevice(const NBVariantData* deviceID)
{
    return Guarded([&] { return LSimulatedModule::Get().Disconnect(deviceID); });
}

// Answers 0 for connected and 1 for not connected, so the result must not be read as a boolean.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_IsDeviceConnected(int32_t deviceIndex)
{
    return Guarded([&] { return LSimulatedModule::Get().IsConnected(deviceIndex); });
}

// The buffer must hold POMARCH_DEVICE_INFO_SIZE bytes, since all of them are cleared first.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_GetDeviceInfo(const NBVariantData* deviceID, uint8_t* info)
{
    return Guarded([&] { return LSimulatedModule::Get().GetDeviceInfo(deviceID, info); });
}

// Ends the delivery thread as well as the connection. It belongs before the library is unloaded,
// when a thread can no longer be joined.
KSIM_EXPORT int32_t POMARCH_CALL QZRP_ReleaseAll(void)
{
    return Guarded([&] { return LSimulatedModule::Get().ReleaseAll(); });
}

// The exports have exactly the types the binding calls them through.
static_assert(std::is_same<decltype(&QZRP_FindDevices), QZRP_FindDevicesFn>::value, "QZRP_FindDevices");
// An address looked up by name carries no type, so a changed parameter or calling convention would
// go unnoticed at run time. Here it stops the build.
static_assert(std::is_same<decltype(&QZRP_FindRemoteDevices), QZRP_FindRemoteDevicesFn>::value, "FindRemote");
static_assert(std::is_same<decltype(&QZRP_ConnectDevice), QZRP_ConnectDeviceFn>::value, "ConnectDevice");
static_assert(std::is_same<decltype(&QZRP_RequestParamRanges), QZRP_RequestParamRangesFn>::value, "Ranges");
static_assert(std::is_same<decltype(&QZRP_RequestParamValues), QZRP_RequestParamValuesFn>::value, "Values");
static_assert(std::is_same<decltype(&QZRP_GetParamRanges), QZRP_GetParamRangesFn>::value, "GetParamRanges");
static_assert(std::is_same<decltype(&QZRP_GetParamValues), QZRP_GetParamValuesFn>::value, "GetParamValues");
static_assert(std::is_same<decltype(&QZRP_GetParamValue), QZRP_GetParamValueFn>::value, "GetParamValue");
static_assert(std::is_same<decltype(&QZRP_SetParamValue), QZRP_SetParamValueFn>::value, "SetParamValue");
static_assert(std::is_same<decltype(&QZRP_SetParamValues), QZRP_SetParamValuesFn>::value, "SetParamValues");
static_assert(std::is_same<decltype(&QZRP_DisconnectDevice), QZRP_DisconnectDeviceFn>::value, "Disconnect");
static_assert(std::is_same<decltype(&QZRP_IsDeviceConnected), QZRP_IsDeviceConnectedFn>::value,
              "IsConnected");
static_assert(std::is_same<decltype(&QZRP_GetDeviceInfo), QZRP_GetDeviceInfoFn>::value, "GetDeviceInfo");
static_assert(std::is_same<decltype(&QZRP_ReleaseAll), QZRP_ReleaseAllFn>::value, "ReleaseAll");
