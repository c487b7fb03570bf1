#include "NBFramework/Renderer/OpenGL/GLSetupReporter.h"

#include <cwchar>

namespace NB
{

namespace
{

const wchar_t kCaption[] = L"OpenGL Error";
const wchar_t kUpdateDriver[] =
    L"Updating your video card driver, with the latest driver from the manufacturer of "
    L"your video card, may solve this issue.";

// In the order of GLSetupMessage.
const wchar_t* const kMessages[] = {
    L"ChoosePixelFormat failed.",
    L"SetPixelFormat failed.",
    L"wglCreateContext failed.",
    L"wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s.",
    L"wglMakeCurrent failed with error %d: %s.",
};

// The formatted box text is printed into a buffer of this many characters.
constexpr int kFormattedLength = 180;

} // namespace

void LGLMessageBoxReporter::Report(const String& text, UINT style)
{
    MessageBoxW(nullptr, text.GetData(), kCaption, style);
}

String GetGLSetupText(GLSetupMessage message)
{
    return String(kMessages[static_cast<int>(message)]) + String(kUpdateDriver);
}

String GetGLErrorCaption() { return String(kCaption); }

String FormatGLSetupError(GLSetupMessage message, DWORD error)
{
    wchar_t systemText[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), systemText, 512, nullptr);
    const String format = GetGLSetupText(message);
    wchar_t text[kFormattedLength] = {};
    _snwprintf(text, kFormattedLength - 1, format.GetData(), static_cast<int>(error), systemText);
    return String(text);
}

} // namespace NB
