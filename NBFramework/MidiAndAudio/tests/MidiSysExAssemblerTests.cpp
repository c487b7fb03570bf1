/*
 * Feeds captured SysEx chunks to MidiSysExAssembler and checks when it hands back a whole message
 * and with which bytes. A chunk that starts with F0 and fills the buffer without a closing F7
 * stays pending, and later chunks are joined to it until F7 arrives; until then AddChunk returns
 * null. The last test covers the notification data that carries the result: its pool and its
 * storage of short messages.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiSysExAssembler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NB;

namespace
{

constexpr int kBuffer = 256;

// The size must be at least 1, since both ends are written. The filler 0x22 is neither F0 nor F7,
// so only the first and last bytes can open or close a message.
std::vector<uint8_t> SysExChunk(int size, uint8_t first, uint8_t last)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x22);
    bytes.front() = first;
    bytes.back() = last;
    return bytes;
}

} // namespace

TEST(MidiSysExAssembler, JoinsChunkSequencesIntoWholeMessages)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<uint8_t>> chunks;
        // Sizes of the whole messages, in the order they complete.
        std::vector<int> wholeSizes;
    };
    const Case cases[] = {
        {"600 bytes in 256 + 256 + 88",
         {SysExChunk(256, 0xF0, 0x22), SysExChunk(256, 0x22, 0x22), SysExChunk(88, 0x22, 0xF7)},
         {600}},
        {"a full buffer from F0 to F7", {SysExChunk(256, 0xF0, 0xF7)}, {256}},
        {"a short whole message", {{0xF0, 0x7E, 0xF7}}, {3}},
        {"no SysEx start", {{0x41, 0x10, 0x42}}, {}},
        {"an empty chunk (a reset)", {{}}, {}},
        {"exactly two full buffers", {SysExChunk(256, 0xF0, 0x22), SysExChunk(256, 0x22, 0xF7)}, {512}},
        {"two messages back to back",
         {SysExChunk(256, 0xF0, 0x22), SysExChunk(10, 0x22, 0xF7), {0xF0, 0x01, 0xF7}},
         {266, 3}},
        {"a full buffer without F7 waits for more", {SysExChunk(256, 0xF0, 0x22)}, {}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh assembler, so a message left pending by one cannot run into the
        // next.
        MidiSysExAssembler assembler;
        std::vector<int> sizes;
        std::vector<uint8_t> joined;
        for (const std::vector<uint8_t>& chunk : c.chunks)
        {
            joined.insert(joined.end(), chunk.begin(), chunk.end());
            RCPtr<LMidiCaptureNotificationData> whole =
                assembler.AddChunk(chunk.data(), static_cast<int>(chunk.size()), kBuffer, L"port");
            if (whole)
            {
                sizes.push_back(whole->GetCount());
                EXPECT_EQ(0u, whole->GetTimestamp()) << c.name;
                EXPECT_TRUE(whole->GetPortName() == L"port") << c.name;
            }
        }
        EXPECT_EQ(c.wholeSizes, sizes) << c.name;
    }
}

TEST(MidiSysExAssembler, KeepsTheBytesInOrder)
{
    MidiSysExAssembler assembler;
    std::vector<uint8_t> message;
    // The inner bytes stay below 0x80, so none of them looks like a status byte, and they count
    // upwards, so swapped or shifted bytes show.
    for (int i = 0; i < 300; ++i)
        message.push_back(static_cast<uint8_t>(i == 0 ? 0xF0 : (i == 299 ? 0xF7 : i % 0x80)));
    EXPECT_FALSE(assembler.AddChunk(message.data(), kBuffer, kBuffer, L"p"));
    EXPECT_TRUE(assembler.HasPending());
    // The remaining 44 of the 300 bytes, after the 256 that filled the first buffer.
    RCPtr<LMidiCaptureNotificationData> whole =
        assembler.AddChunk(message.data() + kBuffer, 44, kBuffer, L"p");
    ASSERT_TRUE(whole);
    EXPECT_EQ(message, std::vector<uint8_t>(whole->GetBytes(), whole->GetBytes() + whole->GetCount()));
    EXPECT_FALSE(assembler.HasPending());
}

TEST(MidiCaptureNotificationData, ComesFromThePoolAndKeepsShortMessagesInside)
{
    LMidiCaptureNotificationData::Pool& pool = LMidiCaptureNotificationData::GetPool();
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    RCPtr<LMidiCaptureNotificationData> first = LMidiCaptureNotificationData::Create(L"p", 5);
    first->Append(note, 3);
    // Kept as a plain address, because it is compared after the object has been released.
    const void* address = first.Get();
    const auto* inside = reinterpret_cast<const uint8_t*>(first.Get());
    EXPECT_TRUE(first->GetBytes() >= inside &&
                first->GetBytes() < inside + sizeof(LMidiCaptureNotificationData));
    EXPECT_EQ(3, first->GetCount());
    EXPECT_EQ(0x3C, first->GetBytes()[1]);
    size_t blocks = pool.GetBlockCount();
    // This drops the only reference, so the block is back in the pool before the second Create.
    // Were it still held, the second object could not get the same address.
    first.Reset();
    RCPtr<LMidiCaptureNotificationData> second = LMidiCaptureNotificationData::Create(L"p", 6);
    EXPECT_EQ(address, static_cast<const void*>(second.Get())); // the freed block is reused
    EXPECT_EQ(blocks, pool.GetBlockCount());
}
