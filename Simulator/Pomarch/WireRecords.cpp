/*
 * Converts values between three forms: variants in a caller's memory, WireValue copies that own
 * their bytes, and little-endian records packed in a list. ReadVariant copies a variant in and
 * WriteVariant fills one from a copy, while AppendParamValue packs a copy into a list. In the
 * other direction ReadRecords splits a list into views that point into the caller's buffer, so
 * that buffer must outlive them. A list's data is itself a run of records, so nested lists are
 * read by calling ReadRecords again on a view's data.
 */
#include "Simulator/Pomarch/WireRecords.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <cstring>

namespace KSim
{

namespace
{

namespace LE = NB::LittleEndian;

void* DataPointerOf(const NBVariantData* variant)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(variant->mValue));
}

} // namespace

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    LE::Write32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Stores the low byte first and drops bits above the type's width, so leftovers there cannot make
// equal values differ. Code 6 with bits 0x01020304 gives 04 03 02 01.
WireValue MakeScalar(uint32_t code, uint64_t bits)
{
    WireValue value;
    value.mCode = code;
    for (uint32_t i = 0; i < NBVariant_GetScalarWidth(code); ++i)
        value.mBytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return value;
}

// The NUL is counted in, so even an empty text has one byte; ReadRecord refuses a text record
// without data.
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
    // Codes below 12 have returned by now, so only 12 and 13 become 14 here; 15 stays 15.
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
    const uint32_t length = LE::Read32(data);
    const uint32_t format = LE::Read32(data + 4);
    const uint32_t code = LE::Read32(data + 8);
    // The lower bound must hold before the subtraction below: a length of 8 would wrap to a data
    // size of 4294967292.
    if (length < kRecordHeaderSize || length > available || format != kRecordFormat || code >= kCodeCount)
        return false;
    const uint32_t dataSize = length - kRecordHeaderSize;
    if (dataSize == 0 && code != kCodeEmpty && code != kCodeList)
        return false;
    if (dataSize != 0 && code == kCodeEmpty)
        return false;
    // ReadInt32 relies on this width check, since it reads four bytes without looking at the size.
    if (code >= 1 && code < 12 && dataSize != NBVariant_GetScalarWidth(code))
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
    // Four or fewer bytes left at the end are ignored, while 5 to 11 fail as a cut-off header.
    // Each accepted record moves offset on by at least 12, so the loop ends.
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
    out = static_cast<int32_t>(LE::Read32(record.mData));
    return true;
}

// bytes must not point into list, because the appends before the copy may move its storage. It may
// be null when count is 0.
void AppendRecord(std::vector<uint8_t>& list, uint32_t code, const uint8_t* bytes, uint32_t count)
{
    AppendU32(list, kRecordHeaderSize + count);
    AppendU32(list, kRecordFormat);
    AppendU32(list, code);
    list.insert(list.end(), bytes, bytes + count);
}

void AppendParamValue(std::vector<uint8_t>& list, int32_t id, const WireValue& value)
{
    // Written in place, one record holding three: [value, id (code 6), empty qualifier].
    const uint32_t valueSize = static_cast<uint32_t>(value.mBytes.size());
    const uint32_t idSize = 4;
    // A record's length comes before its content, so the sum is worked out first and must match
    // what is appended below. A four-byte value gives 16 + 16 + 12 = 44, and an outer length of
    // 56.
    const uint32_t innerSize =
        (kRecordHeaderSize + valueSize) + (kRecordHeaderSize + idSize) + kRecordHeaderSize;
    AppendU32(list, kRecordHeaderSize + innerSize);
    AppendU32(list, kRecordFormat);
    AppendU32(list, kCodeList);
    AppendRecord(list, value.mCode, value.mBytes.data(), valueSize);
    AppendU32(list, kRecordHeaderSize + idSize);
    AppendU32(list, kRecordFormat);
    AppendU32(list, kCodeInt32);
    AppendU32(list, static_cast<uint32_t>(id));
    AppendRecord(list, kCodeEmpty, nullptr, 0);
}

} // namespace KSim
