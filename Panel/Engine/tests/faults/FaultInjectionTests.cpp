// Faults on purpose: the real engine against the stand-in module and real drives, with the module
// unplugged, a drive taken away or a file held by another program in the middle of what a drummer
// does. For every fault the same outcome is asked: the file saved before is whole, the user is told
// (the result or the state the engine announces, which the screens turn into a message), the cache
// agrees with the module once it is back, and the next edit and save work.

#include "Panel/Engine/KitFileFormat.h"
#include "Panel/Engine/tests/FileEngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

// The same type with another value: the first byte of a scalar flipped.
NB::Variant Flipped(const NB::Variant& value)
{
    uint32_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(value.GetDataPtr(size));
    std::vector<uint8_t> changed(bytes, bytes + size);
    changed.at(0) ^= 1;
    NB::Variant result;
    result.SetValue(value.GetTypeCode(), changed.data(), size);
    return result;
}

class FaultInjectionTest;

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
    using FileEngineFixture::Set;
    using FileEngineFixture::WaitForState;

    void SetUp() override
    {
        FileEngineFixture::SetUp();
        Start();
        ASSERT_TRUE(mEngine->IsConnected());
        NB::CreateFolderPath(NB::String((mFolder.Path() + L"\\driveA\\KITS").c_str()));
        NB::CreateFolderPath(NB::String(KitsB().c_str()));
        mEngine->SetRoots(NB::String((mFolder.Path() + L"\\driveA\\").c_str()),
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
                return mEngine->IsConnected();
            }));
        const bool agree = NBTest::WaitUntil(
            [&]
            {
                mRecorder->Drain();
                for (int32_t id : {kEditedID, kKitLevelID, kLateID})
                    if (Read(id) != mSimulator.Peek(id))
                        return false;
                return true;
            });
        EXPECT_TRUE(agree) << "the cache agrees with the module after it came back";
    }

    std::vector<uint8_t> mEarlier;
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
    ASSERT_EQ(S_OK, test.mSimulator.Turn(kLateID, Flipped(test.mSimulator.Peek(kLateID))));
}

void UnpluggedDuringAnEditBurst(FaultInjectionTest& test)
{
    std::atomic<int> applied{0};
    std::atomic<bool> refused{false};
    std::thread burst(
        [&]
        {
            for (uint8_t value = 1; !refused && value < 250; ++value)
            {
                if (test.mEngine->SetParamValue(NB::ParamDescriptor(kEditedID), NB::Variant(value)) < 0)
                    refused = true;
                else
                    ++applied;
                if (applied == 20)
                    test.mSimulator.Unplug();
            }
        });
    burst.join();
    EXPECT_TRUE(refused) << "an edit after the cable went is refused, not lost silently";
    EXPECT_TRUE(test.WaitForState(State::NotConnected));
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
    test.mEngine->SetRoots(NB::String((test.mFolder.Path() + L"\\driveA\\").c_str()), NB::String(restored.c_str()));
    EXPECT_EQ(S_OK, test.mEngine->ImportUserContent(NB::String(archive.c_str())));
    EXPECT_EQ(test.mEarlier, ReadBytes(restored + L"KITS\\Earlier.kkt"));
    test.mEngine->SetRoots(NB::String((test.mFolder.Path() + L"\\driveA\\").c_str()),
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
    EXPECT_TRUE(test.mEngine->IsConnected());
}

const Fault kFaults[] = {
    {"UnpluggedDuringAFullLoad", &UnpluggedDuringAFullLoad},
    {"UnpluggedDuringAnEditBurst", &UnpluggedDuringAnEditBurst},
    {"UnpluggedDuringAKitSave", &UnpluggedDuringAKitSave},
    {"UnpluggedDuringAUserContentExport", &UnpluggedDuringAUserContentExport},
    {"DriveFolderRemovedDuringASave", &DriveFolderRemovedDuringASave},
    {"DriveHeldDuringASave", &DriveHeldDuringASave},
    {"ReadAnsweredWithAnError", &ReadOfAnUnpluggedModuleAnsweredWithAnError},
    {"SetAnsweredWithAnError", &SetAnsweredWithAnError},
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
