#include "Panel/Engine/KitFileFormat.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <cstring>

namespace KitFile
{

// clang-format off
const char kPadIDs[kPadCount][5] = {
    " H1S", " R1S",                                    // snare head, rim
    " H1T", " R1T", " H2T", " R2T", " H3T", " R3T", " H4T", " R4T", // toms 1-4 head, rim
    " D1R", " B1R", " E1R",                            // ride bell, bow, edge
    " B1C", " E1C", " B2C", " E2C", " B3C", " E3C",    // crashes 1-3 bow, edge
    " B1H", " E1H", " F1H",                            // hi-hat bow, edge, foot
    " H1K", " H2K",                                    // kicks 1-2
};
// clang-format on

uint32_t GetFilePadID(uint32_t pad)
{
    const char* id = kPadIDs[pad];
    // The file holds the characters in reverse order; read as a little-endian number, the last
    // character is the lowest byte.
    const char reversed[5] = {id[3], id[2], id[1], id[0], '\0'};
    return NB::LittleEndian::FourCC(reversed);
}

} // namespace KitFile

using namespace KitFile;

namespace
{

const char kKitChunkID[] = "KIT ";
const char kPadChunkID[] = "inst";
const char kInstrumentsFolderPrefix[] = "INSTRUMENTS\\";
// Bytes after a layer's values, and after a pad's settings.
const uint32_t kLayerReserved = 2;
const uint32_t kPadReserved = 10;
const uint32_t kKitReserved = 2;

// The pad whose id the four file bytes hold (characters reversed); kPadCount when none.
uint32_t FindPad(const uint8_t fileBytes[4])
{
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        const char* id = kPadIDs[pad];
        if (fileBytes[0] == static_cast<uint8_t>(id[3]) && fileBytes[1] == static_cast<uint8_t>(id[2]) &&
            fileBytes[2] == static_cast<uint8_t>(id[1]) && fileBytes[3] == static_cast<uint8_t>(id[0]))
            return pad;
    }
    return kPadCount;
}

// The body of a known pad's chunk, after its id.
bool ReadPad(LChunkReader& body, uint32_t pad, KitFileContent::Pad& content)
{
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
    {
        const uint32_t first = GetLayerFirstID(pad, layer);
        if (!body.ReadU16(content.mPathIndex[layer]))
            return false;
        for (uint32_t v = 0; v < kLayerValueCount; ++v)
        {
            if (!ReadFileValue(body, first + 1 + v, content.mLayerValues[layer][v]))
                return false;
        }
        if (!body.Skip(kLayerReserved))
            return false;
    }
    const uint32_t settings = GetPadFirstID(pad) + kSettingsOffset;
    for (uint32_t s = 0; s < kSettingsValueCount; ++s)
    {
        if (!ReadFileValue(body, settings + s, content.mSettingsValues[s]))
            return false;
    }
    return body.Skip(kPadReserved) && body.IsAtEnd();
}

// The decoded path of entry index; empty for kNoEntry or an index beyond the table. False for an
// entry that is no valid UTF-8.
bool DecodeLayerPath(const LStringTable& texts, uint16_t index, NB::String& path)
{
    path.Clear();
    if (index >= texts.GetCount())
        return true;
    return DecodeStoredPath(texts.GetEntry(index), path);
}

} // namespace

std::string MakeStoredLayerPath(const NB::Variant& pathValue)
{
    NB::String path = GetTextOfValue(pathValue);
    const NB::String prefix(kInstrumentsFolderPrefix);
    if (path.GetLength() >= prefix.GetLength() && path.Left(prefix.GetLength()) == prefix)
        path = path.MidToEnd(prefix.GetLength());
    path.ReplaceAnyOf(L"\\", L'/');
    return std::string(path.ToUtf8().GetData());
}

NB::String KitFileContent::GetLayerPath(uint32_t pad, uint32_t layer) const
{
    NB::String path;
    if (mPads[pad].mRead)
        DecodeLayerPath(mTexts, mPads[pad].mPathIndex[layer], path);
    return path;
}

void BuildKitFile(IParamSource& model, LChunkWriter& writer)
{
    LStringTable texts;
    writer.Reserve(kSizeWithoutPaths + 1024);

    writer.WriteId(kKitChunkID);
    writer.WriteU32(kKitChunkSize);
    writer.WriteZeros(kKitReserved);
    for (uint32_t id = 0; id < kKitValueCount; ++id)
        WriteModelValue(model, writer, id);

    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        writer.WriteId(kPadChunkID);
        writer.WriteU32(kPadChunkSize);
        // The place of INSTRUMENT_ID holds the pad's fixed id, whatever the model holds.
        const char* id = kPadIDs[pad];
        const char reversed[4] = {id[3], id[2], id[1], id[0]};
        writer.WriteBytes(reversed, 4);
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        {
            const uint32_t first = GetLayerFirstID(pad, layer);
            const std::string path = MakeStoredLayerPath(model.GetParamValue(first));
            // 48 layers can never fill the table, so every path gets its index.
            writer.WriteU16(path.empty() ? LStringTable::kNoEntry : texts.AddShared(path));
            for (uint32_t v = 1; v <= kLayerValueCount; ++v)
                WriteModelValue(model, writer, first + v);
            writer.WriteZeros(kLayerReserved);
        }
        const uint32_t settings = GetPadFirstID(pad) + kSettingsOffset;
        for (uint32_t s = 0; s < kSettingsValueCount; ++s)
            WriteModelValue(model, writer, settings + s);
        writer.WriteZeros(kPadReserved);
    }
    texts.Write(writer);
}

