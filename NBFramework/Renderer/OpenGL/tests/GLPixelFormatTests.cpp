/*
 * Checks how a window gets its pixel format and GL context, what is shown and thrown when a step
 * fails, where the message texts come from and how a name is found in an extension list. A
 * recording reporter keeps texts and styles for comparison. The text table is shared state, so the
 * test that replaces it has to put it back.
 */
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
    // The handle outlives its window, so the very first step fails, and the message must be
    // recorded before the exception leaves the constructor.
    EXPECT_THROW(LGLPixelFormat(window, reporter), std::runtime_error);
    ASSERT_EQ(1u, reporter.mTexts.size());
    EXPECT_EQ(
        String(L"ChoosePixelFormat failed.") +
            String(L"Updating your video card driver, with the latest driver from the manufacturer of your "
                   L"video card, may solve this issue."),
        reporter.mTexts[0]);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), reporter.mStyles[0]);
}

// A format whose application to another device context fails keeps its context, which the
// destructor deletes once: the failure neither deletes it early nor leaves a handle to a deleted one.
TEST(GLPixelFormatTest, AFailedApplicationKeepsTheContextUsable)
{
    HWND window = NBTest::MakeTestWindow(8, 8);
    NBTest::RecordingReporter reporter;
    {
        // The inner scope ends the format's life, and with it the context, while the window still
        // exists.
        LGLPixelFormat format(window, reporter);
        ASSERT_NE(nullptr, format.GetContext());
        // A null device context makes SetPixelFormat fail after the context has already been made.
        EXPECT_THROW(format.ApplyTo(nullptr), std::runtime_error);
        ASSERT_EQ(1u, reporter.mTexts.size());
        EXPECT_EQ(GetGLSetupText(GLSetupMessage::SetPixelFormat), reporter.mTexts[0]);
        ASSERT_NE(nullptr, format.GetContext());

        const HDC dc = GetDC(window);
        format.ApplyTo(dc);
        EXPECT_TRUE(wglMakeCurrent(dc, format.GetContext())) << "the context was deleted by the failure";
        // Nothing may be current when the device context is released and the destructor deletes
        // the GL context.
        wglMakeCurrent(nullptr, nullptr);
        ReleaseDC(window, dc);
    }
    DestroyWindow(window);
}

// The framework's string table, as the application hands it over.
class GLTextTable : public IStringTable
{
public:
    int GetEntryCount() const override { return 2; }
    HRESULT GetEntry(int index, String& key, String& text) const override
    {
        if (index == 0)
        {
            key = L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT";
            text = L"ChoosePixelFormat ist fehlgeschlagen. ";
            return 0;
        }
        if (index == 1)
        {
            key = L"GL_ERROR_CAPTION";
            text = L"OpenGL-Fehler";
            return 0;
        }
        return E_INVALIDARG;
    }
};

TEST(GLPixelFormatTest, SetUpTextsComeFromTheFrameworkTableWithEnglishForWhatItLacks)
{
    SetGLSetupTextTable(RCPtr<IStringTable>(new GLTextTable));
    const String driver = L"Updating your video card driver, with the latest driver from the manufacturer of your "
                          L"video card, may solve this issue.";
    // Only the first sentence is in the table. The driver advice falls back to English, and the
    // parts are joined as they stand, so the table's trailing space separates them.
    EXPECT_EQ(String(L"ChoosePixelFormat ist fehlgeschlagen. ") + driver,
              GetGLSetupText(GLSetupMessage::ChoosePixelFormat));
    EXPECT_EQ(String(L"SetPixelFormat failed.") + driver, GetGLSetupText(GLSetupMessage::SetPixelFormat))
        << "a key the table lacks";
    EXPECT_EQ(String(L"OpenGL-Fehler"), GetGLErrorCaption());
    // A null table brings the built-in English back, also for the tests that run later.
    SetGLSetupTextTable(nullptr);
    EXPECT_EQ(String(L"OpenGL Error"), GetGLErrorCaption());
}

TEST(GLPixelFormatTest, ExtensionNamesMatchAsWholeWords)
{
    // A hit counts only when a space or the string's end bounds it on both sides. In the fourth
    // row the first hit is just the start of a longer name, so the search must go on to the
    // second.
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
