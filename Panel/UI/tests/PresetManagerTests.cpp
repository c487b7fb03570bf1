// The preset manager against the engine and the simulated module: the load request from the
// application centre, the two announcements around a load and their order against the file, what
// reaches the module connected and unplugged, and the end of the manager's subscriptions.

#include "Panel/UI/DriverCommon/PresetManager.h"

#include "Panel/Engine/tests/ContentTestEngine.h"
#include "Panel/Engine/tests/EngineTestSupport.h"
#include "Panel/UI/tests/PresetFileBuilder.h"

#include "NBFramework/TestSupport/TempFolder.h"
#include "NBFramework/Utilities/Storage/Holder.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <climits>
#include <functional>

using namespace EngineTest;
using namespace PresetFileBuilder;

namespace
{

// Ids of the simulated module: the kit level (unsigned byte, default 99), an unsigned byte of pad 0
// (default 90) and the instrument path of pad 0's first layer (8-bit text).
constexpr int32_t kLevel = 0;
constexpr int32_t kPadByte = 40;
constexpr int32_t kLayerPath = 39;

// What the manager tells its subscribers, in order, with the post-load result (INT_MIN for the
// pre-load announcement, which carries none). A step of the test may run as each arrives.
class LAnnouncementRecorder : public NB::LNotificationClient
{
public:
    struct Heard
    {
        std::wstring mID;
        int32_t mResult;
    };

    static RCPtr<LAnnouncementRecorder> Create(const RCPtr<NB::LPresetManager>& manager)
    {
        RCPtr<LAnnouncementRecorder> recorder(new LAnnouncementRecorder());
        const RCPtr<NB::LNotificationDistributor> source(manager.Get());
        recorder->Subscribe(source, NB::NID_PRESETFILE_PRE_LOAD);
        recorder->Subscribe(source, NB::NID_PRESETFILE_POST_LOAD);
        return recorder;
    }

    HRESULT ProcessNotification(const RCPtr<NB::LNotificationDistributor>&,
                                const ConstRCPtr<NB::LNotification>& notification) override
    {
        const auto data = ConstRCPtr<NB::LPresetFileLoadNotificationData>::CastFrom(notification->GetParam());
        mHeard.push_back({notification->GetID(), data ? data->GetResult() : INT_MIN});
        if (mOnHeard)
            mOnHeard(mHeard.back());
        return 0;
    }

    std::vector<Heard> mHeard;
    std::function<void(const Heard&)> mOnHeard;

private:
    LAnnouncementRecorder() = default;
};

bool operator==(const LAnnouncementRecorder::Heard& a, const LAnnouncementRecorder::Heard& b)
{
    return a.mID == b.mID && a.mResult == b.mResult;
}

std::ostream& operator<<(std::ostream& out, const LAnnouncementRecorder::Heard& heard)
{
    return out << NB::String(heard.mID.c_str()).ToUtf8().GetData() << " " << heard.mResult;
}

std::vector<LAnnouncementRecorder::Heard> LoadAnnounced(int32_t result)
{
    return {{NB::NID_PRESETFILE_PRE_LOAD, INT_MIN}, {NB::NID_PRESETFILE_POST_LOAD, result}};
}

class PresetManagerTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mManager = NB::LPresetManager::Create();
        mAnnouncements = LAnnouncementRecorder::Create(mManager);
    }
    void TearDown() override
    {
        mAnnouncements.Reset();
        mManager.Reset();
        EngineFixture::TearDown();
    }

    std::wstring Write(const wchar_t* name, const std::string& bytes)
    {
        EXPECT_TRUE(mFolder.WriteFile(name, bytes));
        return mFolder.PathOf(name);
    }

    // Posts the load request as a caller would and lets the centre deliver it.
    void PostLoadRequest(const ConstRCPtr<NB::LRefCountedObject>& payload)
    {
        NB::GetApplicationNotificationCenter()->CreateAndPost(NB::NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS,
                                                              payload);
        mRecorder->Drain();
    }
    static ConstRCPtr<NB::LRefCountedObject> PathPayload(const std::wstring& path)
    {
        return NB::LWrapperStringable<NB::String>::Create(NB::String(path.c_str()));
    }

    NBTest::TempFolder mFolder{L"presets"};
    RCPtr<NB::LPresetManager> mManager;
    RCPtr<LAnnouncementRecorder> mAnnouncements;
};

} // namespace

