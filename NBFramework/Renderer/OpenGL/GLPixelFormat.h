#pragma once
// NB::LGLPixelFormat: the pixel format and WGL context the OpenGL renderer draws with, chosen for a
// window. It asks for a double-buffered RGBA format whose swap keeps the back buffer (so a partial
// repaint can be presented), and, when the driver's first choice is not such a format, tries the
// WGL_ARB_pixel_format extension through a hidden 1 x 1 window.
//
// Set-up failures are shown through the reporter and then thrown as runtime errors.
// Threads: UI thread.

#include "NBFramework/Renderer/OpenGL/GLSetupReporter.h"

#include <windows.h>

namespace NB
{

class LGLPixelFormat
{
public:
    // Chooses the format for window and makes a context for it (not current afterwards).
    LGLPixelFormat(HWND window, IGLSetupReporter& reporter);
    // Deletes the context (made not current first).
    ~LGLPixelFormat();
    LGLPixelFormat(const LGLPixelFormat&) = delete;
    LGLPixelFormat& operator=(const LGLPixelFormat&) = delete;

    // Gives a window's device context the chosen format; a failure is reported and thrown, and the
    // context stays usable.
    void ApplyTo(HDC dc) const;

    HGLRC GetContext() const { return mContext; }
    int GetIndex() const { return mIndex; }
    const PIXELFORMATDESCRIPTOR& GetDescriptor() const { return mDescriptor; }
    bool IsDoubleBuffered() const { return mDoubleBuffered; }
    // Presenting (swapping) leaves the back buffer as it was.
    bool IsSwapCopy() const { return mSwapCopy; }

private:
    // The constructor's work: the format, the first context and the extension's better format.
    void Choose(HWND window);
    // Deletes the context (made not current first) and forgets it.
    void ReleaseContext();
    // Replaces the first context by one of the extension's swap-copy formats when the driver has one.
    void TryExtensionFormat(HDC windowDC, HDC probeDC);
    [[noreturn]] void Fail(GLSetupMessage message) const;

    IGLSetupReporter& mReporter;
    HWND mWindow = nullptr;
    HGLRC mContext = nullptr;
    int mIndex = 0;
    PIXELFORMATDESCRIPTOR mDescriptor{};
    bool mDoubleBuffered = true;
    bool mSwapCopy = true;
};

// Whether the WGL extension string of dc names extension as a whole word. A missing
// wglGetExtensionsStringARB is reported (not thrown) and counts as no.
bool HasWGLExtension(HDC dc, const char* extension, IGLSetupReporter& reporter);
// Whether list, a space-separated extension string, holds name as a whole word.
bool ExtensionListHas(const char* list, const char* name);

} // namespace NB
