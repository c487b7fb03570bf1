/*
 * Supplies the font tests with generated fonts, file access and a measurement renderer. Fonts are
 * assembled as big-endian bytes: BuildFont writes one with just enough tables for its names to be
 * read, while BuildCollection and CollectFontFiles join several behind a common header. As table
 * offsets count from the start of the whole file, a font's position must be known before its
 * offsets are written or moved. ReadNames runs the name reader over such bytes through a
 * MemorySource.
 */
#include "FontTestSupport.h"

#include "NBFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "NBFramework/Renderer/MeasurementRenderer.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace NBTest
{

namespace
{

// Gives fonts of the face kFixedFace constant metrics, without opening a font; other faces are
// measured by a FreeType renderer made for the one call. MeasureText ignores its text, so tests
// can't use this class for text sizes.
class TestMeasurementRenderer : public NB::LMeasurementRenderer
{
public:
    HRESULT GetFontMetrics(const NB::ConstRCPtr<NB::LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override
    {
        if (font->GetFace() == kFixedFace)
        {
            height = kFixedHeight;
            ascent = kFixedAscent;
            descent = kFixedDescent;
            return S_OK;
        }
        NB::RCPtr<NB::LFreetypeFontRenderer> renderer(new NB::LFreetypeFontRenderer(nullptr, nullptr));
        return renderer->GetFontMetrics(font, height, ascent, descent);
    }
    NB::RectT<float> MeasureText(const NB::String&, const NB::ConstRCPtr<NB::LFont>&) override { return {}; }
};

NB::RCPtr<NB::LMeasurementRenderer> GetTestMeasurementRenderer()
{
    return NB::RCPtr<NB::LMeasurementRenderer>(new TestMeasurementRenderer());
}

// Font files are big-endian whatever the machine: 0x0409 is stored as 04 09.
void Put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    Put16(bytes, uint16_t(value >> 16));
    Put16(bytes, uint16_t(value));
}

// Reads without a bounds check: offset + 4 must not exceed the size.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t offset)
{
    return (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) |
           (uint32_t(bytes[offset + 2]) << 8) | bytes[offset + 3];
}

// The collection header for count fonts: the tag, the version and the font count, offsets to fill.
std::vector<uint8_t> CollectionHeader(size_t count, int version)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, NB::FontNameReader::kCollectionTag);
    Put32(bytes, version == 2 ? 0x00020000 : 0x00010000);
    Put32(bytes, uint32_t(count));
    // One zeroed 4-byte offset for each font, at 12 + i * 4; the callers fill them in once they
    // know where each font starts.
    bytes.resize(bytes.size() + count * 4);
    // Version 2 ends with three 32-bit signature fields, and zeros mean no signature. For two
    // fonts the header is 20 bytes in version 1 and 32 in version 2.
    if (version == 2)
        bytes.resize(bytes.size() + 12);
    return bytes;
}

} // namespace

void UseTestMeasurement() { NB::LFont::SetMeasurementRendererSource(&GetTestMeasurementRenderer); }

// Writes each wchar_t as one 16-bit unit; on Windows a character outside the basic plane is
// already two units and stays a surrogate pair.
std::vector<uint8_t> Utf16BE(const std::wstring& text)
{
    std::vector<uint8_t> bytes;
    for (wchar_t unit : text)
        Put16(bytes, uint16_t(unit));
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Platform 3, encoding 1, language 0x0409 is Windows, Unicode, US English.
std::vector<NameRecord> WindowsNames(const std::wstring& family, const std::wstring& style)
{
    return {NameRecord{3, 1, 0x0409, 1, Utf16BE(family)}, NameRecord{3, 1, 0x0409, 2, Utf16BE(style)}};
}

// Overwrites in place and never grows the vector, so both bytes must already exist.
void Write16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = uint8_t(value >> 8);
    bytes[offset + 1] = uint8_t(value);
}

