#pragma once
// Window classes of the host's windows. Every class made here uses the host window procedure
// (LHostWindow), so the wrapper sees each message of windows created with it.
//
// Threads: any; a class belongs to the process and is registered once.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{

struct WindowClassStyle
{
    UINT mStyle = 0;
    HCURSOR mCursor = nullptr;
    HBRUSH mBackground = nullptr;
    HICON mIcon = nullptr;
};

// Registers a class of that name with the host procedure unless the process has one already.
// True when the class exists afterwards; a class of that name registered by someone else (with
// another procedure) counts as a failure, as its windows would bypass their wrapper.
bool RegisterNamedWindowClass(const String& name, const WindowClassStyle& style);
// The name of a class with those styles, registered on first use; empty when registration failed.
String GetAnonymousWindowClass(const WindowClassStyle& style);

} // namespace NB
