#pragma once
// Lengths of MIDI messages by their first byte, and the packing of a short message into the word
// that the driver takes.
//
// The capture path and Send count short messages differently for system messages (see the table in
// MidiMessage.cpp): Send reports the system common messages by their length on the wire, capture
// reports only the status byte of every system message.

#include <windows.h>

#include <cstdint>

namespace NB
{

// Number of bytes of a captured short message with this first byte (1 to 3).
int GetCapturedShortMessageLength(uint8_t firstByte);
// Number of bytes Send reports for a short message with this first byte; 0 for the bytes that never
// go as a short message (F0, F7 and data bytes 00-7F), which take the long (SysEx) path.
int GetSentShortMessageLength(uint8_t firstByte);
// True when bytes starting with this one go to the driver as one short message.
bool IsShortMessage(uint8_t firstByte);
// Up to count bytes (at most the message's length and at most 3) packed first byte lowest; the bytes
// beyond the message are zero.
DWORD PackShortMessage(const uint8_t* bytes, int count);

} // namespace NB
