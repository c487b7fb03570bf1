#pragma once
// The bytes of preset files for the tests, field by field, so that a test can break any one field: a
// length, a reserved word, a count, a type. Written from the layout, not from the reader.

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace PresetFileBuilder
{

inline std::string U32(uint32_t value)
{
    uint8_t bytes[4];
    NB::LittleEndian::Write32(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

inline std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Version, then the identity pair of the device.
inline std::string Header(uint32_t version = 1, uint32_t first = 0, uint32_t second = 0)
{
    return U32(version) + U32(first) + U32(second);
}

// A variant record: its length counts its 12 header bytes unless given.
inline std::string Value(uint32_t type, const std::string& data, uint32_t count = 1, int64_t length = -1)
{
    const uint32_t n = length < 0 ? static_cast<uint32_t>(12 + data.size()) : static_cast<uint32_t>(length);
    return U32(n) + U32(count) + U32(type) + data;
}

// A preset record around a value: its length counts its own field unless given.
inline std::string Record(int32_t id, const std::string& value, uint32_t reserved = 0, int64_t length = -1)
{
    const uint32_t l = length < 0 ? static_cast<uint32_t>(12 + value.size()) : static_cast<uint32_t>(length);
    return U32(l) + U32(reserved) + U32(static_cast<uint32_t>(id)) + value;
}

inline std::string Int8Value(int8_t v)
{
    return Value(NB::VariantTypeInt8, Bytes({static_cast<uint8_t>(v)}));
}
inline std::string UInt8Value(uint8_t v) { return Value(NB::VariantTypeUInt8, Bytes({v})); }
inline std::string UInt16Value(uint16_t v) { return Value(NB::VariantTypeUInt16, U32(v).substr(0, 2)); }
inline std::string Int32Value(int32_t v)
{
    return Value(NB::VariantTypeInt32, U32(static_cast<uint32_t>(v)));
}
// 8-bit text with its NUL.
inline std::string TextValue(const std::string& text)
{
    return Value(NB::VariantTypeString, text + std::string(1, '\0'));
}

} // namespace PresetFileBuilder
