#pragma once
// RegistryKey: one registry key opened for reading, in the 32-bit or the 64-bit view of the registry;
// closed again when the object goes.
//
// Threads: the launcher's only thread.

#include <windows.h>

#include <string>

class RegistryKey
{
public:
    enum Root
    {
        ClassesRoot = 0,
        CurrentUser = 1,
        LocalMachine = 2,
        Users = 3,
    };

    // view64: the 64-bit view, which a 32-bit program sees only when it asks for it.
    RegistryKey(Root root, const std::wstring& subKey, bool view64);
    ~RegistryKey();

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens the key for reading: S_OK; S_FALSE (1) when it is open already; E_FAIL when it cannot be
    // opened, which leaves it closed.
    HRESULT Open();
    void Close();
    bool IsOpen() const { return mKey != nullptr; }

private:
    HKEY mKey = nullptr;
    Root mRoot = LocalMachine;
    std::wstring mSubKey;
    bool mView64 = false;
};
