// Faults on purpose: the real engine against the stand-in module and real drives, with the module
// unplugged or answering its reads wrongly, a drive taken away or full, or a file held by another
// program in the middle of what a drummer does. For every fault the same outcome is asked: the file saved before is whole, the user is told
// (the result or the state the engine announces, which the screens turn into a message), the cache
// agrees with the module once it is back, and the next edit and save work.

#include "Panel/DeviceLink/tests/TempDrive.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/EngineNotifications.h"
#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/StagedFile.h"
#include "Panel/Engine/tests/ContentPackageBuilder.h"
#include "Panel/Engine/tests/FileEngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using State = LRootModuleEngine::DeviceConnectionState;

namespace
{

// Parameters the faults touch: the amplifier's level (unsigned 8-bit, default 90), the kit level
// (unsigned 8-bit, default 99) and one that a full load delivers late (its 59th list).
constexpr int32_t kEditedID = 40;
constexpr int32_t kKitLevelID = 0;
constexpr int32_t kLateID = 30000;
// The first ids, the kit's among them, whose values the cache and the module must agree on after a
// fault.
constexpr int32_t kComparedIDs = 4000;
// Where kEditedID (pad 0, layer 1, the amplifier's level) stands in a kit file: the first "inst" chunk,
// its layer 1 values.
constexpr size_t kEditedKitFileOffset = 52 + 14;
// Where the kit level stands in a kit file (the "KIT " chunk's first value).
constexpr size_t kKitLevelFileOffset = 10;
// The level of the instrument's own layer (unsigned 8-bit), and where an instrument file holds it
// (the "INST" chunk's layer values).
constexpr int32_t kInstrumentLevelID = 1218;
constexpr size_t kInstrumentLevelFileOffset = 14;

// A drive with little room: the small tmpfs mounted around the program's run (KESTRO_SMALL_DISK, see
// Panel/UI/tests/faults/small-disk), which Fill fills to the last byte with a file of its own so that
// the next write meets a full disk. Where the machine allowed no such mount, IsReal is false.
class LSmallDisk
{
public:
    // Anything larger is a drive with room, not the small one.
    static constexpr ULONGLONG kMaxSize = 4ull * 1024 * 1024;

