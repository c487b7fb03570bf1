#pragma once
// What the program's start-up reads from its command line, its environment and the engine's
// start-up result, kept apart from the start-up itself so that each rule is one function: the debug
// console option, which start-up results end the program without a main window, the exit codes, and
// the first-paint time that the start-up benchmark asks for.
//
// Threads: any thread; the functions keep no state.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <string>

#include <windows.h>

namespace NB
{

// The process exit codes of the editor. A script that starts the program tells from them whether it
// ran, was refused at start-up, or handed its command line to a program already running.
enum ProcessExitCode
{
    // Ended by the user, or a second start handed its command line to the first.
    kExitNormal = 0,
    // The program's own start-up failed before the application object existed (resources, GDI+,
    // OLE): the start-up error box was shown.
    kExitStartupFailed = 1,
    // The engine's start-up ended the program on purpose (no module): the engine told the user.
    kExitNoModule = 2,
    // Making the application, its main window or its top control failed; the error box was shown.
    kExitRunFailed = 3,
    // Another instance owns the module but showed no main window within the wait; nothing started.
    kExitOtherInstanceSilent = 4,
};

// The engine start-up results that end the program without a main window and without an error of
// ours: the engine has told the user already (only 0x8000A000, no MIDI port, is ever produced).
bool IsCleanExitStartupResult(HRESULT result);

// The "-DEBUG_CONSOLE[:port[:host]]" option, read from the whole command line.
struct DebugConsoleOption
{
    // Open a console window for the diagnostics (the option without a colon).
    bool mOpenConsole = false;
    // Send the diagnostics by UDP to this port (-1: not asked).
    int mUdpPort = -1;
    // The host of the UDP target; empty for the computer's own.
    std::string mUdpHost;
};

// The option from a UTF-8 command line, upper-cased first so that it is found in any case (a host
// name comes back upper-cased too). A colon form whose port part is shorter than two characters asks
// for nothing; the port part and host end at the option's own field, the next blank.
DebugConsoleOption ParseDebugConsoleOption(const std::string& commandLineUtf8);
// Opens the console or sets the UDP target as the option asks.
void ApplyDebugConsoleOption(const DebugConsoleOption& option);

// Set to a file path, a program appends the wall-clock time (seconds since 1970, to the microsecond)
// at which its main window's first paint ended. The start-up benchmark sets it, for the editor and
// for its baseline program alike.
constexpr wchar_t kFirstPaintLogVariable[] = L"NB_FIRST_PAINT_LOG";
// Appends the time now to kFirstPaintLogVariable's file; nothing when the variable is not set.
void LogFirstPaintTime();

} // namespace NB
