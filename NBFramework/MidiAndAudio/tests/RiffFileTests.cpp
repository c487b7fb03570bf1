/*
 * Runs LRiffFile over small files crafted in a temporary folder and checks parsing, chunk reads,
 * writes that grow a chunk, moves of the file's tail and the creation of an empty file. Parse has
 * to come first, as it builds the chunk index that reading and writing rely on. Tests that change
 * chunk sizes let the object go out of scope before they look at the file again, because the
 * headers are written on closing.
 */
#include "NBFramework/MidiAndAudio/Audio/RiffFile.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"

#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace WaveFixtures;

namespace
{

Chunk Filled(const char* id, size_t size, uint8_t value = 0x11, bool pad = false)
{
    return Chunk{id, Bytes(size, value), pad};
}

Bytes Append(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The first chunk's header is at 12, its three data bytes at 20 to 22 and the pad byte at 23, so
// the second header really starts at 24 while the strict scan looks for it at 23.
Bytes OddMiddleChunkWithPad()
{
    // The strict scan reads the next header one byte early (at the pad byte) and finds a size past the end.
    return Riff({Filled("abcd", 3, 0x11, true), Filled("data", 4)});
}

// One crafted file with the exact outcome of Parse: 0 for a well-formed or recovered file, -1 for
// one with faults that can still be read, -3 for one that cannot. The problem bits are compared as
// a whole, so an extra bit fails the case too.
struct ParseCase
{
    const char* name;
    Bytes bytes;
    int32_t result;
    uint16_t problems;
};

} // namespace

TEST(RiffFile, GivesTheResultAndProblemsOfEachCraftedFile)
{
    const uint16_t tolerant = NB::LRiffFile::kProblemTolerantScan;
    const ParseCase cases[] = {
        {"back-to-back chunks", Riff({Filled("abcd", 4), Filled("efgh", 6)}), 0, 0},
        {"no chunks", Riff({}), 0, 0},
        {"RIFF size larger than the file", Riff({Filled("abcd", 4)}, "WAVE", 4 + 12 + 1), -3, tolerant},
        {"RIFF size near 4 GB", Riff({Filled("abcd", 4)}, "WAVE", 0xFFFFFFFF), -3, tolerant},
        {"odd last chunk and its pad byte", Riff({Filled("abcd", 4), Filled("efgh", 3, 0x11, true)}), -1,
         NB::LRiffFile::kProblemChunkSizes},
        {"pad byte after an odd chunk in the middle", OddMiddleChunkWithPad(), 0, tolerant},
        {"fewer than 8 trailing bytes", Append(Riff({Filled("abcd", 4)}), Bytes(5, 0x22)), -1,
         NB::LRiffFile::kProblemRiffSize | NB::LRiffFile::kProblemChunkSizes},
        {"id other than RIFF", Riff({Filled("abcd", 4)}, "WAVE", -1, "RIFX"), -1,
         NB::LRiffFile::kProblemNotRiff},
        {"chunk size past the end", Riff({Chunk{"abcd", Bytes(4, 1), false, 100}}), -3, tolerant},
        {"chunk size near 4 GB", Riff({Chunk{"abcd", Bytes(4, 1), false, 0xFFFFFFF0}}), -3, tolerant},
        {"negative chunk size", Riff({Chunk{"abcd", Bytes(4, 1), false, 0x80000000}}), -3, tolerant},
        {"truncated header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0}, -3, tolerant},
        {"empty file", Bytes{}, -3, tolerant},
    };
    TempFolder folder;
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same file name is written again for each case; the object of the case before has
        // been destroyed by then.
        NB::LRiffFile file(folder.Write(L"case.riff", c.bytes), 0);
        EXPECT_EQ(c.result, file.Parse());
        EXPECT_EQ(c.problems, file.GetProblems());
        // Below -1 nothing of a partly read index may remain and the file must be closed again. A
        // result of -1 still leaves it open for reading.
        if (c.result < -1)
        {
            EXPECT_EQ(0u, file.GetChunkCount());
            EXPECT_EQ(NB::LRiffFile::kClosed, file.GetState());
        }
        else
        {
            EXPECT_EQ(NB::LRiffFile::kOpenForReading, file.GetState());
        }
    }
}

TEST(RiffFile, CountsThePadByteIntoTheChunkBeforeIt)
{
    TempFolder folder;
    NB::LRiffFile file(folder.Write(L"pad.riff", OddMiddleChunkWithPad()), 0);
    ASSERT_EQ(0, file.Parse());
    ASSERT_EQ(2u, file.GetChunkCount());
    EXPECT_EQ(4u, file.GetChunk(0).mSize);
    EXPECT_EQ(4u, file.GetChunk(1).mSize);
    EXPECT_EQ(12u + 8 + 4, file.GetChunk(1).mHeaderPosition);
}

TEST(RiffFile, ReportsAMissingFileAsUnusable)
{
    TempFolder folder;
    NB::LRiffFile file(folder.PathOf(L"missing.riff"), 0);
    EXPECT_EQ(NB::LRiffFile::kUnusable, file.Parse());
    // Unlike a file that opens but cannot be parsed, which ends as kClosed, a missing one never
    // leaves its first state.
    EXPECT_EQ(NB::LRiffFile::kNeverOpened, file.GetState());
}

TEST(RiffFile, RefusesMoreChunksThanTheIndexHolds)
{
    TempFolder folder;
    // The last count that fits and the first that does not.
    for (const uint32_t count : {NB::LRiffFile::kMaxChunks, NB::LRiffFile::kMaxChunks + 1})
    {
        SCOPED_TRACE(count);
        NB::LRiffFile file(folder.Write(L"many.riff", Riff(std::vector<Chunk>(count, Chunk{"none", {}}))), 0);
        const bool fits = count <= NB::LRiffFile::kMaxChunks;
        EXPECT_EQ(fits ? 0 : -3, file.Parse());
        EXPECT_EQ(fits ? count : 0u, file.GetChunkCount());
        // Only this one bit is looked at, so other problem bits set beside it do not matter here.
        EXPECT_EQ(fits ? 0 : 1, (file.GetProblems() & NB::LRiffFile::kProblemTooManyChunks) != 0 ? 1 : 0);
    }
}

TEST(RiffFile, ReadsChunkDataWithinTheChunkOnly)
{
    TempFolder folder;
    Chunk numbered{"abcd", {}};
    // Each byte equals its offset in the chunk, so the first byte read tells where the read began.
    for (uint8_t i = 0; i < 10; ++i)
    {
        numbered.mData.push_back(i);
    }
    NB::LRiffFile file(folder.Write(L"read.riff", Riff({numbered, Filled("efgh", 4, 0x77)})), 0);
    uint8_t buffer[16] = {};
    EXPECT_EQ(0u, file.ReadChunk(0, 0, buffer, sizeof buffer)) << "before Parse";
    ASSERT_EQ(0, file.Parse());

    EXPECT_EQ(10u, file.ReadChunk(0, 0, buffer, sizeof buffer));
    EXPECT_EQ(9, buffer[9]);
    // From offset 7 only 3 of the 10 bytes are left, although 16 are asked for; the read must not
    // run on into the header of the next chunk.
    EXPECT_EQ(3u, file.ReadChunk(0, 7, buffer, sizeof buffer));
    EXPECT_EQ(7, buffer[0]);
    EXPECT_EQ(2u, file.ReadChunk(0, 4, buffer, 2));
    EXPECT_EQ(4, buffer[0]);
    EXPECT_EQ(0u, file.ReadChunk(0, 10, buffer, sizeof buffer)) << "offset at the end";
    EXPECT_EQ(0u, file.ReadChunk(2, 0, buffer, sizeof buffer)) << "no such chunk";
    EXPECT_EQ(4u, file.ReadChunk(1, 0, buffer, sizeof buffer));
    EXPECT_EQ(0x77, buffer[3]);

    EXPECT_EQ(0, file.Close());
    EXPECT_EQ(0u, file.ReadChunk(0, 0, buffer, sizeof buffer)) << "after Close";
    EXPECT_EQ(1, file.Close()) << "nothing open";
}

TEST(RiffFile, GrowingAChunkInTheMiddleMovesTheChunksBehindIt)
{
    TempFolder folder;
    // A tail longer than one move block, so it moves in blocks from the back.
    Chunk big{"big ", Bytes(300000)};
    // Neighbouring bytes differ by 7, so a block that lands 8 bytes off, the distance of this
    // move, cannot pass for the right one.
    for (size_t i = 0; i < big.mData.size(); ++i)
    {
        big.mData[i] = uint8_t(i * 7);
    }
    const NB::String path =
        folder.Write(L"grow.riff", Riff({Filled("head", 4, 'a'), big, Filled("tail", 3, 't')}));
    {
        NB::LRiffFile file(path, 0);
        ASSERT_EQ(0, file.Parse());
        const uint8_t text[] = "0123456789";
        // Ten bytes from offset 2 need a chunk of 12 where there were 4, so everything behind it
        // moves up by 8 and the next header goes from 24 to 32.
        ASSERT_EQ(0, file.WriteChunk(0, 2, text, 10));
        EXPECT_EQ(12u, file.GetChunk(0).mSize);
        EXPECT_EQ(12u + 8 + 12, file.GetChunk(1).mHeaderPosition);
    } // closing writes the new headers

    NB::LRiffFile file(path, 0);
    ASSERT_EQ(0, file.Parse());
    ASSERT_EQ(3u, file.GetChunkCount());
    uint8_t head[12] = {};
    ASSERT_EQ(12u, file.ReadChunk(0, 0, head, sizeof head));
    // The two bytes before the write offset keep their old value.
    EXPECT_EQ(0, std::memcmp(head, "aa0123456789", 12));
    Bytes moved(300000);
    ASSERT_EQ(300000u, file.ReadChunk(1, 0, moved.data(), 300000));
    EXPECT_EQ(big.mData, moved);
    uint8_t tail[3] = {};
    ASSERT_EQ(3u, file.ReadChunk(2, 0, tail, 3));
    EXPECT_EQ('t', tail[2]);
    // The form id, three headers of 8 bytes and the data of the three chunks; the leading 8 bytes
    // of the file are not part of the RIFF size.
    EXPECT_EQ(4u + 3 * 8 + 12 + 300000 + 3, file.GetRiffSize());
}

TEST(RiffFile, WritingPastTheLastChunkLengthensTheFile)
{
    TempFolder folder;
    const NB::String path = folder.Write(L"last.riff", Riff({Filled("abcd", 4, 'x')}));
    {
        NB::LRiffFile file(path, 0);
        ASSERT_EQ(0, file.Parse());
        const uint8_t end[2] = {'y', 'z'};
        // Offset 8 lies past the 4 bytes present, so offsets 4 to 7 become a gap and the chunk
        // ends at 8 + 2 = 10.
        ASSERT_EQ(0, file.WriteChunk(0, 8, end, 2));
    }
    const Bytes bytes = folder.Read(L"last.riff");
    ASSERT_EQ(12u + 8 + 10, bytes.size());
    EXPECT_EQ(0, bytes[12 + 8 + 5]) << "the gap is zero";
    EXPECT_EQ('z', bytes.back());
    NB::LRiffFile file(path, 0);
    EXPECT_EQ(0, file.Parse());
    EXPECT_EQ(10u, file.GetChunk(0).mSize);
}

TEST(RiffFile, MovesTheTailTowardsEitherEnd)
{
    struct MoveCase
    {
        uint32_t length;
        uint32_t from;
        uint32_t to;
    };
    // Besides short and long moves in both directions, an empty tail (from equals the length) only
    // lengthens the file, and a move onto itself must change nothing.
    const MoveCase cases[] = {
        {1000, 100, 50},      {1000, 50, 100},    {300000, 100, 50},
        {300000, 50, 170000}, {1000, 1000, 1200}, {1000, 300, 300},
    };
    TempFolder folder;
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << ": " << c.from << " -> " << c.to);
        // The two headers take 20 bytes, so the whole file has exactly the length of the case.
        Bytes original = Riff({Filled("blob", c.length - 20)});
        for (size_t i = 12 + 8; i < original.size(); ++i)
        {
            // The i / 256 term makes bytes that are 256 apart differ, so a block displaced by a
            // multiple of 256 is noticed as well.
            original[i] = uint8_t(i * 13 + i / 256);
        }
        NB::LRiffFile file(folder.Write(L"move.riff", original), 0);
        ASSERT_EQ(0, file.Parse());
        ASSERT_EQ(0, file.MoveTail(c.from, c.to));
        // Read while the object still has the file open: the moved bytes must be visible without
        // waiting for Close.
        const Bytes moved = folder.Read(L"move.riff");
        // The target is added before the source is subtracted, so a move towards the front does
        // not wrap: 1000 + 50 - 100 = 950.
        ASSERT_EQ(size_t(c.length) + c.to - c.from, moved.size());
        // Bytes below the lower of the two positions must stay as they were. What is left between
        // them after a move to the back is not checked.
        const uint32_t kept = std::min(c.from, c.to);
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + kept, moved.begin()));
        EXPECT_TRUE(std::equal(original.begin() + c.from, original.end(), moved.begin() + c.to));
    }
}

