// The layer panel and its load panel: the children answered through their interfaces at the
// layer's offsets, the instrument's name, the loop button both ways, a dropped instrument file and
// the delete command as load requests, and the preview of the layer's first sample, one at a time.

#include "Panel/UI/tests/LayerPanelsTestSupport.h"

#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/MidiAndAudio/Audio/WaveFile.h"
#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/System/IClipboard.h"

using namespace LayerTest;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

// Shared bench for the layer panel tests: SetUp finds the instrument page's layer and pad 0's
// first layer in the mirror tree, and turns each load request of the instrument layer's load panel
// into one line of text in mRequests. Tests then compare whole lines, so the number, order and
// payload of the requests are checked together.
class LayerPanelTest : public LayerEngineTest
{
protected:
    // The dropper templates sit beside the tree in the skin, not inside it, so a test that drags
    // has to create its dropper from them.
    LayerPanelTest() : LayerEngineTest(LayerTreeFragment() + DropperFragments()) {}

    void SetUp() override
    {
        LayerEngineTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check keeps
        // the lookups below from running on a half-made bench.
        if (HasFatalFailure())
            return;
        mLayer = Find<LLayerPanel>(kInstrumentLayerPath);
        mKitLayer = Find<LLayerPanel>(kKitLayer0Path);
        ASSERT_TRUE(mLayer && mKitLayer);
        mLoadPanel = mLayer->GetLayerLoadPanel();
        ASSERT_TRUE(mLoadPanel);
        // Each line is the notification's id followed by the text returned here. A request with an
        // empty path gives " []" and one with a missing or foreign payload gives " no payload", so
        // clearing a layer can't be confused with a malformed request.
        NBTest::Record(*mLoadPanel, &mRequests, {NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ},
                       [](const ConstRCPtr<NB::LNotification>& notification)
                       {
                           const auto* request = dynamic_cast<const LLoadInstrumentFileReqNotification*>(
                               notification->GetParam().Get());
                           return request != nullptr
                                      ? L" [" + std::wstring(request->GetFilePath().GetData()) + L"]"
                                      : std::wstring(L" no payload");
                       });
    }

    NB::String LayerName(const LLayerPanel& layer) const
    {
        return layer.GetLayerLoadPanel()->GetSubControl(L"layerName")->GetText();
    }

    RCPtr<LLayerPanel> mLayer;
    RCPtr<LLayerPanel> mKitLayer;
    RCPtr<LLayerLoadPanel> mLoadPanel;
    std::vector<std::wstring> mRequests;
};

const std::wstring kLoadRequest = NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ;

} // namespace

TEST_F(LayerPanelTest, ChildrenAreAnsweredAtTheLayersOffsets)
{
    struct Child
    {
        RCPtr<LParameterizedModule> module;
        const wchar_t* name;
        uint32_t offset;
    };
    const Child children[] = {
        {mLayer->GetAmplifier(), L"amplifier", ParamLayout::kLayerAmplifierOffset},
        {mLayer->GetTone(), L"tone", ParamLayout::kLayerToneOffset},
        {mLayer->GetVelocityDynamics(), L"velocityDynamics", ParamLayout::kLayerVelocityDynamicsOffset},
        {mLayer->GetVelocityRange(), L"velocityRange", ParamLayout::kLayerVelocityRangeOffset},
    };
    EXPECT_EQ(mLayer->GetFirstParamID(), kInstrumentLayerID);
    for (const Child& child : children)
    {
        ASSERT_TRUE(child.module) << NBTest::Narrow(child.name);
        // The interface pointer and the named control must be the same object. The cast to
        // LControl brings both to the same base type before the addresses are compared.
        EXPECT_EQ(dynamic_cast<LControl*>(child.module.Get()), mLayer->GetSubControl(child.name).Get());
        EXPECT_EQ(child.module->GetFirstParamID(), kInstrumentLayerID + static_cast<int32_t>(child.offset));
    }
    ASSERT_TRUE(mLayer->GetLooped());
    EXPECT_EQ(mLayer->GetLooped()->GetFirstParamID(), kInstrumentLayerID + LLayerPanel::kLoopedOffset);
    EXPECT_EQ(mKitLayer->GetFirstParamID(), kKitLayer0ID);
    EXPECT_EQ(Find<LLayerPanel>(kKitLayer1Path)->GetFirstParamID(), kKitLayer1ID);
}

