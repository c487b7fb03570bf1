#include "Simulator/Pomarch/WireRecords.h"

#include <cstring>

namespace KSim
{

namespace
{

// Width of the scalar codes 0-11, by code.
const uint8_t kScalarWidths[12] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 8, 8, 8};

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void* DataPointerOf(const NBVariantData* variant)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(variant->mValue));
}

} // namespace

uint32_t ScalarWidth(uint32_t code) { return code < 12 ? kScalarWidths[code] : 0; }

WireValue MakeScalar(uint32_t code, uint64_t bits)
{
    WireValue value;
    value.mCode = code;
    for (uint32_t i = 0; i < ScalarWidth(code); ++i)
        value.mBytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return value;
}

WireValue MakeText(const char* text)
{
    WireValue value;
    value.mCode = kCodeString;
    value.mBytes.assign(text, text + std::strlen(text) + 1);
    return value;
}

bool ReadVariant(const NBVariantData* variant, WireValue& out)
{
    out = WireValue();
    const uint32_t code = variant->mTypeCode;
    if (code >= kCodeCount)
        return false;
    if (code == kCodeEmpty)
        return true;
    if (code < 12)
    {
        out = MakeScalar(code, variant->mValue);
        return true;
    }
    const auto* data = static_cast<const uint8_t*>(DataPointerOf(variant));
    if (variant->mSize > 0 && data == nullptr)
        return false;
    out.mCode = code <= 13 ? kCodeBlob : code;
    if (variant->mSize > 0)
        out.mBytes.assign(data, data + variant->mSize);
    return true;
}

int WriteVariant(const WireValue& value, NBVariantData* out)
{
    const uint32_t size = static_cast<uint32_t>(value.mBytes.size());
    if (value.mCode == kCodeEmpty)
    {
        NBVariant_Clear(out);
        return 0;
    }
    if (value.mCode < 12)
        return NBVariant_SetScalar(out, value.mCode, value.mBytes.data(), size);
    return NBVariant_SetOwnedData(out, value.mCode, value.mBytes.data(), size);
}

bool ReadRecord(const uint8_t* data, uint32_t available, RecordView& out, uint32_t& recordLength)
{
    out = RecordView();
    recordLength = 0;
    if (available < kRecordHeaderSize)
        return false;
    const uint32_t length = GetU32(data);
    const uint32_t format = GetU32(data + 4);
    const uint32_t code = GetU32(data + 8);
    if (length < kRecordHeaderSize || length > available || format != kRecordFormat || code >= kCodeCount)
        return false;
    const uint32_t dataSize = length - kRecordHeaderSize;
    if (dataSize == 0 && code != kCodeEmpty && code != kCodeList)
        return false;
    if (dataSize != 0 && code == kCodeEmpty)
        return false;
    if (code >= 1 && code < 12 && dataSize != ScalarWidth(code))
        return false;
    out.mCode = code;
    out.mData = data + kRecordHeaderSize;
    out.mDataSize = dataSize;
    recordLength = length;
    return true;
}

bool ReadRecords(const uint8_t* data, uint32_t size, std::vector<RecordView>& out)
{
    out.clear();
    uint32_t offset = 0;
    while (size > 4 && offset + 4 < size)
    {
        RecordView record;
        uint32_t length = 0;
        if (!ReadRecord(data + offset, size - offset, record, length))
            return false;
        out.push_back(record);
        offset += length;
    }
    return true;
}

bool ReadInt32(const RecordView& record, int32_t& out)
{
    if (record.mCode != kCodeInt32)
        return false;
    out = static_cast<int32_t>(GetU32(record.mData));
    return true;
}

void AppendRecord(std::vector<uint8_t>& list, uint32_t code, const uint8_t* bytes, uint32_t count)
{
    PutU32(list, kRecordHeaderSize + count);
    PutU32(list, kRecordFormat);
    PutU32(list, code);
    list.insert(list.end(), bytes, bytes + count);
}

void AppendParamValue(std::vector<uint8_t>& list, int32_t id, const WireValue& value)
{
    // Written in place, one record holding three: [value, id (code 6), empty qualifier].
    const uint32_t valueSize = static_cast<uint32_t>(value.mBytes.size());
    const uint32_t idSize = 4;
    const uint32_t innerSize =
        (kRecordHeaderSize + valueSize) + (kRecordHeaderSize + idSize) + kRecordHeaderSize;
    PutU32(list, kRecordHeaderSize + innerSize);
    PutU32(list, kRecordFormat);
    PutU32(list, kCodeList);
    AppendRecord(list, value.mCode, value.mBytes.data(), valueSize);
    PutU32(list, kRecordHeaderSize + idSize);
    PutU32(list, kRecordFormat);
    PutU32(list, kCodeInt32);
    PutU32(list, static_cast<uint32_t>(id));
    AppendRecord(list, kCodeEmpty, nullptr, 0);
}

} // namespace KSim
