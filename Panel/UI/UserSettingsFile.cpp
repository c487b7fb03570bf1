/*
 * Reads and writes integer user settings through the application's ini manager, fetching the file
 * handle and the manager afresh on each call, so no state is kept here between calls.
 */
#include "Panel/UI/UserSettingsFile.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/System/Pellarnox.h"

using namespace NB;

namespace
{
// The settings handle and the ini manager, or false when the application has no settings file.
bool OpenUserSettings(int32_t& handle, IPellarnox*& ini)
{
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (app == nullptr)
        return false;
    handle = app->GetIniFile(UserSettingsIniFile);
    ini = app->GetPellarnoxInterface();
    // A handle of 0 counts as no settings file; callers use ini only after true.
    return handle != 0 && ini != nullptr;
}
} // namespace

int32_t ReadUserSettingInt(const wchar_t* key, int32_t fallback)
{
    int32_t handle = 0;
    IPellarnox* ini = nullptr;
    if (!OpenUserSettings(handle, ini))
        return 0;
    int32_t value = fallback;
    // Sets value again, so a failed read gives the fallback whatever the call left there.
    if (FAILED(ini->GetIniValueInt(handle, String(key), fallback, value)))
        value = fallback;
    return value;
}

void WriteUserSettingInt(const wchar_t* key, int32_t value)
{
    int32_t handle = 0;
    IPellarnox* ini = nullptr;
    if (OpenUserSettings(handle, ini))
        ini->SetIniValueInt(handle, String(key), value);
}
