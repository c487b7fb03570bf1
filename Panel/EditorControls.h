#pragma once
// The editor's control types: every "Tessery." class name the skin uses, with its creator, in one
// table (EditorControls.cpp).
//
// Threads: UI thread, during start-up.

#include "NBFramework/Application/ControlFactory.h"

// Registers every editor control type with the factory; a refused registration is skipped.
void RegisterEditorControlTypes(NB::IControlFactory& factory);
