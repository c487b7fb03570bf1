#include "Panel/Engine/EngineHost.h"

namespace
{

IEngineHost* sHost = nullptr;

// The English texts of the engine's own string-table keys, for a process without an application
// object (tests and tools).
struct DefaultText
{
    const wchar_t* mKey;
    const wchar_t* mText;
};
constexpr DefaultText kDefaultTexts[] = {
    {L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_TEXT", L"The Kestro Hardware could not be found."},
    {L"HARDWARE_NOT_FOUND_ON_STARTUP_MESSAGEBOX_CAPTION", L"Error"},
    {L"IMPORT_DRIVE_CONTENT_ADDING_FILE_STATUSBAR_TEXT", L"Adding %s ..."},
    {L"IMPORT_DRIVE_CONTENT_REMOVING_FOLDER_STATUSBAR_TEXT", L"Removing %s ..."},
    {L"IMPORT_DRIVE_CONTENT_ADDING_FOLDER_STATUSBAR_TEXT", L"Adding Folder %s ..."},
    {L"IMPORT_DRIVE_CONTENT_REMOUNTING_STATUSBAR_TEXT", L"Remounting drives..."},
};

} // namespace

void SetEngineHost(IEngineHost* host) { sHost = host; }

IEngineHost* GetEngineHost() { return sHost; }

namespace NB
{

String GetLocalizedString(const String& key)
{
    if (sHost != nullptr)
        return sHost->GetLocalizedString(key);
    for (const DefaultText& entry : kDefaultTexts)
    {
        if (key == entry.mKey)
            return String(entry.mText);
    }
    return String();
}

int ShowMessageBox(const String& text, const String& caption, UINT flags)
{
    if (sHost != nullptr)
        return sHost->ShowMessageBox(text, caption, flags);
    // No window may open in a process without an application object.
    OutputDebugStringW((caption + String(L": ") + text + String(L"\n")).GetData());
    return IDOK;
}

} // namespace NB