TEST_F(PresetManagerTest, ALoadRequestAppliesEveryValueToTheModule)
{
    Start();
    ASSERT_TRUE(mEngine->GetConnection().IsConnected());
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);
    const std::wstring path =
        Write(L"kit.preset", Header() + Record(kPadByte, UInt8Value(77)) + Record(kLevel, UInt8Value(50)) +
                                 Record(kLayerPath, TextValue("Toms\\Floor.kin")));

    PostLoadRequest(PathPayload(path));

    EXPECT_EQ(LoadAnnounced(0), mAnnouncements->mHeard);
    EXPECT_EQ(77, Read(kPadByte).ToInt32());
    EXPECT_EQ(50, Read(kLevel).ToInt32());
    ASSERT_NE(nullptr, Read(kLayerPath).GetString());
    EXPECT_STREQ("Toms\\Floor.kin", Read(kLayerPath).GetString());
    EXPECT_EQ(setsBefore + 3, mSimulator.Count(KSIM_COUNT_SETS)) << "each value is sent to the module";
    EXPECT_TRUE(mEngine->IsModified());
}

// A damaged file leaves the module as it was, and the user is told which file and why.
TEST_F(PresetManagerTest, AMalformedRecordAppliesNoneOfTheFileAndSaysWhy)
{
    Start();
    ContentTest::LRecordingStatusBar statusBar;
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);
    const bool modifiedBefore = mEngine->IsModified();
    const std::wstring path =
        Write(L"cut.preset", Header() + Record(kPadByte, UInt8Value(77)) + Record(kLevel, UInt8Value(50)) +
                                 Record(41, UInt8Value(1), 1) + Record(kLevel, UInt8Value(7)));

    EXPECT_EQ(-3, mManager->LoadPresetFile(NB::String(path.c_str())));

    EXPECT_EQ(LoadAnnounced(-3), mAnnouncements->mHeard);
    EXPECT_EQ(90, Read(kPadByte).ToInt32());
    EXPECT_EQ(99, Read(kLevel).ToInt32());
    EXPECT_EQ(setsBefore, mSimulator.Count(KSIM_COUNT_SETS)) << "nothing is sent to the module";
    EXPECT_EQ(modifiedBefore, mEngine->IsModified());
    const std::vector<std::wstring> expected = {
        L"Preset file \"" + path + L"\" was not loaded: the reserved word of a record is not 0."};
    EXPECT_EQ(expected, statusBar.Texts());
}

TEST_F(PresetManagerTest, AGoodFileLeavesTheStatusBarAlone)
{
    Start();
    ContentTest::LRecordingStatusBar statusBar;
    const std::wstring path = Write(L"kit.preset", Header() + Record(kPadByte, UInt8Value(77)));

    EXPECT_EQ(0, mManager->LoadPresetFile(NB::String(path.c_str())));

    EXPECT_TRUE(statusBar.Texts().empty());
}

// The negative ids are the device link's own commands; a file of values does not reach them. Here a
// record would replace the module's whole parameter block.
TEST_F(PresetManagerTest, ARecordOfTheParameterBlockIdReachesNothing)
{
    Start();
    const NB::Variant blockBefore = Read(LRootModule::kIDParamBlock);
    ASSERT_EQ(NB::VariantTypeBlob, blockBefore.GetTypeCode());
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);
    const std::wstring path =
        Write(L"block.preset",
              Header() + Record(LRootModule::kIDParamBlock, Value(NB::VariantTypeBlob, "HOSTILE!")));

    EXPECT_EQ(-3, mManager->LoadPresetFile(NB::String(path.c_str())));

    EXPECT_TRUE(blockBefore == Read(LRootModule::kIDParamBlock));
    EXPECT_EQ(setsBefore, mSimulator.Count(KSIM_COUNT_SETS));
}

