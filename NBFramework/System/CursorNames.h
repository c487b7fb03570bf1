#pragma once
// The framework's cursor names. Controls, the wait-cursor scope and the root windows name cursors
// by these texts; the application object turns a name into a cursor (LoadCursorByName).
//
// Each name is its own string object, made before the program's main routine and released at
// exit. A copy shares its object's text buffer, so a name can be recognised by its buffer as well
// as by its text; the application's own mapping relies on that. UI_CURSOR_ARROW and
// UI_CURSOR_DEFAULT hold the same text but are distinct objects: compared by text they are one
// name, compared by buffer they are two.
//
// Threads: read-only; any thread, from the program's main routine on (not from other static
// initialisers, which may run before these are made).

#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

extern const String UI_CURSOR_APP_STARTING;
extern const String UI_CURSOR_ARROW;
extern const String UI_CURSOR_CROSS;
// The default cursor: the arrow, by text.
extern const String UI_CURSOR_DEFAULT;
extern const String UI_CURSOR_DROP_COPY;
extern const String UI_CURSOR_DROP_MOVE;
extern const String UI_CURSOR_HAND;
extern const String UI_CURSOR_HELP;
extern const String UI_CURSOR_IBEAM;
extern const String UI_CURSOR_MAG;
extern const String UI_CURSOR_MAG_MINUS;
extern const String UI_CURSOR_MAG_PLUS;
extern const String UI_CURSOR_NO_DROP;
extern const String UI_CURSOR_ROTATE;
extern const String UI_CURSOR_SIZE_ALL;
extern const String UI_CURSOR_SIZE_NESW;
extern const String UI_CURSOR_SIZE_NS;
extern const String UI_CURSOR_SIZE_NWSE;
extern const String UI_CURSOR_SIZE_WE;
extern const String UI_CURSOR_SPLIT_H;
extern const String UI_CURSOR_SPLIT_V;
extern const String UI_CURSOR_UP_ARROW;
extern const String UI_CURSOR_WAIT;

} // namespace NB
