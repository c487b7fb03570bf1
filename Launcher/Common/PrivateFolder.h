#pragma once
// The kept folder lies under the common application-data folder, where every local user may make
// folders. A package written there must not be replaceable by another user between its writing and
// msiexec reading it, so the launcher makes the folder private before it writes into it.
//
// Threads: any.

#include <windows.h>

#include <memory>
#include <string>

struct LLocalFree
{
    void operator()(void* memory) const { LocalFree(memory); }
};
using LPrivateAccessList = std::unique_ptr<ACL, LLocalFree>;

// The access list MakeFolderPrivate gives a folder: full control for the current user, SYSTEM and the
// Administrators, inherited by everything inside it. Null on failure, with the last error set.
LPrivateAccessList MakePrivateAccessList();

// Gives folder a protected access list that lets only the current user, SYSTEM (the installer
// service) and the Administrators change or read it, dropping what it inherited. Refuses a folder
// owned by anyone else, who could grant themselves access again: ERROR_ACCESS_DENIED. 0 on success,
// else a Win32 error code.
DWORD MakeFolderPrivate(const std::wstring& folder);
