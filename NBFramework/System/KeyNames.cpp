/*
 * Translates shortcut key names to virtual-key codes and those codes to text for display. One
 * constant list feeds two maps: a pass over it fills both, and each look-up first asks for the
 * finished maps, so whichever look-up comes first pays for the build and callers have no set-up
 * call to make. To add a key, add a record to the list; its place matters only when its code is
 * already there.
 */
#include "NBFramework/System/KeyNames.h"

#include <windows.h>

namespace NB
{

namespace
{

// One key: its "VKEY_" name, its code and its display text (null: none). The names follow the
// system's VK_ constants, except "VKEY_PAGEUP" and "VKEY_PAGEDN" for VK_PRIOR and VK_NEXT, and the
// digits and letters, which have no VK_ constants.
struct KeyRecord
{
    // The name map keeps a view of this text instead of a copy, so the characters must outlive the
    // tables. The string literals of the list do.
    const wchar_t* name;
    // Codes may repeat between records, but 0 must stay unused, because the name look-up returns 0
    // for an unknown name.
    uint32_t virtualKey;
    // Null keeps the key out of the display map while its name still works in shortcut texts:
    // "VKEY_BACK" finds 8, but the display look-up of 8 gives an empty string.
    const wchar_t* displayName;
};

// clang-format off
constexpr KeyRecord kKeys[] = {
    {L"VKEY_BACK", VK_BACK, nullptr},
    {L"VKEY_TAB", VK_TAB, nullptr},
    {L"VKEY_CLEAR", VK_CLEAR, L"Clear"},
    {L"VKEY_RETURN", VK_RETURN, L"Return"},
    {L"VKEY_SHIFT", VK_SHIFT, L"Shift"},
    {L"VKEY_CONTROL", VK_CONTROL, L"Control"},
    {L"VKEY_MENU", VK_MENU, L"Menu"},
    {L"VKEY_PAUSE", VK_PAUSE, L"Pause"},
    {L"VKEY_CAPITAL", VK_CAPITAL, L"Capital"},
    {L"VKEY_KANA", VK_KANA, L"Kana"},
    {L"VKEY_HANGEUL", VK_HANGEUL, L"Hangeul"},
    {L"VKEY_HANGUL", VK_HANGUL, L"Hangul"},
    {L"VKEY_JUNJA", VK_JUNJA, L"Junja"},
    {L"VKEY_FINAL", VK_FINAL, L"Final"},
    {L"VKEY_HANJA", VK_HANJA, L"Hanja"},
    {L"VKEY_KANJI", VK_KANJI, L"Kanji"},
    {L"VKEY_ESCAPE", VK_ESCAPE, L"Escape"},
    {L"VKEY_CONVERT", VK_CONVERT, L"Convert"},
    {L"VKEY_NONCONVERT", VK_NONCONVERT, L"Non-convert"},
    {L"VKEY_ACCEPT", VK_ACCEPT, L"Accept"},
    {L"VKEY_MODECHANGE", VK_MODECHANGE, L"Mode Change"},
    {L"VKEY_SPACE", VK_SPACE, L"Space"},
    {L"VKEY_PAGEUP", VK_PRIOR, L"Page Up"},
    {L"VKEY_PAGEDN", VK_NEXT, L"Page Down"},
    {L"VKEY_END", VK_END, L"End"},
    {L"VKEY_HOME", VK_HOME, L"Home"},
    {L"VKEY_LEFT", VK_LEFT, L"Left Arrow"},
    {L"VKEY_UP", VK_UP, L"Up Arrow"},
    {L"VKEY_RIGHT", VK_RIGHT, L"Right Arrow"},
    {L"VKEY_DOWN", VK_DOWN, L"Down Arrow"},
    {L"VKEY_SELECT", VK_SELECT, L"Select"},
    {L"VKEY_PRINT", VK_PRINT, L"Print"},
    {L"VKEY_EXECUTE", VK_EXECUTE, L"Execute"},
    {L"VKEY_SNAPSHOT", VK_SNAPSHOT, L"Snapshot"},
    {L"VKEY_INSERT", VK_INSERT, L"Insert"},
    {L"VKEY_DELETE", VK_DELETE, L"Del"},
    {L"VKEY_HELP", VK_HELP, L"Help"},
    {L"VKEY_0", '0', L"0"}, {L"VKEY_1", '1', L"1"}, {L"VKEY_2", '2', L"2"}, {L"VKEY_3", '3', L"3"},
    {L"VKEY_4", '4', L"4"}, {L"VKEY_5", '5', L"5"}, {L"VKEY_6", '6', L"6"}, {L"VKEY_7", '7', L"7"},
    {L"VKEY_8", '8', L"8"}, {L"VKEY_9", '9', L"9"},
    {L"VKEY_A", 'A', L"A"}, {L"VKEY_B", 'B', L"B"}, {L"VKEY_C", 'C', L"C"}, {L"VKEY_D", 'D', L"D"},
    {L"VKEY_E", 'E', L"E"}, {L"VKEY_F", 'F', L"F"}, {L"VKEY_G", 'G', L"G"}, {L"VKEY_H", 'H', L"H"},
    {L"VKEY_I", 'I', L"I"}, {L"VKEY_J", 'J', L"J"}, {L"VKEY_K", 'K', L"K"}, {L"VKEY_L", 'L', L"L"},
    {L"VKEY_M", 'M', L"M"}, {L"VKEY_N", 'N', L"N"}, {L"VKEY_O", 'O', L"O"}, {L"VKEY_P", 'P', L"P"},
    {L"VKEY_Q", 'Q', L"Q"}, {L"VKEY_R", 'R', L"R"}, {L"VKEY_S", 'S', L"S"}, {L"VKEY_T", 'T', L"T"},
    {L"VKEY_U", 'U', L"U"}, {L"VKEY_V", 'V', L"V"}, {L"VKEY_W", 'W', L"W"}, {L"VKEY_X", 'X', L"X"},
    {L"VKEY_Y", 'Y', L"Y"}, {L"VKEY_Z", 'Z', L"Z"},
    {L"VKEY_LWIN", VK_LWIN, L"Left Win"},
    {L"VKEY_RWIN", VK_RWIN, L"Right Win"},
    {L"VKEY_APPS", VK_APPS, L"Apps"},
    {L"VKEY_SLEEP", VK_SLEEP, L"Sleep"},
    {L"VKEY_NUMPAD0", VK_NUMPAD0, L"Numpad 0"}, {L"VKEY_NUMPAD1", VK_NUMPAD1, L"Numpad 1"},
    {L"VKEY_NUMPAD2", VK_NUMPAD2, L"Numpad 2"}, {L"VKEY_NUMPAD3", VK_NUMPAD3, L"Numpad 3"},
    {L"VKEY_NUMPAD4", VK_NUMPAD4, L"Numpad 4"}, {L"VKEY_NUMPAD5", VK_NUMPAD5, L"Numpad 5"},
    {L"VKEY_NUMPAD6", VK_NUMPAD6, L"Numpad 6"}, {L"VKEY_NUMPAD7", VK_NUMPAD7, L"Numpad 7"},
    {L"VKEY_NUMPAD8", VK_NUMPAD8, L"Numpad 8"}, {L"VKEY_NUMPAD9", VK_NUMPAD9, L"Numpad 9"},
    {L"VKEY_MULTIPLY", VK_MULTIPLY, L"*"},
    {L"VKEY_ADD", VK_ADD, L"+"},
    {L"VKEY_SEPARATOR", VK_SEPARATOR, L"Separator"},
    {L"VKEY_SUBTRACT", VK_SUBTRACT, L"-"},
    {L"VKEY_DECIMAL", VK_DECIMAL, L"."},
    {L"VKEY_DIVIDE", VK_DIVIDE, L"/"},
    {L"VKEY_F1", VK_F1, L"F1"}, {L"VKEY_F2", VK_F2, L"F2"}, {L"VKEY_F3", VK_F3, L"F3"},
    {L"VKEY_F4", VK_F4, L"F4"}, {L"VKEY_F5", VK_F5, L"F5"}, {L"VKEY_F6", VK_F6, L"F6"},
    {L"VKEY_F7", VK_F7, L"F7"}, {L"VKEY_F8", VK_F8, L"F8"}, {L"VKEY_F9", VK_F9, L"F9"},
    {L"VKEY_F10", VK_F10, L"F10"}, {L"VKEY_F11", VK_F11, L"F11"}, {L"VKEY_F12", VK_F12, L"F12"},
    {L"VKEY_F13", VK_F13, L"F13"}, {L"VKEY_F14", VK_F14, L"F14"}, {L"VKEY_F15", VK_F15, L"F15"},
    {L"VKEY_F16", VK_F16, L"F16"}, {L"VKEY_F17", VK_F17, L"F17"}, {L"VKEY_F18", VK_F18, L"F18"},
    {L"VKEY_F19", VK_F19, L"F19"}, {L"VKEY_F20", VK_F20, L"F20"}, {L"VKEY_F21", VK_F21, L"F21"},
    {L"VKEY_F22", VK_F22, L"F22"}, {L"VKEY_F23", VK_F23, L"F23"}, {L"VKEY_F24", VK_F24, L"F24"},
    {L"VKEY_NUMLOCK", VK_NUMLOCK, L"Numlock"},
    {L"VKEY_SCROLL", VK_SCROLL, L"Scroll"},
    {L"VKEY_OEM_NEC_EQUAL", VK_OEM_NEC_EQUAL, L"NEC Equal"},
    {L"VKEY_OEM_FJ_JISHO", VK_OEM_FJ_JISHO, L"Jisho"},
    {L"VKEY_OEM_FJ_MASSHOU", VK_OEM_FJ_MASSHOU, L"Masshou"},
    {L"VKEY_OEM_FJ_TOUROKU", VK_OEM_FJ_TOUROKU, L"Touroku"},
    {L"VKEY_OEM_FJ_LOYA", VK_OEM_FJ_LOYA, L"Loya"},
    {L"VKEY_OEM_FJ_ROYA", VK_OEM_FJ_ROYA, L"Roya"},
    {L"VKEY_LSHIFT", VK_LSHIFT, L"Left Shift"},
    {L"VKEY_RSHIFT", VK_RSHIFT, L"Right Shift"},
    {L"VKEY_LCONTROL", VK_LCONTROL, L"Left Control"},
    {L"VKEY_RCONTROL", VK_RCONTROL, L"Right Control"},
    {L"VKEY_LMENU", VK_LMENU, L"Left Menu"},
    {L"VKEY_RMENU", VK_RMENU, L"Right Menu"},
    {L"VKEY_BROWSER_BACK", VK_BROWSER_BACK, L"Browser Back"},
    {L"VKEY_BROWSER_FORWARD", VK_BROWSER_FORWARD, L"Browser Forward"},
    {L"VKEY_BROWSER_REFRESH", VK_BROWSER_REFRESH, L"Browser Refresh"},
    {L"VKEY_BROWSER_STOP", VK_BROWSER_STOP, L"Browser Stop"},
    {L"VKEY_BROWSER_SEARCH", VK_BROWSER_SEARCH, L"Browser Search"},
    {L"VKEY_BROWSER_FAVORITES", VK_BROWSER_FAVORITES, L"Browser Favorites"},
    {L"VKEY_BROWSER_HOME", VK_BROWSER_HOME, L"Browser Home"},
    {L"VKEY_VOLUME_MUTE", VK_VOLUME_MUTE, L"Volume Mute"},
    {L"VKEY_VOLUME_DOWN", VK_VOLUME_DOWN, L"Volume Down"},
    {L"VKEY_VOLUME_UP", VK_VOLUME_UP, L"Volume Up"},
    {L"VKEY_MEDIA_NEXT_TRACK", VK_MEDIA_NEXT_TRACK, L"Media Next Track"},
    {L"VKEY_MEDIA_PREV_TRACK", VK_MEDIA_PREV_TRACK, L"Media Prev Track"},
    {L"VKEY_MEDIA_STOP", VK_MEDIA_STOP, L"Media Stop"},
    {L"VKEY_MEDIA_PLAY_PAUSE", VK_MEDIA_PLAY_PAUSE, L"Media Play Pause"},
    {L"VKEY_LAUNCH_MAIL", VK_LAUNCH_MAIL, L"Launch Mail"},
    {L"VKEY_LAUNCH_MEDIA_SELECT", VK_LAUNCH_MEDIA_SELECT, L"Launch Media Select"},
    {L"VKEY_LAUNCH_APP1", VK_LAUNCH_APP1, L"Launch App 1"},
    {L"VKEY_LAUNCH_APP2", VK_LAUNCH_APP2, L"Launch App 2"},
};
// clang-format on

KeyNameTables BuildKeyNameTables()
{
    KeyNameTables tables;
    // List order decides which text a shared code shows. VK_KANA, VK_HANGEUL and VK_HANGUL are all
    // 0x15 and the Kana record comes first, so 0x15 shows "Kana"; moving another of the three
    // above it would change the text in menus but not what the names find.
    for (const KeyRecord& key : kKeys)
    {
        // The name goes in whether or not the key has display text. A second record with the same
        // name would be ignored, since emplace leaves the first in place.
        tables.mVirtualKeyByName.emplace(key.name, key.virtualKey);
        // emplace keeps an existing entry, so a shared code shows the text of its first name.
        if (key.displayName != nullptr)
            tables.mDisplayNameByKey.emplace(key.virtualKey, key.displayName);
    }
    // Handing the maps to the caller leaves their contents valid: the views and text pointers
    // refer to the literals, not to memory inside this local object.
    return tables;
}

} // namespace

const KeyNameTables& InitKeyNameTables()
{
    // The initialiser runs on the first call, and a thread that arrives meanwhile waits for it to
    // finish. After that the object is const, so look-ups read it without a lock, and the returned
    // reference stays good between calls.
    static const KeyNameTables tables = BuildKeyNameTables();
    return tables;
}

uint32_t LookupVirtualKeyName(const String& name)
{
    const auto& byName = InitKeyNameTables().mVirtualKeyByName;
    // The view spans the caller's characters without copying them and serves this one search, so
    // the name need only live through the call. The whole length is compared: "VKEY_A" doesn't
    // find the record of "VKEY_ADD", and "vkey_a" finds nothing.
    const auto found = byName.find(std::wstring_view(name.GetData(), static_cast<size_t>(name.GetLength())));
    return found == byName.end() ? 0 : found->second;
}

String GetKeyDisplayName(uint32_t virtualKey)
{
    const auto& byKey = InitKeyNameTables().mDisplayNameByKey;
    const auto found = byKey.find(virtualKey);
    // The map holds bare pointers, so the text is wrapped in a String here. VK_PRIOR (0x21) gives
    // "Page Up". A code outside the list and a listed code without text both give an empty string,
    // so the result alone can't tell them apart.
    return found == byKey.end() ? String() : String(found->second);
}

} // namespace NB
