/*
 * Exercises LGlyphBitmap through its public calls: how Create lays out its rows, which coordinates
 * GetPixelAddress accepts, and how SetHeight grows the bitmap or refuses to.
 */
#include "NBFramework/Renderer/FontRenderer/PixelBuffer.h"

#include <gtest/gtest.h>

using NB::LGlyphBitmap;

TEST(PixelBufferTests, CopiesGivenPixelsWithTheirStride)
{
    // Rows are three pixels plus one byte of padding, so pixel (1, 1) is at index 1 * 4 + 1 = 5,
    // which holds 5.
    const unsigned char pixels[] = {1, 2, 3, 0, 4, 5, 6, 0};
    NB::RCPtr<LGlyphBitmap> buffer = LGlyphBitmap::Create(3, 2, 4, pixels);
    EXPECT_EQ(3u, buffer->GetWidth());
    EXPECT_EQ(2u, buffer->GetHeight());
    EXPECT_EQ(4, buffer->GetStride());
    EXPECT_EQ(5, *buffer->GetPixelAddress(1, 1));
}

TEST(PixelBufferTests, ZeroStrideBecomesTheWidthRoundedToSixteen)
{
    NB::RCPtr<LGlyphBitmap> buffer = LGlyphBitmap::Create(17, 3, 0);
    EXPECT_EQ(32, buffer->GetStride());
    // Column 31 is beyond the width of 17 but inside the stride of 32, so it has an address.
    EXPECT_EQ(0, *buffer->GetPixelAddress(31, 2));
}

TEST(PixelBufferTests, AddressesOutsideTheMemoryAreNull)
{
    NB::RCPtr<LGlyphBitmap> buffer = LGlyphBitmap::Create(4, 2, 4);
    // Width and stride are both 4 here, so x = 4 is the first column outside.
    struct Case
    {
        int32_t x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {3, 1, true}, {4, 1, false}, {0, 2, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, buffer->GetPixelAddress(c.x, c.y) != nullptr) << c.x << "," << c.y;
}

TEST(PixelBufferTests, SetHeightKeepsRowsAndZeroesNewOnes)
{
    NB::RCPtr<LGlyphBitmap> buffer = LGlyphBitmap::Create(2, 1, 2);
    buffer->GetPixelAddress(0, 0)[0] = 7;
    buffer->GetPixelAddress(0, 0)[1] = 8;
    ASSERT_EQ(S_OK, buffer->SetHeight(3));
    EXPECT_EQ(3u, buffer->GetHeight());
    EXPECT_EQ(8, *buffer->GetPixelAddress(1, 0));
    EXPECT_EQ(0, *buffer->GetPixelAddress(0, 2));
}

TEST(PixelBufferTests, SetHeightBeyondAddressableMemoryFailsAndChangesNothing)
{
    NB::RCPtr<LGlyphBitmap> buffer = LGlyphBitmap::Create(512, 4, 512);
    *buffer->GetPixelAddress(5, 3) = 9;
    // 512 bytes times INT32_MAX rows is nearly 2^40 bytes.
    EXPECT_EQ(E_FAIL, buffer->SetHeight(INT32_MAX));
    EXPECT_EQ(4u, buffer->GetHeight());
    EXPECT_EQ(9, *buffer->GetPixelAddress(5, 3));
}
