// The main control between the real engine (against the simulated module) and a mirror tree of test
// containers with amplifier panels: routing of engine values, the payload forms, the special ids,
// the echo rule, and an edit the absent module did not take.

#include "Panel/UI/tests/EditorHarness.h"

#include "Panel/Engine/EngineNotifications.h"

#include <vector>

using namespace EditorTest;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

// The shown values of an amplifier panel, level to attack (offsets 0 to 3).
std::vector<long> ShownBy(const LAmplifierPanel& panel)
{
    std::vector<long> shown;
    for (int32_t offset = 0; offset < 4; ++offset)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = panel.GetControlAt(offset);
        shown.push_back(control ? std::lround(control->NormalizedToValue(control->GetValue())) : -999);
    }
    return shown;
}

// A leaf that writes back while a value is applied to it: the same descriptor with another value,
// and the id two further on (an unsigned 8-bit parameter too) with the applied value.
class LEchoProbe : public LTestMirror<IAmplifier>
{
public:
    using LTestMirror::LTestMirror;

    int32_t SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                               bool fromDevice) override
    {
        mApplied.push_back(descriptor.mID);
        auto* main = dynamic_cast<NB::LMainControl*>(GetTopLevelControl().Get());
        if (main == nullptr)
            return E_FAIL;
        main->QueueParamChange(descriptor, Variant(static_cast<uint8_t>(value.ToUInt8() + 1)));
        main->QueueParamChange(ParamDescriptor(descriptor.mID + 2), value);
        return 0;
    }

    std::vector<int32_t> mApplied;
};

class MainControlTest : public EditorEngineTest
{
protected:
    MainControlTest() : EditorEngineTest(EditorSkin(MirrorTreeFragment())) {}

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mKit = Find<LAmplifierPanel>(kKitAmplifierPath);
        mKitLayer1 = Find<LAmplifierPanel>(kKitLayer1AmplifierPath);
        mInstrument = Find<LAmplifierPanel>(kInstrumentAmplifierPath);
        ASSERT_TRUE(Main() && mKit && mKitLayer1 && mInstrument);
    }

    // Posts a payload as the engine posts its changes, and lets the UI thread take its turn.
    void Deliver(const ConstRCPtr<NB::LRefCountedObject>& payload)
    {
        ASSERT_EQ(PostEngineNotification(NID_PARAM_MODULE_STATE_CHANGE, payload), S_OK);
        Drain();
    }
    void Deliver(int32_t id, const Variant& value)
    {
        Deliver(ParamChangePair::Create(ParamDescriptor(id), value));
    }

    // A list payload of (id, value) records.
    static RCPtr<NB::LWrapper<NB::ParamValues>> List(std::initializer_list<NB::ParamValue> records)
    {
        const RCPtr<NB::LWrapper<NB::ParamValues>> list = NB::LWrapper<NB::ParamValues>::Create();
        std::vector<NB::ParamValue> items(records);
        list->SetFromArray(items.data(), static_cast<int32_t>(items.size()));
        return list;
    }

    std::vector<std::vector<long>> AllShown() const
    {
        return {ShownBy(*mKit), ShownBy(*mKitLayer1), ShownBy(*mInstrument)};
    }

    RCPtr<LAmplifierPanel> mKit;
    RCPtr<LAmplifierPanel> mKitLayer1;
    RCPtr<LAmplifierPanel> mInstrument;
};

NB::ParamValue Record(int32_t id, uint8_t value)
{
    return NB::ParamValue(ParamDescriptor(id), Variant(value));
}

} // namespace

TEST_F(MainControlTest, PlacesTheMirrorTreeAtTheEnginesIds)
{
    EXPECT_EQ(Main()->GetFirstParamID(), mEngine->GetFirstParamID());
    EXPECT_EQ(mKit->GetFirstParamID(), kKitAmplifierID);
    EXPECT_EQ(mKitLayer1->GetFirstParamID(), kKitLayer1AmplifierID);
    EXPECT_EQ(mInstrument->GetFirstParamID(), kInstrumentAmplifierID);
    EXPECT_EQ(Main()->GetDevice().Get(), Find<LTestDeviceView>(L"viewDevice").Get());
    EXPECT_FALSE(Main()->GetDeviceLink());
    EXPECT_EQ(Main()->GetApplyingDescriptor(), ParamDescriptor());
}

