/*
 * Stores and fetches raw bytes as REG_BINARY values under the current user's registry hive. Both
 * directions open the section's key, work on one value and close the key again, so the object
 * holds no handle between calls, and both report a refusal by the registry as false.
 */
#include "NBFramework/Host/ProfileStore.h"

#include <windows.h>

namespace NB
{

LProfileStore::LProfileStore(const String& company, const String& application)
    : mKeyPath(String(L"Software\\") + company + String(L"\\") + application)
{
}

String LProfileStore::SectionPath(const String& section) const { return mKeyPath + String(L"\\") + section; }

bool LProfileStore::WriteBinary(const String& section, const String& entry,
                                const std::vector<uint8_t>& bytes) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetData(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status =
        RegSetValueExW(key, entry.GetData(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool LProfileStore::ReadBinary(const String& section, const String& entry, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetData(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // The null data pointer asks for type and size alone, so that the vector can be sized before
    // the bytes are fetched.
    LONG status = RegQueryValueExW(key, entry.GetData(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type == REG_BINARY)
    {
        bytes.resize(size);
        status = RegQueryValueExW(key, entry.GetData(), nullptr, &type, bytes.data(), &size);
        // The value may have changed between the two queries: the vector ends at the size really
        // read, or empty if the second query failed.
        bytes.resize(status == ERROR_SUCCESS ? size : 0);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_BINARY;
}

} // namespace NB
