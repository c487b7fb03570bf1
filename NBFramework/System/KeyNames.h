#pragma once
// The key-name tables: "VKEY_" names to virtual-key codes, for shortcut texts in string tables, and
// virtual-key codes to display texts, for shortcuts shown in menus.
//
// Both tables come from one list of keys (KeyNames.cpp) and are built together, once, on the first
// look-up; they never change afterwards. Several names share a code (Kana, Hangeul and Hangul;
// Hanja and Kanji; NEC Equal and Jisho): each name finds the code, and the code shows the text of
// the first of them. Back and Tab have names but no display text.
//
// Threads: any thread; the first use builds the tables under the run-time's static-initialisation
// guard.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace NB
{

struct KeyNameTables
{
    // "VKEY_RETURN" -> 13 ...; exact, case-sensitive names.
    std::map<std::wstring_view, uint32_t> mVirtualKeyByName;
    // 13 -> "Return" ...
    std::map<uint32_t, const wchar_t*> mDisplayNameByKey;
};

// Builds both tables in one pass over the key list the first time; returns them.
const KeyNameTables& InitKeyNameTables();

// The virtual-key code of an exact, case-sensitive "VKEY_" name; 0 when there is none.
uint32_t LookupVirtualKeyName(const String& name);
// The display text of a virtual-key code; empty when the code has none.
String GetKeyDisplayName(uint32_t virtualKey);

} // namespace NB