// A kit value never reaches the instrument page, nor an instrument value the kit page.
TEST_F(MainControlTest, RoutesEachValueToTheOwningPanelOnly)
{
    struct Case
    {
        int32_t id;
        uint8_t value;
        size_t panel; // index in AllShown
        size_t offset;
    };
    const Case cases[] = {
        {kKitAmplifierID + 0, 42, 0, 0},
        {kKitLayer1AmplifierID + 2, 17, 1, 2},
        {kInstrumentAmplifierID + 3, 63, 2, 3},
        {kInstrumentAmplifierID + 1, 0xF6, 2, 1}, // pan, signed: -10
    };
    for (const Case& c : cases)
    {
        std::vector<std::vector<long>> expected = AllShown();
        const long signedValue = c.offset == 1 ? static_cast<int8_t>(c.value) : c.value;
        expected[c.panel][c.offset] = signedValue;
        Deliver(c.id, Variant(c.value));
        EXPECT_EQ(AllShown(), expected) << c.id;
    }
}

// One pair, or a list of one, two or three records, applied in record order.
TEST_F(MainControlTest, AppliesEveryRecordOfAListInOrder)
{
    Deliver(List({Record(kKitAmplifierID, 11)}));
    EXPECT_EQ(ShownBy(*mKit)[0], 11);
    Deliver(List({Record(kKitAmplifierID, 12), Record(kInstrumentAmplifierID + 2, 13)}));
    EXPECT_EQ(ShownBy(*mKit)[0], 12);
    EXPECT_EQ(ShownBy(*mInstrument)[2], 13);
    Deliver(List(
        {Record(kKitAmplifierID + 3, 21), Record(kKitAmplifierID + 3, 22), Record(kKitAmplifierID + 2, 23)}));
    // Pan was never set: it shows the bottom of its range.
    EXPECT_EQ(ShownBy(*mKit), (std::vector<long>{12, -50, 23, 22})) << "the later record of an id wins";
}

