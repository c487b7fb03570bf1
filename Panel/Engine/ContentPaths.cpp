/*
 * Vets and builds path text for files below a content root, without touching the disk.
 * MakeContentRelativePath unifies the separators, settles File or Folder, then passes each
 * component to IsAcceptableComponent, which ends by asking IsDeviceName. JoinContentPath and
 * GetNormalizedPath make no such checks, so an outside name must pass MakeContentRelativePath
 * before it is joined to a root.
 */
#include "Panel/Engine/ContentPaths.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace
{

// Names Windows opens as devices in every folder, with or without an extension.
// clang-format off
const wchar_t* const kDeviceNames[] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"CONIN$", L"CONOUT$", L"CLOCK$",
    L"COM0", L"COM1", L"COM2", L"COM3", L"COM4",   L"COM5",    L"COM6",   L"COM7", L"COM8", L"COM9",
    L"LPT0", L"LPT1", L"LPT2", L"LPT3", L"LPT4",   L"LPT5",    L"LPT6",   L"LPT7", L"LPT8", L"LPT9",
    // The superscript digits one, two and three, which Windows reserves as it does 1, 2 and 3.
    L"COM\u00B9", L"COM\u00B2", L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3",
};
// clang-format on

// Characters that Windows refuses in a name; ":" is refused separately.
const wchar_t kRefusedCharacters[] = L"<>\"|?*";

bool IsDeviceName(const wchar_t* component, int length)
{
    // The part before the first dot, without trailing blanks, is what selects a device.
    int base = 0;
    while (base < length && component[base] != L'.')
        ++base;
    // For "con .txt" the first loop stops at 4 and this one drops the blank, leaving "con", which
    // still selects the device.
    while (base > 0 && component[base - 1] == L' ')
        --base;
    for (const wchar_t* device : kDeviceNames)
    {
        // The lengths must match too: _wcsnicmp looks at base characters only, so "CO" would match
        // "CON" and the empty base of ".txt" would match every device.
        if (static_cast<int>(wcslen(device)) == base && _wcsnicmp(component, device, base) == 0)
            return true;
    }
    return false;
}

bool IsAcceptableComponent(const wchar_t* component, int length)
{
    if (length == 0)
        return false;
    const wchar_t last = component[length - 1];
    if (last == L'.' || last == L' ')
        return false; // also catches ".", ".." and any name made of dots and blanks
    for (int i = 0; i < length; ++i)
    {
        const wchar_t c = component[i];
        if (c < 0x20 || wcschr(kRefusedCharacters, c) != nullptr)
            return false;
    }
    return !IsDeviceName(component, length);
}

} // namespace

ContentPathForm MakeContentRelativePath(const NB::String& path, NB::String& relative)
{
    std::vector<wchar_t> text(path.GetData(), path.GetData() + path.GetLength());
    for (wchar_t& c : text)
    {
        if (c == L'/')
            c = L'\\';
    }
    if (text.empty() || text.front() == L'\\')
        return ContentPathForm::Refused;
    for (wchar_t c : text)
    {
        if (c == L':')
            return ContentPathForm::Refused;
    }

    ContentPathForm form = ContentPathForm::File;
    if (text.back() == L'\\')
    {
        // Only one separator goes. A path ending in two keeps one, and the empty component after
        // it is refused by the loop below.
        text.pop_back();
        form = ContentPathForm::Folder;
    }
    if (text.empty())
        return ContentPathForm::Refused;

    size_t start = 0;
    // Going up to size() itself treats the end of the text as a separator, so the last component
    // is checked too: in "a\b", i = 1 checks "a" and i = 3 checks "b".
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && text[i] != L'\\')
            continue;
        if (!IsAcceptableComponent(text.data() + start, static_cast<int>(i - start)))
            return ContentPathForm::Refused;
        start = i + 1;
    }
    relative = NB::String(text.data(), static_cast<int>(text.size()));
    return form;
}

NB::String JoinContentPath(const NB::String& root, const NB::String& relative)
{
    if (root.IsEmpty())
        return relative;
    if (root[root.GetLength() - 1] == L'\\' || root[root.GetLength() - 1] == L'/')
        return root + relative;
    return root + NB::String(L"\\") + relative;
}

NB::String GetNormalizedPath(const NB::String& path)
{
    if (path.IsEmpty())
        return NB::String();
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        const DWORD length =
            GetFullPathNameW(path.GetData(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return NB::String();
        // On success the count leaves out the terminating zero; for a short buffer it is the size
        // needed, terminator included. The call is repeated in a loop because the current folder
        // can change in between.
        if (length < buffer.size())
            return NB::String(buffer.data(), static_cast<int>(length));
        buffer.resize(length + 1);
    }
}