// The amplifier below a real layer panel still round trips (the container routes both ways).
TEST_F(LayerPanelTest, AChildPanelIsReachedThroughTheLayer)
{
    const RCPtr<LAmplifierPanel> amplifier =
        Find<LAmplifierPanel>(std::wstring(kKitLayer0Path) + L"/amplifier");
    ASSERT_TRUE(amplifier);
    // The row's offset 1 is relative to the amplifier, whose first id is passed in. The helper
    // walks all 101 pan values from -50 to 50, first from the engine to the control and then back.
    ExpectRoundTrips(kKitLayer0ID + ParamLayout::kLayerAmplifierOffset, {1, -50, 50, true},
                     *amplifier->GetControlAt(LAmplifierPanel::kPanOffset));
}

TEST_F(LayerPanelTest, ShowsTheInstrumentsBareName)
{
    struct Case
    {
        const char* stored;
        const wchar_t* shown;
    };
    // Both slash kinds end a folder name, only the last extension is cut ("Snare.v2.kin" shows
    // "Snare.v2"), and a name that starts with its only dot is kept whole. The empty path clears
    // the label that the previous case filled.
    const Case cases[] = {
        {"Kicks\\Deep Kick.kin", L"Deep Kick"},
        {":User/Snare.v2.kin", L"Snare.v2"},
        {"Plain", L"Plain"},
        {".hidden", L".hidden"},
        {"", L""},
    };
    for (const Case& c : cases)
    {
        Main()->ApplyParamValue(ParamDescriptor(kInstrumentLayerID), TextValue(c.stored));
        EXPECT_EQ(LayerName(*mLayer), NB::String(c.shown)) << c.stored;
    }
    // The path lives at the layer's first id. Asked directly for the id after it, the layer must
    // refuse the value rather than take it as a name.
    EXPECT_EQ(mLayer->SetParamValueLocal(ParamDescriptor(kInstrumentLayerID + 1), TextValue("x.kin"), true),
              E_FAIL);
}

TEST_F(LayerPanelTest, LoopFollowsTheEngineAndTheButton)
{
    const RCPtr<NB::LButton> loop = mLayer->GetLoopButton();
    const int32_t loopID = kInstrumentLayerID + LLayerPanel::kLoopedOffset;
    struct Case
    {
        uint8_t value;
        bool on;
        const wchar_t* text;
    };
    // The 2 shows that a value other than 0 and 1 also counts as on. The order matters: 1 comes
    // last, so the button is on when the clicks below begin.
    for (const Case& c : {Case{2, true, L"LOOP ON"}, Case{0, false, L"LOOP OFF"}, Case{1, true, L"LOOP ON"}})
    {
        const int32_t sets = mSimulator.Count(KSIM_COUNT_SETS);
        Main()->ApplyParamValue(ParamDescriptor(loopID), Variant(c.value));
        EXPECT_EQ(loop->IsChecked(), c.on) << int(c.value);
        EXPECT_EQ(loop->GetText(), NB::String(c.text)) << int(c.value);
        EXPECT_EQ(mSimulator.Count(KSIM_COUNT_SETS), sets) << "an applied value does not go back";
    }
    Click(*loop);
    EXPECT_FALSE(loop->IsChecked());
    EXPECT_EQ(loop->GetText(), NB::String(L"LOOP OFF"));
    // The button and its text change with the click itself, while the module's value is waited
    // for.
    EXPECT_TRUE(WaitForModule(loopID, Variant(uint8_t(0))));
    Click(*loop);
    EXPECT_EQ(loop->GetText(), NB::String(L"LOOP ON"));
    EXPECT_TRUE(WaitForModule(loopID, Variant(uint8_t(1))));
}

