/*
 * Translates an instrument between model values, file bytes and an ordered list of parameter sets.
 * Saving runs in BuildInstrumentFile, which collects and sorts the zones first, writes them second
 * and finally lists the values the model must take over. Loading has two steps:
 * ParseInstrumentFile checks the bytes and fills an InstrumentFileContent, then PlanInstrumentLoad
 * turns that into sets through an LLoadPlanner. The planner first copies the file's values and
 * then, for a file with a single zone chunk, derives round-robin groups and hi-hat multi-samples.
 * ListInstrumentSampleFiles works from the parsed content alone.
 */
#include "Panel/Engine/InstrumentFileFormat.h"

#include <algorithm>
#include <utility>

using namespace InstrumentFile;

namespace
{

const char kInstChunkID[] = "INST";
const char kZoneChunkID[] = "msmp";
// The path is the layer's first parameter and travels through the string table, so the plain layer
// values begin one id later.
const uint32_t kLayerFirstValueID = kPathID + 1;
const uint32_t kZoneReserved = 2;
const uint32_t kInstReserved = 2;
// A hi-hat pedal range that covers the whole travel says nothing about the instrument's shape.
const std::pair<uint8_t, uint8_t> kFullPedalRange(0, 127);

// The declared parameters of one zone, by offset (every zone declares the same).
struct ZoneSpecs
{
    ZoneSpecs()
    {
        // Zone 0 of multi-sample 0 stands for all zones. Each offset must have a declared
        // parameter, because operator[] dereferences the pointer without a test.
        for (uint32_t offset = 0; offset < kZoneParamCount; ++offset)
            mSpecs[offset] = FindDeclaredParam(GetZoneFirstID(0, 0) + offset);
    }
    const ParamSpec& operator[](uint32_t offset) const { return *mSpecs[offset]; }

    const ParamSpec* mSpecs[kZoneParamCount];
};

const ZoneSpecs& GetZoneSpecs()
{
    // A function-local static is built on first use and only once, even when several threads
    // arrive together.
    static const ZoneSpecs specs;
    return specs;
}

// A zone in use, read from the model for writing.
struct SavedZone
{
    InstrumentZoneKey mKey;
    // Sorting separates a zone from its slot order. This id lets BuildInstrumentFile send the
    // computed code back to the slot the zone came from.
    uint32_t mFirstID = 0;
    // In a vector of its own so that sorting moves the values instead of copying them deeply.
    std::vector<NB::Variant> mValues = std::vector<NB::Variant>(kZoneParamCount);
    uint8_t mSequencePool = 0;
};

// The zones in use of multi-sample m, sorted as they are written, each with its SEQUENCE_POOL code.
// False when fewer than count slots name a file.
bool CollectZones(IParamSource& model, uint32_t m, uint32_t count, std::vector<SavedZone>& zones)
{
    zones.clear();
    zones.reserve(count);
    // Slots without a path are skipped, so the zones in use may have gaps between them. The search
    // ends as soon as count zones are found.
    for (uint32_t z = 0; z < kZoneCount && zones.size() < count; ++z)
    {
        const uint32_t first = GetZoneFirstID(m, z);
        NB::Variant path = model.GetParamValue(first + kZonePath);
        if (!IsNonEmptyText(path))
            continue;
        zones.emplace_back();
        SavedZone& zone = zones.back();
        zone.mFirstID = first;
        zone.mValues[kZonePath] = path;
        for (uint32_t offset = 1; offset < kZoneParamCount; ++offset)
            zone.mValues[offset] = model.GetParamValue(first + offset);
        NB::Variant element;
        // GetArrayElement returns 0 on success; a range element that can't be read counts as
        // velocity 0.
        zone.mKey.mVelocityLow =
            zone.mValues[kZoneVelocityRange].GetArrayElement(0, element) == 0 ? element.ToUInt8() : 0;
        zone.mKey.mVelocityHigh =
            zone.mValues[kZoneVelocityRange].GetArrayElement(1, element) == 0 ? element.ToUInt8() : 0;
        zone.mKey.mRoundRobinGroup = zone.mValues[kZoneRoundRobinGroup].ToUInt8();
        zone.mKey.mSlot = z;
    }
    if (zones.size() < count)
        return false;

    // The slot is the last key and differs for each zone, so the order is fully determined.
    // Sorting also puts equal velocity ranges side by side, which the codes below depend on.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const SavedZone& a, const SavedZone& b)
                     { return IsZoneWrittenBefore(a.mKey, b.mKey); });
    const bool random = model.GetParamValue(GetMSampleFirstID(m) + kIsRandom).ToInt32() != 0;
    // Starts empty for each multi-sample, so its first zone always begins a new range, even if the
    // multi-sample before it ended with the same one. The pointer stays valid because the vector
    // no longer changes size.
    const NB::Variant* previousRange = nullptr;
    for (SavedZone& zone : zones)
    {
        const NB::Variant& range = zone.mValues[kZoneVelocityRange];
        // Ranges 0-63, 0-63, 64-127 give the codes 3, 1, 3, or 7, 5, 7 when the multi-sample plays
        // at random.
        zone.mSequencePool =
            previousRange != nullptr && *previousRange == range ? kSequenceRepeat : kSequenceNewRange;
        if (random)
            zone.mSequencePool |= kSequenceRandom;
        previousRange = &range;
    }
    return true;
}

