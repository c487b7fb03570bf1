#pragma once
// The instrument file (.kin): the module's current instrument (root-relative ids 1214-35309) as one
// "INST" chunk, one "msmp" chunk with the zones in use of every multi-sample in use, and one "str "
// chunk of paths.
//
//   "INST"  32 bytes: id, size 24, a zero byte, CATEGORY, NUMBER_OF_MSAMPLES (always written as 1),
//           flags (value 2: IS_BASS_INSTRUMENT), the index of the instrument's own path (always 0),
//           the 16 values of the default layer after its path (ids 1218-1233), two zero bytes.
//   "msmp"  12 + 28 x n bytes: id, size 28 x n + 4, multi-sample 0's four values with the zone count
//           n in the third place, then n zone records of 28 bytes: path index, LEVEL, the two
//           VELOCITY_RANGE elements, zone parameters 3-18 (ROUND_ROBIN_GROUP written as 0xFE,
//           SEQUENCE_POOL as the code computed on writing), two zero bytes.
//   "str "  entry 0 the instrument's own path as the model held it, then one entry per zone record
//           (never shared), "/" separators.
//
// Zone records go multi-sample by multi-sample, each one's zones sorted by velocity low, high and
// round-robin group (zone order breaking ties). The SEQUENCE_POOL code of a record is 3 when it
// begins a velocity range and 1 when it repeats the previous record's range, plus 4 when its
// multi-sample plays at random. Reading rebuilds the round-robin groups from those codes, and the
// multi-samples of a hi-hat (pedal or cymbal) from each zone's hi-hat values.
//
// The multi-sample and zone slot counts are the model's (kMSampleCount, kZoneCount).
//
// A sample path names a file below a "SAMPLES\" folder: with a leading ":" root B's, else root A's.
//
// This unit turns the model's values into the file's bytes and the bytes into the values a load
// sets, in the order the module is to receive them; it needs no engine and no module.
// Threads: no state; any thread.

#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "Panel/Engine/ChunkFile.h"
#include "Panel/Engine/DeclaredParams.h"

#include <cstdint>
#include <vector>

namespace InstrumentFile
{
// The instrument's part of the model's layout, under the names this format uses.
constexpr uint32_t kCategoryID = ParamLayout::kInstrumentFirstID + ParamLayout::kInstrumentCategoryOffset;
constexpr uint32_t kMSampleCountID =
    ParamLayout::kInstrumentFirstID + ParamLayout::kInstrumentMSampleCountOffset;
constexpr uint32_t kIsBassID = ParamLayout::kInstrumentFirstID + ParamLayout::kInstrumentIsBassOffset;
constexpr uint32_t kPathID =
    ParamLayout::kInstrumentLayerFirstID; // the default layer's INSTRUMENT_FILE_PATHNAME
constexpr uint32_t kLayerValueCount = ParamLayout::kLayerSpan - 1; // ids 1218-1233
constexpr uint32_t kZoneParamCount = ParamLayout::kZoneSpan;
using ParamLayout::GetMSampleFirstID;
using ParamLayout::GetZoneFirstID;
using ParamLayout::kMSampleOwnCount;
constexpr uint32_t kMaxZoneRecords = 255; // the file counts zones in one byte
constexpr uint32_t kInstChunkSize = 24;
constexpr uint32_t kZoneRecordSize = 28;
constexpr uint8_t kBassFlag = 2;
constexpr uint8_t kFileRoundRobinGroup = 0xFE;

// The offsets of a multi-sample's own parameters and of the zone parameters, from the layout.
using ParamLayout::kIsRandom;
using ParamLayout::kNumberOfZones;
using ParamLayout::kRoundRobinInfo;
using ParamLayout::kVelocityToStart;
using ParamLayout::kZoneHiHatEnd;
using ParamLayout::kZoneHiHatStart;
using ParamLayout::kZoneLevel;
using ParamLayout::kZoneNormalizationGain;
using ParamLayout::kZonePath;
using ParamLayout::kZoneRoundRobinGroup;
using ParamLayout::kZoneSequencePool;
using ParamLayout::kZoneSplash;
using ParamLayout::kZoneVelocityRange;
// SEQUENCE_POOL: the low two bits mark a new range (3) or a repeat (1); bit 2 is the random mode.
constexpr uint8_t kSequenceNewRange = 3;
constexpr uint8_t kSequenceRepeat = 1;
constexpr uint8_t kSequenceRandom = 4;
} // namespace InstrumentFile

