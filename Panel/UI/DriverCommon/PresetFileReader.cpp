#include "Panel/UI/DriverCommon/PresetFileReader.h"

#include "NBFramework/Utilities/Storage/Buffer.h"
#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/NBFile.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace NB
{

namespace
{

// The devices a preset file may be made for, by identity pair.
struct DeviceIdentity
{
    uint32_t mFirst;
    uint32_t mSecond;
};
constexpr DeviceIdentity kKnownDevices[] = {{0, 0}};

// Where each field sits: the header's, then the record's.
constexpr uint32_t kVersionOffset = 0;
constexpr uint32_t kIdentityFirstOffset = 4;
constexpr uint32_t kIdentitySecondOffset = 8;
constexpr uint32_t kReservedOffset = 4;
constexpr uint32_t kIDOffset = 8;

using RecordBuffer = BufferT<LPresetFileReader::kBufferGranularity, 0>;

PresetFileReadResult Refuse(int32_t result, uint32_t offset, const char* reason)
{
    PresetFileReadResult refused;
    refused.mResult = result;
    refused.mOffset = offset;
    refused.mReason = reason;
    return refused;
}

// Reads exactly count bytes from the file's position; false when the file ends first or the system
// refuses the read.
bool ReadExactly(File& file, uint8_t* destination, uint32_t count)
{
    uint32_t done = 0;
    try
    {
        while (done < count)
        {
            const int32_t read = file.Read(destination + done, static_cast<int32_t>(count - done));
            if (read <= 0)
                return false;
            done += static_cast<uint32_t>(read);
        }
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
    return true;
}

// Decodes one whole record of length bytes into id and value; the reason it is malformed, or null.
const char* DecodeRecord(const uint8_t* record, uint32_t length, int32_t& id, Variant& value)
{
    if (LittleEndian::Read32(record + kReservedOffset) != 0)
        return "the reserved word of a record is not 0";
    const uint32_t storedID = LittleEndian::Read32(record + kIDOffset);
    if (storedID >= LPresetFileReader::kParamSpaceSize)
        return "a record names no parameter of the module";
    id = static_cast<int32_t>(storedID);
    const uint32_t available = length - LPresetFileReader::kRecordHeaderSize;
    if (FAILED(Variant::ReadRecord(value, record + LPresetFileReader::kRecordHeaderSize, available)))
        return "the value of a record is malformed";
    return nullptr;
}

} // namespace

bool LPresetFileReader::IsKnownDevice(uint32_t first, uint32_t second)
{
    for (const DeviceIdentity& device : kKnownDevices)
    {
        if (device.mFirst == first && device.mSecond == second)
            return true;
    }
    return false;
}

PresetFileReadResult LPresetFileReader::Read(const String& path, IPresetValueSink& sink)
{
    File file;
    uint32_t fileLength = 0;
    try
    {
        if (file.Open(path, String(), File::kRead) != S_OK)
            return Refuse(kPresetFileUnreadable, 0, "the file cannot be opened");
        fileLength = file.GetLength();
    }
    catch (const std::runtime_error&)
    {
        return Refuse(kPresetFileUnreadable, 0, "the file cannot be opened");
    }

    uint8_t header[kHeaderSize] = {};
    if (!ReadExactly(file, header, kHeaderSize))
        return Refuse(kPresetFileUnreadable, 0, "the header is cut short");
    const uint32_t version = LittleEndian::Read32(header + kVersionOffset);
    if (!IsKnownDevice(LittleEndian::Read32(header + kIdentityFirstOffset),
                       LittleEndian::Read32(header + kIdentitySecondOffset)))
        return Refuse(kPresetFileOtherDevice, kIdentityFirstOffset, "the file was made for another device");
    if (version > kSupportedVersion)
        return Refuse(kPresetFileVersionTooNew, kVersionOffset, "the file's version is newer than 1");
    if (version == 0)
        return Refuse(kPresetFileVersionZero, kVersionOffset, "the file's version is 0");

    // The file's end is taken as it was when it was opened: a writer that appends meanwhile does not
    // make a record that passes it. Every record is decoded before the first value goes out, so a
    // malformed file changes nothing; the decoded values are never larger than the file itself.
    struct DecodedValue
    {
        int32_t mID;
        Variant mValue;
    };
    std::vector<DecodedValue> values;
    RecordBuffer record;
    for (uint32_t offset = kHeaderSize; offset < fileLength;)
    {
        const uint32_t left = fileLength - offset;
        uint8_t lengthField[kLengthFieldSize] = {};
        if (left < kLengthFieldSize || !ReadExactly(file, lengthField, kLengthFieldSize))
            return Refuse(kPresetFileUnreadable, offset, "the length of a record is cut short");
        const uint32_t length = LittleEndian::Read32(lengthField);
        if (length < kMinRecordLength)
            return Refuse(kPresetFileUnreadable, offset, "a record is shorter than 16 bytes");
        // Checked before any storage is taken, so a claimed length costs nothing.
        if (length > left)
            return Refuse(kPresetFileUnreadable, offset, "a record passes the end of the file");

        record.SetSize(length);
        uint8_t* bytes = static_cast<uint8_t*>(record.GetData());
        std::memcpy(bytes, lengthField, kLengthFieldSize);
        if (!ReadExactly(file, bytes + kLengthFieldSize, length - kLengthFieldSize))
            return Refuse(kPresetFileUnreadable, offset, "a record is cut short");

        int32_t id = -1;
        Variant value;
        if (const char* malformed = DecodeRecord(bytes, length, id, value))
            return Refuse(kPresetFileUnreadable, offset, malformed);
        values.push_back({id, value});
        offset += length;
    }
    for (const DecodedValue& decoded : values)
        sink.ApplyPresetValue(ParamDescriptor(decoded.mID), decoded.mValue);
    return PresetFileReadResult();
}

} // namespace NB
