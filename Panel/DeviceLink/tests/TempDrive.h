#pragma once
// A temporary folder shown as a drive root ("P:\"), the way the module's USB drives appear. Under Wine
// the folder is mapped to a free drive letter through Wine's mount manager, which links the letter in
// the prefix's dosdevices folder; the mapping and the folder go when the object does.

#include "NBFramework/TestSupport/TempFolder.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TempDrive
{
public:
    explicit TempDrive(const wchar_t* tag)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        mFolder = std::wstring(temp) + L"kestro-drive-" + tag + L"-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(mFolder.c_str(), nullptr);
        // Drive letters belong to the whole prefix, shared by test programs running side by side: a
        // letter is taken by holding a named reservation for it, which lives as long as this object
        // (also while the drive is unmapped) or its process.
        for (wchar_t letter = L'P'; letter <= L'Y' && mLetter == 0; ++letter)
        {
            std::wstring name = std::wstring(L"KestroTestDriveLetter-") + letter;
            HANDLE reservation = CreateMutexW(nullptr, FALSE, name.c_str());
            const bool reservedElsewhere = GetLastError() == ERROR_ALREADY_EXISTS;
            if (reservation == nullptr)
                continue;
            std::wstring root = std::wstring(1, letter) + L":\\";
            if (!reservedElsewhere && GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES &&
                Define(letter, mFolder))
            {
                mLetter = letter;
                mReservation = reservation;
                mMapped = true;
            }
            else
            {
                CloseHandle(reservation);
            }
        }
    }
    ~TempDrive()
    {
        Unmap();
        if (mReservation != nullptr)
            CloseHandle(mReservation);
        NBTest::RemoveTree(mFolder);
    }

    bool IsMapped() const { return mMapped; }
    // "P:\"
    std::wstring Root() const { return std::wstring(1, mLetter) + L":\\"; }
    const std::wstring& Folder() const { return mFolder; }
    // Drops the mapping: the drive goes away (the module unplugged), the folder stays.
    void Unmap()
    {
        if (mMapped)
            Define(mLetter, std::wstring());
        mMapped = false;
    }
    // Maps the letter to the folder again (the module plugged back); true when mapped.
    bool Map()
    {
        if (!mMapped && mLetter != 0)
            mMapped = Define(mLetter, mFolder);
        return mMapped;
    }

private:
    // Wine's mount-manager request that links a drive letter to a host folder (an empty folder removes
    // the letter).
    struct UnixDriveRequest
    {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset;
        USHORT deviceOffset;
        USHORT labelOffset;
    };
    static constexpr DWORD kDefineUnixDrive =
        CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

    static bool Define(wchar_t letter, const std::wstring& folder)
    {
        std::string hostPath;
        if (!folder.empty())
        {
            using UnixName = char*(CDECL*)(const wchar_t*);
            auto toUnix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
            if (toUnix == nullptr)
                return false;
            char* name = toUnix(folder.c_str());
            if (name == nullptr)
                return false;
            hostPath = name;
            HeapFree(GetProcessHeap(), 0, name);
        }
        std::vector<uint8_t> request(sizeof(UnixDriveRequest) + hostPath.size() + 1, 0);
        UnixDriveRequest header = {};
        header.size = static_cast<ULONG>(request.size());
        header.type = folder.empty() ? DRIVE_NO_ROOT_DIR : DRIVE_FIXED;
        header.letter = static_cast<WCHAR>(towlower(letter));
        header.mountPointOffset = folder.empty() ? 0 : static_cast<USHORT>(sizeof(UnixDriveRequest));
        std::memcpy(request.data(), &header, sizeof(header));
        std::memcpy(request.data() + sizeof(header), hostPath.c_str(), hostPath.size() + 1);

        HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE)
            return false;
        DWORD returned = 0;
        BOOL done = DeviceIoControl(manager, kDefineUnixDrive, request.data(),
                                    static_cast<DWORD>(request.size()), nullptr, 0, &returned, nullptr);
        CloseHandle(manager);
        return done != FALSE;
    }

    std::wstring mFolder;
    wchar_t mLetter = 0;
    HANDLE mReservation = nullptr;
    bool mMapped = false;
};
