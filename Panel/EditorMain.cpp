// The editor program's entry point and its one host application object.

#include "NBFramework/ControlBase/MFCFrameworkApp.h"
#include "Panel/Application.h"

namespace
{

// Made before the entry point runs and destroyed at process exit, as the framework's main routine
// expects of the process's host.
NB::MFCFrameworkApp<LApplication> sEditorHost;

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand)
{
    return NB::FrameworkWinMain(instance, previousInstance, commandLine, showCommand,
                                NB::LFrameworkHost::kUserDefaultLanguage);
}
