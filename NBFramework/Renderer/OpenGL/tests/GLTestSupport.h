#pragma once
// A visible window with a current GL context for the OpenGL tests, made with the renderer's own
// pixel-format code, and a reporter that records set-up messages instead of showing a box.
// Coordinates are window pixels, origin top left.

#include "NBFramework/Renderer/OpenGL/GLHeaders.h"
#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Renderer/OpenGL/GLPixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NBTest
{

class RecordingReporter : public NB::IGLSetupReporter
{
public:
    void Report(const NB::String& text, UINT style) override
    {
        mTexts.push_back(text);
        mStyles.push_back(style);
    }
    std::vector<NB::String> mTexts;
    std::vector<UINT> mStyles;
};

inline NB::Color ColorOf(uint32_t argb)
{
    NB::Color color;
    color.SetARGB(argb);
    return color;
}

// The screen's pixels at (0, 0, width, height), 0xRRGGBB in top-down rows: what the user sees of a
// test window at the screen's corner.
inline std::vector<uint32_t> Screenshot(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t* first = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(first, first + width * height);
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A popup window of the given client size at the screen's corner.
inline HWND MakeTestWindow(int width, int height)
{
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

class GLWindow
{
public:
    GLWindow(int width = 64, int height = 64)
        : mWidth(width), mHeight(height), mWindow(MakeTestWindow(width, height)), mDC(GetDC(mWindow)),
          mFormat(new NB::LGLPixelFormat(mWindow, mReporter))
    {
        mFormat->ApplyTo(mDC);
        wglMakeCurrent(mDC, mFormat->GetContext());
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~GLWindow()
    {
        mFormat.reset();
        ReleaseDC(mWindow, mDC);
        DestroyWindow(mWindow);
    }

    // 0xAARRGGBB of a back-buffer pixel (x, y from the top left) after glFinish.
    uint32_t ReadPixel(int x, int y) const
    {
        glFinish();
        uint8_t rgba[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
    }

    HWND GetWindow() const { return mWindow; }
    HDC GetDC_() const { return mDC; }

    int mWidth;
    int mHeight;
    RecordingReporter mReporter;

private:
    HWND mWindow;
    HDC mDC;
    std::unique_ptr<NB::LGLPixelFormat> mFormat;
};

} // namespace NBTest