void Write32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    Write16(bytes, offset, uint16_t(value >> 16));
    Write16(bytes, offset + 2, uint16_t(value));
}

// base is where the font will start in its file. It is added to the table offsets only: at base 20
// the naming table, 48 bytes into the font, is recorded at 68. Offsets inside the naming table are
// relative to that table and don't change. Table checksums are left 0.
std::vector<uint8_t> BuildFont(const std::vector<NameRecord>& names, uint32_t base)
{
    // Offset table, two table records ("head", then "name"), 4 bytes of dummy table, naming table.
    std::vector<uint8_t> bytes;
    Put32(bytes, 0x00010000);
    Put16(bytes, 2);
    // The binary search fields for two 16-byte records: range 32, selector 1, shift 0.
    Put16(bytes, 32);
    Put16(bytes, 1);
    Put16(bytes, 0);
    // 12 bytes of offset table and 2 * 16 of records. With the 4 dummy bytes the naming table
    // starts at 48, which kNameTableStart must match.
    const uint32_t dummyOffset = 44;
    // Counted from the start of the naming table: with two names, 6 + 24 = 30.
    const uint32_t storageStart = 6 + 12 * uint32_t(names.size());
    // Summed beforehand, because the table record holding the naming table's length is written
    // before the strings.
    uint32_t stringBytes = 0;
    for (const NameRecord& name : names)
        stringBytes += uint32_t(name.mBytes.size());
    Put32(bytes, 0x68656164); // "head"
    Put32(bytes, 0);
    Put32(bytes, base + dummyOffset);
    Put32(bytes, 4);
    Put32(bytes, NB::FontNameReader::kNameTag);
    Put32(bytes, 0);
    Put32(bytes, base + kNameTableStart);
    Put32(bytes, storageStart + stringBytes);
    Put32(bytes, 0xDEADBEEF);
    Put16(bytes, 0);
    Put16(bytes, uint16_t(names.size()));
    Put16(bytes, uint16_t(storageStart));
    // Offsets count from the string storage, in bytes: Good and Regular in UTF-16 get offset 0,
    // length 8 and offset 8, length 14.
    uint32_t stringOffset = 0;
    for (const NameRecord& name : names)
    {
        Put16(bytes, name.mPlatform);
        Put16(bytes, name.mEncoding);
        Put16(bytes, name.mLanguage);
        Put16(bytes, name.mNameID);
        Put16(bytes, uint16_t(name.mBytes.size()));
        Put16(bytes, uint16_t(stringOffset));
        stringOffset += uint32_t(name.mBytes.size());
    }
    // Must follow the order of the records, or their offsets would point at the wrong strings.
    for (const NameRecord& name : names)
        bytes.insert(bytes.end(), name.mBytes.begin(), name.mBytes.end());
    return bytes;
}

std::vector<uint8_t> BuildCollection(const std::vector<std::vector<NameRecord>>& fonts, int version)
{
    std::vector<uint8_t> bytes = CollectionHeader(fonts.size(), version);
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        // Taken before the font is appended, as both the header entry and the font's own table
        // offsets need it.
        const uint32_t base = uint32_t(bytes.size());
        Write32(bytes, 12 + i * 4, base);
        const std::vector<uint8_t> font = BuildFont(fonts[i], base);
        bytes.insert(bytes.end(), font.begin(), font.end());
    }
    return bytes;
}

// Joins complete single-font files. Their table offsets count from their own start, so each is
// raised by the position the file gets in the collection.
std::vector<uint8_t> CollectFontFiles(const std::vector<std::vector<uint8_t>>& files)
{
    std::vector<uint8_t> bytes = CollectionHeader(files.size(), 1);
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Rounds the size up to a multiple of 4, for example 21 to 24, so that tables aligned in
        // their own file stay aligned.
        bytes.resize((bytes.size() + 3) & ~size_t(3));
        const uint32_t base = uint32_t(bytes.size());
        Write32(bytes, 12 + i * 4, base);
        std::vector<uint8_t> font = files[i];
        // The table count is at bytes 4 and 5; the 16-byte records follow from byte 12, each with
        // its table's offset at +8.
        const uint16_t tables = uint16_t((font[4] << 8) | font[5]);
        for (uint32_t table = 0; table < tables; ++table)
        {
            const size_t record = 12 + table * 16;
            Write32(font, record + 8, Get32(font, record + 8) + base);
        }
        bytes.insert(bytes.end(), font.begin(), font.end());
    }
    return bytes;
}

