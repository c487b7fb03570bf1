/*
 * Picks a pixel format for a window and makes the GL context that goes with it. The constructor
 * runs Choose, which tries the standard GDI choice on a hidden probe window and creates a first
 * context there. If that format is not double buffered or does not count as swap copy,
 * TryExtensionFormat uses that context to reach the WGL extension and may replace context, index
 * and descriptor together. ApplyTo later gives the chosen index to other device contexts. Setup
 * errors that go through Fail are reported and then thrown.
 */
#include "NBFramework/Renderer/OpenGL/GLPixelFormat.h"

#include "NBFramework/ObjectBase/Exception.h"

#include <cstring>

namespace NB
{

namespace
{

// WGL_ARB_pixel_format's attribute names and values.
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_SWAP_METHOD_ARB = 0x2007;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_SWAP_COPY_ARB = 0x2029;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr DWORD kSupportComposition = 0x8000;
// The extension may offer this many formats; the first is taken.
constexpr UINT kMaxFormats = 64;
// One driver describes its format 14 with these flags though it is a hardware format.
constexpr DWORD kMislabelledFlags = 0x8465;
constexpr DWORD kMislabelledFlagsMeant = 0x8425;
constexpr int kMislabelledIndex = 14;

using ChoosePixelFormatARB = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using GetExtensionsStringARB = const char*(WINAPI*)(HDC);

// PFD_SWAP_COPY is only a hint to ChoosePixelFormat, so the format found may lack it; Choose
// therefore reads the real flags back with DescribePixelFormat.
PIXELFORMATDESCRIPTOR WantedDescriptor()
{
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SWAP_COPY | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    return wanted;
}

// The hidden window the extension is asked through: a window's format can be set only once, so
// the real window must not be used to load the extension.
class CProbeWindow
{
public:
    // STATIC is a system window class, so nothing has to be registered first.
    CProbeWindow()
        : mWindow(CreateWindowExW(0, L"STATIC", L"", WS_POPUPWINDOW, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                  nullptr)),
          mDC(mWindow != nullptr ? GetDC(mWindow) : nullptr)
    {
    }
    ~CProbeWindow()
    {
        if (mDC != nullptr)
            ReleaseDC(mWindow, mDC);
        if (mWindow != nullptr)
            DestroyWindow(mWindow);
    }
    // Must stay declared before mDC: members are initialised in declaration order, and mDC is
    // obtained from mWindow.
    HWND mWindow = nullptr;
    HDC mDC = nullptr;
};

// The window's device context for the constructor's duration.
class CWindowDC
{
public:
    explicit CWindowDC(HWND window) : mWindow(window), mDC(GetDC(window)) {}
    ~CWindowDC()
    {
        if (mDC != nullptr)
            ReleaseDC(mWindow, mDC);
    }
    HWND mWindow = nullptr;
    HDC mDC = nullptr;
};

} // namespace

LGLPixelFormat::LGLPixelFormat(HWND window, IGLSetupReporter& reporter) : mReporter(reporter), mWindow(window)
{
    // A constructor that throws runs no destructor: the context made so far goes here.
    try
    {
        Choose(window);
    }
    catch (...)
    {
        ReleaseContext();
        throw;
    }
}

void LGLPixelFormat::Choose(HWND window)
{
    const PIXELFORMATDESCRIPTOR wanted = WantedDescriptor();
    CWindowDC windowDC(window);
    // A missing device context gives index 0, the same as a failed choice, so both end in one
    // message.
    mIndex = windowDC.mDC != nullptr ? ChoosePixelFormat(windowDC.mDC, &wanted) : 0;
    if (mIndex == 0)
        Fail(GLSetupMessage::ChoosePixelFormat);

    CProbeWindow probe;
    if (probe.mWindow == nullptr || probe.mDC == nullptr)
        NB_THROW_RUNTIME("The temporary OpenGL window could not be created");
    // The index was chosen for the real window's device context but is set on the probe, which
    // leaves the real window's one chance to set a format unused.
    if (!SetPixelFormat(probe.mDC, mIndex, &wanted))
        Fail(GLSetupMessage::SetPixelFormat);
    mContext = wglCreateContext(probe.mDC);
    if (mContext == nullptr)
        Fail(GLSetupMessage::CreateContext);

    DescribePixelFormat(probe.mDC, mIndex, sizeof(mDescriptor), &mDescriptor);
    mDoubleBuffered = (mDescriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    // A format flagged for composition does not count as swap copy here, even with the copy bit
    // set, so it too leads on to the extension.
    mSwapCopy =
        (mDescriptor.dwFlags & PFD_SWAP_COPY) != 0 && (mDescriptor.dwFlags & kSupportComposition) == 0;

    // wglGetProcAddress finds extension functions only while a context is current, so the probe's
    // context has to be bound before TryExtensionFormat runs.
    wglMakeCurrent(probe.mDC, mContext);
    if (!mDoubleBuffered || !mSwapCopy)
        TryExtensionFormat(windowDC.mDC, probe.mDC);
    // Leaves no context current, since the probe and its device context go away at the end of this
    // function while mContext lives on.
    wglMakeCurrent(nullptr, nullptr);
}

LGLPixelFormat::~LGLPixelFormat() { ReleaseContext(); }

void LGLPixelFormat::ReleaseContext()
{
    wglMakeCurrent(nullptr, nullptr);
    if (mContext != nullptr)
        wglDeleteContext(mContext);
    // Cleared so that another call has nothing left to delete.
    mContext = nullptr;
}

void LGLPixelFormat::Fail(GLSetupMessage message) const
{
    // The context stays: after construction it is the renderer's until the destructor.
    mReporter.Report(GetGLSetupText(message), MB_ICONWARNING);
    // Callers rely on this throw to stop them: none of them checks for failure again after calling
    // Fail.
    NB_THROW_RUNTIME(GetGLSetupText(message).GetData());
}

// Every return ahead of SetPixelFormat leaves the window without a format from here and keeps the
// context, index and descriptor that Choose found.
void LGLPixelFormat::TryExtensionFormat(HDC windowDC, HDC probeDC)
{
    if (!HasWGLExtension(probeDC, "WGL_ARB_pixel_format", mReporter))
        return;
    const auto choose = reinterpret_cast<ChoosePixelFormatARB>(wglGetProcAddress("wglChoosePixelFormatARB"));
    if (choose == nullptr)
        return;
    // Name and value pairs, closed by the zeros at the end.
    const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                              1,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_DOUBLE_BUFFER_ARB,
                              1,
                              WGL_SWAP_METHOD_ARB,
                              WGL_SWAP_COPY_ARB,
                              0,
                              0};
    int formats[kMaxFormats] = {};
    UINT found = 0;
    if (!choose(windowDC, attributes, nullptr, kMaxFormats, formats, &found) || found == 0)
        return;
    PIXELFORMATDESCRIPTOR descriptor{};
    DescribePixelFormat(windowDC, formats[0], sizeof(descriptor), &descriptor);
    // The two flag values differ only in 0x40, which is PFD_GENERIC_FORMAT: 0x8465 has it, 0x8425
    // does not. Without this correction the next test would turn the hardware format away.
    if (descriptor.dwFlags == kMislabelledFlags && formats[0] == kMislabelledIndex)
        descriptor.dwFlags = kMislabelledFlagsMeant;
    // A generic format is the system's software implementation, not worth giving up the first
    // context for.
    if ((descriptor.dwFlags & PFD_GENERIC_FORMAT) != 0)
        return;
    if (!SetPixelFormat(windowDC, formats[0], &descriptor))
        Fail(GLSetupMessage::SetPixelFormat);
    const HGLRC context = wglCreateContext(windowDC);
    if (context == nullptr)
        return;
    // The first context is given up only now that its replacement exists.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(mContext);
    mContext = context;
    mDescriptor = descriptor;
    mIndex = formats[0];
    mDoubleBuffered = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    mSwapCopy = (descriptor.dwFlags & PFD_SWAP_COPY) != 0;
}

void LGLPixelFormat::ApplyTo(HDC dc) const
{
    // The index alone decides the format; SetPixelFormat does not choose by the descriptor, so
    // size and version are enough.
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    if (!SetPixelFormat(dc, mIndex, &descriptor))
        Fail(GLSetupMessage::SetPixelFormat);
}

// Looks at one strstr hit after another, because a name may also begin a longer one. Searching
// "WGL_ARB_pixel_format_float WGL_ARB_pixel_format" for the shorter name, the hit at 0 is followed
// by an underscore and passed over; the hit at 27 follows a blank and ends the list, so the answer
// is true. A name containing a blank is refused, as it could span two entries.
bool ExtensionListHas(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || *name == 0 || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* searched = list;
    while (const char* found = std::strstr(searched, name))
    {
        const bool startsWord = found == searched || found[-1] == ' ';
        const char after = found[length];
        if (startsWord && (after == ' ' || after == 0))
            return true;
        searched = found + length;
    }
    return false;
}

// Needs a current context for the lookup. A missing entry point is reported but not thrown, so the
// caller simply goes on without the extension.
bool HasWGLExtension(HDC dc, const char* extension, IGLSetupReporter& reporter)
{
    if (extension == nullptr || *extension == 0 || std::strchr(extension, ' ') != nullptr)
        return false;
    const auto getString =
        reinterpret_cast<GetExtensionsStringARB>(wglGetProcAddress("wglGetExtensionsStringARB"));
    if (getString == nullptr)
    {
        reporter.Report(FormatGLSetupError(GLSetupMessage::GetProcAddress, GetLastError()), MB_OK);
        return false;
    }
    // A null list from the driver counts as not having the extension.
    return ExtensionListHas(getString(dc), extension);
}

} // namespace NB
