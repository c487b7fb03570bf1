#pragma once
// NB::FontNameReader: reads the family and subfamily names out of a TrueType font file or collection
// (big-endian structures: the collection header, each font's offset table and table records, the
// naming table). Names count from the Macintosh platform (1) with language 0, read as UTF-8, and from
// the Windows platform (3) with language 0x0409, read as UTF-16 big-endian. Every pair of a family
// (name id 1) and a subfamily (name id 2) found in a face's naming table is reported, so a face named
// on both platforms reports twice.
//
// The file is outside input: every offset and count is checked against what can be read, and a
// structure that is cut short ends the walk where it breaks (what was found before stays found).
//
// Threads: any; no state.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <vector>

namespace NB
{

class FontNameReader
{
public:
    // Where the reader's bytes come from.
    class ISource
    {
    public:
        virtual ~ISource() = default;
        // Bytes in the source.
        virtual uint64_t GetSize() const = 0;
        // Copies up to count bytes from offset into destination; the count copied (0 past the end).
        virtual uint32_t ReadAt(uint64_t offset, void* destination, uint32_t count) = 0;
    };

    // One family and style pair of a face.
    struct FaceName
    {
        String mFamily;
        // Lower case ("bold", "bold italic", "regular" ...).
        String mStyle;
        // The face's index within a collection; 0 for a plain font file.
        int32_t mFaceIndex = 0;
    };

    // Appends the pairs of every face of the file to names, in file order.
    static void Read(ISource& source, std::vector<FaceName>& names);
    // Reads a file through NB::File; nothing for a file that can't be opened.
    static void ReadFile(const String& path, std::vector<FaceName>& names);

    // Record limits of the format.
    static constexpr uint32_t kCollectionTag = 0x74746366; // "ttcf"
    static constexpr uint32_t kNameTag = 0x6E616D65;       // "name"
    static constexpr uint16_t kPlatformMacintosh = 1;
    static constexpr uint16_t kPlatformWindows = 3;
    static constexpr uint16_t kLanguageMacEnglish = 0;
    static constexpr uint16_t kLanguageWindowsUsEnglish = 0x0409;
    static constexpr uint16_t kNameFamily = 1;
    static constexpr uint16_t kNameSubfamily = 2;
};

} // namespace NB
