#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceCommunication.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Variant.h"
#include "NBFramework/Utilities/Threads/ThreadWorker.h"
#include "DeviceControl/Pomarch/PomarchApi.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace NB
{
class PomarchInterface;
}

// The device parameter link: the one object through which the editor talks to the module's parameter
// channel in the device-control library. It keeps the id of the device in use, turns the library's value
// callback into an ordered stream of value lists handed to the receiver (the root module) on the link's
// own worker thread, answers a few special ids itself and echoes id -4 straight back to the receiver.
//
// Threads: the UI thread, the engine's polling worker, the library's threads (the callback) and the
// link's worker (delivery) enter it.
// Locks, in the order they may nest: the delivery lock (held by the worker for a whole drain, including
// every call into the receiver), then the receiver's own lock (the root module's), then the main lock
// (the device id and whether the device is there; held for the whole of an echo, including its call into
// the receiver). The queue lock guards only the incoming ring. Calls into the library are made outside every
// lock of the link. The delivery flag and the receiver are atomics: the worker reads them while other
// threads change them.
class LDeviceCommunicationInterface : public IDeviceCommunicationLink
{
public:
    // The result of every operation that needs the library while the binding is not made.
    static constexpr HRESULT kNoBinding = -1;
    // GetDeviceID while no device is connected.
    static constexpr HRESULT kNoDeviceID = -3;

    // Starts the link's worker thread, which waits for incoming values. Binds no library yet.
    LDeviceCommunicationInterface();
    ~LDeviceCommunicationInterface() override;

    // --- Binding and devices
    // Makes the binding to the device-control library: 0 when made, 1 when it exists already, E_FAIL
    // when the binding object cannot be created. A library that does not load still leaves a binding
    // (every library operation then answers -1). libraryPath: a full path; null for "Pomarch.dll"
    // beside the program.
    virtual HRESULT Initialize(const wchar_t* libraryPath = nullptr);
    // True while a device is connected: the last connect succeeded, no disconnect came since, no call has
    // found the device gone, and a read of the maker's name for it (-9) succeeds now. A failed send or
    // read to the device makes the same read; when that fails too, the device is gone until the next
    // successful connect. QZRP_IsDeviceConnected is never asked: its argument is the library's own.
    virtual bool IsConnected();
    bool Echo(int64_t value) override;
    // Returns once no echo or device-id copy is in progress.
    virtual void WaitIdle();
    HRESULT Start() override;
    // The local device only: devices becomes exactly one element, the empty id. Returns 0.
    virtual HRESULT FindLocalDevices(const NB::Array<GUID>& filter, NB::Array<NB::Variant>& devices);
    // Asks the library for the remote devices now and every 250 ms until the answer differs from devices
    // or timeoutMs has passed (0: ask once). 0 when the list changed (devices holds it), 1 at the
    // time-out, E_FAIL when a search failed (devices keeps the last good answer), -1 without a binding.
    virtual HRESULT WaitForDeviceListChange(const NB::Array<GUID>& filter, NB::Array<NB::Variant>& devices,
                                            uint32_t timeoutMs);
    // One search of the library; fills devices when the result is not negative. 1 asks the caller to
    // search again.
    virtual HRESULT FindDevices(const NB::Array<GUID>& filter, NB::Array<NB::Variant>& devices);
    // Stores the id and connects the library to that device with the link's callback; the library's
    // result. A successful connect marks the device there; a failed one leaves no device id behind.
    // Lists still queued from an earlier connection are dropped, never delivered after this call.
    HRESULT ConnectDevice(const NB::Variant& deviceID) override;

    // --- Values (library calls with the stored device id)
    HRESULT RequestParamRanges(const NB::ParamRanges& ranges) override;
    virtual HRESULT RequestParamValues(const NB::ParamDescriptors& descriptors);
    HRESULT RequestParamValue(const NB::ParamDescriptor& descriptor) override;
    virtual HRESULT GetParamRanges(int32_t a, int32_t b);
    virtual HRESULT GetParamValues(int32_t a, int32_t b);
    // Without a binding the link answers -2 (connected flag), -8 (GetParamBlock), -9 and -10 (maker's
    // and product's names) itself and refuses every other id with E_FAIL.
    HRESULT GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) override;
    // E_FAIL without a receiver; -4 echoes (0 when delivered, else 1); -242 to -240 are refused
    // (E_FAIL); otherwise the library's set. Without a binding only -8 goes on (to SetParamBlock).
    HRESULT SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;
    virtual HRESULT SetParamValues(const NB::ParamValues& values);
    // As IsConnected.
    bool HasDeviceID() override;
    // Copies the stored id: 0 while connected, else -3; -1 without a binding.
    virtual HRESULT GetDeviceID(NB::Variant& deviceID);
    // Disconnects the stored device in the library; afterwards no device is connected, and nothing the
    // connection left in the incoming ring is delivered (a delivery already in progress ends normally).
    HRESULT DisconnectDevice() override;
    // The library's information block (POMARCH_DEVICE_INFO_SIZE bytes) of the given device.
    virtual HRESULT GetDeviceInfo(const NB::Variant& deviceID, uint8_t* info);
    // The whole-parameter block (-8), read and written through the library.
    virtual HRESULT GetParamBlock(NB::Variant& value);
    virtual HRESULT SetParamBlock(const NB::Variant& value);
    // Index of the device whose names the link answers (always 0).
    virtual HRESULT GetDefaultDeviceIndex(int32_t& index);

    // --- Delivery
    void SetReceiver(DeviceCommunicationReceiver* receiver) override;
    void SetDeliveryEnabled(bool enabled) override;
    bool IsDeliveryEnabled() const;
    // True when no list waits in the incoming ring and none is being handed to the receiver.
    bool IsIncomingEmpty() const;

    // Stops the worker thread, whose reference back to the link is internal.
    HRESULT ReleaseInternalReferences() override;

protected:
    // The binding Initialize makes: the library at libraryPath (null: beside the program). Null when it
    // cannot be created.
    virtual NB::PomarchInterface* CreateBinding(const wchar_t* libraryPath);

private:
    friend class LDeviceCommunicationThreadWorker;
    struct State;

    // The standard library call: -1 without a binding, else call(binding, a copy of the stored device
    // id) outside every lock, its result unchanged. A failure is followed by ConfirmDevicePresent.
    template <class Call>
    HRESULT CallWithDevice(Call call);
    // While the device is marked there, reads its maker's name; a failed read marks it gone (unless a
    // connect or disconnect came meanwhile). True when the device is there.
    bool ConfirmDevicePresent(NB::PomarchInterface& binding);

    // The library's value callback: copies the list into the incoming ring and wakes the worker.
    static void POMARCH_CALL OnParamValuesFromLibrary(void* context, int32_t reserved,
                                                      const NBVariantData* values);
    // On the worker thread: hands every queued list to the receiver while delivery is on, else drops it.
    void DeliverQueued();
    bool IsBound() const;
    // The stored device id, copied under the main lock.
    NB::Variant CopyDeviceID() const;

    std::unique_ptr<State> mState;
};

// The link's worker: each run drains the incoming ring of the link given as its parameter.
class LDeviceCommunicationThreadWorker : public NB::LThreadWorker
{
public:
    HRESULT Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params) override;
};
