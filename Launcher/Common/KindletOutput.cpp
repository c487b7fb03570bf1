#include "Launcher/Common/KindletOutput.h"

#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstdio>

void LKindletOutput::Print(const std::wstring& text)
{
    // UTF-8, so that a redirected output keeps every character of an option the user wrote.
    std::printf("%s\n", NB::String(text.c_str()).ToUtf8().GetData());
    std::fflush(stdout);
}

void LKindletOutput::ShowError(const std::wstring& text, const std::wstring& caption)
{
    // The launcher has no window to own the box; MB_SETFOREGROUND keeps it from opening behind the
    // window the launcher was started from.
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