// The record of a zone in use: path index, LEVEL, VELOCITY_RANGE, parameters 3-18, two zero bytes.
void WriteZoneRecord(const SavedZone& zone, LStringTable& texts, LChunkWriter& writer)
{
    const ZoneSpecs& specs = GetZoneSpecs();
    NB::String path = GetTextOfValue(zone.mValues[kZonePath]);
    path.ReplaceAnyOf(L"\\", L'/');
    // At most 255 records after entry 0: the table never fills.
    writer.WriteU16(texts.Append(std::string(path.ToUtf8().GetData())));
    for (uint32_t offset = kZoneLevel; offset < kZoneParamCount; ++offset)
    {
        // The model's own group is not saved. RebuildRoundRobinGroups recovers the numbering from
        // the sequence codes, so the order of the records must be kept.
        if (offset == kZoneRoundRobinGroup)
            WriteDeclaredValue(writer, specs[offset], NB::Variant(kFileRoundRobinGroup));
        else if (offset == kZoneSequencePool)
            WriteDeclaredValue(writer, specs[offset], NB::Variant(static_cast<int8_t>(zone.mSequencePool)));
        else
            WriteDeclaredValue(writer, specs[offset], zone.mValues[offset]);
    }
    writer.WriteZeros(kZoneReserved);
}

// Mirrors WriteZoneRecord field by field; a change to one needs the same change in the other. The
// value at the path's offset stays unset, and a failed read leaves the zone partly filled.
bool ReadZoneRecord(LChunkReader& reader, InstrumentFileContent::Zone& zone)
{
    const ZoneSpecs& specs = GetZoneSpecs();
    if (!reader.ReadU16(zone.mPathIndex))
        return false;
    for (uint32_t offset = kZoneLevel; offset < kZoneParamCount; ++offset)
    {
        if (!ReadDeclaredValue(reader, specs[offset], zone.mValues[offset]))
            return false;
    }
    return reader.Skip(kZoneReserved);
}