TEST(RiffFile, RefusesToMoveFromBeyondTheEndOrWhenClosed)
{
    TempFolder folder;
    NB::LRiffFile file(folder.Write(L"move.riff", Riff({Filled("blob", 10)})), 0);
    EXPECT_EQ(NB::LRiffFile::kUnusable, file.MoveTail(10, 20)) << "never opened";
    ASSERT_EQ(0, file.Parse());
    // The file has 12 + 8 + 10 = 30 bytes, so 31 is the first position beyond its end; 30 itself
    // would be an empty tail.
    EXPECT_EQ(NB::LRiffFile::kUnusable, file.MoveTail(31, 40));
    EXPECT_EQ(NB::LRiffFile::kUnusable, file.WriteChunk(1, 0, "x", 1)) << "no such chunk";
}

TEST(RiffFile, CreatesAnEmptyRiffOfTheForm)
{
    TempFolder folder;
    // The old content is longer than the new file, so leftovers show if CreateNew does not cut it
    // off.
    const NB::String path = folder.Write(L"new.riff", Bytes(100, 0x55));
    {
        NB::LRiffFile file(path, 0);
        ASSERT_EQ(0, file.CreateNew(NB::LittleEndian::FourCC("WAVE")));
        EXPECT_EQ(NB::LRiffFile::kOpenForWriting, file.GetState());
    }
    const Bytes expected{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(expected, folder.Read(L"new.riff"));
}
