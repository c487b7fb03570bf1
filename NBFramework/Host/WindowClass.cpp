/*
 * Registers window classes that all share the host window procedure, either under a given name or
 * under one built from the style fields, so that asking twice for equal styles leads to one class.
 */
#include "NBFramework/Host/WindowClass.h"

#include "NBFramework/Host/HostWindow.h"

namespace NB
{

bool RegisterNamedWindowClass(const String& name, const WindowClassStyle& style)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already there is accepted by its procedure alone; its style, cursor and brush are
    // not compared with the ones asked for.
    if (GetClassInfoExW(instance, name.GetData(), &existing))
        return existing.lpfnWndProc == &LHostWindow::WindowProcedure;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style.mStyle;
    wc.lpfnWndProc = &LHostWindow::WindowProcedure;
    wc.hInstance = instance;
    wc.hCursor = style.mCursor;
    wc.hbrBackground = style.mBackground;
    wc.hIcon = style.mIcon;
    wc.lpszClassName = name.GetData();
    // Another thread may take the name after the lookup above, which counts as success here.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

String GetAnonymousWindowClass(const WindowClassStyle& style)
{
    // The name carries every style field, so equal styles share one class.
    const String name =
        String::Format(L"NBHost:%x:%p:%p:%p", style.mStyle, static_cast<void*>(style.mCursor),
                       static_cast<void*>(style.mBackground), static_cast<void*>(style.mIcon));
    return RegisterNamedWindowClass(name, style) ? name : String();
}

} // namespace NB
