#pragma once
// What the engine needs of the application object, behind a small interface that the application
// object implements and registers at start-up: the engine it holds, its string table and its message
// boxes. The status bar is reached through NB::IApplicationServices (ApplicationServices.h).
//
// With no host registered (tests, tools), GetInstance answers the engine that Create made last, the
// string table answers the English texts of the engine's own keys, and a message box is not shown:
// it is written to the debugger output and answered with IDOK.
//
// Threads: the host is registered and unregistered on the UI thread while no worker runs. Its
// GetEngine may be called from any thread; the other two from the UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

class LRootModuleEngine;

class IEngineHost
{
public:
    virtual ~IEngineHost() = default;

    // The engine the application object holds; empty when it holds none.
    virtual NB::RCPtr<LRootModuleEngine> GetEngine() = 0;
    // The application string-table text of the key for the user's language; empty when missing.
    virtual NB::String GetLocalizedString(const NB::String& key) = 0;
    // Shows a message box (flags: MB_... style) and returns its answer (IDOK, ...).
    virtual int ShowMessageBox(const NB::String& text, const NB::String& caption, UINT flags) = 0;
};

// Registers the host (null unregisters). Not owned.
void SetEngineHost(IEngineHost* host);
IEngineHost* GetEngineHost();

namespace NB
{

// The host's string-table text of the key; without a host, the engine's English default for its own
// keys, else empty.
String GetLocalizedString(const String& key);
// The host's message box; without a host, written to the debugger output and answered IDOK.
int ShowMessageBox(const String& text, const String& caption, UINT flags);

} // namespace NB
