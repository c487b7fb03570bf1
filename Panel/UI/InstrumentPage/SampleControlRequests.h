#pragma once
// Payloads of the requests the sample control panel's list boxes raise after the user agreed:
//   NID_REMOVE_ZONE_REQ            LRemoveZoneReqNotification            one per zone to remove
//   NID_REMOVE_VELOCITY_RANGE_REQ  LRemoveVelocityRangeReqNotification   a range and its zones
//   NID_CHANGE_VELOCITY_RANGE_REQ  LChangeVelocityRangeReqNotification   a range's new bounds
//   NID_ADD_NEW_ZONE_REQ           LAddNewZoneReqNotification            a file for the selected range
//   NID_VELOCITY_RANGE_LIST_BOX_DROPPED  LVelocityRangeListBoxDroppedNotification  a file for a range
// Each is a counted, unchangeable object. Threads: made and read on the UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

constexpr wchar_t NID_REMOVE_ZONE_REQ[] = L"NID_REMOVE_ZONE_REQ";
constexpr wchar_t NID_REMOVE_VELOCITY_RANGE_REQ[] = L"NID_REMOVE_VELOCITY_RANGE_REQ";
constexpr wchar_t NID_CHANGE_VELOCITY_RANGE_REQ[] = L"NID_CHANGE_VELOCITY_RANGE_REQ";
constexpr wchar_t NID_ADD_NEW_ZONE_REQ[] = L"NID_ADD_NEW_ZONE_REQ";
constexpr wchar_t NID_VELOCITY_RANGE_LIST_BOX_DROPPED[] = L"NID_VELOCITY_RANGE_LIST_BOX_DROPPED";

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

// A sample file to become a zone of the selected range, placed in the round-robin order at the
// samples list's row dropRow (-1: behind the last). Without a gain the panel measures the file.
class LAddNewZoneReqNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LAddNewZoneReqNotification> Create(const NB::String& path, int32_t dropRow,
                                                        uint16_t gain, bool hasGain)
    {
        return NB::RCPtr<LAddNewZoneReqNotification>(
            new LAddNewZoneReqNotification(path, dropRow, gain, hasGain));
    }
    const NB::String mPath;
    const int32_t mDropRow;
    const uint16_t mGain;
    const bool mHasGain;

private:
    LAddNewZoneReqNotification(const NB::String& path, int32_t dropRow, uint16_t gain, bool hasGain)
        : mPath(path), mDropRow(dropRow), mGain(hasGain ? gain : 0), mHasGain(hasGain)
    {
    }
};

// A sample file dropped on a row of the velocity-range list: a new zone of that range.
class LVelocityRangeListBoxDroppedNotification : public NB::LRefCountedObject
{
public:
    static NB::RCPtr<LVelocityRangeListBoxDroppedNotification> Create(const NB::String& path,
                                                                      VelocityPair range)
    {
        return NB::RCPtr<LVelocityRangeListBoxDroppedNotification>(
            new LVelocityRangeListBoxDroppedNotification(path, range));
    }
    const NB::String mPath;
    const VelocityPair mRange;

private:
    LVelocityRangeListBoxDroppedNotification(const NB::String& path, VelocityPair range)
        : mPath(path), mRange(range)
    {
    }
};