    LSmallDisk()
    {
        wchar_t hostPath[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(L"KESTRO_SMALL_DISK", hostPath, MAX_PATH);
        using DosName = wchar_t*(CDECL*)(const char*);
        const auto toDos = reinterpret_cast<DosName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        if (length == 0 || length >= MAX_PATH || toDos == nullptr)
            return;
        wchar_t* dos = toDos(NB::String(hostPath).ToUtf8().GetData());
        if (dos == nullptr)
            return;
        const std::wstring root = dos;
        HeapFree(GetProcessHeap(), 0, dos);
        ULARGE_INTEGER total = {};
        if (!GetDiskFreeSpaceExW((root + L"\\").c_str(), nullptr, &total, nullptr) ||
            total.QuadPart > kMaxSize)
            return;
        mFolder = root + L"\\faults-" + std::to_wstring(GetCurrentProcessId());
        mReal = CreateDirectoryW(mFolder.c_str(), nullptr) != FALSE;
    }
    ~LSmallDisk()
    {
        Empty();
        if (mReal)
            NBTest::RemoveTree(mFolder);
    }
    LSmallDisk(const LSmallDisk&) = delete;
    LSmallDisk& operator=(const LSmallDisk&) = delete;

    bool IsReal() const { return mReal; }
    const std::wstring& Folder() const { return mFolder; }
    std::wstring FillerName() const { return L"filler"; }

    // Writes the filler until the drive takes no more byte. True when the drive is then full.
    bool Fill()
    {
        HANDLE filler = CreateFileW((mFolder + L"\\" + FillerName()).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
        if (filler == INVALID_HANDLE_VALUE)
            return false;
        const std::vector<char> block(65536, 'f');
        // Halving the block after each refusal ends with single bytes, so the last page is full too.
        for (DWORD size = static_cast<DWORD>(block.size()); size > 0; size /= 2)
        {
            DWORD written = size;
            while (written == size && WriteFile(filler, block.data(), size, &written, nullptr))
            {
            }
        }
        CloseHandle(filler);
        ULARGE_INTEGER available = {};
        return GetDiskFreeSpaceExW((mFolder + L"\\").c_str(), &available, nullptr, nullptr) &&
               available.QuadPart == 0;
    }
    // Room again: the filler goes.
    void Empty()
    {
        if (mReal)
            DeleteFileW((mFolder + L"\\" + FillerName()).c_str());
    }

private:
    std::wstring mFolder;
    bool mReal = false;
};

class FaultInjectionTest;

// The engine's link to the module, with a hand on the cable: it pulls it just before the set that a
// fault chooses, so that the unplug strikes in the middle of the engine's own work.
class LCableLink : public LDeviceCommunicationInterface
{
public:
    explicit LCableLink(LSimulatorHandle& module) : mModule(module) {}

    HRESULT SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override
    {
        if (mSetsBeforeUnplug.load() > 0 && --mSetsBeforeUnplug == 0)
            mModule.Unplug();
        return LDeviceCommunicationInterface::SetParamValue(descriptor, value);
    }

    // The cable goes before the count-th set from now; 0: never.
    std::atomic<int> mSetsBeforeUnplug{0};

private:
    LSimulatorHandle& mModule;
};

// One fault: what the drummer was doing when it struck, and how it is made to strike. Inject runs the
// operation with the fault and checks what the user is told; the fixture checks the rest.
struct Fault
{
    const char* mName;
    std::function<void(FaultInjectionTest&)> mInject;
};

class FaultInjectionTest : public FileEngineFixture, public testing::WithParamInterface<Fault>
{
public:
    // What the faults reach: the module, the engine, what it announced, and the files' folder.
    using FileEngineFixture::mEngine;
    using FileEngineFixture::mFolder;
    using FileEngineFixture::mRecorder;
    using FileEngineFixture::mSimulator;
    using FileEngineFixture::Read;
    using FileEngineFixture::Set;
    using FileEngineFixture::WaitForState;

    void SetUp() override
    {
        FileEngineFixture::SetUp();
        mEngine = EngineTest::LTestEngine::Make();
        mEngine->mDestroyed = &mDestroyed;
        mEngine->mLinkFactory = [this]
        {
            mCable = NB::RCPtr<LCableLink>(new LCableLink(mSimulator));
            return NB::RCPtr<LDeviceCommunicationInterface>(mCable.Get());
        };
        ASSERT_EQ(S_OK, mEngine->Initialize(0));
        ASSERT_TRUE(mEngine->GetConnection().IsConnected());
        WaitForInitialLoad();
        NB::CreateFolderPath(NB::String((mFolder.Path() + L"\\driveA\\KITS").c_str()));
        NB::CreateFolderPath(NB::String(KitsB().c_str()));
        mEngine->GetFolders().SetRoots(NB::String((mFolder.Path() + L"\\driveA\\").c_str()),
                                       NB::String((mFolder.Path() + L"\\driveB\\").c_str()));
        // The file saved before the fault, which must come through it whole.
        ASSERT_EQ(S_OK, mEngine->SaveKitFile(NB::String(EarlierKit().c_str())));
        mEarlier = ReadBytes(EarlierKit());
        ASSERT_EQ(KitFile::kSizeWithoutPaths, mEarlier.size());
        mRecorder->Drain();
        mRecorder->Clear();
    }

    std::wstring KitsB() const { return mFolder.Path() + L"\\driveB\\KITS"; }
    std::wstring EarlierKit() const { return KitsB() + L"\\Earlier.kkt"; }

    // The cable pulled; returns once the engine has announced it (what the screens show).
    void PullTheCable()
    {
        mSimulator.Unplug();
        EXPECT_TRUE(WaitForState(State::NotConnected)) << "the user is told the module is gone";
    }

    // The cable back in; returns once the engine is connected and its cache agrees with the module
    // on every parameter the faults touch.
    void PlugBackAndWaitForAgreement()
    {
        mSimulator.SetDeliveryLimit(-1);
        mSimulator.Plug();
        ASSERT_TRUE(NBTest::WaitUntil(
            [&]
            {
                mRecorder->Drain();
                return mEngine->GetConnection().IsConnected();
            }));
        const bool agree = NBTest::WaitUntil(
            [&]
            {
                mRecorder->Drain();
                if (Read(kLateID) != mSimulator.Peek(kLateID))
                    return false;
                for (int32_t id = 0; id < kComparedIDs; ++id)
                    if (Read(id) != mSimulator.Peek(id))
                        return false;
                return true;
            });
        EXPECT_TRUE(agree) << "the cache agrees with the module after it came back";
    }

    // Imports the package through the engine's import thread, as the menu command does, with each
    // search for root A answered by search (its index counted from 0). The result the import's end
    // posts: what the screens turn into their success or error box.
    long ImportPackage(const std::string& package, std::function<HRESULT(int, NB::String&)> search)
    {
        const std::wstring path = mFolder.Path() + L"\\package.qkpk";
        EXPECT_TRUE(WriteBytes(path, std::vector<uint8_t>(package.begin(), package.end())));
        std::atomic<int> searches{0};
        mEngine->mDriveSearch = [&](NB::String& rootA) { return search(searches++, rootA); };
        const NB::RCPtr<EngineTest::LApplicationRecorder> ends =
            EngineTest::LApplicationRecorder::Create({NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED});
        long result = E_UNEXPECTED;
        if (mEngine->StartDriveContentImport(NB::String(path.c_str())) == S_OK &&
            ends->WaitUntil([&] { return ends->Count(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED) > 0; }))
            result = ends->Payloads<NB::LHolder<long>>(NID_IMPORT_INTERAL_DRIVE_CONTENT_TO_MODULE_COMPLETED)
                         .front()
                         ->GetValue();
        ends->UnsubscribeAll();
        mEngine->mDriveSearch = nullptr;
        return result;
    }

    std::wstring DriveA() const { return mFolder.Path() + L"\\driveA\\"; }

    // A save (save: the engine's save of one kind of file, to a path) to a drive that fills up after
    // a first save of the file there: the first save works, edit changes the model, and the save of the
    // change meets the full drive. On the small disk the drive is really full; without one, the drive
    // stands in: it takes the first half of the new file's bytes and then refuses the rest.
    void SaveToAFullDrive(const wchar_t* name, const std::function<HRESULT(const NB::String&)>& save,
                          const std::function<void()>& edit, size_t editedOffset, uint8_t edited)
    {
        LSmallDisk disk;
        std::cout << (disk.IsReal() ? "[ full drive ] the small disk\n"
                                    : "[ full drive ] no small disk here: a stand-in drive\n");
        const std::wstring folder = disk.IsReal() ? disk.Folder() : mFolder.Path() + L"\\full";
        if (!disk.IsReal())
            NB::CreateFolderPath(NB::String(folder.c_str()));
        const NB::String path((folder + L"\\" + name).c_str());
        ASSERT_EQ(S_OK, save(path)) << "with room, the file is saved";
        const std::vector<uint8_t> earlier = ReadBytes(path.GetData());
        ASSERT_FALSE(earlier.empty());

        edit();
        std::vector<std::wstring> left = {name};
        if (disk.IsReal())
        {
            ASSERT_TRUE(disk.Fill()) << "the small disk is full";
            left.push_back(disk.FillerName());
        }
        else
        {
            mEngine->mSavedFileWriter = [](const NB::String& target, const std::vector<uint8_t>& bytes)
            {
                LStagedFile staged(target);
                if (staged.Create() != S_OK)
                    return HRESULT(E_FAIL);
                staged.GetFile().Write(bytes.data(), static_cast<int32_t>(bytes.size() / 2));
                return HRESULT(E_FAIL); // the staged part is discarded with the staged file
            };
        }
        EXPECT_EQ(E_FAIL, save(path)) << "the user is told the save failed (the message of a failed save)";
        EXPECT_EQ(earlier, ReadBytes(path.GetData())) << "the file saved before is whole";
        std::vector<std::wstring> names = ListFileNames(folder);
        std::sort(names.begin(), names.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, names) << "no part of the new file stays under its name or beside it";
        EXPECT_TRUE(mEngine->IsModified()) << "the change is still unsaved, not taken for saved";

        // With room again, the same save goes through and holds the change.
        disk.Empty();
        mEngine->mSavedFileWriter = nullptr;
        ASSERT_EQ(S_OK, save(path));
        const std::vector<uint8_t> saved = ReadBytes(path.GetData());
        ASSERT_GT(saved.size(), editedOffset);
        EXPECT_EQ(edited, saved[editedOffset]) << "the file holds the change";
    }

    std::vector<uint8_t> mEarlier;
    NB::RCPtr<LCableLink> mCable;
};

// --- The faults --------------------------------------------------------------------------------

void UnpluggedDuringAFullLoad(FaultInjectionTest& test)
{
    // A reconnect loads every value again; the module hands over three lists and is then unplugged.
    test.PullTheCable();
    const int32_t listsBefore = test.mSimulator.Count(KSIM_COUNT_BATCHES);
    test.mSimulator.SetDeliveryLimit(3);
    test.mSimulator.Plug();
    ASSERT_TRUE(test.WaitForState(State::Connected));
    ASSERT_TRUE(NBTest::WaitUntil([&] { return test.mSimulator.Count(KSIM_COUNT_BATCHES) >= listsBefore + 3; }));
    test.PullTheCable();
    // Changed on the module while it is away: only the next load can bring it.
    ASSERT_EQ(S_OK, test.mSimulator.Turn(kLateID, ChangedValue(test.mSimulator.Peek(kLateID))));
}

void UnpluggedDuringAnEditBurst(FaultInjectionTest& test)
{
    // A knob turned fast: the cable goes before the 20th value. Every edit before it reached the
    // module; the first one after it is refused, not kept as if it had been applied.
    test.mCable->mSetsBeforeUnplug = 20;
    int applied = 0;
    HRESULT refused = S_OK;
    for (uint8_t value = 1; value < 100 && refused == S_OK; ++value)
    {
        const HRESULT result = test.mEngine->SetParamValue(NB::ParamDescriptor(kEditedID), NB::Variant(value));
        if (result < 0)
            refused = result;
        else
            ++applied;
    }
    EXPECT_EQ(19, applied);
    EXPECT_LT(refused, 0) << "the user is told the edit did not reach the module";
    EXPECT_EQ(NB::Variant(uint8_t(19)), test.mSimulator.Peek(kEditedID));
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
}

void UnpluggedDuringAKitLoad(FaultInjectionTest& test)
{
    // A kit whose values differ from the module's, loaded while the cable is pulled half-way through
    // the values it sends.
    test.Set(kKitLevelID, NB::Variant(uint8_t(12)));
    test.Set(kEditedID, NB::Variant(uint8_t(13)));
    const std::wstring path = test.KitsB() + L"\\Loaded.kkt";
    ASSERT_EQ(S_OK, test.mEngine->SaveKitFile(NB::String(path.c_str())));
    const std::vector<uint8_t> file = ReadBytes(path);
    test.mEngine->ResetKit();
    test.mCable->mSetsBeforeUnplug = 20;
    const HRESULT loaded = test.mEngine->LoadKitFile(NB::String(path.c_str()));
    EXPECT_EQ(kChunkFileNotConnected, loaded) << "the user is told the load did not reach the module";
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
    EXPECT_EQ(file, ReadBytes(path));
}

void UnpluggedDuringAKitSave(FaultInjectionTest& test)
{
    // The save writes the editor's own copy of the kit: it needs no module, and the unplug that
    // strikes while it runs must neither fail it nor leave a short file.
    test.Set(kKitLevelID, NB::Variant(uint8_t(42)));
    const std::wstring path = test.KitsB() + L"\\During.kkt";
    std::thread unplug([&] { test.mSimulator.Unplug(); });
    const HRESULT saved = test.mEngine->SaveKitFile(NB::String(path.c_str()));
    unplug.join();
    EXPECT_EQ(S_OK, saved);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(KitFile::kSizeWithoutPaths, bytes.size());
    EXPECT_EQ(42, bytes[10]) << "the kit as edited";
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
}

void UnpluggedDuringAUserContentExport(FaultInjectionTest& test)
{
    // The export reads the user drive only; the module going meanwhile changes nothing of it.
    const std::wstring archive = test.mFolder.Path() + L"\\export.zip";
    NB::StringArray files;
    files.Append(NB::String(test.EarlierKit().c_str()));
    std::thread unplug([&] { test.mSimulator.Unplug(); });
    const HRESULT exported = test.mEngine->ExportUserContent(NB::String(archive.c_str()), files, false);
    unplug.join();
    EXPECT_EQ(S_OK, exported);
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
    // The archive is whole: it brings the kit back.
    const std::wstring restored = test.mFolder.Path() + L"\\restored\\";
    NB::CreateFolderPath(NB::String(restored.c_str()));
    test.mEngine->GetFolders().SetRoots(NB::String((test.mFolder.Path() + L"\\driveA\\").c_str()),
                                        NB::String(restored.c_str()));
    EXPECT_EQ(S_OK, test.mEngine->ImportUserContent(NB::String(archive.c_str())));
    EXPECT_EQ(test.mEarlier, ReadBytes(restored + L"KITS\\Earlier.kkt"));
    test.mEngine->GetFolders().SetRoots(NB::String((test.mFolder.Path() + L"\\driveA\\").c_str()),
                                        NB::String((test.mFolder.Path() + L"\\driveB\\").c_str()));
}

void DriveFolderRemovedDuringASave(FaultInjectionTest& test)
{
    // The folder the user chose goes (a USB drive pulled) between the dialog and the save.
    const std::wstring folder = test.mFolder.Path() + L"\\driveB\\Gone";
    NB::CreateFolderPath(NB::String(folder.c_str()));
    ASSERT_EQ(S_OK, NB::DeletePathRecursive(NB::String(folder.c_str()), true));
    EXPECT_EQ(E_FAIL, test.mEngine->SaveKitFile(NB::String((folder + L"\\Kit.kkt").c_str())))
        << "the user is told the save failed";
    EXPECT_FALSE(NB::FolderExists(NB::String(folder.c_str()))) << "nothing is made in its place";
}

void DriveHeldDuringASave(FaultInjectionTest& test)
{
    // Another program holds the earlier file without letting it be replaced, as a drive that has
    // turned read-only refuses the write: the new kit is written in full and then cannot go in.
    const HANDLE held = CreateFileW(test.EarlierKit().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    test.Set(kKitLevelID, NB::Variant(uint8_t(43)));
    EXPECT_EQ(E_FAIL, test.mEngine->SaveKitFile(NB::String(test.EarlierKit().c_str())))
        << "the user is told the save failed";
    CloseHandle(held);
    EXPECT_EQ(std::vector<std::wstring>{L"Earlier.kkt"}, ListFileNames(test.KitsB()))
        << "no staged copy stays beside it";
}

void FileMadeReadOnlyDuringASave(FaultInjectionTest& test)
{
    // The earlier file turned read-only (a drive's lock switch, another program) after the user chose
    // it: the save is refused, not forced through, and the file stays as it was.
    const NB::String earlier(test.EarlierKit().c_str());
    ASSERT_EQ(S_OK, NB::SetFileReadOnly(earlier, true));
    test.Set(kKitLevelID, NB::Variant(uint8_t(44)));
    const HRESULT saved = test.mEngine->SaveKitFile(earlier);
    NB::SetFileReadOnly(earlier, false);
    EXPECT_EQ(E_FAIL, saved) << "the user is told the save failed";
    EXPECT_EQ(std::vector<std::wstring>{L"Earlier.kkt"}, ListFileNames(test.KitsB()))
        << "no staged copy stays beside it";
}

void ReadOfAnUnpluggedModuleAnsweredWithAnError(FaultInjectionTest& test)
{
    // The module answers a read of its own values (the whole-parameter block) with an error.
    test.mSimulator.Unplug();
    NB::Variant block(uint8_t(1));
    EXPECT_LT(test.mEngine->GetParamValue(NB::ParamDescriptor(LRootModule::kIDParamBlock), block), 0);
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
}

void SetAnsweredWithAnError(FaultInjectionTest& test)
{
    // The module answers a value with an error (here: one of another width than the parameter's,
    // sent past the engine's own conversion): the module keeps its value, the link keeps the
    // connection and the caller is told.
    const NB::Variant before = test.mSimulator.Peek(kEditedID);
    EXPECT_LT(test.mEngine->GetDeviceLink()->SetParamValue(NB::ParamDescriptor(kEditedID),
                                                               NB::Variant(int32_t(300))), 0);
    EXPECT_EQ(before, test.mSimulator.Peek(kEditedID));
    EXPECT_TRUE(test.mEngine->GetConnection().IsConnected());
}

void UnpluggedDuringAContentImport(FaultInjectionTest& test)
{
    // The module goes once it has switched its drive into the writable mode. The drive itself is
    // still there (a stand-in folder), so the package is applied; the import's end says so and the
    // screens show the module gone.
    WriteBytes(test.DriveA() + L"KITS\\Factory.kkt", {'o', 'l', 'd'});
    const std::string package = ContentTest::PackageBuilder().AddFile("KITS/New.kkt", "new kit").End().Bytes();
    const long result = test.ImportPackage(package,
                                           [&](int search, NB::String& rootA)
                                           {
                                               if (search == 0)
                                                   test.mSimulator.Unplug();
                                               rootA = NB::String(test.DriveA().c_str());
                                               return S_OK;
                                           });
    EXPECT_EQ(S_OK, result);
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
    EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), ReadBytes(test.DriveA() + L"KITS\\Factory.kkt"));
    EXPECT_EQ(7u, ReadBytes(test.DriveA() + L"KITS\\New.kkt").size());
}

void DriveGoneDuringAContentImport(FaultInjectionTest& test)
{
    // The module's drive goes away after the mode switch: nothing of the package can be written,
    // the file it would replace stays as it was, and the import's end reports the failure.
    TempDrive drive(L"fault-import");
    ASSERT_TRUE(drive.IsMapped());
    NB::CreateFolderPath(NB::String((drive.Folder() + L"\\KITS").c_str()));
    ASSERT_TRUE(WriteBytes(drive.Folder() + L"\\KITS\\Factory.kkt", {'o', 'l', 'd'}));
    const std::string package = ContentTest::PackageBuilder()
                                    .AddFile("KITS/Factory.kkt", "new factory kit")
                                    .AddFile("KITS/New.kkt", "new kit")
                                    .End()
                                    .Bytes();
    const auto search = [&](bool gone)
    {
        return [&drive, gone](int searchIndex, NB::String& rootA)
        {
            rootA = NB::String(drive.Root().c_str());
            if (searchIndex == 0 && gone)
                drive.Unmap();
            else
                drive.Map();
            return S_OK;
        };
    };
    EXPECT_LT(test.ImportPackage(package, search(true)), 0) << "the user is told the import failed";
    ASSERT_TRUE(drive.IsMapped());
    EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), ReadBytes(drive.Folder() + L"\\KITS\\Factory.kkt"));
    EXPECT_EQ(std::vector<std::wstring>{L"Factory.kkt"}, ListFileNames(drive.Folder() + L"\\KITS"));

