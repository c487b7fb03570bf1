#pragma once
// The row tags of the sample control panel's two lists:
//   - LStringableZoneParam: one zone of the samples list, named by its first parameter id; its text
//     is the zone's stored sample path as the engine holds it (colon form included).
//   - LVelocityRangeItemData: one velocity range of the velocity-range list, "%03d - %03d" (low -
//     high, zero-padded so the text sorts in numeric order), with the zones of the range the panel
//     has seen.
//
// Threads: UI thread only.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

#include <cstdint>
#include <vector>

class LStringableZoneParam : public NB::LTaggableObject
{
public:
    static NB::RCPtr<LStringableZoneParam> Create(int32_t zoneFirstParamID);

    int32_t GetZoneFirstParamID() const { return mZoneFirstParamID; }
    // The zone's WAV_FILE_PATHNAME from the engine; empty when it is no string or there is no engine.
    NB::String ToString() const override;

private:
    explicit LStringableZoneParam(int32_t zoneFirstParamID) : mZoneFirstParamID(zoneFirstParamID) {}

    int32_t mZoneFirstParamID = 0;
};

class LVelocityRangeItemData : public NB::LTaggableObject
{
public:
    static NB::RCPtr<LVelocityRangeItemData> Create(uint8_t low, uint8_t high);
    // The row text of a range: "%03d - %03d".
    static NB::String FormatRange(uint8_t low, uint8_t high);

    uint8_t GetLow() const { return mVelocityLow; }
    uint8_t GetHigh() const { return mVelocityHigh; }
    NB::String ToString() const override { return FormatRange(mVelocityLow, mVelocityHigh); }

    bool ContainsZone(int32_t zoneFirstParamID) const;
    // -1 when an entry of the same zone is there already; else the new count of entries.
    int32_t AddZone(const NB::RCPtr<LStringableZoneParam>& zone);
    // E_FAIL when no entry holds the zone. Otherwise takes it out and lowers its multi-sample's
    // NUMBER_OF_ZONES by one through the engine: 0.
    HRESULT RemoveZone(int32_t zoneFirstParamID);
    // Takes the entry out without touching the module (the zone moves to another range). False when
    // no entry holds it.
    bool ForgetZone(int32_t zoneFirstParamID);
    bool IsEmpty() const { return mZones.empty(); }

private:
    LVelocityRangeItemData(uint8_t low, uint8_t high) : mVelocityLow(low), mVelocityHigh(high) {}

    uint8_t mVelocityLow = 0;
    uint8_t mVelocityHigh = 0;
    std::vector<NB::RCPtr<LStringableZoneParam>> mZones;
};
