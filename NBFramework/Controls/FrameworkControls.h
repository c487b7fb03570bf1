#pragma once
// NB::RegisterFrameworkControls: gives the framework's control-type table (FrameworkControlTypes.h)
// the creators of the control classes this area has. The program calls it once, before the
// application's start-up registers the table with the control factory
// (LFrameworkApp::RunApplicationStartup); a type whose class is not here yet keeps its null.
//
// Threads: UI thread, before start-up.

#include "NBFramework/Application/FrameworkControlTypes.h"

namespace NB
{

// 0; the failed result of the first row the table refuses (a name it does not have).
HRESULT RegisterFrameworkControls();

} // namespace NB