    // With the drive there, the same import goes through.
    EXPECT_EQ(S_OK, test.ImportPackage(package, search(false)));
    EXPECT_EQ(15u, ReadBytes(drive.Folder() + L"\\KITS\\Factory.kkt").size());
}

void UserDriveGoneDuringAUserContentImport(FaultInjectionTest& test)
{
    const std::wstring archive = test.mFolder.Path() + L"\\export.zip";
    NB::StringArray files;
    files.Append(NB::String(test.EarlierKit().c_str()));
    ASSERT_EQ(S_OK, test.mEngine->ExportUserContent(NB::String(archive.c_str()), files, false));

    // The user drive the archive goes to is pulled as the import starts.
    TempDrive drive(L"fault-user");
    ASSERT_TRUE(drive.IsMapped());
    NB::CreateFolderPath(NB::String((drive.Folder() + L"\\KITS").c_str()));
    ASSERT_TRUE(WriteBytes(drive.Folder() + L"\\KITS\\Earlier.kkt", {'o', 'l', 'd'}));
    test.mEngine->GetFolders().SetRoots(NB::String(test.DriveA().c_str()), NB::String(drive.Root().c_str()));
    drive.Unmap();
    EXPECT_LT(test.mEngine->ImportUserContent(NB::String(archive.c_str())), 0)
        << "the user is told the import failed";
    ASSERT_TRUE(drive.Map());
    EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), ReadBytes(drive.Folder() + L"\\KITS\\Earlier.kkt"));
    EXPECT_EQ(std::vector<std::wstring>{L"Earlier.kkt"}, ListFileNames(drive.Folder() + L"\\KITS"));

    // Plugged back, the import goes through.
    EXPECT_EQ(S_OK, test.mEngine->ImportUserContent(NB::String(archive.c_str())));
    EXPECT_EQ(test.mEarlier, ReadBytes(drive.Folder() + L"\\KITS\\Earlier.kkt"));
    test.mEngine->GetFolders().SetRoots(NB::String(test.DriveA().c_str()),
                                        NB::String((test.mFolder.Path() + L"\\driveB\\").c_str()));
}