// Reads the chunk of multi-sample m. A missing or misnamed chunk counts as damage here, since the
// caller has already seen the id.
HRESULT ReadZoneChunk(LChunkReader& file, uint32_t m, InstrumentFileContent::MSample& sample)
{
    LChunkReader body;
    if (FAILED(file.ReadChunk(kZoneChunkID, body)))
        return kChunkFileDamaged;
    const size_t size = body.GetRemaining();
    // The minimum is tested first because the subtraction is unsigned and would wrap for a shorter
    // body. A body of 60 bytes passes: 60 - 4 = 56, which is two records of 28.
    if (size < kMSampleOwnCount || (size - kMSampleOwnCount) % kZoneRecordSize != 0)
        return kChunkFileDamaged;
    const size_t count = (size - kMSampleOwnCount) / kZoneRecordSize;
    if (count > kMaxZoneRecords)
        return kChunkFileTooManyZones;
    for (uint32_t offset = 0; offset < kMSampleOwnCount; ++offset)
    {
        if (!ReadFileValue(body, GetMSampleFirstID(m) + offset, sample.mOwnValues[offset]))
            return kChunkFileDamaged;
    }
    // The zone count byte must agree with the records: the reader takes that many zones as in use.
    if (sample.mOwnValues[kNumberOfZones].ToUInt8() != count)
        return kChunkFileDamaged;
    // The count is bounded and confirmed by now, so the file can't cause a larger allocation than
    // 255 zones.
    sample.mZones.resize(count);
    for (InstrumentFileContent::Zone& zone : sample.mZones)
    {
        if (!ReadZoneRecord(body, zone))
            return kChunkFileDamaged;
    }
    return S_OK;
}

// Builds the sets of a load on top of the file's values: keeps the values of multi-sample 0's zones
// as the model will hold them, since the rebuild reads them back while it changes them.
class LLoadPlanner
{
public:
    LLoadPlanner(const InstrumentFileContent& content, InstrumentLoadPlan& plan)
        : mContent(content), mPlan(plan)
    {
    }

    // Appends without looking for an earlier set of the same position. Later steps correct earlier
    // ones by adding another set, so the list must be applied in order.
    void Set(uint32_t position, const NB::Variant& value)
    {
        // Values are copied deeply: one copy, into a list reserved once.
        mPlan.mSets.emplace_back();
        mPlan.mSets.back().mPosition = position;
        mPlan.mSets.back().mValue = value;
    }
    void SetZoneCount(uint32_t m, uint32_t count)
    {
        Set(GetMSampleFirstID(m) + kNumberOfZones,
            MakeDeclaredScalar(GetMSampleFirstID(m) + kNumberOfZones, count));
    }
    // For multi-sample 0 only. It changes the plan and the kept copy together, so that later steps
    // read the new value.
    void SetZone(uint32_t z, uint32_t offset, const NB::Variant& value)
    {
        Set(GetZoneFirstID(0, z) + offset, value);
        mZones[z][offset] = value;
    }

    // Must run first, since it fills the zone copies that both rebuild steps work on.
    void TakeFileValues(const NB::String& filePath);
    // Must run before RebuildHiHat, which copies zones with their groups into other multi-samples.
    void RebuildRoundRobinGroups();
    HRESULT RebuildHiHat();

private:
    using ZoneValues = std::vector<NB::Variant>;

    // Moves zone z of multi-sample 0 into a slot of multi-sample m: the source's path is emptied, the
    // target takes its values 1-18 and then its path.
    void MoveZone(uint32_t z, uint32_t m, uint32_t slot);
    std::pair<uint8_t, uint8_t> GetPedalRange(uint32_t z) const
    {
        return {mZones[z][kZoneHiHatStart].ToUInt8(), mZones[z][kZoneHiHatEnd].ToUInt8()};
    }

    const InstrumentFileContent& mContent;
    InstrumentLoadPlan& mPlan;
    std::vector<ZoneValues> mZones; // multi-sample 0's zones read from the file
    // The path values of multi-sample 0 as they were put into the plan, in zone order;
    // TakeFileValues copies them into mZones.
    std::vector<NB::Variant> mZonePaths;
};

