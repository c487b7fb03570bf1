#pragma once
// The chunk form shared by kit (.kkt) and instrument (.kin) files, and the pieces both formats use:
// a bounds-checked reader over the bytes of a whole file, a writer that collects a file's bytes, the
// "str " chunk of path texts, and reading a whole file and replacing one safely.
//
// A chunk is a four-character id, an unsigned 32-bit size counting the bytes after the size field,
// and then that many bytes. Every number is little-endian and is read and written byte by byte.
//
// The readers never look past the bytes they were given: a read that does not fit takes nothing
// and says so, so a short or damaged file is reported instead of being half applied.
//
// Threads: no shared state; one object is used by one thread at a time.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Results of the kit and instrument files beside E_FAIL (the file cannot be opened or created) and
// E_INVALIDARG (an empty path). All are negative.
// The file ends early, a chunk's size does not fit its content or the file, a text entry has no
// terminating zero, or the content contradicts itself.
constexpr HRESULT kChunkFileDamaged = static_cast<HRESULT>(0x80070570); // ERROR_FILE_CORRUPT
// The file is not a file of the kind asked for (its first chunk is another one).
constexpr HRESULT kChunkFileWrongKind = static_cast<HRESULT>(0x8007000B); // ERROR_BAD_FORMAT
// More zones than an instrument file can count (its zone count is one byte).
constexpr HRESULT kChunkFileTooManyZones = static_cast<HRESULT>(0x800700DF); // ERROR_FILE_TOO_LARGE
// A path in the file would leave its content folder (a ".." part, a rooted or drive path).
constexpr HRESULT kChunkFilePathOutsideContent = static_cast<HRESULT>(0x800700A1); // ERROR_BAD_PATHNAME
// A load changes the model only while the module is connected; it was not.
constexpr HRESULT kChunkFileNotConnected = static_cast<HRESULT>(0x80070015); // ERROR_NOT_READY

// No kit or instrument file comes near this; anything larger is refused before it is read.
constexpr uint32_t kMaxChunkFileSize = 4u * 1024u * 1024u;
// Bytes of a chunk's id and size fields.
constexpr uint32_t kChunkHeaderSize = 8;

// Reads from a byte range that it never leaves. Each read takes its bytes only when all of them are
// there; otherwise it returns false and the position stays where it was.
class LChunkReader
{
public:
    LChunkReader() = default;
    LChunkReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    size_t GetOffset() const { return mOffset; }
    size_t GetRemaining() const { return mSize - mOffset; }
    bool IsAtEnd() const { return mOffset == mSize; }

    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadBytes(void* destination, size_t count);
    bool Skip(size_t count);
    // The next count bytes in place (valid while the underlying bytes live); null when they are not there.
    const uint8_t* TakeBytes(size_t count);
    // True when the next four bytes are id; nothing is taken.
    bool IsNextId(const char* id) const;

    // Takes one chunk: its id, which must be id, and its size, whose bytes must all be there; body
    // then reads exactly those bytes. 0; kChunkFileWrongKind for another id; kChunkFileDamaged when
    // the header or the body is cut off. Nothing is taken on failure.
    HRESULT ReadChunk(const char* id, LChunkReader& body);

private:
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
    size_t mOffset = 0;
};

// Collects the bytes of a file.
class LChunkWriter
{
public:
    void Reserve(size_t size) { mBytes.reserve(size); }
    void WriteU8(uint8_t value) { mBytes.push_back(value); }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteId(const char* id) { WriteBytes(id, 4); }
    void WriteBytes(const void* source, size_t count);
    void WriteZeros(size_t count) { mBytes.insert(mBytes.end(), count, 0); }

    size_t GetSize() const { return mBytes.size(); }
    const std::vector<uint8_t>& GetBytes() const { return mBytes; }
    std::vector<uint8_t>& GetBytes() { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// The "str " chunk: the path texts a file refers to by index. Entries are UTF-8 texts, numbered from
// 0 in file order; each is stored followed by a zero byte, the chunk's size counts those bytes, and
// zero bytes pad the chunk to a multiple of 4 after them.
class LStringTable
{
public:
    // The index that stands for "no text".
    static constexpr uint16_t kNoEntry = 0xFFFF;
    // Entries a 16-bit index can reach beside kNoEntry.
    static constexpr uint32_t kMaxEntries = 0xFFFF;
    static constexpr char kChunkId[] = "str ";

    // --- Writing
    // The index of an equal entry (compared byte for byte, so case counts), or of a new one.
    uint16_t AddShared(const std::string& text);
    // Always a new entry; kNoEntry when the table is full.
    uint16_t Append(const std::string& text);
    // The whole chunk, padding included.
    void Write(LChunkWriter& writer) const;

    // --- Reading
    // Takes the whole chunk and splits its entries. 0; kChunkFileDamaged when the chunk is missing or
    // cut off, its id is another, or its last entry has no terminating zero within the size. The
    // padding may be missing at the very end of the file. The table is emptied first.
    HRESULT Read(LChunkReader& reader);

    uint32_t GetCount() const { return static_cast<uint32_t>(mEntries.size()); }
    // index must be below GetCount().
    const std::string& GetEntry(uint32_t index) const { return mEntries[index]; }
    void Clear() { mEntries.clear(); }

private:
    std::vector<std::string> mEntries;
};

// Stored paths. A kit or instrument file names files relative to a content folder: with a leading
// ":" one of root B's, otherwise one of root A's; its entries use "/" where paths use "\".
// The path of a "str " entry with "\" separators. False when the entry is no valid UTF-8.
bool DecodeStoredPath(const std::string& entry, NB::String& path);
// True when a stored path names a file inside its folder: after the ":" it is relative, holds no
// ".." or other part that could leave the folder, no drive or stream colon, and ends in a name.
bool IsContentFilePath(const NB::String& storedPath);
// The full path of a stored path: folderB followed by the path without its ":" when it starts with
// one, else folderA followed by the path (both folders end with "\"). False, leaving full as it was,
// when the path is empty or would leave its folder.
bool ResolveStoredPath(const NB::String& folderA, const NB::String& folderB, const NB::String& storedPath,
                       NB::String& full);

// The whole file at path into bytes. 0; E_INVALIDARG for an empty path; E_FAIL when it cannot be
// opened or read; kChunkFileWrongKind when it is larger than kMaxChunkFileSize.
HRESULT ReadChunkFile(const NB::String& path, std::vector<uint8_t>& bytes);
// Writes bytes as the file at path. The bytes go to a new file beside it, which replaces an existing
// file only once it is complete, so a failed save leaves the previous file as it was. 0;
// E_INVALIDARG for an empty path; E_FAIL when the file cannot be made, written or moved into place.
HRESULT WriteChunkFile(const NB::String& path, const std::vector<uint8_t>& bytes);