void DiskFullDuringAKitSave(FaultInjectionTest& test)
{
    test.SaveToAFullDrive(
        L"Full.kkt", [&](const NB::String& path) { return test.mEngine->SaveKitFile(path); },
        [&] { test.Set(kKitLevelID, NB::Variant(uint8_t(45))); }, kKitLevelFileOffset, 45);
}

void DiskFullDuringAnInstrumentSave(FaultInjectionTest& test)
{
    test.SaveToAFullDrive(
        L"Full.kin", [&](const NB::String& path) { return test.mEngine->SaveInstrumentFile(path); },
        [&] { test.Set(kInstrumentLevelID, NB::Variant(uint8_t(46))); }, kInstrumentLevelFileOffset, 46);
}

void ReadsRefusedWhenTheModuleComesBack(FaultInjectionTest& test)
{
    // The module comes back but answers every read with an error (a faulty module or cable): the
    // editor cannot learn what it holds, so it does not take it as connected. The screens keep
    // showing the module as not connected, an edit is refused rather than sent to a module whose
    // values the screen does not show, and the cache keeps what it held.
    test.PullTheCable();
    const NB::Variant before = test.Read(kLateID);
    ASSERT_EQ(S_OK, test.mSimulator.Turn(kLateID, ChangedValue(test.mSimulator.Peek(kLateID))));
    ASSERT_EQ(S_OK, test.mSimulator.SetReadFault(KSIM_READS_REFUSED));
    const int32_t connects = test.mSimulator.Count(KSIM_COUNT_CONNECTS);
    test.mSimulator.Plug();
    // The engine's loop tries the module again on every pass; each try is refused.
    ASSERT_TRUE(
        NBTest::WaitUntil([&] { return test.mSimulator.Count(KSIM_COUNT_CONNECTS) >= connects + 2; }));
    test.mRecorder->Drain();
    EXPECT_EQ(State::NotConnected, test.mEngine->GetConnection().GetDeviceConnectionState())
        << "the user sees the module as not connected";
    EXPECT_EQ(E_FAIL, test.mEngine->SetParamValue(NB::ParamDescriptor(kEditedID), NB::Variant(uint8_t(5))));
    EXPECT_EQ(before, test.Read(kLateID)) << "the cache keeps what it held";
    // Sound again; the next read, on the loop's next pass, brings what the module holds.
    ASSERT_EQ(S_OK, test.mSimulator.SetReadFault(KSIM_READS_ANSWERED));
}