void LLoadPlanner::TakeFileValues(const NB::String& filePath)
{
    // Every zone's values and path, its round-robin group, and a move of each value at most.
    size_t zones = 0;
    for (const InstrumentFileContent::MSample& sample : mContent.mMSamples)
        zones += sample.mZones.size();
    // With 19 parameters a zone gets room for 41 sets. It needs at most 40: 19 from the file, one
    // group, and 20 for a move (old path emptied, 18 values, new path).
    mPlan.mSets.reserve(64 + zones * (2 * kZoneParamCount + 3));

    Set(kCategoryID, mContent.mCategory);
    // This is the count the file states. The set after the zone values replaces it with the number
    // of chunks actually read.
    Set(kMSampleCountID, mContent.mMSampleCount);
    Set(kIsBassID, MakeDeclaredScalar(kIsBassID, (mContent.mFlags & kBassFlag) != 0 ? 1 : 0));
    Set(kPathID, MakeTextValue(filePath));
    for (uint32_t v = 0; v < kLayerValueCount; ++v)
        Set(kLayerFirstValueID + v, mContent.mLayerValues[v]);

    const uint32_t count = static_cast<uint32_t>(mContent.mMSamples.size());
    for (uint32_t m = 0; m < count; ++m)
    {
        const InstrumentFileContent::MSample& sample = mContent.mMSamples[m];
        const uint32_t first = GetMSampleFirstID(m);
        // The multi-sample's own values set the zone count again, to the same number, as
        // ReadZoneChunk has compared the two.
        SetZoneCount(m, static_cast<uint32_t>(sample.mZones.size()));
        for (uint32_t offset = 0; offset < kMSampleOwnCount; ++offset)
            Set(first + offset, sample.mOwnValues[offset]);
        for (uint32_t z = 0; z < sample.mZones.size(); ++z)
        {
            for (uint32_t offset = kZoneLevel; offset < kZoneParamCount; ++offset)
                Set(GetZoneFirstID(m, z) + offset, sample.mZones[z].mValues[offset]);
        }
    }
    Set(kMSampleCountID, MakeDeclaredScalar(kMSampleCountID, count));
    // Paths go in a second pass, so each zone's other values come before its path in the plan.
    // MoveZone keeps to the same order.
    for (uint32_t m = 0; m < count; ++m)
    {
        const InstrumentFileContent::MSample& sample = mContent.mMSamples[m];
        for (uint32_t z = 0; z < sample.mZones.size(); ++z)
        {
            Set(GetZoneFirstID(m, z) + kZonePath, MakeTextValue(mContent.GetZonePath(sample.mZones[z])));
            if (m == 0)
                mZonePaths.push_back(mPlan.mSets.back().mValue);
        }
    }
    mPlan.mMSamplesInUse = count;

    // Without a zone chunk there is nothing to keep for the rebuild steps; the multi-sample count
    // has been set to 0.
    if (count == 0)
        return;
    const InstrumentFileContent::MSample& first = mContent.mMSamples[0];
    mZones.assign(first.mZones.size(), ZoneValues(kZoneParamCount));
    for (uint32_t z = 0; z < first.mZones.size(); ++z)
    {
        for (uint32_t offset = kZoneLevel; offset < kZoneParamCount; ++offset)
            mZones[z][offset] = first.mZones[z].mValues[offset];
        mZones[z][kZonePath] = mZonePaths[z];
    }
}

void LLoadPlanner::RebuildRoundRobinGroups()
{
    // When no record carries a code, there is nothing to derive from and the groups stay as the
    // file gave them.
    const bool anyCode =
        std::any_of(mZones.begin(), mZones.end(),
                    [](const ZoneValues& zone) { return zone[kZoneSequencePool].ToUInt8() != 0; });
    if (!anyCode)
        return;
    // The codes 3, 1, 1, 3, 1 yield the groups 1, 2, 3, 1, 2. With at most 255 records the number
    // can't pass 255, so it doesn't wrap.
    uint8_t group = 0;
    for (uint32_t z = 0; z < mZones.size(); ++z)
    {
        const uint8_t code = mZones[z][kZoneSequencePool].ToUInt8();
        // Only the low two bits are the mark; bit 2 is the random mode. A mark of 0 or 2 leaves
        // the group number as it is.
        const uint8_t mark = code & 3;
        if (mark == kSequenceRepeat)
        {
            ++group;
        }
        else if (mark == kSequenceNewRange)
        {
            // The group is 0 only before the first marked zone, so the random mode is taken from
            // the record that opens the first range: code 7 sets it to 1, code 3 to 0.
            if (group == 0)
                Set(GetMSampleFirstID(0) + kIsRandom,
                    MakeDeclaredScalar(GetMSampleFirstID(0) + kIsRandom, (code >> 2) & 1));
            group = 1;
        }
        SetZone(z, kZoneRoundRobinGroup,
                MakeDeclaredScalar(GetZoneFirstID(0, z) + kZoneRoundRobinGroup, group));
    }
}

