#include "NBFramework/Renderer/FontRenderer/FontNameReader.h"

#include "NBFramework/Utilities/Storage/NBFile.h"

#include <algorithm>

namespace NB
{

namespace
{

// Byte widths of the structures read.
constexpr uint32_t kCollectionHeaderBytes = 12; // tag, version, font count
constexpr uint32_t kOffsetTableBytes = 12;
constexpr uint32_t kTableRecordBytes = 16;
constexpr uint32_t kNamingHeaderBytes = 6;
constexpr uint32_t kNameRecordBytes = 12;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Read32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Up to count records of width bytes at offset: as many whole ones as can be read. The count is outside
// input, so no more is set aside than the source holds.
std::vector<uint8_t> ReadRecords(FontNameReader::ISource& source, uint64_t offset, uint64_t count,
                                 uint32_t width, uint32_t& whole)
{
    const uint64_t size = source.GetSize();
    const uint64_t fit = offset < size ? (size - offset) / width : 0;
    std::vector<uint8_t> bytes(size_t(std::min(count, fit)) * width);
    const uint32_t read = bytes.empty() ? 0 : source.ReadAt(offset, bytes.data(), uint32_t(bytes.size()));
    whole = read / width;
    return bytes;
}

// A name string: Macintosh strings as UTF-8, Windows strings as UTF-16 big-endian.
String DecodeName(uint16_t platform, const std::vector<uint8_t>& bytes)
{
    String text;
    if (platform == FontNameReader::kPlatformMacintosh)
    {
        text.AssignUtf8(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
        return text;
    }
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const wchar_t unit = static_cast<wchar_t>((bytes[i] << 8) | bytes[i + 1]);
        if (unit == 0)
            break;
        text.AppendWChar(unit);
    }
    return text;
}

bool CountsForName(uint16_t platform, uint16_t language, uint16_t nameID)
{
    const bool platformCounts =
        (platform == FontNameReader::kPlatformMacintosh && language == FontNameReader::kLanguageMacEnglish) ||
        (platform == FontNameReader::kPlatformWindows &&
         language == FontNameReader::kLanguageWindowsUsEnglish);
    return platformCounts &&
           (nameID == FontNameReader::kNameFamily || nameID == FontNameReader::kNameSubfamily);
}

// The naming table at offset: every family and subfamily pair in record order.
void ReadNamingTable(FontNameReader::ISource& source, uint64_t tableOffset, int32_t faceIndex,
                     std::vector<FontNameReader::FaceName>& names)
{
    uint8_t header[kNamingHeaderBytes];
    if (source.ReadAt(tableOffset, header, kNamingHeaderBytes) != kNamingHeaderBytes)
        return;
    const uint16_t count = Read16(header + 2);
    const uint64_t storage = tableOffset + Read16(header + 4);
    uint32_t whole = 0;
    const std::vector<uint8_t> records =
        ReadRecords(source, tableOffset + kNamingHeaderBytes, count, kNameRecordBytes, whole);
    String family;
    String style;
    for (uint32_t i = 0; i < whole; ++i)
    {
        const uint8_t* record = records.data() + size_t(i) * kNameRecordBytes;
        const uint16_t platform = Read16(record);
        const uint16_t nameID = Read16(record + 6);
        const uint16_t length = Read16(record + 8);
        if (!CountsForName(platform, Read16(record + 4), nameID) || length == 0)
            continue;
        std::vector<uint8_t> bytes(length);
        if (source.ReadAt(storage + Read16(record + 10), bytes.data(), length) != length)
            continue;
        const String text = DecodeName(platform, bytes);
        if (text.IsEmpty())
            continue;
        if (nameID == FontNameReader::kNameFamily && family.IsEmpty())
            family = text;
        else if (nameID == FontNameReader::kNameSubfamily && style.IsEmpty())
            style = text.ToLower();
        if (family.IsEmpty() || style.IsEmpty())
            continue;
        names.push_back(FontNameReader::FaceName{family, style, faceIndex});
        family.Clear();
        style.Clear();
    }
}

// One face: its table records up to the naming table.
void ReadFace(FontNameReader::ISource& source, uint64_t faceOffset, int32_t faceIndex,
              std::vector<FontNameReader::FaceName>& names)
{
    uint8_t offsetTable[kOffsetTableBytes];
    if (source.ReadAt(faceOffset, offsetTable, kOffsetTableBytes) != kOffsetTableBytes)
        return;
    uint32_t whole = 0;
    const std::vector<uint8_t> tables = ReadRecords(source, faceOffset + kOffsetTableBytes,
                                                    Read16(offsetTable + 4), kTableRecordBytes, whole);
    for (uint32_t i = 0; i < whole; ++i)
    {
        const uint8_t* record = tables.data() + size_t(i) * kTableRecordBytes;
        if (record[0] == 0)
            return;
        // Tags compare without regard to case.
        if ((Read32(record) | 0x20202020) == FontNameReader::kNameTag)
        {
            ReadNamingTable(source, Read32(record + 8), faceIndex, names);
            return;
        }
    }
}

class FileSource : public FontNameReader::ISource
{
public:
    explicit FileSource(File& file) : mFile(file), mSize(file.GetLength()) {}

    uint64_t GetSize() const override { return mSize; }

    uint32_t ReadAt(uint64_t offset, void* destination, uint32_t count) override
    {
        // NB::File reads at 32-bit signed offsets; nothing in a font lies beyond its size anyway.
        if (offset >= mSize || count == 0)
            return 0;
        const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(count, mSize - offset));
        const int32_t read = mFile.Read(destination, int32_t(available), int32_t(offset));
        return read > 0 ? uint32_t(read) : 0;
    }

private:
    File& mFile;
    uint64_t mSize = 0;
};

} // namespace

void FontNameReader::Read(ISource& source, std::vector<FaceName>& names)
{
    uint8_t header[kCollectionHeaderBytes];
    if (source.ReadAt(0, header, kCollectionHeaderBytes) != kCollectionHeaderBytes)
        return;
    if (Read32(header) != kCollectionTag)
    {
        ReadFace(source, 0, 0, names);
        return;
    }
    // Version 2.0's signature fields follow the offsets and are not needed.
    uint32_t whole = 0;
    const std::vector<uint8_t> offsets =
        ReadRecords(source, kCollectionHeaderBytes, Read32(header + 8), 4, whole);
    for (uint32_t face = 0; face < whole; ++face)
        ReadFace(source, Read32(offsets.data() + size_t(face) * 4), int32_t(face), names);
}

void FontNameReader::ReadFile(const String& path, std::vector<FaceName>& names)
{
    File file;
    if (file.Open(path, String(), File::kRead) != S_OK)
        return;
    try
    {
        FileSource source(file);
        Read(source, names);
    }
    catch (const std::exception&)
    {
        // A file that breaks off while being read adds what was read before.
    }
    file.Close();
}

} // namespace NB
