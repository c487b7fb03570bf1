/*
 * Packs a glyph's two advances into one int32_t, y above x, and refuses values outside 16 bits.
 */
#include "NBFramework/Renderer/FontRenderer/GlyphProcessor.h"

namespace NB
{

bool LGlyphProcessor::PackAdvance(long x, long y, int32_t& advance)
{
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
        return false;
    // The uint16_t casts stop a negative x from sign-extending over y: x = -64, y = 0 gives
    // 0x0000FFC0.
    advance = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                   static_cast<uint16_t>(x));
    return true;
}

} // namespace NB
