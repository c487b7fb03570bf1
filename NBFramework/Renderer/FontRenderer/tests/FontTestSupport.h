#pragma once
// Shared pieces of the font renderer tests: crafted TrueType files built in memory, a byte source over
// them, and the measurement source that gives fonts their metrics (fixed ones for the glyph cache's
// made-up faces, FreeType's for installed families).

#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/FontRenderer/FontNameReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NBTest
{

// The made-up face whose metrics are fixed: ascent -10, descent 3, height 14.
constexpr wchar_t kFixedFace[] = L"Glyph Cache Test Face";
constexpr int32_t kFixedAscent = -10;
constexpr int32_t kFixedDescent = 3;
constexpr int32_t kFixedHeight = 14;

// Makes LFont measure through the test renderer (fixed metrics or FreeType's); call once per test.
void UseTestMeasurement();

// One record of a naming table.
struct NameRecord
{
    uint16_t mPlatform = 3;
    uint16_t mEncoding = 1;
    uint16_t mLanguage = 0x0409;
    uint16_t mNameID = 1;
    std::vector<uint8_t> mBytes;
};

std::vector<uint8_t> Utf16BE(const std::wstring& text);
std::vector<uint8_t> Bytes(const std::string& text);
// Windows (platform 3, US English) family and subfamily records.
std::vector<NameRecord> WindowsNames(const std::wstring& family, const std::wstring& style);

// A font with a dummy table before its naming table; table offsets count from base (its place in a
// collection).
std::vector<uint8_t> BuildFont(const std::vector<NameRecord>& names, uint32_t base = 0);
// A collection of fonts built by BuildFont(names) each, header version 1 or 2.
std::vector<uint8_t> BuildCollection(const std::vector<std::vector<NameRecord>>& fonts, int version = 1);
// A collection of whole font files (real fonts), each one's table offsets moved to its place.
std::vector<uint8_t> CollectFontFiles(const std::vector<std::vector<uint8_t>>& files);

// Offsets into a font made by BuildFont(names) for the hostile-file tests.
constexpr uint32_t kFirstTableRecord = 12;
constexpr uint32_t kNameTableRecord = 28;
constexpr uint32_t kNameTableStart = 48;

void Write16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void Write32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

class MemorySource : public NB::FontNameReader::ISource
{
public:
    explicit MemorySource(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
    uint64_t GetSize() const override { return mBytes.size(); }
    uint32_t ReadAt(uint64_t offset, void* destination, uint32_t count) override;

private:
    const std::vector<uint8_t>& mBytes;
};

// Every pair the reader finds in bytes, as "family/style/face".
std::vector<std::wstring> ReadNames(const std::vector<uint8_t>& bytes);

// Files and folders.
std::vector<uint8_t> ReadWholeFile(const NB::String& path);
void WriteWholeFile(const NB::String& path, const std::vector<uint8_t>& bytes);
// A new empty folder under the temporary folder.
NB::String MakeTempFolder(const wchar_t* name);
// The system's fonts folder (the Wine prefix's windows\Fonts).
NB::String GetSystemFontsFolder();
// Where the installed Linux fonts are seen from Wine.
constexpr wchar_t kDejaVuFolder[] = L"Z:\\usr\\share\\fonts\\truetype\\dejavu";
// Copies the DejaVu Sans regular and bold files into the system fonts folder (once).
void InstallDejaVuFonts();

} // namespace NBTest
