#pragma once
// NB::Color: the framework's colour, four floats R, G, B, A, each nominally 0..1. The skin writes
// colours as hexadecimal text 0xAARRGGBB; the GDI+ renderer packs them back into 32-bit ARGB.
//
// A plain value with public channels, copied freely. Any thread.

#include <cstdint>

namespace NB
{

struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // A = bits 24-31, R = 16-23, G = 8-15, B = 0-7, each byte scaled by 1/255.
    void SetARGB(uint32_t argb);
    // Hexadecimal text, after an optional "0x" or "0X": 2 digits set only A, 6 digits only R, G
    // and B, 8 digits all four (as SetARGB). Null text or any other length leaves the colour as it
    // is. The digits are read with "%08lx", so text that is not hexadecimal reads as 0.
    void SetFromHexText(const char* text);
    // 0xAARRGGBB; each channel x 255 rounded half away from zero and limited to 0..255
    // (0.5 gives 128, 1.2 gives 255, -0.1 gives 0).
    uint32_t ToARGB() const;
};

} // namespace NB