void ReadAnsweredOutsideTheRange(FaultInjectionTest& test)
{
    // The load after a reconnect carries 300 for the 8-bit amplifier level: a value its parameter
    // cannot hold. It is refused: the cache keeps the last good value (not 300, nor the 44 that one
    // byte of it would be), nothing is announced for the screen to show, the rest of the load arrives,
    // and a save writes the last good value.
    test.Set(kEditedID, NB::Variant(uint8_t(21)));
    test.PullTheCable();
    ASSERT_EQ(S_OK, test.mSimulator.Turn(kLateID, ChangedValue(test.mSimulator.Peek(kLateID))));
    ASSERT_EQ(S_OK,
              test.mSimulator.SetReadFault(KSIM_READS_OUT_OF_RANGE, kEditedID, NB::Variant(uint16_t(300))));
    test.mRecorder->Clear();
    test.mSimulator.Plug();
    ASSERT_TRUE(test.WaitForState(State::Connected));
    ASSERT_TRUE(NBTest::WaitUntil(
        [&]
        {
            test.mRecorder->Drain();
            return test.Read(kLateID) == test.mSimulator.Peek(kLateID);
        }))
        << "the load goes on past the refused value";
    EXPECT_EQ(NB::Variant(uint8_t(21)), test.Read(kEditedID)) << "the last good value stays";
    EXPECT_FALSE(test.mRecorder->Announced(kEditedID, NB::Variant(uint16_t(300))));
    EXPECT_FALSE(test.mRecorder->Announced(kEditedID, NB::Variant(uint8_t(44))));
    const std::wstring path = test.KitsB() + L"\\Refused.kkt";
    ASSERT_EQ(S_OK, test.mEngine->SaveKitFile(NB::String(path.c_str())));
    const std::vector<uint8_t> saved = ReadBytes(path);
    ASSERT_GT(saved.size(), kEditedKitFileOffset);
    EXPECT_EQ(21, saved[kEditedKitFileOffset]);

    // Sound again, and away: the fixture plugs it back, and that read brings the module's own values.
    ASSERT_EQ(S_OK, test.mSimulator.SetReadFault(KSIM_READS_ANSWERED));
    test.PullTheCable();
}