// Lists that are not what they claim: a record size of 0 or below a record header ends the walk
// (the records before it are applied), and a payload that is no array, or too short, applies none.
TEST_F(MainControlTest, StopsAtMalformedRecords)
{
    const RCPtr<NB::LWrapper<NB::ParamValues>> good =
        List({Record(kKitAmplifierID, 31), Record(kKitAmplifierID + 2, 32), Record(kKitAmplifierID + 3, 33)});
    uint32_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(good->GetDataPtr(size));
    const std::vector<uint8_t> original(bytes, bytes + size);
    const uint32_t firstLength = original[0] | original[1] << 8 | original[2] << 16 | original[3] << 24;
    ASSERT_LT(firstLength + 4, size);

    struct Case
    {
        const char* what;
        uint32_t secondLength; // written over the second record's size
        std::vector<long> shown;
    };
    const Case cases[] = {
        // Pan, never set, shows the bottom of its range.
        {"zero size", 0, {31, -50, 0, 0}},
        {"short size", 8, {31, -50, 0, 0}},
        {"size past the end", 0x7FFFFFFF, {31, -50, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Deliver(kKitAmplifierID, Variant(static_cast<uint8_t>(0)));
        std::vector<uint8_t> patched = original;
        for (int i = 0; i < 4; ++i)
            patched[firstLength + i] = static_cast<uint8_t>(c.secondLength >> (8 * i));
        const RCPtr<NB::LWrapper<NB::ParamValues>> list = NB::LWrapper<NB::ParamValues>::Create();
        ASSERT_EQ(list->SetValue(NB::VariantTypeArray, patched.data(), static_cast<uint32_t>(patched.size())),
                  NB::VariantTypeArray);
        Deliver(list);
        EXPECT_EQ(ShownBy(*mKit), c.shown) << c.what;
    }

    const std::vector<std::vector<long>> before = AllShown();
    const RCPtr<NB::LWrapper<NB::ParamValues>> notAnArray = NB::LWrapper<NB::ParamValues>::Create(
        NB::ParamValues(Variant(static_cast<uint32_t>(kKitAmplifierID))));
    Deliver(notAnArray);
    const uint8_t fourBytes[4] = {12, 0, 0, 0};
    const RCPtr<NB::LWrapper<NB::ParamValues>> tooShort = NB::LWrapper<NB::ParamValues>::Create();
    tooShort->SetValue(NB::VariantTypeArray, fourBytes, 4);
    Deliver(tooShort);
    Deliver(NB::LWrapper<Variant>::Create(Variant(static_cast<uint8_t>(1))));
    EXPECT_EQ(AllShown(), before);
}

// Values that no panel shows: the device link's ids, empty values and ids outside the space.
TEST_F(MainControlTest, DropsValuesNoPanelOwns)
{
    const std::vector<std::vector<long>> before = AllShown();
    Deliver(LRootModule::kIDParamBlock, Variant(static_cast<uint8_t>(5)));
    Deliver(NB::LMainControl::kDeviceReadyParamID, Variant(static_cast<uint8_t>(1)));
    Deliver(NB::LMainControl::kDeviceReadyParamID, Variant());
    Deliver(kKitAmplifierID, Variant());
    Deliver(static_cast<int32_t>(ParamLayout::kParamSpaceSize), Variant(static_cast<uint8_t>(7)));
    Deliver(-5, Variant(static_cast<uint8_t>(7)));
    EXPECT_EQ(AllShown(), before);
    EXPECT_TRUE(mEngineHost.mBoxes.empty()) << "the device list is there: no error box";
    EXPECT_EQ(mRecorder->Count(NB::NID_APP_EXIT_REQ), 0);
    EXPECT_FALSE(Main()->FindModuleForParam(static_cast<int32_t>(ParamLayout::kParamSpaceSize)));
    EXPECT_FALSE(Main()->FindModuleForParam(-1));
}

// The echo rule: while a value is applied, a write of its descriptor is dropped whatever its
// value; other writes pass; after the apply the same write passes.
TEST_F(MainControlTest, DropsTheEchoOfTheValueBeingApplied)
{
    mFactory->RegisterControlCreateFunction(L"Test.EchoProbe", &NB::CreateControl<LEchoProbe>);
    ASSERT_EQ(
        mFactory->LoadSkinsFromMemory(
            EditorSkin(ContainerFragment(
                           "Tessery.MainControl", "echoMain",
                           ContainerFragment(
                               "Test.DeviceView", "viewDevice",
                               ContainerFragment(
                                   "Test.InstrumentPage", "instrument",
                                   ContainerFragment("Test.Layer", "layer",
                                                     ContainerFragment("Test.EchoProbe", "amplifier", ""))))))
                .c_str(),
            0),
        0);
    mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
    ShowTop(L"echoMain");
    const RCPtr<LEchoProbe> probe = Find<LEchoProbe>(L"viewDevice/instrument/layer/amplifier");
    ASSERT_TRUE(probe);
    const int32_t level = kInstrumentAmplifierID;
    const Variant heldLevel = ModuleValue(level);
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);

    Deliver(level, Variant(static_cast<uint8_t>(40)));
    ASSERT_EQ(probe->mApplied, std::vector<int32_t>{level});
    EXPECT_TRUE(WaitForModule(level + 2, Variant(static_cast<uint8_t>(40)))) << "another descriptor passes";
    EXPECT_EQ(ModuleValue(level), heldLevel) << "the echo, with another value, was dropped";
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), setsBefore + 1) << "only the other descriptor went out";

    Main()->QueueParamChange(ParamDescriptor(level), Variant(static_cast<uint8_t>(41)));
    EXPECT_TRUE(WaitForModule(level, Variant(static_cast<uint8_t>(41)))) << "after the apply it passes";

    const int32_t setsNow = mSimulator.Count(KSIM_COUNT_SETS);
    Main()->QueueParamChange(ParamDescriptor(), Variant(static_cast<uint8_t>(1)));
    EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), setsNow) << "the idle descriptor never reaches the engine";
}

