#pragma once
// Instruments built in a model without a module for the instrument file tests: zones by their
// velocity range, round-robin group and hi-hat pedal range, and where their records sit in a file.

#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/tests/FileTestModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace InstrumentFileTest
{

using namespace InstrumentFile;

struct ZoneSpec
{
    const wchar_t* mPath;
    int mLow;
    int mHigh;
    int mRoundRobinGroup = 0;
    int mPedalStart = 0;
    int mPedalEnd = 127;
    bool mSplash = false;
};

// Puts a zone into slot z of multi-sample m, with a level that tells zones apart.
inline void SetZone(LFileTestModel& model, uint32_t m, uint32_t z, const ZoneSpec& zone)
{
    const uint32_t first = GetZoneFirstID(m, z);
    model.Set(first + kZoneLevel, NB::Variant(static_cast<int8_t>(10 + z + 20 * m)));
    model.Set(first + kZoneVelocityRange, MakeInt8Array({zone.mLow, zone.mHigh}));
    model.Set(first + kZoneRoundRobinGroup, NB::Variant(static_cast<int8_t>(zone.mRoundRobinGroup)));
    model.Set(first + kZoneHiHatStart, NB::Variant(static_cast<int8_t>(zone.mPedalStart)));
    model.Set(first + kZoneHiHatEnd, NB::Variant(static_cast<int8_t>(zone.mPedalEnd)));
    model.Set(first + kZoneSplash, NB::Variant(static_cast<int8_t>(zone.mSplash ? 1 : 0)));
    model.Set(first + 6, NB::Variant(static_cast<uint16_t>(1000 + z)));   // TUNE_CENTS
    model.Set(first + 16, NB::Variant(static_cast<uint32_t>(70000 + z))); // LOOP_INDEX
    model.SetText(first + kZonePath, zone.mPath);
}

inline void SetZoneCount(LFileTestModel& model, uint32_t m, uint32_t count)
{
    model.Set(GetMSampleFirstID(m) + kNumberOfZones, NB::Variant(static_cast<uint8_t>(count)));
}

inline void SetMSampleCount(LFileTestModel& model, uint32_t count)
{
    model.Set(kMSampleCountID, NB::Variant(static_cast<uint8_t>(count)));
}

// One multi-sample with the given zones in slots 0, 1, ...
inline void SetSingle(LFileTestModel& model, const std::vector<ZoneSpec>& zones)
{
    SetMSampleCount(model, 1);
    for (uint32_t z = 0; z < zones.size(); ++z)
        SetZone(model, 0, z, zones[z]);
    SetZoneCount(model, 0, static_cast<uint32_t>(zones.size()));
}

// Offset of zone record r in a file (the "msmp" chunk follows the 32-byte "INST" chunk).
inline size_t RecordOffset(uint32_t r) { return 44 + 28 * r; }

} // namespace InstrumentFileTest
