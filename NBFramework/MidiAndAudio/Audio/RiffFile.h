#pragma once

#include "NBFramework/Utilities/Storage/NBFile.h"
#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

#include <cstdint>
#include <vector>

namespace NB
{

// A file in the RIFF chunk format: a 12-byte header ("RIFF", size, form type) at a base offset, followed by
// chunks of an 8-byte header (id, size) and their data. Parse builds an index of the chunks; chunk data is
// then read and written by chunk number and offset, and a chunk in the middle of the file can grow (the rest
// of the file moves up). All numbers in the file are little-endian.
//
// Threads: used by one thread at a time, except ReadChunk, which holds mLock for its seek and read.
class LRiffFile : public File
{
public:
    // Results of Parse and of the writing operations (GetLastResult).
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kMalformedButUsable = -1;
    static constexpr int32_t kUnusable = -2; // cannot open or write; for a wave file: no usable format
    static constexpr int32_t kNoChunkStructure = -3; // opened, but the chunks do not scan

    // States (GetState).
    static constexpr int32_t kNeverOpened = 0; // or the last open failed
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kOpenForReading = 2;
    static constexpr int32_t kOpenForWriting = 3;

    // Problem bits set by Parse (GetProblems).
    static constexpr uint16_t kProblemRiffSize = 0x1;       // the RIFF size field disagrees with the scan
    static constexpr uint16_t kProblemChunkSizes = 0x2;     // the chunk sizes do not add up to the scan
    static constexpr uint16_t kProblemNotRiff = 0x4;        // the id is not "RIFF"
    static constexpr uint16_t kProblemTolerantScan = 0x8;   // only the scan that skips pad bytes succeeded
    static constexpr uint16_t kProblemTooManyChunks = 0x20; // more chunks than the index can hold

    // The index holds at most this many chunks; a file with more does not scan.
    static constexpr uint32_t kMaxChunks = 0xFFFF;

    struct Chunk
    {
        uint32_t mId = 0;
        uint32_t mSize = 0;
        uint32_t mHeaderPosition = 0; // absolute file position of the chunk's 8-byte header
        bool mRewriteHeader = false;  // the header on disk is out of date until Close
    };

    // Stores the path and the file position of the RIFF header; opens nothing.
    LRiffFile(const String& path, uint32_t baseOffset);
    ~LRiffFile() override;

    LRiffFile(const LRiffFile&) = delete;
    LRiffFile& operator=(const LRiffFile&) = delete;

    // Opens for reading, scans the chunks and checks the sizes; on success the file stays open for reading.
    // Returns kOk, kMalformedButUsable (see GetProblems), kUnusable (cannot open) or kNoChunkStructure.
    virtual int32_t Parse();
    // Creates or empties the file and writes the header of an empty RIFF of the form type.
    virtual int32_t CreateNew(uint32_t formType);
    // Writes out the headers that changed (when open for writing) and closes. 1 when nothing was open.
    HRESULT Close() override;

    // Reads min(length, size - offset) bytes of a chunk's data; 0 for a bad index, a closed file or an
    // offset at or past the chunk's end. Safe to call from several threads.
    uint32_t ReadChunk(uint32_t index, uint32_t offset, void* buffer, uint32_t length);

    // Writes chunk data, growing the chunk (and moving the chunks behind it) as needed.
    int32_t WriteChunk(uint32_t index, uint32_t offset, const void* buffer, uint32_t length);
    // Writes one chunk's id and size at its header position.
    int32_t WriteChunkHeader(uint32_t index);
    // Recomputes the RIFF size from the index, sets the file length and writes the 12-byte header.
    int32_t WriteRiffHeader(uint32_t formType, uint32_t id);
    // Moves everything from file position `from` to the end so that it starts at `to`.
    int32_t MoveTail(uint32_t from, uint32_t to);

    int32_t GetLastResult() const { return mLastResult; }
    int32_t GetState() const { return mState; }
    uint16_t GetProblems() const { return mProblems; }
    uint32_t GetRiffId() const { return mRiffId; }
    uint32_t GetRiffSize() const { return mRiffSize; }
    uint32_t GetFormType() const { return mFormType; }
    uint32_t GetChunkCount() const { return static_cast<uint32_t>(mChunks.size()); }
    // The index entry of a chunk; index must be below GetChunkCount.
    const Chunk& GetChunk(uint32_t index) const { return mChunks[index]; }
    const String& GetFilePath() const { return mPath; }
    uint32_t GetBaseOffset() const { return mBaseOffset; }

protected:
    // Makes the file writable: reopens it for reading and writing unless it already is. On a failed reopen
    // the object parses the file again (so it stays readable) and the caller fails with kUnusable.
    bool ReopenForWriting();

    int32_t mLastResult = kOk;
    uint16_t mProblems = 0;

private:
    // Builds the index; returns the scanned length, 0 on failure (the file is then closed, the index empty).
    uint32_t ScanChunks(bool tolerant);
    uint32_t ScanFailed();
    bool OpenPath(uint32_t flags);
    // Reads or writes at an absolute file position, seeking only when it differs from mPosition.
    uint32_t ReadAt(uint32_t position, void* buffer, uint32_t length);
    void WriteAt(uint32_t position, const void* buffer, uint32_t length);
    uint64_t SumOfChunks() const; // sum over the index of 8 + size

    int32_t mState = kNeverOpened;
    uint32_t mRiffId = 0;
    uint32_t mRiffSize = 4;
    uint32_t mFormType = 0;
    uint32_t mPosition = 0;      // file position after the last read or write
    bool mPositionKnown = false; // false when the file length changed under the position
    std::vector<Chunk> mChunks;
    String mPath;
    uint32_t mBaseOffset = 0;
    Mutex mLock; // taken by ReadChunk
};

} // namespace NB