// Decides from the zones whether this is a hi-hat pedal, a hi-hat cymbal or neither. Splash zones
// with fewer than three distinct pedal ranges mean a pedal; otherwise two or more ranges mean a
// cymbal. In the remaining cases multi-sample 0 is left alone.
HRESULT LLoadPlanner::RebuildHiHat()
{
    const uint32_t count = static_cast<uint32_t>(mZones.size());
    if (count == 0)
        return S_OK;
    uint32_t splashCount = 0;
    std::vector<std::pair<uint8_t, uint8_t>> ranges;
    for (uint32_t z = 0; z < count; ++z)
    {
        if (mZones[z][kZoneSplash].ToBool())
        {
            ++splashCount;
            continue;
        }
        // Collects each distinct range once, from zones that aren't splash zones.
        const std::pair<uint8_t, uint8_t> range = GetPedalRange(z);
        if (range != kFullPedalRange && std::find(ranges.begin(), ranges.end(), range) == ranges.end())
            ranges.push_back(range);
    }

    if (splashCount > 0 && ranges.size() < 3)
    {
        // A hi-hat pedal: the splash zones make up multi-sample 1.
        Set(kMSampleCountID, MakeDeclaredScalar(kMSampleCountID, 2));
        // Five zones with two splash zones give the counts 3 and 2. The zones that stay keep their
        // slots, so emptied slots may lie between them; CollectZones skips those when saving.
        SetZoneCount(0, count - splashCount);
        SetZoneCount(1, splashCount);
        uint32_t slot = 0;
        for (uint32_t z = 0; z < count; ++z)
        {
            if (mZones[z][kZoneSplash].ToBool())
                MoveZone(z, 1, slot++);
        }
        mPlan.mMSamplesInUse = 2;
        return S_OK;
    }
    // One range, or none, doesn't split the instrument, so its zones remain in multi-sample 0.
    if (ranges.size() < 2)
        return S_OK;

    // A hi-hat cymbal: one multi-sample per pedal range.
    if (ranges.size() > kMSampleCount)
        return kChunkFileDamaged;
    const uint32_t rangeCount = static_cast<uint32_t>(ranges.size());
    // Two multi-samples would read as a hi-hat pedal.
    Set(kMSampleCountID, MakeDeclaredScalar(kMSampleCountID, rangeCount == 2 ? 3 : rangeCount));
    // Pairs sort by pedal start, then by end.
    std::sort(ranges.begin(), ranges.end());
    // Brings the last range to index 1 and shifts the others back. Sorted ranges 0-20, 21-80,
    // 81-127 become 0-20, 81-127, 21-80, so multi-sample 1 gets the highest range. With two ranges
    // the order is already right.
    if (rangeCount > 2)
        std::rotate(ranges.begin() + 1, ranges.end() - 1, ranges.end());
    // Zones placed so far in each multi-sample, which is also the next free slot there.
    uint32_t counts[kMSampleCount] = {};
    for (uint32_t z = 0; z < count; ++z)
    {
        const auto found = std::find(ranges.begin(), ranges.end(), GetPedalRange(z));
        // Reached by a full-range zone, or by a splash zone whose range no other zone has. It
        // belongs to no multi-sample, so its path is emptied and it isn't counted.
        if (found == ranges.end())
        {
            SetZone(z, kZonePath, MakeTextValue(NB::String()));
            continue;
        }
        const uint32_t m = static_cast<uint32_t>(found - ranges.begin());
        // Zones of the first range are already in multi-sample 0 and keep their slots; they are
        // only counted.
        if (m > 0)
            MoveZone(z, m, counts[m]);
        ++counts[m];
    }
    for (uint32_t m = 0; m < rangeCount; ++m)
        SetZoneCount(m, counts[m]);
    // Stays 2 for two ranges, although NUMBER_OF_MSAMPLES is set to 3 in that case.
    mPlan.mMSamplesInUse = rangeCount;
    return S_OK;
}