// An instrument file carried from a browser onto the load panel becomes a load request; a list of
// files is refused.
TEST_F(LayerPanelTest, ADroppedInstrumentFileIsRequestedForTheLayer)
{
    RCPtr<LControl> made;
    mFactory->CreateControl(made, mFactory->FindSkinSubControl(L"fileDropper"), mLayer.Get());
    const RCPtr<NB::LFileDropper> dropper = RCPtr<NB::LFileDropper>::CastFrom(made);
    ASSERT_TRUE(dropper);
    dropper->SetFilePath(L"K:\\INSTRUMENTS\\Kicks\\Deep.kin");
    EXPECT_TRUE(mLoadPanel->CanAcceptDrop(dropper.Get()));

    // As a browser starts a drag: pressed, the dropper put under the pointer and handed the press.
    const NB::PointT<long> layer = Origin(*mLayer);
    // The point 330, 5 is bare layer: the loop button ends at x 320 and the panels below start at
    // y 25. The press therefore lands on the layer and not on one of its children.
    const NB::PointT<long> from{layer.x + 330, layer.y + 5};
    Press(from.x, from.y);
    // Only the absolute part of each position is replaced. The rest of the specification and both
    // sizes go back as they were.
    NB::LLayoutDescriptor::PositionSpec x = dropper->GetLayout()->GetPosition(0);
    NB::LLayoutDescriptor::PositionSpec y = dropper->GetLayout()->GetPosition(1);
    x.absolute = 330;
    y.absolute = 5;
    dropper->SetPlacement(x, dropper->GetLayout()->GetSize(0), y, dropper->GetLayout()->GetSize(1));
    // The layer took the press, so its capture is ended before the dropper's starts; the moves
    // that follow then belong to the drag.
    mLayer->OnCaptureEnd();
    dropper->OnCaptureStart(NB::kMouseButtonLeft, 0, 0);
    const NB::PointT<long> to = Origin(*mLoadPanel);
    // Multiplying before dividing makes the last step land exactly on the target. With the load
    // panel at the layer's origin, x runs 253, 175, 98, 20 and y runs 6, 7, 8, 10, so the pointer
    // is over the 200 wide panel from the second step on.
    for (int step = 1; step <= 4; ++step)
        MoveTo(from.x + (to.x + 20 - from.x) * step / 4, from.y + (to.y + 10 - from.y) * step / 4);
    Release(to.x + 20, to.y + 10);
    EXPECT_EQ(mRequests, (std::vector<std::wstring>{kLoadRequest + L" [K:\\INSTRUMENTS\\Kicks\\Deep.kin]"}));

    mFactory->CreateControl(made, mFactory->FindSkinSubControl(L"multiFileDropper"), mLayer.Get());
    ASSERT_TRUE(made);
    EXPECT_FALSE(mLoadPanel->CanAcceptDrop(made.Get()));
    // The drop is tried even though the question before it was answered with no: AcceptDrop has to
    // refuse by itself, and the count below stays at the one request of the first drop.
    EXPECT_EQ(mLoadPanel->AcceptDrop(made.Get()), E_FAIL);
    EXPECT_EQ(mRequests.size(), 1u);
}

