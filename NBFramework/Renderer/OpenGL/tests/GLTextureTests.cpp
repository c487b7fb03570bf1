/*
 * Checks the power-of-two rounding, the ink-to-alpha conversion and the texture upload,
 * addressing, drawing and deletion that the renderer's bitmaps depend on. The first three tests
 * work on plain memory. The others derive from a fixture that holds a window with a current GL
 * context, and pass pixels through a CGLTextureImage into an LGLTexture. Their results are read
 * back from the texture object, the back buffer or GL itself.
 */
#include "NBFramework/Renderer/OpenGL/GLTexture.h"

#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace NB
{
namespace
{

// The cap wins over "at least": 16385 gives 16384, which is less than n, so a caller cannot assume
// the result holds n pixels. Zero and negative sizes give 0, not 1.
TEST(PowerOfTwoAtLeastTest, IsTheSmallestPowerNotBelowUpToTheCap)
{
    const struct
    {
        int32_t n;
        int32_t expected;
    } cases[] = {
        {-5, 0},    {0, 0},     {1, 1},     {2, 2},         {3, 4},         {30, 32},       {100, 128},
        {128, 128}, {129, 256}, {512, 512}, {16383, 16384}, {16384, 16384}, {16385, 16384}, {100000, 16384},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, PowerOfTwoAtLeast(c.n)) << "n = " << c.n;
}

// Darkness becomes opacity, with all-zero pixels as the exception: 0x00000000 gives 0, although
// 0x00000001, nearly as dark, gives 255. Mid grey 0x80 gives 128, not 255 - 128 = 127, so the
// rounding matters here.
TEST(GLTextureImageTest, AlphaOfMapsInkToOpacity)
{
    const struct
    {
        uint32_t argb;
        uint8_t expected;
    } cases[] = {
        {0x00000000, 0},                      // nothing at all stays clear
        {0xFF000000, 255},                    // opaque black ink is fully opaque
        {0x00FFFFFF, 0},                      // transparent white: white is paper
        {0xFFFFFFFF, 0},   {0xFF808080, 128}, // mid grey
        {0x00000001, 255},                    // colour alone decides, not alpha
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CGLTextureImage::AlphaOf(c.argb)) << std::hex << c.argb;
}

TEST(GLTextureImageTest, ConvertToAlphaMakesOwnedRowsOfFourByteStride)
{
    std::vector<uint32_t> pixels = {0xFF000000, 0x00FFFFFF, 0, 0xFF000000, 0xFF000000, 0xFF000000};
    CGLTextureImage image;
    // Arguments after the pointer are stride in bytes, bytes per pixel, width and height: 3 pixels
    // of 4 bytes make a 12-byte row.
    image.Set(pixels.data(), 3 * 4, 4, 3, 2, GL_BGRA, GL_UNSIGNED_BYTE);
    image.ConvertToAlpha();
    EXPECT_TRUE(image.OwnsData());
    EXPECT_EQ(static_cast<GLenum>(GL_ALPHA), image.GetFormat());
    EXPECT_EQ(4, image.GetStride());
    EXPECT_EQ(1, image.GetBytesPerPixel());
    const uint8_t expected[2][3] = {{255, 0, 0}, {255, 255, 255}};
    // Three alpha bytes are padded to a 4-byte row, so pixel (x, y) is at y * 4 + x and the
    // padding byte is not compared.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], image.GetData()[y * 4 + x]) << x << "," << y;
}

TEST(GLTextureImageTest, MovingLeavesTheSourceCleared)
{
    std::vector<uint32_t> pixels(4, 0xFF000000);
    CGLTextureImage image;
    image.Set(pixels.data(), 8, 4, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE);
    // Converting first gives the image a buffer of its own, so the move has ownership to hand
    // over; a source that kept it would leave two owners of one buffer.
    image.ConvertToAlpha();
    CGLTextureImage moved(std::move(image));
    EXPECT_TRUE(moved.OwnsData());
    EXPECT_EQ(2, moved.GetWidth());
    EXPECT_EQ(nullptr, image.GetData());
    EXPECT_FALSE(image.OwnsData());
    EXPECT_EQ(0, image.GetWidth());
}

// Locals of a test body are destroyed before the fixture, so each texture goes while the window's
// context still exists.
class GLTextureTest : public ::testing::Test
{
protected:
    NBTest::GLWindow mWindow{64, 64};
};

TEST_F(GLTextureTest, SizesAndAddressingFollowTheImageAsGiven)
{
    // Source rectangles are always in the pixels of the image as given: a texture that was
    // rescaled to fill its power-of-two size is addressed so that the whole image still maps to
    // the same pixels.
    const struct
    {
        // Without kRepeat, 100 x 30 sits in a 128 x 32 texture and its right edge is at s = 100 /
        // 128 = 0.78125. With kRepeat the image becomes 128 x 32, yet GetS(100) must be 1.
        int32_t width, height;
        int flags;
        float textureWidth, textureHeight, imageWidth, imageHeight;
        float sOfRight, tOfBottom;
    } cases[] = {
        {100, 30, 0, 128, 32, 100, 30, 100.0f / 128, 30.0f / 32},
        {64, 16, 0, 64, 16, 64, 16, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {100, 30, LGLTexture::kRepeat, 128, 32, 128, 32, 1, 1},
        {64, 64, LGLTexture::kRepeat, 64, 64, 64, 64, 1, 1},
        {3, 5, LGLTexture::kNearest | LGLTexture::kRepeat, 4, 8, 4, 8, 1, 1},
    };
    for (const auto& c : cases)
    {
        // The extra element keeps the vector non-empty in the 0 x 0 case, so data() still points
        // at an element.
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height + 1, 0xFF336699);
        CGLTextureImage image;
        image.Set(pixels.data(), c.width * 4, 4, c.width, c.height, GL_BGRA, GL_UNSIGNED_BYTE);
        LGLTexture texture;
        texture.Upload(image, GL_RGBA8, c.flags);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
        EXPECT_EQ(c.textureWidth, texture.GetTextureWidth());
        EXPECT_EQ(c.textureHeight, texture.GetTextureHeight());
        EXPECT_EQ(c.imageWidth, texture.GetImageWidth());
        EXPECT_EQ(c.imageHeight, texture.GetImageHeight());
        EXPECT_FLOAT_EQ(c.sOfRight, texture.GetS(static_cast<float>(c.width)));
        EXPECT_FLOAT_EQ(c.tOfBottom, texture.GetT(static_cast<float>(c.height)));
    }
}

// A 2 x 1 image, red then green, drawn across the whole window with nearest filtering: after a
// rescale the left half must still be red and the right half green.
TEST_F(GLTextureTest, ARescaledTextureDrawsTheImageWhereItsPixelsWere)
{
    // Three rows need a texture height of 4, so the kRepeat pass rescales the image and the other
    // pass leaves it unscaled.
    for (int flags : {static_cast<int>(LGLTexture::kNearest), LGLTexture::kNearest | LGLTexture::kRepeat})
    {
        std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000,
                                        0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
        CGLTextureImage image;
        image.Set(pixels.data(), 8, 4, 2, 3, GL_BGRA, GL_UNSIGNED_BYTE);
        LGLTexture texture;
        texture.Upload(image, GL_RGBA8, flags);
        glColor4f(1, 1, 1, 1);
        texture.Draw({0, 0, 2, 3}, {0, 0, 64, 64});
        SCOPED_TRACE(flags);
        // Each source column covers 32 window pixels, so x = 8 and x = 56 lie well away from the
        // colour boundary at 32.
        EXPECT_EQ(0xFFFF0000u, mWindow.ReadPixel(8, 32));
        EXPECT_EQ(0xFF00FF00u, mWindow.ReadPixel(56, 32));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(GLTextureTest, UploadPartRefillsOnlyTheDirtyRectangle)
{
    std::vector<uint8_t> atlas(8 * 8, 0);
    CGLTextureImage image;
    image.Set(atlas.data(), 8, 1, 8, 8, GL_ALPHA, GL_UNSIGNED_BYTE);
    LGLTexture texture;
    texture.Upload(image, GL_ALPHA8, LGLTexture::kNearest);

    atlas[2 * 8 + 3] = 200; // inside the dirty rectangle
    atlas[7 * 8 + 7] = 99;  // outside: must not reach the texture
    CGLTextureImage again;
    again.Set(atlas.data(), 8, 1, 8, 8, GL_ALPHA, GL_UNSIGNED_BYTE);
    // The rectangle is x, y, width, height: columns 2 to 4 and rows 1 to 3, which include the
    // changed texel at (3, 2) but not the one at (7, 7).
    texture.UploadPart(again, {2, 1, 3, 3});

    // Filled with 1 so that the zeros expected below can only come from the texture.
    std::vector<uint8_t> read(8 * 8, 1);
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(200, read[2 * 8 + 3]);
    EXPECT_EQ(0, read[7 * 8 + 7]);
    EXPECT_EQ(0, read[0]);
}

TEST_F(GLTextureTest, DestructionDeletesTheTexture)
{
    std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
    CGLTextureImage image;
    image.Set(pixels.data(), 8, 4, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE);
    GLuint name = 0;
    {
        LGLTexture texture;
        EXPECT_FALSE(texture.IsLive());
        texture.Upload(image, GL_RGBA8, 0);
        // The name is kept because the texture object is gone by the time GL is asked about it.
        // The IsLive check matters too, since glIsTexture is also false for name 0.
        name = texture.GetName();
        EXPECT_TRUE(texture.IsLive());
    }
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace NB
