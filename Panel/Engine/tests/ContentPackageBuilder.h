#pragma once
// Builds content packages byte by byte for the tests, with correct checks unless told otherwise.

#include <zlib.h>

#include <cstdint>
#include <string>

namespace ContentTest
{

inline uint32_t Crc32Of(const std::string& bytes)
{
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

class PackageBuilder
{
public:
    PackageBuilder()
    {
        mBytes = "QKPK";
        Word(0);
    }

    PackageBuilder& Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    PackageBuilder& Byte(uint8_t value)
    {
        mBytes.push_back(static_cast<char>(value));
        return *this;
    }
    PackageBuilder& Path(const std::string& utf8)
    {
        mBytes += utf8;
        mBytes.push_back('\0');
        return *this;
    }
    // A type-1 record; fileCheck defaults to the data's CRC-32.
    PackageBuilder& AddFile(const std::string& path, const std::string& data)
    {
        return AddFileWithCheck(path, data, Crc32Of(data));
    }
    PackageBuilder& AddFileWithCheck(const std::string& path, const std::string& data, uint32_t fileCheck)
    {
        Byte(1).Path(path).Word(static_cast<uint32_t>(data.size()));
        mBytes += data;
        return Word(fileCheck);
    }
    // Types 2, 3 and 4: the path and two zero words.
    PackageBuilder& Folder(uint8_t type, const std::string& path)
    {
        return Byte(type).Path(path).Word(0).Word(0);
    }
    // The end record with the package check over everything before it.
    PackageBuilder& End()
    {
        Byte(0).Path("").Word(0).Word(0);
        return Word(Crc32Of(mBytes));
    }

    const std::string& Bytes() const { return mBytes; }
    std::string& MutableBytes() { return mBytes; }

private:
    std::string mBytes;
};

} // namespace ContentTest
