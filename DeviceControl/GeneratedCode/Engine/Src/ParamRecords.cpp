#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace NB
{

namespace
{

constexpr int32_t kOk = 0;
constexpr int32_t kMissingOrBadIndex = -4;
constexpr int32_t kWrongShape = -7;

// Counts the records of a list's data as Variant::GetArrayCount does: while the offset plus 4 is
// below the size, stopping at a length below a record header.
int32_t CountRecords(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size <= 4)
        return 0;
    int32_t count = 0;
    uint64_t offset = 0;
    while (offset + 4 < size)
    {
        const uint32_t length = LittleEndian::Read32(data + offset);
        if (length < Variant::kRecordHeaderSize)
            break;
        offset += length;
        ++count;
    }
    return count;
}

// Decodes the record at record (available bytes, the rest of its list) as an array of exactly
// expected elements, each into its own out-variant, where it lies: the record is never copied, and
// an element that is a scalar or empty takes no storage. Refuses what Variant::ReadRecord refuses of
// the record and of each element. Reads only within available: the record lengths come from
// outside (the device-control library) and are not trusted.
bool ReadRecordElements(const uint8_t* record, uint32_t available, Variant* const* elements, int32_t expected)
{
    if (record == nullptr || available < Variant::kRecordHeaderSize)
        return false;
    const uint32_t length = LittleEndian::Read32(record);
    if (length > available || length <= Variant::kRecordHeaderSize ||
        LittleEndian::Read32(record + 4) != Variant::kRecordFormat ||
        LittleEndian::Read32(record + 8) != VariantTypeArray)
        return false;
    const uint8_t* data = record + Variant::kRecordHeaderSize;
    const uint32_t size = length - Variant::kRecordHeaderSize;
    if (CountRecords(data, size) != expected)
        return false;
    uint32_t offset = 0;
    for (int32_t i = 0; i < expected; ++i)
    {
        if (offset >= size)
            return false;
        if (FAILED(Variant::ReadRecord(*elements[i], data + offset, size - offset)))
            return false;
        offset += LittleEndian::Read32(data + offset); // ReadRecord checked it fits in what remains
    }
    return true;
}

// Finds record index of a list: kMissingOrBadIndex for a list that is not an array or a bad index,
// kWrongShape for a record that starts past the data; else kOk with the record's start and the bytes
// left from there.
int32_t FindListRecord(const Variant& list, int32_t index, const uint8_t*& record, uint32_t& available)
{
    if (list.GetTypeCode() != VariantTypeArray || list.GetSize() <= 4)
        return kMissingOrBadIndex;
    if (index < 0 || index >= list.GetArrayCount())
        return kMissingOrBadIndex;
    uint32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(list.GetDataPtr(size));
    uint64_t offset = 0;
    for (int32_t i = 0; i < index; ++i)
        offset += LittleEndian::Read32(data + offset); // within the walk that counted the records
    if (offset >= size)
        return kWrongShape;
    record = data + offset;
    available = static_cast<uint32_t>(size - offset);
    return kOk;
}

// Ids travel as code 6 but any integer width is accepted. Other kinds are refused: an empty or
// text element would otherwise read as id 0, a real parameter.
bool IsIntegerCode(uint32_t code)
{
    return (code >= VariantTypeInt8 && code <= VariantTypeUInt32) || code == VariantTypeInt64 ||
           code == VariantTypeUInt64;
}

// One record: an array of the given elements.
void StoreRecord(Variant& record, std::initializer_list<const Variant*> elements)
{
    record.SetArrayFromPointers(elements.begin(), static_cast<uint32_t>(elements.size()));
}

void StoreList(Variant& list, const std::vector<Variant>& records)
{
    list.SetArray(records.data(), static_cast<uint32_t>(records.size()));
}

// One element as Variant::SetArray writes it: a pointer kind without data becomes an empty element,
// so every counted byte of a list is defined.
struct ElementBytes
{
    explicit ElementBytes(const Variant& element)
        : mCode(element.GetTypeCode()), mData(element.GetDataPtr(mSize))
    {
        if (mData != nullptr)
            return;
        mSize = 0;
        if (mCode == VariantTypePointer || mCode == VariantTypeConstPointer)
            mCode = VariantTypeEmpty;
    }
    uint32_t RecordSize() const { return Variant::kRecordHeaderSize + mSize; }

    uint32_t mCode;
    uint32_t mSize = 0;
    const void* mData;
};

uint8_t* WriteRecordHeader(uint8_t* out, uint32_t length, uint32_t code)
{
    LittleEndian::Write32(out, length);
    LittleEndian::Write32(out + 4, Variant::kRecordFormat);
    LittleEndian::Write32(out + 8, code);
    return out + Variant::kRecordHeaderSize;
}

uint8_t* WriteElement(uint8_t* out, const ElementBytes& element)
{
    out = WriteRecordHeader(out, element.RecordSize(), element.mCode);
    if (element.mSize > 0)
        std::memcpy(out, element.mData, element.mSize);
    return out + element.mSize;
}

// The records [value, id (code 6), qualifier] of count items, written straight into one block taken
// from the list's own allocator, for the list to adopt: no record is built aside. item(i) gives the
// descriptor and the value of item i. Null when no storage was obtained or the records would pass
// 4 GB. The list itself is not changed: an item may share its storage.
template <class Item>
uint8_t* WriteValueRecords(Variant& list, int32_t count, Item item, uint32_t& size)
{
    constexpr uint32_t kIDRecordSize = Variant::kRecordHeaderSize + 4;
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto [descriptor, value] = item(i);
        total += Variant::kRecordHeaderSize + ElementBytes(*value).RecordSize() + kIDRecordSize +
                 ElementBytes(descriptor->mQualifier).RecordSize();
    }
    size = static_cast<uint32_t>(total);
    uint8_t* storage = total <= 0xFFFFFFFFu ? static_cast<uint8_t*>(list.AllocateData(size)) : nullptr;
    if (storage == nullptr)
        return nullptr;
    uint8_t* out = storage;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto [descriptor, value] = item(i);
        const ElementBytes valueBytes(*value);
        const ElementBytes qualifierBytes(descriptor->mQualifier);
        out = WriteRecordHeader(out,
                                Variant::kRecordHeaderSize + valueBytes.RecordSize() + kIDRecordSize +
                                    qualifierBytes.RecordSize(),
                                VariantTypeArray);
        out = WriteElement(out, valueBytes);
        out = WriteRecordHeader(out, kIDRecordSize, VariantTypeInt32);
        LittleEndian::Write32(out, static_cast<uint32_t>(descriptor->mID));
        out = WriteElement(out + 4, qualifierBytes);
    }
    return storage;
}

