/*
 * Reads and writes files made of chunks, each with a four-byte id, a little-endian 32-bit size and
 * a body. LChunkReader walks a byte range it does not own, LChunkWriter builds the bytes in
 * memory, and LStringTable stores its strings as one such chunk. The path functions turn table
 * entries into full paths under one of two folders. ReadChunkFile and WriteChunkFile move whole
 * files between disk and memory, so parsing never touches the disk.
 */
#include "Panel/Engine/ChunkFile.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Storage/NBFile.h"
#include "Panel/Engine/ContentPaths.h"
#include "Panel/Engine/StagedFile.h"

#include <algorithm>
#include <cstring>
#include <exception>

// --- LChunkReader ----------------------------------------------------------------------------------

bool LChunkReader::ReadU8(uint8_t& value)
{
    // As in the other reads, a failure leaves both the value and the offset unchanged.
    if (GetRemaining() < 1)
        return false;
    value = mData[mOffset++];
    return true;
}

bool LChunkReader::ReadU16(uint16_t& value)
{
    if (GetRemaining() < 2)
        return false;
    value = NB::LittleEndian::Read16(mData + mOffset);
    mOffset += 2;
    return true;
}

bool LChunkReader::ReadU32(uint32_t& value)
{
    if (GetRemaining() < 4)
        return false;
    value = NB::LittleEndian::Read32(mData + mOffset);
    mOffset += 4;
    return true;
}

bool LChunkReader::ReadBytes(void* destination, size_t count)
{
    const uint8_t* source = TakeBytes(count);
    if (source == nullptr)
        return false;
    // memcpy must not be given a null pointer even for zero bytes, so an empty read skips it.
    if (count != 0)
        std::memcpy(destination, source, count);
    return true;
}

bool LChunkReader::Skip(size_t count) { return TakeBytes(count) != nullptr; }

// Returns a pointer into the reader's range, not a copy, so it lasts only as long as those bytes.
// Null means too few are left.
const uint8_t* LChunkReader::TakeBytes(size_t count)
{
    if (GetRemaining() < count)
        return nullptr;
    const uint8_t* start = mData + mOffset;
    mOffset += count;
    // A zero-length take at the end of an empty range still succeeds.
    return start != nullptr ? start : reinterpret_cast<const uint8_t*>("");
}

bool LChunkReader::IsNextId(const char* id) const
{
    return GetRemaining() >= 4 && std::memcmp(mData + mOffset, id, 4) == 0;
}

// On failure neither the position nor body changes, so the caller may try another id. On success
// body covers the chunk's contents alone, and this reader stands just behind them, before any
// padding.
HRESULT LChunkReader::ReadChunk(const char* id, LChunkReader& body)
{
    if (GetRemaining() < kChunkHeaderSize)
        return kChunkFileDamaged;
    if (!IsNextId(id))
        return kChunkFileWrongKind;
    LChunkReader header(mData + mOffset + 4, 4);
    uint32_t size = 0;
    header.ReadU32(size);
    // Subtracting from what is left, which the first check made large enough, avoids the overflow
    // that adding a huge stored size to the header size could cause.
    if (GetRemaining() - kChunkHeaderSize < size)
        return kChunkFileDamaged;
    body = LChunkReader(mData + mOffset + kChunkHeaderSize, size);
    mOffset += kChunkHeaderSize + size;
    return S_OK;
}

// --- LChunkWriter ----------------------------------------------------------------------------------

void LChunkWriter::WriteU16(uint16_t value)
{
    uint8_t bytes[2];
    NB::LittleEndian::Write16(bytes, value);
    mBytes.insert(mBytes.end(), bytes, bytes + 2);
}

void LChunkWriter::WriteU32(uint32_t value)
{
    uint8_t bytes[4];
    NB::LittleEndian::Write32(bytes, value);
    mBytes.insert(mBytes.end(), bytes, bytes + 4);
}

void LChunkWriter::WriteBytes(const void* source, size_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    mBytes.insert(mBytes.end(), bytes, bytes + count);
}

// --- LStringTable ----------------------------------------------------------------------------------

uint16_t LStringTable::AddShared(const std::string& text)
{
    // The first equal entry wins, so known text still gets its index when the table is full; only
    // new text can yield kNoEntry.
    const auto found = std::find(mEntries.begin(), mEntries.end(), text);
    if (found != mEntries.end())
        return static_cast<uint16_t>(found - mEntries.begin());
    return Append(text);
}

// Adds the text even if an equal entry exists.
uint16_t LStringTable::Append(const std::string& text)
{
    if (mEntries.size() >= kMaxEntries)
        return kNoEntry;
    mEntries.push_back(text);
    return static_cast<uint16_t>(mEntries.size() - 1);
}