TEST_F(PresetManagerTest, AnUnpluggedModuleDropsTheValuesAndTheReadStillSucceeds)
{
    Start();
    mSimulator.Unplug();
    ASSERT_TRUE(WaitForState(LRootModuleEngine::DeviceConnectionState::NotConnected));
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);
    const std::wstring path = Write(L"kit.preset", Header() + Record(kPadByte, UInt8Value(77)));

    EXPECT_EQ(0, mManager->LoadPresetFile(NB::String(path.c_str())));

    EXPECT_EQ(LoadAnnounced(0), mAnnouncements->mHeard);
    EXPECT_EQ(90, Read(kPadByte).ToInt32());
    EXPECT_EQ(setsBefore, mSimulator.Count(KSIM_COUNT_SETS));
}

// Every result reaches the subscribers in the post-load payload, and is what the load returns.
TEST_F(PresetManagerTest, ThePostLoadAnnouncementCarriesTheResult)
{
    // A file's bytes (null: no file) and the result of loading it.
    const std::string files[] = {Header(), Header(0), Header(2), Header(1, 1, 0), Header().substr(0, 11)};
    const std::pair<const std::string*, int32_t> cases[] = {{&files[0], 0},  {&files[1], -1}, {&files[2], -2},
                                                            {&files[3], -4}, {&files[4], -3}, {nullptr, -3}};
    for (const auto& [bytes, result] : cases)
    {
        mAnnouncements->mHeard.clear();
        const std::wstring path =
            bytes != nullptr ? Write(L"any.preset", *bytes) : mFolder.PathOf(L"missing.preset");
        EXPECT_EQ(result, mManager->LoadPresetFile(NB::String(path.c_str()))) << result;
        EXPECT_EQ(LoadAnnounced(result), mAnnouncements->mHeard) << result;
    }
}

// The file may be written by a pre-load subscriber and removed by a post-load subscriber: the first
// is told before the file is opened, the second after it is closed.
TEST_F(PresetManagerTest, PreLoadIsToldBeforeTheFileIsOpenedAndPostLoadAfterItIsClosed)
{
    Start();
    const std::wstring path = mFolder.PathOf(L"late.preset");
    bool removed = false;
    mAnnouncements->mOnHeard = [&](const LAnnouncementRecorder::Heard& heard)
    {
        if (heard.mID == NB::NID_PRESETFILE_PRE_LOAD)
            Write(L"late.preset", Header() + Record(kPadByte, UInt8Value(61)));
        else
            removed = DeleteFileW(path.c_str()) != FALSE;
    };

    EXPECT_EQ(0, mManager->LoadPresetFile(NB::String(path.c_str())));

    EXPECT_EQ(61, Read(kPadByte).ToInt32());
    EXPECT_TRUE(removed) << "the file is still open when post-load is told";
}

TEST_F(PresetManagerTest, ALoadRequestWithoutAPathIsIgnored)
{
    const RCPtr<NB::LNotificationDistributor> center = NB::GetApplicationNotificationCenter();
    const ConstRCPtr<NB::LRefCountedObject> payloads[] = {nullptr, NB::LHolder<long>::Create(5)};
    for (const auto& payload : payloads)
    {
        const auto request = NB::LNotification::Create(NB::NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS, payload);
        EXPECT_EQ(1, mManager->ProcessNotification(center, request)) << "handled, though ignored";
        PostLoadRequest(payload);
    }
    EXPECT_TRUE(mAnnouncements->mHeard.empty());
}

TEST_F(PresetManagerTest, ReleasingTheManagerEndsEverySubscription)
{
    const RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter();
    const auto requests =
        center->FindClientPool(NB::InternNotificationName(NB::NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS));
    ASSERT_TRUE(requests);
    ASSERT_TRUE(mManager->IsCreated());
    EXPECT_EQ(1, requests->GetClientCount());
    EXPECT_EQ(2, mAnnouncements->GetSubscriptionCount());

    mManager.Reset();

    EXPECT_EQ(0, requests->GetClientCount());
    EXPECT_EQ(0, mAnnouncements->GetSubscriptionCount()) << "the manager let go of its own subscribers";
    PostLoadRequest(PathPayload(Write(L"kit.preset", Header())));
    EXPECT_TRUE(mAnnouncements->mHeard.empty());
}