// Decodes a [value, id, qualifier] record where it lies. On failure value and qualifier are empty
// and id is -1.
int32_t ReadValueRecord(const uint8_t* record, uint32_t available, Variant& value, int32_t& id,
                        Variant& qualifier)
{
    Variant idElement;
    Variant* const elements[3] = {&value, &idElement, &qualifier};
    if (ReadRecordElements(record, available, elements, 3) && IsIntegerCode(idElement.GetTypeCode()))
    {
        id = idElement.ToInt32();
        return kOk;
    }
    value.Clear();
    qualifier.Clear();
    id = -1;
    return kWrongShape;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ParamValues

int32_t ParamValues::Set(const ParamDescriptor& descriptor, const Variant& value)
{
    uint32_t size = 0;
    uint8_t* records = WriteValueRecords(
        *this, 1, [&](int32_t) { return std::make_pair(&descriptor, &value); }, size);
    AdoptRecords(records, size);
    return kOk;
}

int32_t ParamValues::SetFromArray(const ParamValue* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return kMissingOrBadIndex;
    uint32_t size = 0;
    uint8_t* records = WriteValueRecords(
        *this, count, [items](int32_t i) { return std::make_pair(&items[i].mDescriptor, &items[i].mValue); },
        size);
    AdoptRecords(records, size);
    return kOk;
}

void ParamValues::AdoptRecords(uint8_t* records, uint32_t size)
{
    Clear();
    if (records != nullptr)
        AdoptOwnedData(VariantTypeArray, records, size);
}

int32_t ParamValues::GetAt(int32_t index, Variant& value, int32_t& id, Variant& qualifier) const
{
    value.Clear();
    id = -1;
    const uint8_t* record = nullptr;
    uint32_t available = 0;
    const int32_t result = FindListRecord(*this, index, record, available);
    if (result != kOk)
        return result;
    Variant readQualifier;
    const int32_t read = ReadValueRecord(record, available, value, id, readQualifier);
    if (read == kOk)
        qualifier = readQualifier;
    return read;
}

// ---------------------------------------------------------------------------------------------
// ParamValuesReader

ParamValuesReader::ParamValuesReader(const ParamValues& values)
{
    if (values.GetTypeCode() != VariantTypeArray)
        return;
    mData = static_cast<const uint8_t*>(values.GetDataPtr(mSize));
    if (mData == nullptr)
        mSize = 0;
}

bool ParamValuesReader::Next(Variant& value, int32_t& id, Variant& qualifier)
{
    if (mOffset + 4 >= mSize)
        return false;
    const uint32_t length = LittleEndian::Read32(mData + mOffset);
    // As in the list's own count, a length below a record header ends the list.
    if (length < Variant::kRecordHeaderSize)
    {
        mOffset = mSize;
        return false;
    }
    const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(length, mSize - mOffset));
    ReadValueRecord(mData + mOffset, available, value, id, qualifier);
    mOffset += length;
    return true;
}