// Delete, from the context menu or the shortcut, clears the layer only while the focus is on the
// load panel.
TEST_F(LayerPanelTest, DeleteClearsTheLayerOnlyWithTheFocus)
{
    const RCPtr<NB::LMenuDescriptor> menu = mLoadPanel->GetContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetItemCount(), 1);
    EXPECT_EQ(menu->GetItemAt(0)->ToString(), NB::String(L"Delete Instrument"));
    EXPECT_EQ(menu->GetItemAt(0)->mNotificationID, NB::String(NB::NID_EDIT_DELETE_REQ));

    // The shortcut's way: the request is posted to the whole application and reaches the panel
    // only when the queue is drained.
    const auto shortcut = [&]
    {
        NB::GetApplicationNotificationCenter()->CreateAndPost(NB::NID_EDIT_DELETE_REQ);
        Drain();
    };
    // The menu's way: the same notification is handed straight to the load panel, so there is
    // nothing to drain.
    const auto menuCommand = [&]
    { mLoadPanel->ProcessNotification(nullptr, NB::LNotification::Create(NB::NID_EDIT_DELETE_REQ)); };

    // The focus elsewhere in the layer: the amplifier's level field.
    const RCPtr<LAmplifierPanel> amplifier =
        Find<LAmplifierPanel>(std::wstring(kInstrumentLayerPath) + L"/amplifier");
    // The text box belongs to the same layer, which shows that focus somewhere in the layer is not
    // enough.
    ASSERT_EQ(amplifier->GetControlAt(LAmplifierPanel::kLevelOffset)
                  ->GetNumericUpDown()
                  ->GetTextBox()
                  ->SetFocus(true),
              0);
    shortcut();
    menuCommand();
    EXPECT_TRUE(mRequests.empty());

    ASSERT_EQ(mLoadPanel->SetFocus(true), 0);
    shortcut();
    menuCommand();
    // One line for each way, both with a payload whose path is empty: clearing a layer is a load
    // request without a file.
    EXPECT_EQ(mRequests, (std::vector<std::wstring>{kLoadRequest + L" []", kLoadRequest + L" []"}));
    EXPECT_EQ(mKitLayer->GetLayerLoadPanel()->HasFocus(), false);
}

namespace
{

// Two seconds of quiet noise, long enough to be stopped while it plays.
std::vector<uint8_t> LongWave()
{
    // 88200 frames at 44100 per second make the two seconds.
    return WaveFixtures::Wave(1, 44100, 2, WaveFixtures::Noise(88200, 2, false));
}

// The instrument layer plays "Tone.kin" of drive A, pad 0's first layer ":Tone.kin" of drive B.
class LayerPreviewTest : public LayerPanelTest
{
protected:
    void SetUp() override
    {
        LayerPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        mPlayback = EngineTest::LApplicationRecorder::Create({NID_WAV_FILE_PLAYBACK_STOPPED});
        // Creating the drives makes the folders and sets the engine's roots, so it has to come
        // before the files are written and the paths stored.
        mDrives.reset(new ContentDrives(*mEngine));
        ASSERT_TRUE(mDrives->WriteFile(L"A\\SAMPLES\\a.wav", LongWave()));
        ASSERT_TRUE(mDrives->WriteFile(L"B\\SAMPLES\\b.wav", LongWave()));
        ASSERT_TRUE(mDrives->WriteInstrument(L"A\\INSTRUMENTS\\Tone.kin", {L"a.wav"}));
        // Both drives hold a Tone.kin, each naming a different sample, so the sample that plays
        // tells which drive was used. The leading colon selects drive B, in the stored instrument
        // path and in the sample path alike.
        ASSERT_TRUE(mDrives->WriteInstrument(L"B\\INSTRUMENTS\\Tone.kin", {L":b.wav"}));
        Store(kInstrumentLayerID, TextValue("Tone.kin"));
        Store(kKitLayer0ID, TextValue(":Tone.kin"));
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that gave up early, hence the null checks. The order
        // matters: the preview is stopped, its pending notifications are delivered while the
        // recorder still listens, and only then are the drives released.
        if (mEngine)
            mEngine->StopPreview();
        Drain();
        if (mPlayback)
            mPlayback->UnsubscribeAll();
        mDrives.reset();
        LayerPanelTest::TearDown();
    }

    bool Playing(const LLayerPanel& layer) const { return layer.GetPlayLayerButton()->GetValue() != 0; }

