#pragma once
// The kit file (.kkt): one complete kit of the module, every one of its 1,214 parameters
// (root-relative ids 0-1213) in id order, as one "KIT " chunk, 24 "inst" chunks (pads 0-23) and one
// "str " chunk of the layers' instrument paths.
//
//   "KIT "  52 bytes: id, size 44, two zero bytes, the kit's 38 values (ids 0-37).
//   "inst"  80 bytes: id, size 72, the pad's id (its four characters reversed) in the place of its
//           INSTRUMENT_ID, then for each layer its path index and 16 values and two zero bytes,
//           then the 14 instrument settings (18 bytes, EXTRA_NOTES as its five elements), then ten
//           zero bytes.
//   "str "  the paths, shared when equal, in order of first use; index 0xFFFF: no path.
//
// A layer path names an instrument file below an "INSTRUMENTS\" folder: with a leading ":" root B's,
// otherwise root A's. In the file its "\" are "/"; a leading "INSTRUMENTS\" is not stored.
//
// This unit turns the model's values into the file's bytes and the bytes into the values a load
// sets; it needs no engine and no module. Threads: no state; any thread.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "Panel/Engine/ChunkFile.h"
#include "Panel/Engine/DeclaredParams.h"

#include <cstdint>

namespace KitFile
{
// The kit's part of the model's layout, under the names this format uses.
using ParamLayout::GetPadFirstID;
using ParamLayout::kFirstPadID;
using ParamLayout::kKitParamCount; // ids 0-1213
using ParamLayout::kPadCount;
using ParamLayout::kPadStride;
constexpr uint32_t kLayerCount = ParamLayout::kPadLayerCount;
constexpr uint32_t kKitValueCount = kFirstPadID;                // ids 0-37, in the "KIT " chunk
constexpr uint32_t kLayerOffset = ParamLayout::kPadLayerOffset; // layer 2 follows after kLayerStride
constexpr uint32_t kLayerStride = ParamLayout::kLayerSpan;
constexpr uint32_t kLayerValueCount = kLayerStride - 1; // after the layer's path
constexpr uint32_t kSettingsOffset = ParamLayout::kPadSettingsOffset;
constexpr uint32_t kSettingsValueCount = ParamLayout::kInstrumentSettingsSpan;
constexpr uint32_t kKitChunkSize = 44;
constexpr uint32_t kPadChunkSize = 72;
// The reader takes at most this many "inst" chunks before it expects the "str " chunk.
constexpr uint32_t kMaxPadChunks = 62;
// A kit without any layer path: "KIT " 52 + 24 x "inst" 80 + an empty "str " 8.
constexpr uint32_t kSizeWithoutPaths = 1980;

// The fixed four-character id of each pad, in pad order (the order of the kit's 24 kit
// instruments). The file stores the characters in reverse order.
extern const char kPadIDs[kPadCount][5];

// Root-relative first id of a pad's layer.
constexpr uint32_t GetLayerFirstID(uint32_t pad, uint32_t layer)
{
    return ParamLayout::GetPadLayerFirstID(pad, layer);
}
// The pad's INSTRUMENT_ID as the file's four bytes read as a little-endian number.
uint32_t GetFilePadID(uint32_t pad);
} // namespace KitFile

// What a kit file holds, as read.
struct KitFileContent
{
    struct Pad
    {
        bool mRead = false; // the file had a chunk for the pad
        uint32_t mInstrumentID = 0;
        uint16_t mPathIndex[KitFile::kLayerCount] = {LStringTable::kNoEntry, LStringTable::kNoEntry};
        NB::Variant mLayerValues[KitFile::kLayerCount][KitFile::kLayerValueCount];
        NB::Variant mSettingsValues[KitFile::kSettingsValueCount];
    };

    NB::Variant mKitValues[KitFile::kKitValueCount];
    Pad mPads[KitFile::kPadCount];
    LStringTable mTexts;

    // The stored path of a read pad's layer with "\" separators; empty for a pad without a chunk,
    // for 0xFFFF and for an index beyond the table.
    NB::String GetLayerPath(uint32_t pad, uint32_t layer) const;
};

// The bytes of a kit file holding the model's current values.
void BuildKitFile(IParamSource& model, LChunkWriter& writer);

// Reads a whole kit file. 0; kChunkFileWrongKind when it does not start with a "KIT " chunk;
// kChunkFileDamaged when it ends early, a chunk's size is wrong or does not fit, the path table is
// broken or a path is no valid UTF-8; kChunkFilePathOutsideContent when a pad's layer path would
// leave its content folder. An "inst" chunk with an unknown pad id is skipped by its size.
HRESULT ParseKitFile(const uint8_t* bytes, size_t size, KitFileContent& content);

// The value of every kit parameter once the file is loaded: ids 0-1213 in id order, a pad without a
// chunk at its defaults.
void PlanKitLoad(const KitFileContent& content, ParamSetList& sets);

// The full paths of the instrument files the read pads refer to (0xFFFF and indexes beyond the
// table excepted), in the order of the table's entries, each once (compared case-sensitively):
// instrumentsB followed by the path without its ":" for a path that starts with one, else
// instrumentsA followed by the path. Both folders end with "\".
void ListKitInstrumentFiles(const KitFileContent& content, const NB::String& instrumentsA,
                            const NB::String& instrumentsB, NB::StringArray& files);

// The stored form of a layer path as the kit file keeps it (leading "INSTRUMENTS\" removed, "/"
// separators), as UTF-8; empty when the layer has no path.
std::string MakeStoredLayerPath(const NB::Variant& pathValue);
