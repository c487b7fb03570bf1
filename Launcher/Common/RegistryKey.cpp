/*
 * Opens a registry key read-only on request; a null mKey means closed, so Open and Close can be
 * repeated without leaking a handle or closing it twice.
 */
#include "Launcher/Common/RegistryKey.h"

namespace
{

HKEY RootHandle(RegistryKey::Root root)
{
    // Indexed by the value of Root, so the order must match the enum: LocalMachine = 2 picks
    // HKEY_LOCAL_MACHINE.
    static const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    return kRoots[root];
}

} // namespace

RegistryKey::RegistryKey(Root root, const std::wstring& subKey, bool view64)
    : mRoot(root), mSubKey(subKey), mView64(view64)
{
}

RegistryKey::~RegistryKey() { Close(); }

HRESULT RegistryKey::Open()
{
    if (IsOpen())
        return S_FALSE;
    const REGSAM access = KEY_READ | (mView64 ? KEY_WOW64_64KEY : 0);
    if (RegOpenKeyExW(RootHandle(mRoot), mSubKey.c_str(), 0, access, &mKey) != ERROR_SUCCESS)
    {
        mKey = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

void RegistryKey::Close()
{
    if (mKey != nullptr)
        RegCloseKey(mKey);
    mKey = nullptr;
}
