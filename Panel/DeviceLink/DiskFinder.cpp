/*
 * Finds which drive letters belong to the module's two USB drives by tying each letter to the disk
 * behind it. Data flows one way: logical drive roots are paired with disk-interface paths through
 * the storage device number, then text markers in those paths sort the roots into A and B. Search
 * repeats such scans until both roots are known, time runs out or the cancel event is set, and
 * serves both the background run and the synchronous call. Start and Run share an internal
 * reference, guarded by a flag so that it is given back once.
 */
#include "Panel/DeviceLink/DiskFinder.h"

#include "Panel/DeviceLink/ModuleStandIn.h"

#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <windows.h>
#include <setupapi.h>
#include <winioctl.h>

#include <cstddef>
#include <vector>

namespace
{

// GetLogicalDriveStringsW fills at most this many characters.
constexpr DWORD kDriveStringChars = 128;
// GetVolumeNameForVolumeMountPointW's buffer.
constexpr DWORD kVolumeNameChars = 261;
// Largest disk-interface detail record taken.
constexpr DWORD kMaxInterfaceDetailBytes = 1024;
// GUID_DEVINTERFACE_DISK {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}.
const GUID kDiskInterfaceClass = {
    0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// A disk's identity as the storage stack gives it; type -1 when the query failed.
struct StorageNumber
{
    long type = -1;
    long number = -1;

    bool IsKnown() const { return type != -1 && number != -1; }
    // Two failed queries compare equal, so one side must be checked with IsKnown before a match
    // means anything.
    bool operator==(const StorageNumber& other) const { return type == other.type && number == other.number; }
};

// Opens a device path with no access rights, only to query it.
HANDLE OpenForQuery(const wchar_t* devicePath)
{
    // Access 0 is enough for the device-number query and needs no administrator rights. Failure
    // gives INVALID_HANDLE_VALUE, not null; the caller closes the handle.
    return CreateFileW(devicePath, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

StorageNumber ReadStorageNumber(HANDLE device)
{
    STORAGE_DEVICE_NUMBER answer = {};
    DWORD returned = 0;
    StorageNumber result;
    if (DeviceIoControl(device, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &answer, sizeof(answer),
                        &returned, nullptr))
    {
        result.type = static_cast<long>(answer.DeviceType);
        result.number = static_cast<long>(answer.DeviceNumber);
    }
    return result;
}

// The Windows calls of a scan.
class LWindowsDriveScanSystem : public IDriveScanSystem
{
public:
    void GetDriveRoots(std::vector<NB::String>& roots) override
    {
        roots.clear();
        // 26 drives of four characters each, such as "C:\" and its null, take 104 characters plus
        // a final null, so 128 suffice. The API returns a larger length when the buffer is too
        // small, and 0 on failure.
        wchar_t buffer[kDriveStringChars + 1] = {};
        DWORD length = GetLogicalDriveStringsW(kDriveStringChars, buffer);
        if (length == 0 || length > kDriveStringChars)
            return;
        // Each root ends in a null and an empty string ends the list, so the step is the root's
        // length plus one.
        for (const wchar_t* root = buffer; *root != 0; root += wcslen(root) + 1)
            roots.emplace_back(root);
    }

    bool HasVolumeName(const NB::String& root) override
    {
        wchar_t volumeName[kVolumeNameChars] = {};
        return GetVolumeNameForVolumeMountPointW(root.GetData(), volumeName, kVolumeNameChars) != FALSE;
    }

    NB::String GetDiskInterfacePath(const NB::String& root) override
    {
        if (root.IsEmpty())
            return NB::String();
        // "E:\" becomes "\\.\E:". A trailing backslash would name the root directory instead of
        // the volume.
        NB::String devicePath = NB::String(L"\\\\.\\") + root.Left(1) + NB::String(L":");
        HANDLE drive = OpenForQuery(devicePath.GetData());
        if (drive == INVALID_HANDLE_VALUE)
            return NB::String();
        StorageNumber driveNumber = ReadStorageNumber(drive);
        CloseHandle(drive);
        // A drive that does not say which disk it is on matches no disk (rather than every disk
        // that does not say either).
        if (!driveNumber.IsKnown())
            return NB::String();

        HDEVINFO disks = SetupDiGetClassDevsW(&kDiskInterfaceClass, nullptr, nullptr,
                                              DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
        if (disks == INVALID_HANDLE_VALUE)
            return NB::String();
        NB::String path;
        SP_DEVICE_INTERFACE_DATA interfaceData = {};
        // SetupAPI rejects the record unless its size is set before the enumeration.
        interfaceData.cbSize = sizeof(interfaceData);
        for (DWORD index = 0;
             SetupDiEnumDeviceInterfaces(disks, nullptr, &kDiskInterfaceClass, index, &interfaceData);
             ++index)
        {
            NB::String candidate = ReadInterfacePath(disks, interfaceData);
            if (candidate.IsEmpty())
                continue;
            HANDLE disk = OpenForQuery(candidate.GetData());
            if (disk == INVALID_HANDLE_VALUE)
                continue;
            StorageNumber diskNumber = ReadStorageNumber(disk);
            CloseHandle(disk);
            // The drive's number is known here, so a disk whose query failed (-1, -1) cannot
            // match. A drive on type 7, number 2 takes the path of the disk that answers the same
            // pair.
            if (diskNumber == driveNumber)
            {
                path = candidate;
                break;
            }
        }
        SetupDiDestroyDeviceInfoList(disks);
        return path;
    }

    bool DriveRootExists(const NB::String& root) override { return NB::DriveRootExists(root); }

    void GetStandInDrives(DriveInterfaceList& drives) override
    {
        drives.clear();
        const NB::LModuleStandIn& standIn = NB::LModuleStandIn::Get();
        int count = standIn.GetDriveCount();
        for (int index = 0; index < count; ++index)
        {
            DriveInterface drive;
            if (standIn.GetDrive(index, drive.root, drive.interfacePath))
                drives.push_back(drive);
        }
    }

private:
    static NB::String ReadInterfacePath(HDEVINFO disks, SP_DEVICE_INTERFACE_DATA& interfaceData)
    {
        DWORD size = 0;
        // Called without a buffer, this fails by design and only reports the size needed.
        SetupDiGetDeviceInterfaceDetailW(disks, &interfaceData, nullptr, 0, &size, nullptr);
        if (size == 0 || size > kMaxInterfaceDetailBytes)
            return NB::String();
        // DWORDs keep the record aligned.
        std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        // The API wants the size of the fixed structure here, not that of the whole record with
        // its path.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(disks, &interfaceData, detail, size, nullptr, nullptr))
            return NB::String();
        // With the path at offset 4, a record of 204 bytes gives (204 - 4) / 2 = 100 characters,
        // terminating null included.
        const std::size_t pathChars =
            (size - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
        return NB::String(detail->DevicePath, static_cast<int>(pathChars));
    }
};

} // namespace

NB::RCPtr<IDriveScanSystem> IDriveScanSystem::Create()
{
    return NB::RCPtr<IDriveScanSystem>(new LWindowsDriveScanSystem());
}

LDiskFinder::LDiskFinder(ReceiverSource receiverSource, const Settings& settings)
    : mThreader(NB::String(L"LDiskFinder")), mReceiverSource(std::move(receiverSource)), mSettings(settings)
{
    // ScanOnce dereferences the system unchecked, so it must be set from here on.
    if (!mSettings.system)
        mSettings.system = IDriveScanSystem::Create();
}

LDiskFinder::~LDiskFinder()
{
    // The cancel comes before the stop, so that a search ends at its pause instead of running out
    // its time. Both must happen here: the threader is declared first and so destroyed last, after
    // the event and settings a search uses.
    mCancel.Set();
    mThreader.Stop();
}

bool LDiskFinder::IsSearching() { return mThreader.IsBusy() || mSynchronousSearches > 0; }

void LDiskFinder::Start()
{
    if (IsSearching())
        return;
    // The threader holds this finder while the search runs; that reference is the finder's own.
    AddInternalRefs(1);
    // Set before the trigger, because Run may finish on the other thread before Trigger returns.
    mSearchQueued = true;
    if (FAILED(
            mThreader.Trigger(NB::ConstRCPtr<NB::LThreadWorker>(this), nullptr, NB::ThreadPriority::Normal)))
    {
        // Whichever of this path and Run clears the flag first gives the reference back; the other
        // finds it false and leaves the count alone.
        if (mSearchQueued.exchange(false))
            AddInternalRefs(-1);
    }
}

HRESULT LDiskFinder::FindDrives(NB::String& rootA, NB::String& rootB, DWORD timeoutMs)
{
    if (mThreader.IsBusy())
        return E_ACCESSDENIED;
    // A counter, not a flag, so overlapping synchronous calls keep IsSearching true until the last
    // one ends.
    ++mSynchronousSearches;
    bool found = Search(rootA, rootB, timeoutMs);
    --mSynchronousSearches;
    return found ? S_OK : E_FAIL;
}

HRESULT LDiskFinder::Run(const NB::ConstRCPtr<NB::LRefCountedObject>& params)
{
    NB::RCPtr<LReceiver> receiver = mReceiverSource ? mReceiverSource() : nullptr;
    if (receiver)
    {
        NB::String rootA;
        NB::String rootB;
        Search(rootA, rootB, mSettings.searchTimeMs);
        // A finder that is going away reports nothing more.
        if (WaitForSingleObject(mCancel.GetHandle(), 0) != WAIT_OBJECT_0)
            receiver->OnDisksFound(rootA, rootB);
    }
    if (mSearchQueued.exchange(false))
        AddInternalRefs(-1);
    return 0;
}

HRESULT LDiskFinder::ReleaseInternalReferences()
{
    mCancel.Set();
    mThreader.Stop();
    return LRefCountedObject::ReleaseInternalReferences();
}

bool LDiskFinder::Search(NB::String& rootA, NB::String& rootB, DWORD timeoutMs)
{
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFF00
    // to 0x00000100 is 512 ms.
    const DWORD start = GetTickCount();
    for (;;)
    {
        ScanOnce(rootA, rootB);
        if (!rootA.IsEmpty() && !rootB.IsEmpty())
            return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        // The last pause is cut to the time left: at 19900 of 20000 ms it is 100 ms, not 250, and
        // one more scan follows it.
        DWORD pause =
            timeoutMs - elapsed < mSettings.scanPauseMs ? timeoutMs - elapsed : mSettings.scanPauseMs;
        if (mCancel.Wait(pause) == WAIT_OBJECT_0)
            return false;
    }
}

void LDiskFinder::ScanOnce(NB::String& rootA, NB::String& rootB)
{
    IDriveScanSystem& system = *mSettings.system;
    auto rootExists = [&system](const NB::String& root) { return system.DriveRootExists(root); };

    std::vector<NB::String> roots;
    system.GetDriveRoots(roots);
    DriveInterfaceList drives;
    for (const NB::String& root : roots)
    {
        // A drive without an interface path may stay in the list, since an empty path never
        // contains the module's marker.
        if (system.HasVolumeName(root))
            drives.push_back({root, system.GetDiskInterfacePath(root)});
    }
    ClassifyModuleDrives(drives, rootExists, rootA, rootB);
    // One real drive is enough to keep the simulated ones out, so a result never mixes the two
    // sources.
    if (!rootA.IsEmpty() || !rootB.IsEmpty())
        return;

    DriveInterfaceList standInDrives;
    system.GetStandInDrives(standInDrives);
    ClassifyModuleDrives(standInDrives, rootExists, rootA, rootB);
}

void LDiskFinder::ClassifyModuleDrives(const DriveInterfaceList& drives,
                                       const std::function<bool(const NB::String&)>& rootExists,
                                       NB::String& rootA, NB::String& rootB)
{
    rootA.Clear();
    rootB.Clear();
    const NB::String moduleMarker(kModuleMarker);
    const NB::String unit0Marker(kLogicalUnit0Marker);
    for (const DriveInterface& drive : drives)
    {
        // Tested first, so that only the module's own drives are probed for existence.
        if (drive.interfacePath.Find(moduleMarker) < 0)
            continue;
        if (!rootExists || !rootExists(drive.root))
            continue;
        if (drive.interfacePath.Find(unit0Marker) >= 0)
            rootA = drive.root;
        else
            rootB = drive.root;
    }
}
