#pragma once
// Payloads of the requests the sample control panel's list boxes raise after the user agreed:
//   NID_REMOVE_ZONE_REQ            LRemoveZoneReqNotification            one per zone to remove
//   NID_REMOVE_VELOCITY_RANGE_REQ  LRemoveVelocityRangeReqNotification   a range and its zones
//   NID_CHANGE_VELOCITY_RANGE_REQ  LChangeVelocityRangeReqNotification   a range's new bounds
// Each is a counted, unchangeable object. Threads: made and read on the UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>

constexpr wchar_t NID_REMOVE_ZONE_REQ[] = L"NID_REMOVE_ZONE_REQ";
constexpr wchar_t NID_REMOVE_VELOCITY_RANGE_REQ[] = L"NID_REMOVE_VELOCITY_RANGE_REQ";
constexpr wchar_t NID_CHANGE_VELOCITY_RANGE_REQ[] = L"NID_CHANGE_VELOCITY_RANGE_REQ";

// A velocity range: low, then high, 0 to 127.
struct VelocityPair
{
    uint8_t mLow = 0;
    uint8_t mHigh = 0;
};

class LRemoveZoneReqNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LRemoveZoneReqNotification> Create(int32_t zoneFirstParamID)
    {
        return NB::RCPtr<LRemoveZoneReqNotification>(new LRemoveZoneReqNotification(zoneFirstParamID));
    }
    const int32_t mZoneFirstParamID;

private:
    explicit LRemoveZoneReqNotification(int32_t id) : mZoneFirstParamID(id) {}
};

class LRemoveVelocityRangeReqNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LRemoveVelocityRangeReqNotification> Create(VelocityPair range)
    {
        return NB::RCPtr<LRemoveVelocityRangeReqNotification>(new LRemoveVelocityRangeReqNotification(range));
    }
    const VelocityPair mRange;

private:
    explicit LRemoveVelocityRangeReqNotification(VelocityPair range) : mRange(range) {}
};

class LChangeVelocityRangeReqNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LChangeVelocityRangeReqNotification> Create(VelocityPair from, VelocityPair to)
    {
        return NB::RCPtr<LChangeVelocityRangeReqNotification>(
            new LChangeVelocityRangeReqNotification(from, to));
    }
    const VelocityPair mFrom;
    const VelocityPair mTo;

private:
    LChangeVelocityRangeReqNotification(VelocityPair from, VelocityPair to) : mFrom(from), mTo(to) {}
};
