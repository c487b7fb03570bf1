#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <initializer_list>
#include <vector>

namespace NB
{

namespace
{

constexpr int32_t kOk = 0;
constexpr int32_t kMissingOrBadIndex = -4;
constexpr int32_t kWrongShape = -7;

// Decodes every record of an array into elements, refusing the whole array when it does not
// hold exactly expected records or one of them is malformed. Reads only within the array's
// data: the record lengths come from outside (the device-control library) and are not trusted.
bool ReadExactElements(const Variant& array, Variant* elements, int32_t expected)
{
    if (array.GetTypeCode() != VariantTypeArray || array.GetArrayCount() != expected)
        return false;
    uint32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(array.GetDataPtr(size));
    uint32_t offset = 0;
    for (int32_t i = 0; i < expected; ++i)
    {
        if (data == nullptr || offset >= size)
            return false;
        if (FAILED(Variant::ReadRecord(elements[i], data + offset, size - offset)))
            return false;
        offset += LittleEndian::Read32(data + offset); // ReadRecord checked it fits in what remains
    }
    return true;
}

// Decodes record index of a list into record: kMissingOrBadIndex for a list that is not an array
// or a bad index, kWrongShape for a malformed record.
int32_t ReadListRecord(const Variant& list, int32_t index, Variant& record)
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
    if (FAILED(Variant::ReadRecord(record, data + offset, static_cast<uint32_t>(size - offset))))
        return kWrongShape;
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

} // namespace

// ---------------------------------------------------------------------------------------------
// ParamValues

int32_t ParamValues::Set(const ParamDescriptor& descriptor, const Variant& value)
{
    const Variant id(descriptor.mID);
    Variant record;
    StoreRecord(record, {&value, &id, &descriptor.mQualifier});
    SetArray(&record, 1);
    return kOk;
}

int32_t ParamValues::SetFromArray(const ParamValue* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return kMissingOrBadIndex;
    std::vector<Variant> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const Variant id(items[i].mDescriptor.mID);
        StoreRecord(records[i], {&items[i].mValue, &id, &items[i].mDescriptor.mQualifier});
    }
    StoreList(*this, records);
    return kOk;
}

int32_t ParamValues::GetAt(int32_t index, Variant& value, int32_t& id, Variant& qualifier) const
{
    value.Clear();
    id = -1;
    Variant record;
    const int32_t result = ReadListRecord(*this, index, record);
    if (result != kOk)
        return result;
    Variant elements[3];
    if (!ReadExactElements(record, elements, 3) || !IsIntegerCode(elements[1].GetTypeCode()))
        return kWrongShape;
    value = elements[0];
    id = elements[1].ToInt32();
    qualifier = elements[2];
    return kOk;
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
    Variant record;
    const int32_t result = ReadListRecord(*this, index, record);
    if (result != kOk)
        return result;
    Variant elements[2];
    if (!ReadExactElements(record, elements, 2) || !IsIntegerCode(elements[0].GetTypeCode()))
        return kWrongShape;
    id = elements[0].ToInt32();
    qualifier = elements[1];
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
    Variant record;
    const int32_t result = ReadListRecord(*this, index, record);
    if (result == kMissingOrBadIndex)
        return result;
    Variant elements[2];
    if (result != kOk || !ReadExactElements(record, elements, 2) ||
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
