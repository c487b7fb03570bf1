#include "NBFramework/Renderer/OpenGL/GLPixelFormat.h"

#include "NBFramework/ObjectBase/Exception.h"

#include "GLTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace NB
{
namespace
{

TEST(GLPixelFormatTest, AWindowGetsADoubleBufferedContext)
{
    NBTest::GLWindow window;
    EXPECT_TRUE(window.mReporter.mTexts.empty());
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_NE(nullptr, wglGetCurrentContext());
}

// A window that has gone cannot be given a format: the failure is shown, then thrown.
TEST(GLPixelFormatTest, AFailedChoiceIsReportedAndThrown)
{
    HWND window = NBTest::MakeTestWindow(8, 8);
    DestroyWindow(window);
    NBTest::RecordingReporter reporter;
    EXPECT_THROW(LGLPixelFormat(window, reporter), std::runtime_error);
    ASSERT_EQ(1u, reporter.mTexts.size());
    EXPECT_EQ(
        String(L"ChoosePixelFormat failed.") +
            String(L"Updating your video card driver, with the latest driver from the manufacturer of your "
                   L"video card, may solve this issue."),
        reporter.mTexts[0]);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), reporter.mStyles[0]);
}

TEST(GLPixelFormatTest, ExtensionNamesMatchAsWholeWords)
{
    const struct
    {
        const char* list;
        const char* name;
        bool expected;
    } cases[] = {
        {"WGL_ARB_pixel_format WGL_EXT_swap_control", "WGL_ARB_pixel_format", true},
        {"WGL_EXT_swap_control WGL_ARB_pixel_format", "WGL_ARB_pixel_format", true},
        {"WGL_ARB_pixel_format_float", "WGL_ARB_pixel_format", false},
        {"WGL_ARB_pixel_format_float WGL_ARB_pixel_format", "WGL_ARB_pixel_format", true},
        {"XWGL_ARB_pixel_format", "WGL_ARB_pixel_format", false},
        {"WGL_ARB_pixel_format", "", false},
        {"WGL_ARB_pixel_format", "WGL_ARB pixel", false},
        {"", "WGL_ARB_pixel_format", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ExtensionListHas(c.list, c.name)) << c.list << " / " << c.name;
}

} // namespace
} // namespace NB
