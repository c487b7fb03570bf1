#pragma once
// The operations of NB::LApplicationBase<T> on windows and skin controls: the skin control by name,
// the main window with its stored placement, and the further root windows that show a control in a
// window of its own, modal or modeless. They need the window classes of this area, which the
// application base's own area sits below, so they are defined here; the program's application
// source includes this header once. The rules they follow (styles, clamps) are in WindowRules.h.
//
// Threads: UI thread only.

#include "NBFramework/Application/ApplicationBase.h"
#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/LayoutDescriptor.h"
#include "NBFramework/ControlBase/OSWindow.h"
#include "NBFramework/ControlBase/WindowRules.h"
#include "NBFramework/Host/HostApplication.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace NB
{

template <class T>
void LApplicationBase<T>::CreateControlByName(RCPtr<LControl>& control, const String& name)
{
    control.Reset();
    if (auto* factory = dynamic_cast<LControlFactory*>(GetControlFactory().Get()))
        factory->CreateControlByName(control, name, nullptr);
}

template <class T>
HRESULT LApplicationBase<T>::CreateMainWindow(int rendererType)
{
    String controlName;
    GetMainControlName(controlName);
    auto* factory = dynamic_cast<LControlFactory*>(GetControlFactory().Get());
    const RCPtr<LControlDescriptor> descriptor =
        factory != nullptr ? factory->FindSkinSubControl(controlName) : RCPtr<LControlDescriptor>();
    if (!descriptor || !descriptor->GetLayout())
    {
        const std::string function = "NB::LApplicationBase<" + TypeNameOf(typeid(T)) + ">::CreateMainWindow";
        ThrowException<std::runtime_error>(ExceptionDetail("Null Pointer : Invalid Control Name"),
                                           function.c_str(), __FILE__, __LINE__);
    }
    const LLayoutDescriptor& layout = *descriptor->GetLayout();
    String title;
    GetCompanyName(title);
    // The skin's amounts are whole pixels in practice; a fraction is dropped, not rounded.
    const long x = static_cast<long>(layout.GetPosition(0).absolute);
    const long y = static_cast<long>(layout.GetPosition(1).absolute);
    const RECT rect{x, y, x + static_cast<long>(layout.GetSize(0).absolute),
                    y + static_cast<long>(layout.GetSize(1).absolute)};
    OSWindow* window = new OSWindow;
    if (!window->CreateEx(0, OSWindow::kMainWindowClassName, title.GetData(), ChooseMainWindowStyle(layout),
                          rect, nullptr))
    {
        delete window;
        return E_FAIL;
    }
    SetWindowIcons(window->GetHandle());
    SetMainWindow(window, window->GetHandle());
    const HRESULT result = window->CreateRenderer(rendererType);
    RestoreMainWindowPlacement();
    return result;
}

template <class T>
void LApplicationBase<T>::RestoreMainWindowPlacement()
{
    const HWND handle = GetMainWindowHandle();
    if (handle == nullptr)
        return;
    std::vector<uint8_t> bytes;
    WINDOWPLACEMENT placement{};
    LHostApplication* host = LHostApplication::Get();
    // A record of another size was written by something else: the window keeps its first place.
    if (host != nullptr &&
        host->GetProfileBinary(OSWindow::kMainWindowClassName, OSWindow::kPlacementEntry, bytes) &&
        OSWindow::DecodePlacement(bytes, placement))
        SetWindowPlacement(handle, &placement);
    if (IsIconic(handle))
        ShowWindow(handle, SW_RESTORE);
    RECT window;
    RECT desktop;
    GetWindowRect(handle, &window);
    ::GetClientRect(GetDesktopWindow(), &desktop);
    const SIZE desktopSize{desktop.right - desktop.left, desktop.bottom - desktop.top};
    RECT rect = CutToDesktopSize(window, desktopSize);
    mMainWindow->ConstrainSizingRect(rect, 0);
    rect = KeepOnDesktop(rect, desktopSize);
    MoveWindow(handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

template <class T>
int LApplicationBase<T>::CreateRootWindow(LControl* control, const RectT<long>& placement, bool topLevel,
                                          bool closeBox, bool minimizeBox, bool maximizeBox)
{
    RCPtr<IRootWindow> owner = GetActiveRootWindow();
    if (!owner && !GetRootWindows().empty())
        owner = GetRootWindows().front();
    auto* ownerWindow = dynamic_cast<LRootWindow*>(owner.Get());
    if (control == nullptr || ownerWindow == nullptr || ownerWindow->GetRenderer() == nullptr)
        return E_FAIL;
    // A modal window is never resized: its owner waits for it at its size.
    const bool resizable =
        topLevel && control->GetLayout() != nullptr && !IsFixedSizeLayout(*control->GetLayout());
    const DWORD style = ChooseRootWindowStyle(resizable, closeBox, minimizeBox, maximizeBox);
    const DWORD exStyle = topLevel ? 0 : WS_EX_DLGMODALFRAME;
    const size_t count = GetRootWindows().size();
    RECT rect{placement.x, placement.y, placement.x + placement.width, placement.y + placement.height};
    OSWindow* window = new OSWindow;
    if (!window->CreateEx(exStyle, OSWindow::kWindowClassName, control->GetText().GetData(), style, rect,
                          topLevel ? nullptr : ownerWindow->GetWindowHandle()))
    {
        delete window;
        return E_FAIL;
    }
    const HWND handle = window->GetHandle();
    // The placement is the client area; the frame around it must fit in the work area too.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    const RectT<long> work = GetWorkArea();
    rect = KeepInWorkArea(rect, {work.x, work.y, work.x + work.width, work.y + work.height});
    MoveWindow(handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    SetWindowIcons(handle);
    // One renderer draws every root window.
    window->SetRenderer(ownerWindow->GetRenderer());
    if (GetRootWindows().size() != count + 1)
    {
        // The window's end deletes the object.
        window->DestroyWindow();
        return E_FAIL;
    }
    RCPtr<IRootWindow> added = GetRootWindows()[count];
    if (auto* root = dynamic_cast<LRootWindow*>(added.Get()))
        root->SetRootControl(RCPtr<LControl>(control));
    return static_cast<int>(count);
}

template <class T>
int LApplicationBase<T>::DoModal(LControl* control, const RectT<long>& placement, bool closeBox)
{
    const int index = CreateRootWindow(control, placement, false, closeBox, false, false);
    if (index < 0)
        return E_FAIL;
    auto* window =
        dynamic_cast<OSWindow*>(LHostWindow::FromHandle(GetRootWindows()[index]->GetWindowHandle()));
    return window != nullptr ? window->RunModalLoop() : E_FAIL;
}

template <class T>
int LApplicationBase<T>::ShowModeless(LControl* control, const RectT<long>& placement, bool closeBox,
                                      bool minimizeBox, bool maximizeBox)
{
    const int index = CreateRootWindow(control, placement, true, closeBox, minimizeBox, maximizeBox);
    if (index >= 0)
        ShowWindow(GetRootWindows()[index]->GetWindowHandle(), SW_SHOW);
    return index;
}

template <class T>
int LApplicationBase<T>::RunModalDialog(LControl* control, const RectT<long>& placement)
{
    return DoModal(control, placement, true);
}

template <class T>
void LApplicationBase<T>::CreateModelessRootWindow(LControl* control, const RectT<long>& placement)
{
    ShowModeless(control, placement, true, false, false);
}

template <class T>
void LApplicationBase<T>::SetWindowIcons(HWND window)
{
    const HICON icon = GetIcon();
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

} // namespace NB