// Reads short at the end: of 100 bytes, 4 asked for at offset 98 give 2. The test for offset comes
// first, since the subtraction below would wrap for an offset past the end.
uint32_t MemorySource::ReadAt(uint64_t offset, void* destination, uint32_t count)
{
    if (offset >= mBytes.size())
        return 0;
    const uint32_t available = uint32_t(std::min<uint64_t>(count, mBytes.size() - offset));
    std::memcpy(destination, mBytes.data() + offset, available);
    return available;
}

// Returns whatever names were collected, also from a file that breaks off partway.
std::vector<std::wstring> ReadNames(const std::vector<uint8_t>& bytes)
{
    MemorySource source(bytes);
    std::vector<NB::FontNameReader::FaceName> names;
    NB::FontNameReader::Read(source, names);
    std::vector<std::wstring> texts;
    for (const NB::FontNameReader::FaceName& name : names)
        texts.push_back(std::wstring(name.mFamily.GetData()) + L"/" + name.mStyle.GetData() + L"/" +
                        std::to_wstring(name.mFaceIndex));
    return texts;
}

std::vector<uint8_t> ReadWholeFile(const NB::String& path)
{
    NB::File file(path, NB::String(), NB::File::kRead);
    // EXPECT, not ASSERT: the fatal form needs a function returning void. A file that won't open
    // gives an empty vector.
    EXPECT_TRUE(file.IsOpen()) << path.ToUtf8().GetData();
    if (!file.IsOpen())
        return {};
    std::vector<uint8_t> bytes(file.GetLength());
    EXPECT_EQ(int32_t(bytes.size()), file.Read(bytes.data(), int32_t(bytes.size()), 0));
    return bytes;
}

void WriteWholeFile(const NB::String& path, const std::vector<uint8_t>& bytes)
{
    NB::File file(path, NB::String(), NB::File::kWriterFlags);
    ASSERT_TRUE(file.IsOpen()) << path.ToUtf8().GetData();
    // Without this, a longer file already at path would keep its tail after the new bytes.
    file.Trunc(0);
    ASSERT_EQ(int32_t(bytes.size()), file.Write(bytes.data(), int32_t(bytes.size()), 0));
}

// The same name gives the same folder each time, so what an earlier run left is deleted first.
// GetTempPathW's result ends in a backslash, so none is added.
NB::String MakeTempFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    NB::String folder = NB::String(temp) + NB::String(L"nb-font-tests-") + NB::String(name);
    NB::DeletePathRecursive(folder, true);
    EXPECT_EQ(S_OK, NB::CreateFolderPath(folder));
    return folder;
}

NB::String GetSystemFontsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    EXPECT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_DEFAULT, folder));
    return NB::String(folder);
}

// Copies only fonts that are not there yet and leaves them installed. The final TRUE makes
// CopyFileW fail rather than replace an existing file.
void InstallDejaVuFonts()
{
    const NB::String fonts = GetSystemFontsFolder();
    for (const wchar_t* name : {L"DejaVuSans.ttf", L"DejaVuSans-Bold.ttf"})
    {
        const NB::String target = fonts + NB::String(L"\\") + NB::String(name);
        if (NB::FileExists(target))
            continue;
        ASSERT_TRUE(CopyFileW((NB::String(kDejaVuFolder) + L"\\" + name).GetData(), target.GetData(), TRUE));
    }
}

} // namespace NBTest