    std::unique_ptr<ContentDrives> mDrives;
    RCPtr<EngineTest::LApplicationRecorder> mPlayback;
};

} // namespace

// A sample the player refuses is reported, and the button stays off.
TEST_F(LayerPreviewTest, ASampleThatCannotPlayIsReported)
{
    // Replaces the good wave from SetUp with ten bytes of plain text. The instrument still leads
    // to an existing file, so the failure comes from playing it and not from finding it.
    ASSERT_TRUE(mDrives->WriteFile(L"A\\SAMPLES\\a.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}));
    Click(*mLayer->GetPlayLayerButton());
    ASSERT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_EQ(mEngineHost.mBoxes[0].text,
              L"Failed to play sample file: " + mDrives->PathOf(L"A\\SAMPLES\\a.wav"));
    EXPECT_EQ(mEngineHost.mBoxes[0].caption, L"Sample Playback Error");
    EXPECT_EQ(mEngineHost.mBoxes[0].flags, UINT(MB_ICONEXCLAMATION));
    EXPECT_FALSE(Playing(*mLayer));
}

// A layer without an instrument, or whose instrument names no sample, plays nothing.
TEST_F(LayerPreviewTest, NothingToPlayDoesNothing)
{
    ASSERT_TRUE(mDrives->WriteInstrument(L"A\\INSTRUMENTS\\Empty.kin", {}));
    // Three ways to have no sample: no path, an instrument with an empty sample list, and a path
    // to a file that was never written.
    for (const char* stored : {"", "Empty.kin", "Missing.kin"})
    {
        Store(kInstrumentLayerID, TextValue(stored));
        Click(*mLayer->GetPlayLayerButton());
        EXPECT_FALSE(Playing(*mLayer)) << stored;
        EXPECT_FALSE(mEngine->IsPreviewPlaying()) << stored;
    }
    // Having nothing to play is not an error, so unlike a refused sample it brings up no message
    // box.
    EXPECT_TRUE(mEngineHost.mBoxes.empty());
}

// One preview at a time: starting a second stops the first, whose button goes off before the new
// one plays; a click on the playing layer stops it. Drive B's layer plays from drive B.
TEST_F(LayerPreviewTest, PreviewsPlayOneAtATime)
{
    Click(*mLayer->GetPlayLayerButton());
    // The first click doubles as the probe for an audio device: if it raised a box, the rest of
    // the test has nothing to observe.
    if (!mEngineHost.mBoxes.empty())
        GTEST_SKIP() << "no audio output on this machine";
    EXPECT_TRUE(Playing(*mLayer));
    EXPECT_TRUE(mEngine->IsPreviewPlaying());

    Click(*mKitLayer->GetPlayLayerButton());
    EXPECT_FALSE(Playing(*mLayer)) << "the old preview's end was delivered before the new one started";
    EXPECT_TRUE(Playing(*mKitLayer));
    // The payload is the wave file that ended, so its path tells which preview stopped. Exactly
    // one is expected here, because the second is still playing.
    const auto stopped = mPlayback->Payloads<NB::LWaveFile>(NID_WAV_FILE_PLAYBACK_STOPPED);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(std::wstring(stopped[0]->GetFilePath().GetData()), mDrives->PathOf(L"A\\SAMPLES\\a.wav"));

    Click(*mKitLayer->GetPlayLayerButton());
    EXPECT_TRUE(WaitUntil([&] { return !Playing(*mKitLayer); }));
    EXPECT_FALSE(mEngine->IsPreviewPlaying());
    // The recorder keeps everything since SetUp, so the first stop is listed again and drive B's
    // is at index 1.
    const auto both = mPlayback->Payloads<NB::LWaveFile>(NID_WAV_FILE_PLAYBACK_STOPPED);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(std::wstring(both[1]->GetFilePath().GetData()), mDrives->PathOf(L"B\\SAMPLES\\b.wav"));
}
