/*
 * Builds the texts shown for a failed OpenGL set-up and puts them in a message box. A message's
 * position selects a key and an English wording, Lookup tries the key in the shared string table,
 * and the driver advice is looked up the same way and joined on. FormatGLSetupError then fills in
 * an error code and the system's text, while Report shows its text as it stands.
 */
#include "NBFramework/Renderer/OpenGL/GLSetupReporter.h"

#include <cwchar>

namespace NB
{

namespace
{

struct Text
{
    const wchar_t* key;
    const wchar_t* english;
};

const Text kCaption{L"GL_ERROR_CAPTION", L"OpenGL Error"};
const Text kUpdateDriver{L"GL_ERROR_UPDATE_DRIVER",
                         L"Updating your video card driver, with the latest driver from the manufacturer of "
                         L"your video card, may solve this issue."};

// In the order of GLSetupMessage.
const Text kMessages[] = {
    {L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", L"ChoosePixelFormat failed."},
    {L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", L"SetPixelFormat failed."},
    {L"GL_ERROR_MESSAGE_CREATE_CONTEXT", L"wglCreateContext failed."},
    {L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS", L"wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s."},
    {L"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT", L"wglMakeCurrent failed with error %d: %s."},
};

RCPtr<IStringTable>& TextTable()
{
    static RCPtr<IStringTable> table;
    return table;
}

String Lookup(const Text& text)
{
    // An empty result falls back to the English wording, so an entry left blank in the table does
    // too.
    const String found = LookupText(TextTable(), text.key);
    return found.IsEmpty() ? String(text.english) : found;
}

// The formatted box text is printed into a buffer of this many characters.
constexpr int kFormattedLength = 180;

} // namespace

void LGLMessageBoxReporter::Report(const String& text, UINT style)
{
    MessageBoxW(nullptr, text.GetData(), GetGLErrorCaption().GetData(), style);
}

void SetGLSetupTextTable(const RCPtr<IStringTable>& table) { TextTable() = table; }

String GetGLSetupText(GLSetupMessage message)
{
    return Lookup(kMessages[static_cast<int>(message)]) + Lookup(kUpdateDriver);
}

String GetGLErrorCaption() { return Lookup(kCaption); }

String FormatGLSetupError(GLSetupMessage message, DWORD error)
{
    wchar_t systemText[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), systemText, 512, nullptr);
    const String format = GetGLSetupText(message);
    wchar_t text[kFormattedLength] = {};
    // _snwprintf writes no terminator when the output fills its count, so the count is one short
    // and the zeroed last character ends the string. The advice comes last in the format, so a
    // long system text pushes it out first.
    _snwprintf(text, kFormattedLength - 1, format.GetData(), static_cast<int>(error), systemText);
    return String(text);
}

} // namespace NB
