#include "NBFramework/ControlBase/StartupOptions.h"

#include "NBFramework/Utilities/Debug/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

namespace NB
{

namespace
{

// Engine start-up results that end the program cleanly; only the first is ever produced (no MIDI
// port), the rest are recognised all the same.
constexpr HRESULT kCleanExitResults[] = {
    static_cast<HRESULT>(0x8000A000), static_cast<HRESULT>(0x8000A001), static_cast<HRESULT>(0x8000A002),
    static_cast<HRESULT>(0x8000A003), static_cast<HRESULT>(0x8000A010), static_cast<HRESULT>(0x8000A020),
};

constexpr char kDebugConsoleOption[] = "-DEBUG_CONSOLE";
constexpr char kDebugConsoleColonForm[] = "-DEBUG_CONSOLE:";
// A port part this short is no port: a lone digit is taken for a mistyped option.
constexpr size_t kShortestPortPart = 2;

std::string UpperCaseAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// From 1601 (FILETIME) to 1970 (the benchmark's clock), in 100 ns steps.
constexpr unsigned long long kUnixEpochIn100ns = 116444736000000000ULL;

// The wall clock to the microsecond where the system has it (Windows 8 and Wine), else its ticks.
void ReadPreciseWallClock(FILETIME& time)
{
    using PreciseClock = void(WINAPI*)(LPFILETIME);
    static const PreciseClock precise = reinterpret_cast<PreciseClock>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
    if (precise != nullptr)
        precise(&time);
    else
        GetSystemTimeAsFileTime(&time);
}

} // namespace

bool IsCleanExitStartupResult(HRESULT result)
{
    for (HRESULT clean : kCleanExitResults)
    {
        if (result == clean)
            return true;
    }
    return false;
}

DebugConsoleOption ParseDebugConsoleOption(const std::string& commandLineUtf8)
{
    DebugConsoleOption option;
    const std::string text = UpperCaseAscii(commandLineUtf8);
    if (text.find(kDebugConsoleOption) == std::string::npos)
        return option;
    const size_t colonForm = text.find(kDebugConsoleColonForm);
    if (colonForm == std::string::npos)
    {
        option.mOpenConsole = true;
        return option;
    }
    const size_t start = colonForm + sizeof(kDebugConsoleColonForm) - 1;
    size_t fieldEnd = text.find_first_of(" \t", start);
    if (fieldEnd == std::string::npos)
        fieldEnd = text.size();
    // The host's colon is looked for inside the option's own field: a colon of a later argument
    // would make the port part swallow that argument.
    size_t portEnd = text.find(':', start);
    if (portEnd == std::string::npos || portEnd > fieldEnd)
        portEnd = fieldEnd;
    const std::string port = text.substr(start, portEnd - start);
    if (port.size() < kShortestPortPart)
        return option;
    option.mUdpPort = std::atoi(port.c_str());
    if (portEnd + 1 < fieldEnd)
        option.mUdpHost = text.substr(portEnd + 1, fieldEnd - portEnd - 1);
    return option;
}

void ApplyDebugConsoleOption(const DebugConsoleOption& option)
{
    if (option.mOpenConsole)
        OpenDebugConsole();
    if (option.mUdpPort >= 0)
        DebugOutput::SetUdpTarget(option.mUdpHost.empty() ? nullptr : option.mUdpHost.c_str(),
                                  option.mUdpPort);
}

void LogFirstPaintTime()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(kFirstPaintLogVariable, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    FILETIME now;
    ReadPreciseWallClock(now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime) - kUnixEpochIn100ns;
    if (FILE* log = _wfopen(path, L"a"))
    {
        std::fprintf(log, "%llu.%06llu\n", ticks / 10000000ULL, ticks % 10000000ULL / 10ULL);
        std::fclose(log);
    }
}

} // namespace NB