void LLoadPlanner::MoveZone(uint32_t z, uint32_t m, uint32_t slot)
{
    // A copy is needed, because the next line overwrites the stored path with an empty one.
    const NB::Variant path = mZones[z][kZonePath];
    SetZone(z, kZonePath, MakeTextValue(NB::String()));
    const uint32_t target = GetZoneFirstID(m, slot);
    // The target is set through Set and not SetZone, since the kept copies cover multi-sample 0
    // only.
    for (uint32_t offset = 1; offset < kZoneParamCount; ++offset)
        Set(target + offset, mZones[z][offset]);
    Set(target + kZonePath, path);
}

} // namespace

// Compares strictly, as the standard sort requires: a key is never before itself. Range 0-63 group
// 1 comes before 0-63 group 2, and both before 0-127.
bool IsZoneWrittenBefore(const InstrumentZoneKey& a, const InstrumentZoneKey& b)
{
    if (a.mVelocityLow != b.mVelocityLow)
        return a.mVelocityLow < b.mVelocityLow;
    if (a.mVelocityHigh != b.mVelocityHigh)
        return a.mVelocityHigh < b.mVelocityHigh;
    if (a.mRoundRobinGroup != b.mRoundRobinGroup)
        return a.mRoundRobinGroup < b.mRoundRobinGroup;
    return a.mSlot < b.mSlot;
}

NB::String InstrumentFileContent::GetZonePath(const Zone& zone) const
{
    NB::String path;
    // The decoding result isn't tested, because ParseInstrumentFile has already refused content in
    // which a zone's entry fails to decode.
    if (zone.mPathIndex < mTexts.GetCount())
        DecodeStoredPath(mTexts.GetEntry(zone.mPathIndex), path);
    return path;
}

