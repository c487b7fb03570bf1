#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "DeviceControl/Pomarch/PomarchApi.h"

#include <windows.h>

#include <cstdint>

namespace NB
{

// The binding of the maker's device-control library Pomarch.dll: loads it at run time, resolves its 14
// "QZRP_" entry points and offers each as an operation. An operation whose library or entry point is
// missing answers -1 without calling anything; otherwise it passes its arguments on unchanged and
// returns the entry point's result. Destroying the binding releases and unloads the library.
//
// No lock: callers (LDeviceCommunicationInterface) call it from several threads at once, outside their
// own locks, and the library accepts concurrent calls.
class PomarchInterface
{
public:
    // Result of an operation whose library or entry point is missing.
    static constexpr HRESULT kNotBound = -1;

    // Loads the library from libraryPath, which must be a full path; without one, "Pomarch.dll" in the
    // program's own folder. A library that does not load (or a path that is not a full path, which
    // would let Windows search other folders) leaves the binding without a library.
    explicit PomarchInterface(const wchar_t* libraryPath = nullptr);
    virtual ~PomarchInterface();

    PomarchInterface(const PomarchInterface&) = delete;
    PomarchInterface& operator=(const PomarchInterface&) = delete;

    // True when the library was loaded.
    bool IsLoaded() const { return mModule != nullptr; }

    virtual HRESULT FindDevices(int32_t a, int32_t b, int32_t c);
    // guidFilter: count GUIDs back to back. deviceList (out): a list of device ids.
    virtual HRESULT FindRemoteDevices(const GUID* guidFilter, int32_t count, Variant* deviceList,
                                      int32_t searchFlag);
    // The library calls callback(context, ...) on its own threads after a successful connect.
    virtual HRESULT ConnectDevice(const Variant* deviceID, QZRP_ParamCallback callback, void* context);
    virtual HRESULT RequestParamRanges(const Variant* deviceID, const ParamRanges* ranges);
    virtual HRESULT RequestParamValues(const Variant* deviceID, const ParamDescriptors* descriptors);
    // Sends one descriptor as a one-record ParamDescriptors list through QZRP_RequestParamValues.
    virtual HRESULT RequestParamValue(const Variant* deviceID, const ParamDescriptor* descriptor);
    virtual HRESULT GetParamRanges(const Variant* deviceID, int32_t a, int32_t b);
    virtual HRESULT GetParamValues(const Variant* deviceID, int32_t a, int32_t b);
    // value (out) is filled through its own AllocateData; it keeps its own FreeData.
    virtual HRESULT GetParamValue(const Variant* deviceID, const ParamDescriptor* descriptor, Variant* value);
    virtual HRESULT SetParamValue(const Variant* deviceID, const ParamDescriptor* descriptor,
                                  const Variant* value);
    virtual HRESULT SetParamValues(const Variant* deviceID, const ParamValues* values);
    // True when the library answers 0 (connected); false for any other answer or a missing entry point.
    virtual bool IsDeviceConnected(int32_t deviceIndex);
    virtual HRESULT DisconnectDevice(const Variant* deviceID);
    // info: POMARCH_DEVICE_INFO_SIZE bytes (out).
    virtual HRESULT GetDeviceInfo(const Variant* deviceID, uint8_t* info);

private:
    // The entry points, in the library's order.
    enum EntryPoint
    {
        kFindDevices,
        kFindRemoteDevices,
        kConnectDevice,
        kRequestParamRanges,
        kRequestParamValues,
        kGetParamRanges,
        kGetParamValues,
        kGetParamValue,
        kSetParamValue,
        kSetParamValues,
        kDisconnectDevice,
        kIsDeviceConnected,
        kGetDeviceInfo,
        kReleaseAll,
        kEntryPointCount
    };

    template <class Fn>
    Fn Entry(EntryPoint entry) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(mEntryPoints[entry]));
    }

    HMODULE mModule = nullptr;
    FARPROC mEntryPoints[kEntryPointCount] = {};
};

} // namespace NB
