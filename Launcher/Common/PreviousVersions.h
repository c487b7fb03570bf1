#pragma once
// What the launcher clears away before it installs: running programs of a listed name, and older
// versions of the product installed under a listed product code. This build lists none of either.
//
// Threads: the launcher's only thread.

#include <string>
#include <vector>

class IProgramRunner;

// One older product: its codes as the 32-bit and as the 64-bit package.
struct LProductCodes
{
    std::wstring code32;
    std::wstring code64;
};

// Ends, with exit code 0, every process whose executable name equals one of names exactly (case
// counts). The count of processes ended.
int TerminateListedProcesses(const std::vector<std::wstring>& names);

// Removes every listed product that is registered as installed (the 64-bit code and registry view on
// 64-bit Windows) with "msiexec /passive /X <code>", one after another. The count of removals that
// could not start, could not be waited for or ended with a non-zero code.
int UninstallPreviousVersions(IProgramRunner& runner, bool is64BitWindows,
                              const std::vector<LProductCodes>& products);
