/*
 * Indexes the chunks of a RIFF file and edits them in place. Parse scans the file into mChunks,
 * and reads and writes then translate a chunk number and offset into an absolute file position.
 * The first write switches the file from reading to writing while keeping the index. Growing a
 * chunk shifts the tail of the file and the later index entries, but leaves the size fields on
 * disk stale until Close writes them. The position helpers skip a seek when the file already
 * stands at the right place, so code that changes the file length must clear mPositionKnown.
 */
#include "NBFramework/MidiAndAudio/Audio/RiffFile.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include <algorithm>
#include <climits>

namespace NB
{

namespace LE = LittleEndian;

namespace
{

constexpr uint32_t kOpenRead = File::kRead;
constexpr uint32_t kOpenReadWrite = File::kRead | File::kReadWrite;
constexpr uint32_t kOpenCreateReadWrite = File::kWriterFlags;

constexpr uint32_t kRiffHeaderSize = 12;
constexpr uint32_t kChunkHeaderSize = 8;
// Tails larger than this move in blocks of this size, so growing a chunk never needs the whole rest of the
// file in memory.
constexpr uint32_t kMoveBlock = 0x20000;
// File addresses with signed 32-bit offsets: nothing this class writes may end beyond that.
constexpr uint64_t kMaxFilePosition = INT_MAX;

} // namespace

LRiffFile::LRiffFile(const String& path, uint32_t baseOffset) : mPath(path), mBaseOffset(baseOffset) {}

// Runs this class's Close, so pending headers still reach the disk when the owner never closed the
// file.
LRiffFile::~LRiffFile() { Close(); }

bool LRiffFile::OpenPath(uint32_t flags)
{
    // A newly opened file has no tracked position, so the first access has to seek.
    mPositionKnown = false;
    return File::Open(mPath, String(), flags) == S_OK;
}

HRESULT LRiffFile::Close()
{
    if (mState < kOpenForReading)
    {
        return 1;
    }
    // Must run while mState is still kOpenForWriting, since both header writers go through
    // ReopenForWriting, which then returns at once. The index survives closing.
    if (mState == kOpenForWriting)
    {
        for (uint32_t i = 0; i < GetChunkCount(); ++i)
        {
            if (mChunks[i].mRewriteHeader)
            {
                WriteChunkHeader(i);
            }
        }
        WriteRiffHeader(mFormType, mRiffId);
    }
    const HRESULT result = File::Close();
    mState = kClosed;
    mPositionKnown = false;
    return result;
}

uint32_t LRiffFile::ReadAt(uint32_t position, void* buffer, uint32_t length)
{
    // Past the reach of File's signed offsets there is nothing to read (and -1 would mean "here").
    if (position > kMaxFilePosition)
    {
        return 0;
    }
    // Keeps the end of the read within the signed range: at INT_MAX - 10 a request for 100 bytes
    // becomes 10.
    length = static_cast<uint32_t>(std::min<uint64_t>(length, kMaxFilePosition - position));
    const int offset = (mPositionKnown && position == mPosition) ? -1 : static_cast<int>(position);
    const int read = File::Read(buffer, static_cast<int>(length), offset);
    mPosition = position + static_cast<uint32_t>(read);
    mPositionKnown = true;
    return static_cast<uint32_t>(read);
}

// The position must fit a signed int, because it is passed on as one and -1 means the current
// position.
void LRiffFile::WriteAt(uint32_t position, const void* buffer, uint32_t length)
{
    const int offset = (mPositionKnown && position == mPosition) ? -1 : static_cast<int>(position);
    const int written = File::Write(buffer, static_cast<int>(length), offset);
    mPosition = position + static_cast<uint32_t>(written);
    mPositionKnown = true;
}

// Summed in 64 bits, as many large chunks can exceed 32. Chunks of 16 and 100 bytes give 24 + 108
// = 132.
uint64_t LRiffFile::SumOfChunks() const
{
    uint64_t sum = 0;
    for (const Chunk& chunk : mChunks)
    {
        sum += kChunkHeaderSize + uint64_t(chunk.mSize);
    }
    return sum;
}

// Leaves kClosed and not kNeverOpened, which is how Parse tells a file that would not scan from
// one that would not open. Returns 0 so a scan can fail in one statement.
uint32_t LRiffFile::ScanFailed()
{
    mChunks.clear();
    File::Close();
    mState = kClosed;
    mPositionKnown = false;
    return 0;
}

// The strict scan runs to the end of the file and expects chunks back to back; the tolerant one
// stops at the end given by the RIFF size and skips zero pad bytes.
uint32_t LRiffFile::ScanChunks(bool tolerant)
{
    // Comes before the index is cleared, because closing a file open for writing still needs the
    // entries for its pending headers.
    Close();
    mChunks.clear();
    if (!OpenPath(kOpenRead))
    {
        mState = kNeverOpened;
        return 0;
    }
    mState = kOpenForReading;
    const uint64_t fileLength = File::GetLength();

    uint8_t header[kRiffHeaderSize];
    if (ReadAt(mBaseOffset, header, kRiffHeaderSize) != kRiffHeaderSize)
    {
        return ScanFailed();
    }
    mRiffId = LE::Read32(header);
    mRiffSize = LE::Read32(header + 4);
    mFormType = LE::Read32(header + 8);
    // 64-bit sums throughout: a crafted size near 4 GB must not wrap around to a small number.
    const uint64_t riffEnd = uint64_t(mBaseOffset) + mRiffSize + kChunkHeaderSize;
    // A file shorter than its RIFF size promises fails both scans. With base 0 and size 36 it must
    // hold at least 44 bytes.
    if (fileLength < riffEnd)
    {
        return ScanFailed();
    }
    const uint64_t limit = tolerant ? riffEnd : fileLength;

    uint64_t position = uint64_t(mBaseOffset) + kRiffHeaderSize;
    // Up to 7 leftover bytes end the loop without an error; Parse then notices that the chunk
    // sizes do not add up.
    while (position + kChunkHeaderSize <= limit)
    {
        // Skipped before the first chunk, as there is no previous entry to absorb the byte.
        if (tolerant && !mChunks.empty())
        {
            uint8_t pad = 0;
            if (ReadAt(static_cast<uint32_t>(position), &pad, 1) != 1)
            {
                return ScanFailed();
            }
            if (pad == 0)
            {
                // A pad byte after an odd-sized chunk: it belongs to the chunk before it.
                ++position;
                // Counting the pad keeps SumOfChunks in step with the file: a 5-byte chunk is
                // indexed as 6. The header is not marked for rewriting by this.
                ++mChunks.back().mSize;
                continue;
            }
        }
        if (mChunks.size() >= kMaxChunks)
        {
            mProblems |= kProblemTooManyChunks;
            return ScanFailed();
        }
        Chunk chunk;
        chunk.mHeaderPosition = static_cast<uint32_t>(position);
        uint8_t chunkHeader[kChunkHeaderSize];
        if (ReadAt(chunk.mHeaderPosition, chunkHeader, kChunkHeaderSize) != kChunkHeaderSize)
        {
            return ScanFailed();
        }
        chunk.mId = LE::Read32(chunkHeader);
        chunk.mSize = LE::Read32(chunkHeader + 4);
        position += kChunkHeaderSize;
        // Position is already past the header here. With a limit of 100 and data starting at 52, a
        // size of 48 fits and 49 fails.
        if (chunk.mSize > uint32_t(INT_MAX) || position + chunk.mSize > limit)
        {
            return ScanFailed();
        }
        position += chunk.mSize;
        mChunks.push_back(chunk);
    }
    if (limit == 0)
    {
        return ScanFailed();
    }
    return static_cast<uint32_t>(limit);
}

int32_t LRiffFile::Parse()
{
    mLastResult = kOk;
    mProblems = 0;
    uint32_t length = ScanChunks(false);
    if (length == 0)
    {
        length = ScanChunks(true);
        // Set whenever the strict scan failed, even if the tolerant one fails too.
        mProblems |= kProblemTolerantScan;
    }
    if (length == 0)
    {
        mLastResult = (mState == kNeverOpened) ? kUnusable : kNoChunkStructure;
        return mLastResult;
    }
    // For base 0, RIFF size 36 and chunks of 16 and 0 bytes, the length 44 equals 36 + 8 and also
    // 24 + 8 + 12. Several bits can be set together. The tolerant bit alone does not change the
    // result from kOk.
    const struct
    {
        bool failed;
        uint16_t bit;
    } checks[] = {
        {mRiffId != LE::FourCC("RIFF"), kProblemNotRiff},
        {length != uint64_t(mRiffSize) + mBaseOffset + kChunkHeaderSize, kProblemRiffSize},
        {length != SumOfChunks() + mBaseOffset + kRiffHeaderSize, kProblemChunkSizes},
    };
    for (const auto& check : checks)
    {
        if (check.failed)
        {
            mProblems |= check.bit;
            mLastResult = kMalformedButUsable;
        }
    }
    return mLastResult;
}

uint32_t LRiffFile::ReadChunk(uint32_t index, uint32_t offset, void* buffer, uint32_t length)
{
    // Held across seek and read, so another reader cannot move the file or mPosition in between.
    MutexLock lock(mLock);
    if (index >= GetChunkCount() || mState < kOpenForReading)
    {
        return 0;
    }
    const Chunk& chunk = mChunks[index];
    // Also keeps the subtraction below from wrapping. With size 100 and offset 90, a request for
    // 64 bytes reads 10.
    if (offset >= chunk.mSize)
    {
        return 0;
    }
    const uint32_t count = std::min(length, chunk.mSize - offset);
    return ReadAt(chunk.mHeaderPosition + kChunkHeaderSize + offset, buffer, count);
}

bool LRiffFile::ReopenForWriting()
{
    if (mState < kOpenForReading)
    {
        return false;
    }
    if (mState == kOpenForWriting)
    {
        return true;
    }
    // Calls the base class's Close so the index stays and no headers are written. If reopening
    // fails, Parse rebuilds the index from disk and overwrites mLastResult and mProblems.
    File::Close();
    if (!OpenPath(kOpenReadWrite))
    {
        Parse();
        return false;
    }
    mState = kOpenForWriting;
    mPosition = 0;
    return true;
}

int32_t LRiffFile::CreateNew(uint32_t formType)
{
    mProblems = 0;
    // Closing first lets a previous file get its pending headers before its index is discarded.
    Close();
    mChunks.clear();
    if (!OpenPath(kOpenCreateReadWrite))
    {
        File::Close();
        mState = kNeverOpened;
        return kUnusable;
    }
    mState = kOpenForWriting;
    mPosition = 0;
    return WriteRiffHeader(formType, LE::FourCC("RIFF"));
}

int32_t LRiffFile::WriteRiffHeader(uint32_t formType, uint32_t id)
{
    const uint64_t chunks = SumOfChunks();
    const uint64_t end = uint64_t(mBaseOffset) + kRiffHeaderSize + chunks;
    // The size is tested first, so an oversized file is refused before anything is reopened or
    // changed.
    if (end > kMaxFilePosition || !ReopenForWriting())
    {
        return kUnusable;
    }
    mRiffId = id;
    mFormType = formType;
    // The size field counts the form type but not the first 8 bytes: chunks summing to 132 give
    // 136, in a file of 144 bytes at base 0.
    mRiffSize = static_cast<uint32_t>(4 + chunks);
    // Makes the file end exactly where the index ends, so bytes behind the last indexed chunk are
    // cut off.
    File::Trunc(static_cast<int>(end));
    mPositionKnown = false;
    uint8_t header[kRiffHeaderSize];
    LE::Write32(header, mRiffId);
    LE::Write32(header + 4, mRiffSize);
    LE::Write32(header + 8, mFormType);
    WriteAt(mBaseOffset, header, kRiffHeaderSize);
    return kOk;
}

int32_t LRiffFile::WriteChunkHeader(uint32_t index)
{
    if (index >= GetChunkCount() || !ReopenForWriting())
    {
        return kUnusable;
    }
    Chunk& chunk = mChunks[index];
    uint8_t header[kChunkHeaderSize];
    LE::Write32(header, chunk.mId);
    LE::Write32(header + 4, chunk.mSize);
    WriteAt(chunk.mHeaderPosition, header, kChunkHeaderSize);
    // Close skips this header from now on, until the chunk grows again.
    chunk.mRewriteHeader = false;
    return kOk;
}

int32_t LRiffFile::WriteChunk(uint32_t index, uint32_t offset, const void* buffer, uint32_t length)
{
    if (index >= GetChunkCount() || !ReopenForWriting())
    {
        return kUnusable;
    }
    if (length == 0)
    {
        return kOk;
    }
    Chunk& chunk = mChunks[index];
    const uint64_t end = uint64_t(offset) + length;
    const uint64_t dataPosition = uint64_t(chunk.mHeaderPosition) + kChunkHeaderSize;
    // Writing 30 bytes at offset 90 of a 100-byte chunk ends at 120, so the chunk grows by 20 and
    // everything behind it moves up by 20.
    if (end > chunk.mSize)
    {
        const uint64_t growth = end - chunk.mSize;
        const uint64_t fileLength = File::GetLength();
        // Checked before any data moves, so a refused write leaves file and index as they were.
        if (fileLength + growth > kMaxFilePosition)
        {
            return kUnusable;
        }
        const uint32_t d = static_cast<uint32_t>(growth);
        if (index + 1 < GetChunkCount())
        {
            const uint32_t next = mChunks[index + 1].mHeaderPosition;
            const int32_t moved = MoveTail(next, next + d);
            if (moved != kOk)
            {
                return moved;
            }
            // MoveTail changes only the file, so the index entries have to follow here or later
            // accesses would hit the wrong bytes.
            for (uint32_t later = index + 1; later < GetChunkCount(); ++later)
            {
                mChunks[later].mHeaderPosition += d;
            }
        }
        else if (offset > chunk.mSize)
        {
            // The last chunk has no tail to move, but a write starting beyond its end leaves a
            // gap, so the file is lengthened first.
            File::Trunc(static_cast<int>(fileLength + d));
            mPositionKnown = false;
        }
        chunk.mSize += d;
        chunk.mRewriteHeader = true;
    }
    WriteAt(static_cast<uint32_t>(dataPosition + offset), buffer, length);
    return kOk;
}

int32_t LRiffFile::MoveTail(uint32_t from, uint32_t to)
{
    if (!ReopenForWriting())
    {
        return kUnusable;
    }
    const uint32_t length = File::GetLength();
    if (from > length)
    {
        return kUnusable;
    }
    // Adding before subtracting keeps the unsigned value from going below zero: length 1000, from
    // 600, to 650 gives 1050.
    const uint64_t newLength = uint64_t(length) + to - from;
    if (newLength > kMaxFilePosition)
    {
        return kUnusable;
    }
    if (from == to)
    {
        return kOk;
    }
    mPositionKnown = false;
    // Nothing lies behind the position, so only the file length changes.
    if (from == length)
    {
        File::Trunc(static_cast<int>(to));
        return kOk;
    }
    const uint32_t n = length - from;
    std::vector<uint8_t> block(std::min(n, kMoveBlock));
    // The whole tail fits in memory and is read before anything is written, so overlap does not
    // matter in either direction.
    if (n <= kMoveBlock)
    {
        ReadAt(from, block.data(), n);
        File::Trunc(static_cast<int>(newLength));
        mPositionKnown = false;
        WriteAt(to, block.data(), n);
        return kOk;
    }
    const uint32_t whole = n / kMoveBlock;
    const uint32_t rest = n % kMoveBlock;
    if (to < from)
    {
        // Towards the start: front to back, so no block overwrites bytes that are still to move.
        for (uint32_t k = 0; k < whole; ++k)
        {
            ReadAt(from + k * kMoveBlock, block.data(), kMoveBlock);
            WriteAt(to + k * kMoveBlock, block.data(), kMoveBlock);
        }
        if (rest != 0)
        {
            ReadAt(from + whole * kMoveBlock, block.data(), rest);
            WriteAt(to + whole * kMoveBlock, block.data(), rest);
        }
        // Shortened only after copying, since the end of the old tail lies in the part being cut.
        File::Trunc(static_cast<int>(newLength));
        mPositionKnown = false;
        return kOk;
    }
    // Towards the end: lengthen first, then copy from the back.
    File::Trunc(static_cast<int>(newLength));
    mPositionKnown = false;
    for (uint32_t k = 0; k < whole; ++k)
    {
        // For n = 0x50000 there are two whole blocks, at distances 0x30000 and 0x10000. Copying
        // the last one first keeps a block from overwriting data not yet moved.
        const uint32_t distance = n - (k + 1) * kMoveBlock;
        ReadAt(from + distance, block.data(), kMoveBlock);
        WriteAt(to + distance, block.data(), kMoveBlock);
    }
    // The remainder is the front of the tail, here the first 0x10000 bytes, and therefore goes
    // last.
    if (rest != 0)
    {
        ReadAt(from, block.data(), rest);
        WriteAt(to, block.data(), rest);
    }
    return kOk;
}

} // namespace NB
