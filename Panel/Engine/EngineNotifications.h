#pragma once
// The notifications the engine posts to the application notification centre or handles from it, with
// their payloads. A panel that only listens includes this header alone.
//
// Threads: PostEngineNotification may be called on any thread; the centre delivers on the UI thread,
// which a post from a worker wakes for it.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Pair.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <windows.h>

#include <cstdint>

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

// The connection state, the payload of NID_DEVICE_CONNECTION_STATE_CHANGE as an
// NB::LHolder<DeviceConnectionState>; only these two values occur.
enum class DeviceConnectionState : int32_t
{
    NotConnected = 0, // the start value, and while the module is absent or its link failed
    Connected = 3,    // the module is connected: writes are applied
};

// Posts the notification id with payload to the application centre: the post's result, E_FAIL when
// there is no centre. Never waits for the UI thread.
HRESULT PostEngineNotification(const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload);