// ---------------------------------------------------------------------------------------------
// ParamDescriptors

ParamDescriptors::ParamDescriptors(const ParamRange& range)
{
    ParamRanges ranges;
    ranges.Set(&range, 1);
    ExpandRanges(ranges);
}

void ParamDescriptors::ExpandRanges(const ParamRanges& ranges)
{
    std::vector<Variant> records;
    const Variant emptyQualifier;
    const int32_t rangeCount = ranges.GetCount();
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        ParamRange range;
        if (ranges.GetAt(r, range) != kOk)
            continue;
        for (int64_t i = 0; i < range.mCount; ++i)
        {
            const int64_t idValue = static_cast<int64_t>(range.mFirstID) + i;
            if (idValue > INT32_MAX)
                break; // ids past the top of the id space name nothing
            const Variant id(static_cast<int32_t>(idValue));
            records.emplace_back();
            StoreRecord(records.back(), {&id, &emptyQualifier});
        }
    }
    StoreList(*this, records);
}

int32_t ParamDescriptors::Set(const ParamDescriptor* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return kMissingOrBadIndex;
    std::vector<Variant> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const Variant id(items[i].mID);
        StoreRecord(records[i], {&id, &items[i].mQualifier});
    }
    StoreList(*this, records);
    return kOk;
}

int32_t ParamDescriptors::GetAt(int32_t index, int32_t& id, Variant& qualifier) const
{
    id = -1;
    qualifier.Clear();
    const uint8_t* record = nullptr;
    uint32_t available = 0;
    const int32_t result = FindListRecord(*this, index, record, available);
    if (result != kOk)
        return result;
    Variant idElement;
    Variant* const elements[2] = {&idElement, &qualifier};
    if (!ReadRecordElements(record, available, elements, 2) || !IsIntegerCode(idElement.GetTypeCode()))
    {
        qualifier.Clear();
        return kWrongShape;
    }
    id = idElement.ToInt32();
    return kOk;
}

// ---------------------------------------------------------------------------------------------
// ParamRanges

int32_t ParamRanges::Set(const ParamRange* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return kMissingOrBadIndex;
    std::vector<Variant> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const Variant first(items[i].mFirstID);
        const Variant size(items[i].mCount);
        StoreRecord(records[i], {&first, &size});
    }
    StoreList(*this, records);
    return kOk;
}

int32_t ParamRanges::GetAt(int32_t index, ParamRange& range) const
{
    range.mFirstID = -1;
    range.mCount = 0;
    const uint8_t* record = nullptr;
    uint32_t available = 0;
    const int32_t result = FindListRecord(*this, index, record, available);
    if (result == kMissingOrBadIndex)
        return result;
    Variant elements[2];
    Variant* const pointers[2] = {&elements[0], &elements[1]};
    if (result != kOk || !ReadRecordElements(record, available, pointers, 2) ||
        !IsIntegerCode(elements[0].GetTypeCode()) || !IsIntegerCode(elements[1].GetTypeCode()))
        return kBadRangeRecord;
    range.mFirstID = elements[0].ToInt32();
    range.mCount = elements[1].ToInt32();
    return kOk;
}

// ---------------------------------------------------------------------------------------------

String ParamDescriptorToString(const ParamDescriptor& descriptor)
{
    return String::Format(L"%u", static_cast<unsigned>(descriptor.mID));
}

} // namespace NB