// An edit made while the module is absent is not left on screen as if it had been sent: the
// control returns to what the module holds.
TEST_F(MainControlTest, EditTheModuleDidNotTakeReturnsToTheModulesValue)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level =
        mInstrument->GetControlAt(LAmplifierPanel::kLevelOffset);
    NB::ParamDescriptors shown(NB::ParamRange{kInstrumentAmplifierID, 4});
    mEngine->RequestParamValues(shown);
    Variant held;
    mEngine->GetParamValue(ParamDescriptor(kInstrumentAmplifierID), held);
    ASSERT_TRUE(WaitUntil([&] { return ShownBy(*mInstrument)[0] == held.ToUInt8(); }));

    ASSERT_EQ(mSimulator.Unplug(), 0);
    TurnKnob(*level->GetKnob(), -30);
    EXPECT_TRUE(WaitUntil([&] { return ShownBy(*mInstrument)[0] == held.ToUInt8(); }))
        << "shows " << ShownBy(*mInstrument)[0] << ", the module holds " << int(held.ToUInt8());
    Variant after;
    mEngine->GetParamValue(ParamDescriptor(kInstrumentAmplifierID), after);
    EXPECT_EQ(after, held);
}

class NoDeviceViewTest : public EditorEngineTest
{
protected:
    NoDeviceViewTest()
        : EditorEngineTest(EditorSkin(
              ContainerFragment("Tessery.MainControl", "host", AmplifierFragment("amplifier", 0, 0))))
    {
    }
};

// Without a device view the main control still opens, empty: nothing is subscribed, routed or asked.
TEST_F(NoDeviceViewTest, OpensWithoutMirroring)
{
    ASSERT_TRUE(Main());
    EXPECT_FALSE(Main()->GetDevice());
    EXPECT_EQ(Main()->GetSubscriptionCount(), 0);
    EXPECT_FALSE(Main()->FindModuleForParam(kKitAmplifierID));
    EXPECT_EQ(Main()->ApplyParamValue(ParamDescriptor(kKitAmplifierID), Variant(static_cast<uint8_t>(3))), 0);
}

// A link whose device list cannot be read once the test says so.
class LListFailingLink : public LDeviceCommunicationInterface
{
public:
    HRESULT WaitForDeviceListChange(const NB::Array<GUID>& filter, NB::Array<Variant>& devices,
                                    uint32_t timeoutMs) override
    {
        if (mFail.load())
            return E_FAIL;
        return LDeviceCommunicationInterface::WaitForDeviceListChange(filter, devices, timeoutMs);
    }
    std::atomic<bool> mFail{false};
};

class HardwareCheckTest : public MainControlTest
{
protected:
    void ConfigureEngine(EngineTest::LTestEngine& engine) override
    {
        engine.mLinkFactory = [this] { return mLink; };
    }

    RCPtr<LListFailingLink> mLink{new LListFailingLink};
};

// The device-ready flag arrives empty and the device list cannot be read: the error box with the
// application's texts, then the request to end the program.
TEST_F(HardwareCheckTest, FailedDeviceListShowsTheErrorBoxAndEndsTheProgram)
{
    mEngineHost.mTexts = {{L"HARDWARE_CONFIG_ERROR_MESSAGE", L"The message"},
                          {L"HARDWARE_CONFIG_ERROR_TITLE", L"The title"}};
    mEngine->SetRemoteDeviceSearch(false);
    mLink->mFail = true;
    Deliver(NB::LMainControl::kDeviceReadyParamID, Variant());
    ASSERT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_EQ(mEngineHost.mBoxes[0].text, L"The message");
    EXPECT_EQ(mEngineHost.mBoxes[0].caption, L"The title");
    EXPECT_EQ(mEngineHost.mBoxes[0].flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(WaitUntil([&] { return mRecorder->Count(NB::NID_APP_EXIT_REQ) == 1; }));
    EXPECT_EQ(Main()->GetApplyingDescriptor(), ParamDescriptor()) << "idle again";
}