HRESULT ParseKitFile(const uint8_t* bytes, size_t size, KitFileContent& content)
{
    content = KitFileContent();
    LChunkReader file(bytes, size);

    LChunkReader kit;
    const HRESULT result = file.ReadChunk(kKitChunkID, kit);
    if (FAILED(result))
        return result;
    if (kit.GetRemaining() != kKitChunkSize || !kit.Skip(kKitReserved))
        return kChunkFileDamaged;
    for (uint32_t id = 0; id < kKitValueCount; ++id)
    {
        if (!ReadFileValue(kit, id, content.mKitValues[id]))
            return kChunkFileDamaged;
    }

    for (uint32_t chunk = 0; chunk < kMaxPadChunks && file.IsNextId(kPadChunkID); ++chunk)
    {
        LChunkReader body;
        uint8_t padID[4] = {};
        if (FAILED(file.ReadChunk(kPadChunkID, body)) || !body.ReadBytes(padID, 4))
            return kChunkFileDamaged;
        const uint32_t pad = FindPad(padID);
        if (pad == kPadCount)
            continue; // a pad this program does not know: skipped by its size
        if (body.GetRemaining() != kPadChunkSize - 4)
            return kChunkFileDamaged;
        KitFileContent::Pad& target = content.mPads[pad];
        if (!ReadPad(body, pad, target))
            return kChunkFileDamaged;
        target.mRead = true;
        target.mInstrumentID = NB::LittleEndian::Read32(padID);
    }

    if (FAILED(content.mTexts.Read(file)))
        return kChunkFileDamaged;

    // The paths are resolved later, for loading an instrument into a layer and for the export, so
    // a path that would leave its folder is refused here, before it reaches the model.
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        if (!content.mPads[pad].mRead)
            continue;
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        {
            NB::String path;
            if (!DecodeLayerPath(content.mTexts, content.mPads[pad].mPathIndex[layer], path))
                return kChunkFileDamaged;
            if (!path.IsEmpty() && !IsContentFilePath(path))
                return kChunkFilePathOutsideContent;
        }
    }
    return S_OK;
}

void PlanKitLoad(const KitFileContent& content, ParamSetList& sets)
{
    sets.clear();
    sets.reserve(kKitParamCount);
    auto add = [&sets](uint32_t position, const NB::Variant& value)
    {
        sets.emplace_back();
        sets.back().mPosition = position;
        sets.back().mValue = value;
    };

    for (uint32_t id = 0; id < kKitValueCount; ++id)
        add(id, content.mKitValues[id]);
    for (uint32_t pad = 0; pad < kPadCount; ++pad)
    {
        const KitFileContent::Pad& source = content.mPads[pad];
        const uint32_t first = GetPadFirstID(pad);
        if (!source.mRead)
        {
            for (uint32_t id = first; id < first + kPadStride; ++id)
                add(id, MakeDeclaredDefault(id));
            continue;
        }
        add(first, NB::Variant(source.mInstrumentID));
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        {
            const uint32_t layerFirst = GetLayerFirstID(pad, layer);
            add(layerFirst, MakeTextValue(content.GetLayerPath(pad, layer)));
            for (uint32_t v = 0; v < kLayerValueCount; ++v)
                add(layerFirst + 1 + v, source.mLayerValues[layer][v]);
        }
        for (uint32_t s = 0; s < kSettingsValueCount; ++s)
            add(first + kSettingsOffset + s, source.mSettingsValues[s]);
    }
}

void ListKitInstrumentFiles(const KitFileContent& content, const NB::String& instrumentsA,
                            const NB::String& instrumentsB, NB::StringArray& files)
{
    files.SetCount(0);
    std::vector<bool> used(content.mTexts.GetCount(), false);
    for (const KitFileContent::Pad& pad : content.mPads)
    {
        if (!pad.mRead)
            continue;
        for (uint16_t index : pad.mPathIndex)
        {
            if (index < used.size())
                used[index] = true;
        }
    }
    for (uint32_t index = 0; index < used.size(); ++index)
    {
        NB::String path;
        NB::String full;
        if (!used[index] || !DecodeStoredPath(content.mTexts.GetEntry(index), path) ||
            !ResolveStoredPath(instrumentsA, instrumentsB, path, full))
            continue;
        if (files.Find(full) < 0)
            files.Append(full);
    }
}
