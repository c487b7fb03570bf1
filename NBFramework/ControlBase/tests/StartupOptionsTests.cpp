// The start-up's readings: the debug console option of the command line and the engine results that
// end the program cleanly.

#include "NBFramework/ControlBase/StartupOptions.h"

#include <gtest/gtest.h>

using namespace NB;

namespace
{

TEST(StartupOptionsTest, ReadsTheDebugConsoleOption)
{
    const struct
    {
        const char* commandLine;
        bool console;
        int port;
        const char* host;
    } cases[] = {
        {"KestroEditor.exe", false, -1, ""},
        {"KestroEditor.exe -DEBUG_CONSOLE", true, -1, ""},
        {"KestroEditor.exe -debug_console", true, -1, ""}, // any case
        {"KestroEditor.exe -Debug_Console -open", true, -1, ""},
        {"KestroEditor.exe -DEBUG_CONSOLE:9000", false, 9000, ""},
        {"KestroEditor.exe -debug_console:9000:loghost", false, 9000, "LOGHOST"}, // the line is upper-cased
        {"KestroEditor.exe -DEBUG_CONSOLE:9000: -x", false, 9000, ""},            // an empty host is none
        {"KestroEditor.exe -DEBUG_CONSOLE:9000:host.lan -x:y", false, 9000, "HOST.LAN"},
        {"KestroEditor.exe -DEBUG_CONSOLE:9000 -X:Y", false, 9000, ""}, // a later colon is not the host's
        {"KestroEditor.exe -DEBUG_CONSOLE:7", false, -1, ""},           // one character: nothing
        {"KestroEditor.exe -DEBUG_CONSOLE:", false, -1, ""},            // at the very end: nothing
        {"KestroEditor.exe -DEBUG_CONSOLE: -x", false, -1, ""},
        {"KestroEditor.exe -DEBUG_CONSOLE:AB", false, 0, ""}, // a port part that is no number
    };
    for (const auto& c : cases)
    {
        const DebugConsoleOption option = ParseDebugConsoleOption(c.commandLine);
        EXPECT_EQ(option.mOpenConsole, c.console) << c.commandLine;
        EXPECT_EQ(option.mUdpPort, c.port) << c.commandLine;
        EXPECT_EQ(option.mUdpHost, c.host) << c.commandLine;
    }
}

TEST(StartupOptionsTest, KnowsTheStartupResultsThatEndTheProgramCleanly)
{
    const struct
    {
        uint32_t result;
        bool clean;
    } cases[] = {
        {0x8000A000, true}, // no MIDI port: the engine told the user
        {0x8000A001, true},  {0x8000A002, true},  {0x8000A003, true},  {0x8000A010, true},
        {0x8000A020, true},  {0x8000A004, false}, {0x8000A011, false}, {0x80004005, false}, // E_FAIL
        {0x0000A000, false},                                                                // not a failure
        {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCleanExitStartupResult(static_cast<HRESULT>(c.result)), c.clean) << std::hex << c.result;
}

} // namespace