// Each check that can fail comes before the first write, so a failure leaves the writer untouched.
// The updates are only listed here; applying them is left to the caller.
HRESULT BuildInstrumentFile(IParamSource& model, const NB::String& savedPath, LChunkWriter& writer,
                            ParamSetList& modelUpdates)
{
    modelUpdates.clear();
    const int32_t sampleCount = model.GetParamValue(kMSampleCountID).ToInt32();
    if (sampleCount < 0 || sampleCount > static_cast<int32_t>(kMSampleCount))
        return E_FAIL;
    uint32_t zoneCounts[kMSampleCount] = {};
    uint32_t total = 0;
    for (int32_t m = 0; m < sampleCount; ++m)
    {
        // The count comes from the model and not from the filled slots; CollectZones then confirms
        // that enough slots name a file.
        zoneCounts[m] = model.GetParamValue(GetMSampleFirstID(m) + kNumberOfZones).ToUInt8();
        total += zoneCounts[m];
    }
    // The file counts all zones in one byte; more would read back as a different instrument.
    if (total > kMaxZoneRecords)
        return kChunkFileTooManyZones;
    std::vector<std::vector<SavedZone>> samples(static_cast<size_t>(sampleCount));
    for (int32_t m = 0; m < sampleCount; ++m)
    {
        if (!CollectZones(model, m, zoneCounts[m], samples[m]))
            return E_FAIL;
    }

    LStringTable texts;
    const NB::Variant ownPath = model.GetParamValue(kPathID);
    // Must be the first entry, because the INST chunk refers to it as index 0 and zone paths are
    // numbered after it. A value that isn't text is stored as an empty string.
    texts.Append(ownPath.GetTypeCode() == NB::VariantTypeString ? std::string(ownPath.GetString())
                                                                : std::string());

    writer.Reserve(64 + total * (kZoneRecordSize + 64));
    writer.WriteId(kInstChunkID);
    writer.WriteU32(kInstChunkSize);
    writer.WriteU8(0);
    WriteModelValue(model, writer, kCategoryID);
    // The file holds every zone in one chunk, so it always describes one multi-sample.
    WriteDeclaredValue(writer, *FindDeclaredParam(kMSampleCountID), NB::Variant(static_cast<uint8_t>(1)));
    writer.WriteU8(model.GetParamValue(kIsBassID).ToBool() ? kBassFlag : 0);
    writer.WriteU16(0); // entry 0: the instrument's own path
    for (uint32_t v = 0; v < kLayerValueCount; ++v)
        WriteModelValue(model, writer, kLayerFirstValueID + v);
    writer.WriteZeros(kInstReserved);

    writer.WriteId(kZoneChunkID);
    // The size covers the records and the four own bytes, not the id and size fields: three zones
    // give 28 x 3 + 4 = 88.
    writer.WriteU32(kZoneRecordSize * total + kMSampleOwnCount);
    for (uint32_t offset = 0; offset < kMSampleOwnCount; ++offset)
    {
        // The own values come from multi-sample 0 whatever the number in use; only the zone count
        // is replaced, by the total over the multi-samples in use.
        const uint32_t position = GetMSampleFirstID(0) + offset;
        if (offset == kNumberOfZones)
            WriteDeclaredValue(writer, *FindDeclaredParam(position),
                               NB::Variant(static_cast<uint8_t>(total)));
        else
            WriteModelValue(model, writer, position);
    }
    for (const std::vector<SavedZone>& zones : samples)
    {
        for (const SavedZone& zone : zones)
            WriteZoneRecord(zone, texts, writer);
    }
    // Comes last because WriteZoneRecord adds a path for each record, so the table is complete
    // only now.
    texts.Write(writer);

    modelUpdates.push_back({kPathID, MakeTextValue(savedPath)});
    for (const std::vector<SavedZone>& zones : samples)
    {
        // Uses each zone's model slot, not its place in the file, which the sorting may have
        // changed.
        for (const SavedZone& zone : zones)
            modelUpdates.push_back(
                {zone.mFirstID + kZoneSequencePool,
                 MakeDeclaredScalar(zone.mFirstID + kZoneSequencePool, zone.mSequencePool)});
    }
    return S_OK;
}

HRESULT ParseInstrumentFile(const uint8_t* bytes, size_t size, InstrumentFileContent& content)
{
    // Clears what an earlier parse left, so no old chunks or texts mix with the new ones.
    content = InstrumentFileContent();
    LChunkReader file(bytes, size);

    LChunkReader inst;
    const HRESULT result = file.ReadChunk(kInstChunkID, inst);
    if (FAILED(result))
        return result;
    // Read only to move past the field; a load uses the path it is given instead.
    uint16_t ownPathIndex = 0;
    if (inst.GetRemaining() != kInstChunkSize || !inst.Skip(1) ||
        !ReadFileValue(inst, kCategoryID, content.mCategory) ||
        !ReadFileValue(inst, kMSampleCountID, content.mMSampleCount) || !inst.ReadU8(content.mFlags) ||
        !inst.ReadU16(ownPathIndex))
        return kChunkFileDamaged;
    for (uint32_t v = 0; v < kLayerValueCount; ++v)
    {
        if (!ReadFileValue(inst, kLayerFirstValueID + v, content.mLayerValues[v]))
            return kChunkFileDamaged;
    }
    // The reserved bytes must end the chunk exactly, which confirms that the declared value sizes
    // add up to the fixed chunk size.
    if (!inst.Skip(kInstReserved) || !inst.IsAtEnd())
        return kChunkFileDamaged;

    // Zero chunks are accepted and give an instrument without multi-samples.
    while (file.IsNextId(kZoneChunkID))
    {
        // The model has seven multi-samples; an eighth chunk has nowhere to go.
        if (content.mMSamples.size() == kMSampleCount)
            return kChunkFileDamaged;
        content.mMSamples.emplace_back();
        const HRESULT chunkResult = ReadZoneChunk(file, static_cast<uint32_t>(content.mMSamples.size() - 1),
                                                  content.mMSamples.back());
        if (FAILED(chunkResult))
            return chunkResult;
    }

    if (FAILED(content.mTexts.Read(file)))
        return kChunkFileDamaged;

    // Zone paths feed the preview and the export, which resolve them below the samples folders: a
    // path that would leave its folder is refused before it reaches the model.
    for (const InstrumentFileContent::MSample& sample : content.mMSamples)
    {
        for (const InstrumentFileContent::Zone& zone : sample.mZones)
        {
            // An index beyond the table is no error; GetZonePath gives an empty path for it.
            if (zone.mPathIndex >= content.mTexts.GetCount())
                continue;
            NB::String path;
            if (!DecodeStoredPath(content.mTexts.GetEntry(zone.mPathIndex), path))
                return kChunkFileDamaged;
            // An empty path is allowed and only leaves the zone without a file.
            if (!path.IsEmpty() && !IsContentFilePath(path))
                return kChunkFilePathOutsideContent;
        }
    }
    return S_OK;
}

