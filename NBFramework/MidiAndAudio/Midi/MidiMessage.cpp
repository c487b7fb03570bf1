#include "NBFramework/MidiAndAudio/Midi/MidiMessage.h"

namespace NB
{
namespace
{

struct MessageLengths
{
    uint8_t first;
    uint8_t last;
    int captured;
    int sent; // 0: never a short message
};

// By first byte: the length the capture path gives a short message, and the result of Send.
const MessageLengths kMessageLengths[] = {
    {0x00, 0x7F, 1, 0}, // a data byte: Send takes the long path
    {0x80, 0xBF, 3, 3}, // note off, note on, poly pressure, control change
    {0xC0, 0xDF, 2, 2}, // program change, channel pressure
    {0xE0, 0xEF, 3, 3}, // pitch bend
    {0xF0, 0xF0, 1, 0}, // SysEx start: long path
    {0xF1, 0xF1, 1, 2}, // time code quarter frame
    {0xF2, 0xF2, 1, 3}, // song position
    {0xF3, 0xF5, 1, 2}, // song select and the undefined F4, F5
    {0xF6, 0xF6, 1, 1}, // tune request
    {0xF7, 0xF7, 1, 0}, // SysEx end: long path
    {0xF8, 0xFF, 1, 1}, // real-time messages
};

const MessageLengths& LengthsOf(uint8_t firstByte)
{
    for (const MessageLengths& entry : kMessageLengths)
    {
        if (firstByte >= entry.first && firstByte <= entry.last)
            return entry;
    }
    return kMessageLengths[0]; // unreachable: the table covers every byte
}

} // namespace

int GetCapturedShortMessageLength(uint8_t firstByte) { return LengthsOf(firstByte).captured; }

int GetSentShortMessageLength(uint8_t firstByte) { return LengthsOf(firstByte).sent; }

bool IsShortMessage(uint8_t firstByte) { return GetSentShortMessageLength(firstByte) > 0; }

DWORD PackShortMessage(const uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return 0;
    int length = GetSentShortMessageLength(bytes[0]);
    if (length == 0)
        length = 1;
    if (count > length)
        count = length;
    DWORD word = 0;
    for (int i = 0; i < count; ++i)
        word |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return word;
}

} // namespace NB
