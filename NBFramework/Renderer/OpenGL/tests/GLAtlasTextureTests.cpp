#include "NBFramework/Renderer/OpenGL/GLAtlasTexture.h"

#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace NB
{
namespace
{

std::vector<uint8_t> ReadBoundTexture(int width, int height)
{
    std::vector<uint8_t> read(static_cast<size_t>(width) * height, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, read.data());
    return read;
}

// The glyph cache adds a glyph and hands over the rectangle it changed: only that goes up; after
// the atlas grew, the whole atlas goes up at its new size.
TEST(GLAtlasTextureTest, UploadsTheDirtyRectangleAndTheWholeAtlasAfterGrowth)
{
    NBTest::GLWindow window;
    RCPtr<LGlyphBitmap> atlas = LGlyphBitmap::Create(512, 16, 512);
    RCPtr<IGlyphAtlasTexture> texture = LGLAtlasTexture::Create();
    texture->Upload(*atlas, {0, 0, 512, 16});

    *atlas->GetPixelAddress(5, 3) = 200;  // the new glyph
    *atlas->GetPixelAddress(500, 9) = 77; // not reported dirty: must stay out
    texture->Upload(*atlas, {4, 2, 3, 3});
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    std::vector<uint8_t> read = ReadBoundTexture(512, 16);
    EXPECT_EQ(200, read[3 * 512 + 5]);
    EXPECT_EQ(0, read[9 * 512 + 500]);

    ASSERT_EQ(S_OK, atlas->SetHeight(32));
    *atlas->GetPixelAddress(1, 20) = 99;
    texture->Upload(*atlas, {0, 0, 512, 32});
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(32, height);
    read = ReadBoundTexture(512, 32);
    EXPECT_EQ(99, read[20 * 512 + 1]);
    EXPECT_EQ(77, read[9 * 512 + 500]);
    EXPECT_EQ(200, read[3 * 512 + 5]);
}

TEST(GLAtlasTextureTest, MaxHeightIsTheContextsTextureLimitUpToTheCap)
{
    EXPECT_EQ(kMaxTextureSize, LGLAtlasTexture().GetMaxHeight());
    NBTest::GLWindow window;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    EXPECT_EQ(limit < kMaxTextureSize ? limit : kMaxTextureSize, LGLAtlasTexture().GetMaxHeight());
}

} // namespace
} // namespace NB
