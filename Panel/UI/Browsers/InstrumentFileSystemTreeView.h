#pragma once
// LInstrumentFileSystemTreeView: the instrument page's instrument browser ("Tessery.
// InstrumentBrowserFileSystemTreeView"), the user and preset instrument folders. It behaves exactly
// as its base; it only has a handler-map level of its own for the page's bindings to come.
//
// Threads: UI thread only.

#include "Panel/UI/Browsers/FileSystemTreeView.h"

class LInstrumentFileSystemTreeView
    : public LOwnHandlerMap<LFileSystemTreeView, LInstrumentFileSystemTreeView>
{
public:
    LInstrumentFileSystemTreeView(NB::LControl* parent, const NB::String& name)
        : LOwnHandlerMap<LFileSystemTreeView, LInstrumentFileSystemTreeView>(parent, name)
    {
    }

    // The file tree's initialisation, then the own handler map; the base's result.
    HRESULT Initialize() override;
};