// The sort keys of a zone in use when the file is written.
struct InstrumentZoneKey
{
    uint8_t mVelocityLow = 0;
    uint8_t mVelocityHigh = 0;
    uint8_t mRoundRobinGroup = 0;
    uint32_t mSlot = 0; // the zone's index in its multi-sample
};
// Velocity low, then high, then round-robin group, all ascending; then zone order.
bool IsZoneWrittenBefore(const InstrumentZoneKey& a, const InstrumentZoneKey& b);

// What an instrument file holds, as read.
struct InstrumentFileContent
{
    struct Zone
    {
        uint16_t mPathIndex = LStringTable::kNoEntry;
        // By zone parameter offset; offset 0 (the path) is in mPathIndex.
        NB::Variant mValues[InstrumentFile::kZoneParamCount];
    };
    struct MSample
    {
        NB::Variant mOwnValues[InstrumentFile::kMSampleOwnCount];
        std::vector<Zone> mZones;
    };

    NB::Variant mCategory;
    NB::Variant mMSampleCount;
    uint8_t mFlags = 0;
    NB::Variant mLayerValues[InstrumentFile::kLayerValueCount];
    std::vector<MSample> mMSamples; // one per "msmp" chunk
    LStringTable mTexts;

    // The stored path of a zone record with "\" separators; empty for an index beyond the table.
    NB::String GetZonePath(const Zone& zone) const;
};

// What a load sets, in order, and how many multi-samples are in use afterwards.
struct InstrumentLoadPlan
{
    ParamSetList mSets;
    uint32_t mMSamplesInUse = 0;
};

// The bytes of an instrument file holding the model's current instrument, and the values the save
// changes in the model once the file is in place: the instrument's path becomes savedPath and each
// written zone's SEQUENCE_POOL its code. 0; E_FAIL when NUMBER_OF_MSAMPLES is not 0-7 or a
// multi-sample has fewer zones in use than its NUMBER_OF_ZONES; kChunkFileTooManyZones when the
// multi-samples in use hold more than 255 zones. Nothing is written on failure.
HRESULT BuildInstrumentFile(IParamSource& model, const NB::String& savedPath, LChunkWriter& writer,
                            ParamSetList& modelUpdates);

// Reads a whole instrument file. 0; kChunkFileWrongKind when it does not start with an "INST"
// chunk; kChunkFileDamaged when it ends early, a chunk's size is wrong or does not fit, a zone count
// disagrees with the records, there are more "msmp" chunks than multi-samples, the path table is
// broken or a zone path is no valid UTF-8; kChunkFileTooManyZones for more than 255 records in one
// chunk; kChunkFilePathOutsideContent when a zone path would leave its content folder.
HRESULT ParseInstrumentFile(const uint8_t* bytes, size_t size, InstrumentFileContent& content);

// Everything a load of the content sets, filePath becoming the instrument's path. The counts, flags
// and groups it computes are values of their parameters' declared types, which the module takes. kChunkFileDamaged
// when the zones name more hi-hat pedal ranges than there are multi-samples; else 0.
HRESULT PlanInstrumentLoad(const InstrumentFileContent& content, const NB::String& filePath,
                           InstrumentLoadPlan& plan);

// The full paths of the sample files the zone records name, in the order of the table's entries,
// each once (compared case-sensitively), the instrument's first sample in front: samplesB followed by
// the path without its ":" for a path that starts with one, else samplesA followed by the path.
// The first sample is the record of the first chunk, neither a splash zone nor above pedal position
// 0, with the highest velocity (the first such record on a tie).
void ListInstrumentSampleFiles(const InstrumentFileContent& content, const NB::String& samplesA,
                               const NB::String& samplesB, NB::StringArray& files);
