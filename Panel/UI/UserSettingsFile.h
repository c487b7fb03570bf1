#pragma once
// Integer keys of the user settings file ("UserSettings.ini") that the instrument page's dialogs
// keep between uses, read and written through the application's ini manager.
//
// Threads: UI thread only.

#include <cstdint>

// The stored value of key; fallback when the key is missing; 0 when the application gives no
// settings file (nothing is read then).
int32_t ReadUserSettingInt(const wchar_t* key, int32_t fallback);
// Stores value under key; nothing without a settings file.
void WriteUserSettingInt(const wchar_t* key, int32_t value);
