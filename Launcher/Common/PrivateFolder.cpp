/*
 * Builds an access list for three identities and puts it on a folder, after checking who owns that
 * folder. Both public functions start from TrustedSids, which yields the complete set or nothing,
 * and pass it to MakeAccessList. MakeFolderPrivate judges the owner by the same set, so the owners
 * it accepts and the accounts it grants access cannot drift apart. Failures inside the helpers
 * travel as the thread's last error until MakeFolderPrivate turns them into its return value.
 */
#include "Launcher/Common/PrivateFolder.h"

#include <aclapi.h>

#include <memory>
#include <vector>

namespace
{

// Keeps a failure from being returned as 0, which callers of MakeFolderPrivate read as success: a
// last error of 5 gives 5, a last error of 0 gives the fallback.
DWORD FailureOr(DWORD fallback) { return GetLastError() != 0 ? GetLastError() : fallback; }

// The SID of the user the process runs as, copied out of its token; empty on failure.
std::vector<BYTE> CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // Called without a buffer, this fails by design but stores the needed byte count in size.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::vector<BYTE> sid;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        // User.Sid points into buffer, so the bytes are copied out before buffer is destroyed.
        sid.assign(static_cast<BYTE*>(user), static_cast<BYTE*>(user) + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type)
{
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    // The vector starts at the largest SID size and is cut to the bytes written: the SYSTEM SID,
    // with one sub-authority, takes 8 + 4 = 12.
    sid.resize(size);
    return sid;
}

// true when owner is the current user, SYSTEM or the Administrators: those who may own the folder.
bool IsTrustedOwner(PSID owner, const std::vector<std::vector<BYTE>>& trusted)
{
    for (const std::vector<BYTE>& sid : trusted)
    {
        if (EqualSid(owner, const_cast<BYTE*>(sid.data())))
            return true;
    }
    return false;
}

// Those who may own the folder and change it: the current user, SYSTEM and the Administrators;
// empty when one of them cannot be named.
std::vector<std::vector<BYTE>> TrustedSids()
{
    std::vector<std::vector<BYTE>> trusted = {CurrentUserSid(), WellKnownSid(WinLocalSystemSid),
                                              WellKnownSid(WinBuiltinAdministratorsSid)};
    for (const std::vector<BYTE>& sid : trusted)
    {
        if (sid.empty())
            return {};
    }
    return trusted;
}

LPrivateAccessList MakeAccessList(const std::vector<std::vector<BYTE>>& trusted)
{
    std::vector<EXPLICIT_ACCESSW> entries(trusted.size());
    for (size_t i = 0; i < trusted.size(); ++i)
    {
        EXPLICIT_ACCESSW& entry = entries[i];
        entry.grfAccessPermissions = GENERIC_ALL;
        entry.grfAccessMode = SET_ACCESS;
        entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
        // Only the pointer is stored, so trusted must stay alive and unchanged until
        // SetEntriesInAclW returns.
        entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(const_cast<BYTE*>(trusted[i].data()));
    }
    PACL list = nullptr;
    const DWORD result = SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, &list);
    if (result != ERROR_SUCCESS)
    {
        // SetEntriesInAclW returns its error code, so it is stored here for FailureOr to find.
        SetLastError(result);
        return nullptr;
    }
    return LPrivateAccessList(list);
}

} // namespace

LPrivateAccessList MakePrivateAccessList()
{
    const std::vector<std::vector<BYTE>> trusted = TrustedSids();
    if (trusted.empty())
        return nullptr;
    return MakeAccessList(trusted);
}

DWORD MakeFolderPrivate(const std::wstring& folder)
{
    const std::vector<std::vector<BYTE>> trusted = TrustedSids();
    if (trusted.empty())
        return FailureOr(ERROR_INVALID_SID);

    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD result = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                               &owner, nullptr, nullptr, nullptr, &descriptor);
    if (result != ERROR_SUCCESS)
        return result;
    // owner points into this descriptor, which must therefore be held until the owner check is
    // done.
    const std::unique_ptr<void, LLocalFree> ownedDescriptor(descriptor);
    if (owner == nullptr || !IsTrustedOwner(owner, trusted))
        return ERROR_ACCESS_DENIED;

    const LPrivateAccessList list = MakeAccessList(trusted);
    if (!list)
        return FailureOr(ERROR_INVALID_ACL);
    return SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, list.get(), nullptr);
}
