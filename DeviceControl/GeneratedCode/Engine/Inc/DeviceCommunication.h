#pragma once

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"

#include <windows.h>
#include <cstdint>

// The two sides of the device parameter link as the model sees them. The model does not know the link's
// implementation (the device-control library binding lives above it, in Panel/DeviceLink); the root module
// holds the link through IDeviceCommunicationLink and receives the module's values as a
// DeviceCommunicationReceiver.

// Receives the batches of values that the module sends. The link calls it on its own worker thread while
// holding its delivery lock, and on the caller's thread for an echo (id -4) while holding its main lock.
class DeviceCommunicationReceiver
{
public:
    virtual ~DeviceCommunicationReceiver() = default;

    // One batch from the module, a ParamValues list of [value, id, qualifier] records in the module's order.
    virtual void OnParamValues(const NB::ParamValues& values) = 0;
};

// What the root module uses of the device link. Every result is HRESULT-style: negative on failure; -1 when
// the device-control library is not bound.
//
// Lock order: the link's delivery lock, then the root module's lock, then the link's main lock. The root
// calls these operations while holding its own lock, except SetDeliveryEnabled(false) and SetReceiver,
// which wait for a delivery in progress and so must never be called with the root's lock held.
class IDeviceCommunicationLink : public virtual NB::LRefCountedObject
{
public:
    // --- Connection
    // Connects the device (an id of the link's own form; the local module has the empty id) and starts the
    // flow of its values to the receiver. Negative when the device could not be connected.
    virtual HRESULT ConnectDevice(const NB::Variant& deviceID) = 0;
    virtual HRESULT DisconnectDevice() = 0;
    // True only while a device is connected through a loaded library.
    virtual bool HasDeviceID() = 0;

    // --- Values to and from the device
    // Asks the device to send every value of the ranges; they arrive later through the receiver.
    virtual HRESULT RequestParamRanges(const NB::ParamRanges& ranges) = 0;
    // Asks the device for one value; it arrives later through the receiver.
    virtual HRESULT RequestParamValue(const NB::ParamDescriptor& descriptor) = 0;
    virtual HRESULT SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) = 0;
    // Reads a value from the device (the root asks only for negative ids); some ids the link answers itself.
    virtual HRESULT GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) = 0;
    // Hands a record [id -4, [value, connected flag]] to the receiver at once, on the caller's thread.
    // True when the record was delivered (a receiver is set).
    virtual bool Echo(int64_t value) = 0;

    // --- Delivery
    // The receiver is not counted; clearing it (null) waits for a delivery or echo in progress to end.
    virtual void SetReceiver(DeviceCommunicationReceiver* receiver) = 0;
    // While off, incoming batches are dropped. Turning it off returns only after a delivery in progress
    // has ended.
    virtual void SetDeliveryEnabled(bool enabled) = 0;
    // Called by the root once it is ready to receive.
    virtual HRESULT Start() = 0;
};
