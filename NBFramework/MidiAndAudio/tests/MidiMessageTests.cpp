/*
 * Checks the short-message helpers against a table of first bytes and two packed messages; the
 * first byte alone decides how many bytes count.
 */
#include "NBFramework/MidiAndAudio/Midi/MidiMessage.h"

#include <gtest/gtest.h>

using namespace NB;

TEST(MidiMessage, LengthsByFirstByteFollowTheTable)
{
    struct Case
    {
        uint8_t first;
        int captured;
        int sent;
    };
    const Case cases[] = {
        {0x00, 1, 0}, {0x7F, 1, 0}, {0x80, 3, 3}, {0xBF, 3, 3}, {0xC0, 2, 2}, {0xDF, 2, 2},
        {0xE0, 3, 3}, {0xEF, 3, 3}, {0xF0, 1, 0}, {0xF1, 1, 2}, {0xF2, 1, 3}, {0xF3, 1, 2},
        {0xF4, 1, 2}, {0xF5, 1, 2}, {0xF6, 1, 1}, {0xF7, 1, 0}, {0xF8, 1, 1}, {0xFF, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.captured, GetCapturedShortMessageLength(c.first)) << std::hex << int(c.first);
        EXPECT_EQ(c.sent, GetSentShortMessageLength(c.first)) << std::hex << int(c.first);
        // A sent length of 0, as for 0xF0 or 0xF7, must mean that the byte does not begin a short
        // message.
        EXPECT_EQ(c.sent > 0, IsShortMessage(c.first)) << std::hex << int(c.first);
    }
}

TEST(MidiMessage, PacksTheMessageFirstByteLowestAndNothingBeyondIt)
{
    // 0x55 lies beyond the three bytes of a note-on and must be dropped, although the count passed
    // is 4.
    const uint8_t noteOn[] = {0x90, 0x3C, 0x64, 0x55};
    EXPECT_EQ(0x643C90u, PackShortMessage(noteOn, 4));
    const uint8_t clock[] = {0xF8, 0x12, 0x34};
    EXPECT_EQ(0xF8u, PackShortMessage(clock, 3));
    EXPECT_EQ(0u, PackShortMessage(nullptr, 3));
}
