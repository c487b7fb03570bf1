#pragma once
// The module as the stand-in device-control library serves it: a Kestro connected over USB, with a
// value for every one of the 35,310 parameters, the local device only (the empty device id).
//
// Once connected, the module answers range and value requests by calling the editor's value callback
// from its own thread, in lists of at most kListRecords records, in the order asked; a range request
// ends with the device-ready record (-2, true). Values turned on the module go the same way, and, while
// echoing is on, so do the values the editor sets (a real module reports every change). Unplugging
// ends the connection and drops whatever was not yet handed over; nothing is redelivered.
//
// Threads: every operation may be called from any thread. One lock guards the whole state; the
// callback is called outside it, from the module's one delivery thread.

#include "DeviceControl/Pomarch/PomarchApi.h"
#include "Simulator/Pomarch/WireRecords.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace KSim
{

class LSimulatedModule
{
public:
    // Records per value list handed to the callback.
    static constexpr int32_t kListRecords = 512;

    // The one module of the library, made with every default on first use.
    static LSimulatedModule& Get();

    LSimulatedModule();
    ~LSimulatedModule();

    // --- The library's side (QZRP_ entry points); results are HRESULT-style ---
    int32_t Connect(const NBVariantData* deviceID, QZRP_ParamCallback callback, void* context);
    int32_t Disconnect(const NBVariantData* deviceID);
    // 0 while plugged in and connected (device index 0), 1 otherwise.
    int32_t IsConnected(int32_t deviceIndex);
    int32_t RequestRanges(const NBVariantData* deviceID, const NBVariantData* ranges);
    int32_t RequestValues(const NBVariantData* deviceID, const NBVariantData* descriptors);
    int32_t GetValue(const NBVariantData* deviceID, const PomarchParamDescriptor* descriptor,
                     NBVariantData* out);
    int32_t SetValue(const NBVariantData* deviceID, const PomarchParamDescriptor* descriptor,
                     const NBVariantData* value);
    int32_t SetValues(const NBVariantData* deviceID, const NBVariantData* values);
    int32_t FindRemoteDevices(NBVariantData* deviceList);
    int32_t GetDeviceInfo(const NBVariantData* deviceID, uint8_t* info);
    // Disconnects and ends the delivery thread (the library is about to be unloaded).
    int32_t ReleaseAll();

    // --- A person at the hardware (KSIM_ entry points) ---
    int32_t Reset();
    int32_t Turn(int32_t id, const NBVariantData* value);
    int32_t Peek(int32_t id, NBVariantData* out);
    int32_t Unplug();
    int32_t Plug();
    int32_t SetDeliveryLimit(int32_t lists);
    int32_t WaitIdle(uint32_t timeoutMs);
    int32_t GetCount(int32_t counter);
    int32_t SetEchoEdits(bool on);
    int32_t GetDeliveryTimes(int64_t* firstBegan, int64_t* lastBegan, int64_t* lastEnded);
    int32_t SetReadFault(int32_t fault, int32_t id, const NBVariantData* value);

private:
    // One list to hand over: the ids first .. first + count - 1, or the ids listed.
    struct Delivery
    {
        int32_t mFirst = 0;
        int32_t mCount = 0;
        std::vector<int32_t> mIDs;
        // An answer to a read (which a read fault alters), not a change made on the module.
        bool mRead = false;
    };

    // Under mLock.
    bool IsLocalDevice(const NBVariantData* deviceID) const;
    int32_t CheckOnline(const NBVariantData* deviceID) const;
    // CheckOnline, then the error a read answers while reads are refused.
    int32_t CheckReadable(const NBVariantData* deviceID) const;
    // The value a list hands over for id: what the module holds, or the read fault's value.
    const WireValue& ValueToDeliver(const Delivery& delivery, int32_t id, const WireValue& held) const;
    bool ReadStored(int32_t id, WireValue& out) const;
    int32_t Store(int32_t id, const WireValue& value);
    // Queues the report of a value the editor set, when echoing is on and the id is a parameter's;
    // true when queued (the caller wakes the delivery thread).
    bool QueueEcho(int32_t id);
    void DropDeliveries(std::unique_lock<std::mutex>& lock);
    void StartThread();
    bool MayDeliver() const;
    std::vector<uint8_t> EncodeList(const Delivery& delivery, int32_t& records) const;

    void RunDeliveries();

    mutable std::mutex mLock;
    // Wakes the delivery thread; tells waiters that a list was handed over.
    std::condition_variable mWake;
    std::condition_variable mProgress;

    const std::vector<WireValue> mDefaults;
    std::vector<WireValue> mValues;
    WireValue mBlock;
    bool mPlugged = true;
    bool mConnected = false;
    QZRP_ParamCallback mCallback = nullptr;
    void* mContext = nullptr;
    std::deque<Delivery> mDeliveries;
    int32_t mDeliveryLimit = -1;
    int32_t mCallbacksRunning = 0;
    std::thread::id mDeliveryThreadID;
    std::vector<int32_t> mCounts;
    bool mEchoEdits = false;
    int32_t mReadFault = 0; // a KSimReadFault
    int32_t mFaultID = -1;
    WireValue mFaultValue;
    // QueryPerformanceCounter ticks of the first delivery since the connect and of the latest.
    int64_t mFirstDeliveryBegan = 0;
    int64_t mLastDeliveryBegan = 0;
    int64_t mLastDeliveryEnded = 0;

    std::thread mThread;
    bool mStopThread = false;
};

} // namespace KSim
