#pragma once
// The operations of NB::LApplicationBase<T> on windows and skin controls: the skin control by name,
// the main window, dialogs and modeless root windows. They need the window classes of this area,
// which the application base's own area sits below, so they are defined here; the program's
// application source includes this header once.
//
// Threads: UI thread only.

#include "NBFramework/Application/ApplicationBase.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/OSWindow.h"

namespace NB
{

template <class T>
void LApplicationBase<T>::CreateControlByName(RCPtr<LControl>& control, const String& name)
{
    control.Reset();
    if (auto* factory = dynamic_cast<LControlFactory*>(GetControlFactory().Get()))
        factory->CreateControlByName(control, name, nullptr);
}

// The main window, dialogs and modeless root windows are built with the application windows.
template <class T>
HRESULT LApplicationBase<T>::CreateMainWindow(int rendererType)
{
    return E_NOTIMPL;
}

template <class T>
int LApplicationBase<T>::RunModalDialog(LControl* control, const RectT<long>& placement)
{
    return E_NOTIMPL;
}

template <class T>
void LApplicationBase<T>::CreateModelessRootWindow(LControl* control, const RectT<long>& placement)
{
}

} // namespace NB
