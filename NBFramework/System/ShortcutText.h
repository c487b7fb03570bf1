#pragma once
// Shortcut texts: the string tables' "Ctrl+VKEY_C", "Alt+x" or "[27]" read into key codes, and key
// codes written back as the texts menus show ("Ctrl+C").
//
// Threads: any thread.

#include "NBFramework/System/KeyCode.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

// The text of a code word: the modifiers in the order Ctrl, Alt, Shift, Cmd ("Ctrl+Shift+F5"), then
// the key's display text, or for a character word the character itself (1 to 26 as "Ctrl+A" to
// "Ctrl+Z"; blanks and characters outside 33-126 show nothing). A no-key word shows only its
// modifiers, so a command without a shortcut shows an empty text.
String FormatShortcutText(uint32_t code);

// The key code of a shortcut text. Texts are not validated; every text gives a key code:
// - Ctrl, Alt, Shift and Cmd are asked for when the upper-cased text contains "CTRL", "ALT",
//   "SHIFT" or "COMMAND" anywhere, so a key name that contains one of them asks for it too
//   ("VKEY_LSHIFT" carries Shift).
// - "VKEY_" and everything after it names a virtual key (0 when the name is unknown, trailing
//   blanks included); the word has the key-down bit and every modifier asked for.
// - Otherwise "[n]" gives the character of decimal number n, and any other text its last
//   character (in its own case). Character shortcuts keep only Alt: Ctrl and Shift are ignored
//   when characters are matched, because the character already carries them.
// - A "[" without a later "]", and the empty text, give the key-down word alone: no key event
//   carries it.
KeyCode ParseShortcutText(const String& text);

} // namespace NB
