#pragma once
// The operating-system answers that the application base hands to the framework: system cursors by
// framework cursor name, the system font, the work area, the shell's folders, the time and the key
// state. Free functions, so the base template stays free of the system headers they need.
//
// Threads: UI thread (cursors, fonts and keys belong to it); the folder and time queries any thread.

#include "NBFramework/Application/IControlFactory.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

namespace NB
{

// The system cursor for a framework cursor name (CursorNames.h), compared by text; the arrow for a
// name it does not know.
HCURSOR LoadSystemCursorByName(const String& name);

// The icon-title font: face, size in points, style bits (1 bold, 2 italic, 4 underline, 8 crossed
// out). font is cleared first; E_FAIL when the system can't say.
HRESULT ReadSystemFont(FontDescription& font);
// The same description of a font the system gave.
FontDescription DescribeFont(const LOGFONTW& logFont);

// The desktop's work area (screen minus task bar) as {x, y, width, height}; empty when unknown.
RectT<long> ReadWorkArea();

// The shell folder csidl (CSIDL_...); with a company, "\company" and then, with a product,
// "\product" are appended (each passed through MakeValidFileName) and made with their parents when
// missing (a failure there is ignored). No trailing backslash; empty when the shell can't say.
String GetShellFolder(int csidl, const String& company, const String& product);

// GetSystemTime (UTC); 0.
HRESULT ReadSystemTime(SYSTEMTIME& time);
// GetKeyState of the virtual key: down from the high bit, toggled from the low bit; 0.
HRESULT ReadKeyState(int virtualKey, bool& down, bool& toggled);

} // namespace NB