HRESULT PlanInstrumentLoad(const InstrumentFileContent& content, const NB::String& filePath,
                           InstrumentLoadPlan& plan)
{
    plan = InstrumentLoadPlan();
    // The planner holds references to both objects and writes straight into plan.
    LLoadPlanner planner(content, plan);
    planner.TakeFileValues(filePath);
    // Only a file of one chunk holds an instrument whose structure the zones describe.
    if (content.mMSamples.size() != 1)
        return S_OK;
    planner.RebuildRoundRobinGroups();
    const HRESULT result = planner.RebuildHiHat();
    // By now the plan holds the file's values and perhaps new groups. Emptying it keeps a caller
    // from applying half a load.
    if (FAILED(result))
        plan = InstrumentLoadPlan();
    return result;
}

void ListInstrumentSampleFiles(const InstrumentFileContent& content, const NB::String& samplesA,
                               const NB::String& samplesB, NB::StringArray& files)
{
    files.SetCount(0);
    // One mark per table entry. Entries that no zone names, normally including the instrument's
    // own path, stay unmarked and are left out of the list.
    std::vector<bool> used(content.mTexts.GetCount(), false);
    for (const InstrumentFileContent::MSample& sample : content.mMSamples)
    {
        for (const InstrumentFileContent::Zone& zone : sample.mZones)
        {
            if (zone.mPathIndex < used.size())
                used[zone.mPathIndex] = true;
        }
    }

    uint32_t firstSample = 0;
    if (!content.mMSamples.empty())
    {
        // Below any velocity, so a zone whose upper velocity is 0 can still be chosen.
        int32_t highest = -1;
        for (const InstrumentFileContent::Zone& zone : content.mMSamples[0].mZones)
        {
            if (zone.mValues[kZoneSplash].ToInt32() != 0 || zone.mValues[kZoneHiHatStart].ToInt32() != 0)
                continue;
            NB::Variant high;
            zone.mValues[kZoneVelocityRange].GetArrayElement(1, high);
            // Strictly greater keeps the earliest record on a tie: upper velocities 63, 127, 127
            // choose the second record.
            if (high.ToUInt8() > highest)
            {
                highest = high.ToUInt8();
                firstSample = zone.mPathIndex;
            }
        }
    }

    for (uint32_t index = 0; index < used.size(); ++index)
    {
        NB::String path;
        NB::String full;
        // The tests run in this order because each needs the one before it: the path is decoded,
        // then resolved, and only the full path can be looked up among the files listed so far.
        if (!used[index] || !DecodeStoredPath(content.mTexts.GetEntry(index), path) ||
            !ResolveStoredPath(samplesA, samplesB, path, full) || files.Find(full) >= 0)
            continue;
        // Entries are visited in table order, so the first sample may turn up late and is then put
        // in front of those already listed.
        if (index == firstSample && files.GetCount() > 0)
            files.InsertAt(0, full);
        else
            files.Append(full);
    }
}
