/*
 * Checks that display lists are set aside in blocks, compiled and replayed on request, and that a
 * tessellated polygon fills its own area. Drawing is judged by reading pixels back from a 64 x 64
 * window, where black means untouched.
 */
#include "NBFramework/Renderer/OpenGL/GLDisplayList.h"
#include "NBFramework/Renderer/OpenGL/GLPolygon.h"

#include "GLTestSupport.h"

#include <gtest/gtest.h>

namespace NB
{
namespace
{

class GLDisplayListTest : public ::testing::Test
{
protected:
    NBTest::GLWindow mWindow{64, 64};
};

TEST_F(GLDisplayListTest, CreateOfNoListsGivesNull) { EXPECT_FALSE(LGLDisplayList::Create(0)); }

TEST_F(GLDisplayListTest, ABlockWithoutNamesFailsAndARangeBeyondItIsRefused)
{
    RCPtr<LGLDisplayList> lists = LGLDisplayList::Create(2);
    // Until the first BeginCompile the block has no GL names, so there is nothing to call or to
    // end.
    EXPECT_EQ(E_FAIL, lists->Call(0, 1));
    EXPECT_EQ(E_FAIL, lists->EndCompile());
    ASSERT_EQ(S_OK, lists->BeginCompile(0));
    EXPECT_EQ(S_OK, lists->EndCompile());
    // Start 1 with count 2 would reach a third list in a block of two.
    EXPECT_EQ(E_INVALIDARG, lists->Call(1, 2));
    EXPECT_EQ(S_OK, lists->Call(0, 1));
}

// Compiling draws nothing; calling the list draws.
TEST_F(GLDisplayListTest, ACompiledListDrawsOnlyWhenCalled)
{
    {
        RCPtr<LGLDisplayList> lists = LGLDisplayList::Create(1);
        ASSERT_EQ(S_OK, lists->BeginCompile(0));
        glColor4f(1, 0, 0, 1);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(0, 32);
        glVertex2f(32, 32);
        glVertex2f(32, 0);
        glEnd();
        ASSERT_EQ(S_OK, lists->EndCompile());
        EXPECT_EQ(0xFF000000u, mWindow.ReadPixel(10, 10));
        ASSERT_EQ(S_OK, lists->Call(0, 1));
        EXPECT_EQ(0xFFFF0000u, mWindow.ReadPixel(10, 10));
        EXPECT_EQ(0xFF000000u, mWindow.ReadPixel(40, 40));
        EXPECT_TRUE(lists->HasNames());
    }
    // The block has gone while the window's context is still current, so a GL error from its
    // release would show here.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GLDisplayListTest, ATessellatedPolygonFillsItsInsideOnly)
{
    // A concave L: the notch at the top right stays empty.
    const PointT<float> points[] = {{0, 0}, {32, 0}, {32, 32}, {64, 32}, {64, 64}, {0, 64}};
    glColor4f(0, 0, 1, 1);
    CGLPolygon polygon;
    polygon.Tessellate(points, 6);
    // The first two points lie in the left arm and the foot of the L, the third in the notch.
    EXPECT_EQ(0xFF0000FFu, mWindow.ReadPixel(10, 10));
    EXPECT_EQ(0xFF0000FFu, mWindow.ReadPixel(50, 50));
    EXPECT_EQ(0xFF000000u, mWindow.ReadPixel(50, 10));
}

} // namespace
} // namespace NB
