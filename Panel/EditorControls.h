#pragma once
// The editor's control types: every "Tessery." class name the skin uses, with its creator, in one
// table (EditorControls.cpp), registered in the table's order.
//
// Threads: UI thread, during start-up.

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Application/IControlFactory.h"

#include <cstddef>

struct EditorControlType
{
    const wchar_t* mName;
    NB::ControlCreateFunction mCreate;
};

// The table, in registration order; count receives its length.
const EditorControlType* GetEditorControlTypes(size_t& count);
// Registers every editor control type with the factory; a refused registration is skipped.
void RegisterEditorControlTypes(NB::IControlFactory& factory);
