#pragma once
// A receiver of the link's value lists for the tests: records every record it is handed, the thread it
// ran on, and can hold the first delivery until the test releases it.

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceCommunication.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class LRecordingReceiver : public DeviceCommunicationReceiver
{
public:
    struct Record
    {
        int32_t mID;
        NB::Variant mValue;
        DWORD mThreadID;
    };

    void OnParamValues(const NB::ParamValues& values) override
    {
        std::unique_lock<std::mutex> lock(mLock);
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            Record record{-1, NB::Variant(), GetCurrentThreadId()};
            NB::Variant qualifier;
            values.GetAt(i, record.mValue, record.mID, qualifier);
            mRecords.push_back(record);
        }
        ++mLists;
        mChanged.notify_all();
        if (mHoldFirst && mLists == 1)
        {
            mHeld = true;
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return mReleased; });
        }
    }

    // The first delivery waits in OnParamValues until Release.
    void HoldFirstDelivery() { mHoldFirst = true; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mReleased = true;
        mChanged.notify_all();
    }
    bool WaitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, timeout, [this] { return mHeld; });
    }
    // Waits until a record of id has been handed over; false after the time-out.
    bool WaitForID(int32_t id, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, timeout,
                                 [&]
                                 {
                                     for (const Record& record : mRecords)
                                         if (record.mID == id)
                                             return true;
                                     return false;
                                 });
    }
    std::vector<Record> Records()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mRecords;
    }
    std::vector<int32_t> IDs()
    {
        std::vector<int32_t> ids;
        for (const Record& record : Records())
            ids.push_back(record.mID);
        return ids;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Record> mRecords;
    int mLists = 0;
    bool mHoldFirst = false;
    bool mHeld = false;
    bool mReleased = false;
};