void LStringTable::Write(LChunkWriter& writer) const
{
    uint32_t size = 0;
    // The stored size counts each terminator but not the padding: "ab" and "c" give 3 + 2 = 5,
    // followed by three zero bytes.
    for (const std::string& entry : mEntries)
        size += static_cast<uint32_t>(entry.size()) + 1;
    writer.WriteId(kChunkId);
    writer.WriteU32(size);
    for (const std::string& entry : mEntries)
        writer.WriteBytes(entry.c_str(), entry.size() + 1);
    if (size % 4 != 0)
        writer.WriteZeros(4 - size % 4);
}

HRESULT LStringTable::Read(LChunkReader& reader)
{
    mEntries.clear();
    LChunkReader body;
    const HRESULT result = reader.ReadChunk(kChunkId, body);
    if (FAILED(result))
        return kChunkFileDamaged;
    // The padding belongs to the chunk, but a file cut within it has lost nothing.
    const size_t padding = (4 - body.GetRemaining() % 4) % 4;
    // A 10-byte body has 2 bytes of padding, an 8-byte body none.
    reader.Skip(std::min(padding, reader.GetRemaining()));

    const size_t size = body.GetRemaining();
    const char* text = reinterpret_cast<const char*>(body.TakeBytes(size));
    size_t offset = 0;
    while (offset < size)
    {
        const void* end = std::memchr(text + offset, 0, size - offset);
        if (end == nullptr)
        {
            // An entry without a terminator drops those already read, so a damaged table is left
            // empty, not half filled.
            mEntries.clear();
            return kChunkFileDamaged;
        }
        const size_t length = static_cast<const char*>(end) - (text + offset);
        mEntries.emplace_back(text + offset, length);
        offset += length + 1;
    }
    return S_OK;
}

// --- Stored paths ----------------------------------------------------------------------------------

bool DecodeStoredPath(const std::string& entry, NB::String& path)
{
    NB::String decoded;
    if (!entry.empty() && decoded.AssignUtf8(entry.data(), static_cast<int>(entry.size())) != S_OK)
        return false;
    // Stored paths may use forward slashes: "a/b.wav" becomes "a\b.wav". The output is set only
    // after decoding succeeds.
    decoded.ReplaceAnyOf(L"/", L'\\');
    path = decoded;
    return true;
}

bool IsContentFilePath(const NB::String& storedPath)
{
    // A leading colon selects folder B and is not part of the path, so it is cut off before the
    // check.
    const bool rootB = storedPath.GetLength() > 0 && storedPath[0] == L':';
    NB::String relative;
    return MakeContentRelativePath(rootB ? storedPath.MidToEnd(1) : storedPath, relative) ==
           ContentPathForm::File;
}

bool ResolveStoredPath(const NB::String& folderA, const NB::String& folderB, const NB::String& storedPath,
                       NB::String& full)
{
    if (!IsContentFilePath(storedPath))
        return false;
    // The folder and path are joined as they stand, with no separator added: ":x.wav" gives
    // folderB followed by "x.wav".
    if (storedPath[0] == L':')
        full = folderB + storedPath.MidToEnd(1);
    else
        full = folderA + storedPath;
    return true;
}

// --- Whole files -----------------------------------------------------------------------------------

HRESULT ReadChunkFile(const NB::String& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path.IsEmpty())
        return E_INVALIDARG;
    try
    {
        NB::File file;
        if (file.Open(path, NB::String(), NB::File::kRead) != S_OK)
            return E_FAIL;
        const uint32_t length = file.GetLength();
        if (length > kMaxChunkFileSize)
            return kChunkFileWrongKind;
        bytes.resize(length);
        uint32_t done = 0;
        while (done < length)
        {
            // A read may return less than asked for, so the loop continues from the bytes already
            // done.
            const int32_t read = file.Read(bytes.data() + done, static_cast<int32_t>(length - done),
                                           static_cast<int32_t>(done));
            // The file shrank while it was read: what is there is all there is.
            if (read <= 0)
                break;
            done += static_cast<uint32_t>(read);
        }
        bytes.resize(done);
        return S_OK;
    }
    catch (const std::exception&)
    {
        // Covers a failed allocation too; the caller gets no partial contents.
        bytes.clear();
        return E_FAIL;
    }
}

HRESULT WriteChunkFile(const NB::String& path, const std::vector<uint8_t>& bytes)
{
    if (path.IsEmpty())
        return E_INVALIDARG;
    LStagedFile staged(path);
    if (staged.Create() != S_OK)
        return E_FAIL;
    try
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            const int32_t written =
                staged.GetFile().Write(bytes.data() + done, static_cast<int32_t>(bytes.size() - done));
            if (written <= 0)
                return E_FAIL; // the staged file is discarded; the target is untouched
            done += static_cast<size_t>(written);
        }
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
    // Reached only when all bytes are written; an empty vector commits an empty file.
    return staged.Commit();
}