const Fault kFaults[] = {
    {"UnpluggedDuringAFullLoad", &UnpluggedDuringAFullLoad},
    {"UnpluggedDuringAnEditBurst", &UnpluggedDuringAnEditBurst},
    {"UnpluggedDuringAKitLoad", &UnpluggedDuringAKitLoad},
    {"UnpluggedDuringAKitSave", &UnpluggedDuringAKitSave},
    {"UnpluggedDuringAUserContentExport", &UnpluggedDuringAUserContentExport},
    {"DriveFolderRemovedDuringASave", &DriveFolderRemovedDuringASave},
    {"DriveHeldDuringASave", &DriveHeldDuringASave},
    {"FileMadeReadOnlyDuringASave", &FileMadeReadOnlyDuringASave},
    {"ReadAnsweredWithAnError", &ReadOfAnUnpluggedModuleAnsweredWithAnError},
    {"SetAnsweredWithAnError", &SetAnsweredWithAnError},
    {"UnpluggedDuringAContentImport", &UnpluggedDuringAContentImport},
    {"DriveGoneDuringAContentImport", &DriveGoneDuringAContentImport},
    {"UserDriveGoneDuringAUserContentImport", &UserDriveGoneDuringAUserContentImport},
    {"DiskFullDuringAKitSave", &DiskFullDuringAKitSave},
    {"DiskFullDuringAnInstrumentSave", &DiskFullDuringAnInstrumentSave},
    {"ReadsRefusedWhenTheModuleComesBack", &ReadsRefusedWhenTheModuleComesBack},
    {"ReadAnsweredOutsideTheRange", &ReadAnsweredOutsideTheRange},
};

} // namespace

TEST_P(FaultInjectionTest, NothingIsLostAndTheNextOperationWorks)
{
    GetParam().mInject(*this);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(mEarlier, ReadBytes(EarlierKit())) << "the file saved before the fault is whole";
    PlugBackAndWaitForAgreement();

    // The next edit reaches the module, and the next save writes a whole file.
    Set(kEditedID, NB::Variant(uint8_t(77)));
    EXPECT_EQ(NB::Variant(uint8_t(77)), mSimulator.Peek(kEditedID));
    const std::wstring next = KitsB() + L"\\Next.kkt";
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(NB::String(next.c_str())));
    EXPECT_EQ(KitFile::kSizeWithoutPaths, ReadBytes(next).size());
    EXPECT_EQ(S_OK, mEngine->LoadKitFile(NB::String(next.c_str())));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.mName); });
