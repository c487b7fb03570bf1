/*
 * Converts colours between packed 32-bit ARGB, hexadecimal text and float channels. Text is first
 * read into one 32-bit word, and its length then decides which channels are taken from that word.
 */
#include "NBFramework/Utilities/Graphics/Color.h"

#include <cstdio>
#include <cstring>

namespace NB
{

namespace
{

// The single-precision 1/255 that every byte-to-channel step multiplies by.
constexpr float kByteToChannel = 1.0f / 255.0f;

float ByteToChannel(uint32_t value, int shift)
{
    return static_cast<float>((value >> shift) & 0xFF) * kByteToChannel;
}

uint32_t ChannelToByte(float channel)
{
    const float scaled = channel * 255.0f;
    // Tested as "not above 0" so that a NaN channel gives 0 instead of an undefined conversion.
    if (!(scaled > 0.0f))
        return 0;
    // Caught before the cast, because converting a float too large for uint32_t is undefined.
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled + 0.5f);
}

} // namespace

void Color::SetARGB(uint32_t argb)
{
    a = ByteToChannel(argb, 24);
    r = ByteToChannel(argb, 16);
    g = ByteToChannel(argb, 8);
    b = ByteToChannel(argb, 0);
}

void Color::SetFromHexText(const char* text)
{
    if (text == nullptr)
        return;
    // The prefix must go before the length is taken: "0x80" then counts as 2 digits and sets A to
    // 128/255.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    unsigned long value = 0;
    std::sscanf(text, "%08lx", &value);
    const uint32_t bits = static_cast<uint32_t>(value);
    // Two digits sit in the lowest byte of the word, hence shift 0 for A.
    switch (std::strlen(text))
    {
    case 2:
        a = ByteToChannel(bits, 0);
        break;
    case 6:
        r = ByteToChannel(bits, 16);
        g = ByteToChannel(bits, 8);
        b = ByteToChannel(bits, 0);
        break;
    case 8:
        SetARGB(bits);
        break;
    default:
        break;
    }
}

uint32_t Color::ToARGB() const
{
    return ChannelToByte(a) << 24 | ChannelToByte(r) << 16 | ChannelToByte(g) << 8 | ChannelToByte(b);
}

} // namespace NB
