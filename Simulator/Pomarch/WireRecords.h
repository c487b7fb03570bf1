#pragma once
// The byte forms that cross the device-control library's boundary, read and written the way the
// module's library does it: variants read field by field in the caller's memory, out-variants filled
// through their own AllocateData, and code-16 lists as little-endian records
// {u32 length = 12 + n, u32 1, u32 type code, n bytes}, packed back to back.

#include "NBFramework/Utilities/Storage/VariantAbi.h"

#include <cstdint>
#include <vector>

namespace KSim
{

// Type codes the module uses by name.
constexpr uint32_t kCodeEmpty = 0;
constexpr uint32_t kCodeBool = 1;
constexpr uint32_t kCodeInt32 = 6;
constexpr uint32_t kCodeBlob = 14;
constexpr uint32_t kCodeString = 15;
constexpr uint32_t kCodeList = 16;
constexpr uint32_t kCodeCount = 17;
constexpr uint32_t kRecordHeaderSize = 12;
constexpr uint32_t kRecordFormat = 1;

// A value as the module keeps it: its type code and the bytes a record of it carries (a scalar's
// width in little-endian order, a text with its NUL, a list's records, nothing for the empty value).
struct WireValue
{
    uint32_t mCode = kCodeEmpty;
    std::vector<uint8_t> mBytes;

    bool operator==(const WireValue& other) const { return mCode == other.mCode && mBytes == other.mBytes; }
    bool operator!=(const WireValue& other) const { return !(*this == other); }
};

// A 32-bit little-endian field appended to out.
void AppendU32(std::vector<uint8_t>& out, uint32_t value);
WireValue MakeScalar(uint32_t code, uint64_t bits);
WireValue MakeText(const char* text);

// Reads a variant in the caller's memory. Codes 12 and 13 (bytes the caller owns) read as an owned
// block, code 14. False for a type code of 17 or more, or codes 12-16 with a size but no data.
bool ReadVariant(const NBVariantData* variant, WireValue& out);
// Fills an out-variant through its own operation table; 0, or -1 when it gave no storage.
int WriteVariant(const WireValue& value, NBVariantData* out);

// One record seen in place.
struct RecordView
{
    uint32_t mCode = kCodeEmpty;
    const uint8_t* mData = nullptr;
    uint32_t mDataSize = 0;
};

// Decodes the record at data with available bytes: at least 12 bytes, a length of 12 or more within
// them, format word 1, code below 17; a record without data only for codes 0 and 16; a scalar only with
// exactly its width. False for anything else.
bool ReadRecord(const uint8_t* data, uint32_t available, RecordView& out, uint32_t& recordLength);
// The records of a list's data, in order. False when a record is malformed (the ones before it were
// read and are returned).
bool ReadRecords(const uint8_t* data, uint32_t size, std::vector<RecordView>& out);
// A record's signed 32-bit element (code 6 only).
bool ReadInt32(const RecordView& record, int32_t& out);

// Appends records to a list's data.
void AppendRecord(std::vector<uint8_t>& list, uint32_t code, const uint8_t* bytes, uint32_t count);
// One ParamValues record: [value, id (code 6), empty qualifier].
void AppendParamValue(std::vector<uint8_t>& list, int32_t id, const WireValue& value);

} // namespace KSim
