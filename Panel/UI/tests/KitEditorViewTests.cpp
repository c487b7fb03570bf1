// The kit page with its pad selector and pad page, against the real engine and the simulated
// module: the pad table and the id formula, re-targeting the one pad page, the kit name rule, the
// effects page, and an instrument dropped on a pad or asked for by the pad page.

#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/TestSupport/TempFolder.h"
#include "Panel/UI/KitPage/LayerLoadPanel.h"
#include "Panel/UI/tests/KitEditorSkin.h"
#include "Panel/UI/tests/LayerPanelsTestSupport.h"

using namespace EditorTest;
using NB::LControl;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

using KitEditorTest = KitEditorEngineTest;

} // namespace

// A pad's block starts at the kit's first id + 38 + 49 x pad, as the model lays the kit out.
TEST_F(KitEditorTest, PadTableAndIdFormulaAgreeWithTheModel)
{
    const struct
    {
        int pad;
        const wchar_t* name;
        int32_t offset;
    } cases[] = {
        {0, L"snareCenter", 38},   {1, L"snareRim", 87}, {15, L"crash2Bow", 773},
        {21, L"hiHatPedal", 1067}, {22, L"kick1", 1116}, {23, L"kick2", 1165},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(LKitEditorView::kPadNames[c.pad], c.name);
        EXPECT_EQ(NB::LKitEditorTabControl::PadFirstParamID(0, c.pad), c.offset) << c.pad;
        EXPECT_EQ(ParamLayout::GetPadLayerFirstID(c.pad, 0), c.offset + 1) << c.pad;
        EXPECT_EQ(mView->GetTabControl()->FindTab(c.name), c.pad);
    }
    for (int pad = 0; pad < LKitEditorView::kPadCount; ++pad)
        EXPECT_EQ(ParamLayout::GetPadLayerFirstID(pad, 1),
                  NB::LKitEditorTabControl::PadFirstParamID(0, pad) + 18);
}

TEST_F(KitEditorTest, ShowsKick1OnceAttached)
{
    EXPECT_EQ(mView->GetSelectedPad(), LKitEditorView::kFirstShownPad);
    EXPECT_EQ(mPanel->GetPad(), 22u);
    EXPECT_EQ(mPanel->GetFirstParamID(), KitFirstID() + 1116);
    EXPECT_TRUE(mPanel->IsVisible());
    EXPECT_EQ(mView->GetKitInstrument(22).Get(), static_cast<IKitInstrument*>(mPanel.Get()));
}

// Clicking a pad re-targets the one page: its ids, its index, the kit's getter, the divider text.
TEST_F(KitEditorTest, ClickingAPadRetargetsThePage)
{
    const struct
    {
        int pad;
        const char* divider;
    } cases[] = {
        {15, "Crash 2 Bow"}, {21, "Hi Hat Pedal"}, {0, "Snare Center"}, {23, "Kick 2"}, {22, "Kick 1"}};
    for (const auto& c : cases)
    {
        ClickPad(c.pad);
        EXPECT_EQ(mView->GetSelectedPad(), c.pad);
        EXPECT_EQ(mPanel->GetPad(), static_cast<uint32_t>(c.pad));
        EXPECT_EQ(mPanel->GetFirstParamID(), NB::LKitEditorTabControl::PadFirstParamID(KitFirstID(), c.pad));
        EXPECT_EQ(mPanel->GetLayer(1)->GetFirstParamID(),
                  KitFirstID() + ParamLayout::GetPadLayerFirstID(c.pad, 1));
        EXPECT_TRUE(mPanel->IsVisible()) << c.pad;
        for (uint32_t pad = 0; pad <= 24; ++pad)
            EXPECT_EQ(mView->GetKitInstrument(pad) != nullptr, pad == static_cast<uint32_t>(c.pad)) << pad;
        EXPECT_EQ(
            NBTest::Narrow(Find<LControl>(L"viewDevice/kit/tabControl/panelDivider")->GetText().GetData()),
            c.divider);
    }
    EXPECT_FALSE(mView->GetTabControl()->GetPageByName(L"snareRim"));
    EXPECT_FALSE(mView->GetTabControl()->GetPageByName(L"noSuchPad"));
}

// Tab moves the focus along the pads in pad order without choosing one; Space on the focused pad
// presses it as a click does, and only Space without modifiers.
TEST_F(KitEditorTest, SpaceOnTheFocusedPadChoosesIt)
{
    ClickPad(3);
    const NB::RCPtr<NB::LControl> pad4 = mView->GetTabControl()->GetTabButton(4);
    Key(VK_TAB, true);
    Key(VK_TAB, false);
    ASSERT_TRUE(pad4->HasFocus());
    EXPECT_EQ(mView->GetSelectedPad(), 3);

    mApp->mSeconds = 10;
    Key(VK_SPACE, true, NB::ModifierShift);
    Key(VK_SPACE, false, NB::ModifierShift);
    mApp->mSeconds = 11;
    mRoot->ProcessNotifications(true);
    EXPECT_EQ(mView->GetSelectedPad(), 3);

    mApp->mSeconds = 20;
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    mApp->mSeconds = 21;
    mRoot->ProcessNotifications(true);
    EXPECT_EQ(mView->GetSelectedPad(), 4);
    EXPECT_EQ(mPanel->GetPad(), 4u);
    EXPECT_TRUE(pad4->HasFocus());
}

// The page shows the values the module holds for the chosen pad, asked for at the click; values of
// other pads never reach it.
TEST_F(KitEditorTest, ThePageShowsTheChosenPadsValues)
{
    SetOnModule(KitFirstID() + LayerLevelID(5, 0), 77);
    SetOnModule(KitFirstID() + LayerLevelID(6, 0), 11);
    Drain();
    EXPECT_NE(ShownLevel(0), 77);
    ClickPad(5);
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(0) == 77; })) << ShownLevel(0);
    ClickPad(6);
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(0) == 11; })) << ShownLevel(0);
    // A change of pad 5 while pad 6 is shown stays off the page.
    SetOnModule(KitFirstID() + LayerLevelID(5, 0), 60);
    Drain();
    EXPECT_EQ(ShownLevel(0), 11);
}

TEST_F(KitEditorTest, ChoosingAPadClosesTheEffectsPage)
{
    const auto button = Find<LControl>(L"viewDevice/kit/globalFXButton");
    const auto effects = Find<LControl>(L"viewDevice/kit/globalFXPanel");
    const NB::PointT<long> origin = Origin(*button);
    Press(origin.x + 5, origin.y + 5);
    Release(origin.x + 5, origin.y + 5);
    ASSERT_TRUE(effects->IsVisible());
    ClickPad(3);
    EXPECT_EQ(button->GetValue(), 0);
    EXPECT_FALSE(effects->IsVisible());
}

TEST_F(KitEditorTest, TheKitBrowserHidesTheEffectsButton)
{
    const auto browser = Find<LControl>(L"viewDevice/kit/kitEditorBrowserPanel");
    const auto effectsButton = Find<LControl>(L"viewDevice/kit/globalFXButton");
    mView->SetKitBrowserVisibility(true);
    EXPECT_TRUE(browser->IsVisible());
    EXPECT_FALSE(effectsButton->IsVisible());
    mView->SetKitBrowserVisibility(false);
    EXPECT_FALSE(browser->IsVisible());
    EXPECT_TRUE(effectsButton->IsVisible());
}

TEST_F(KitEditorTest, GettersAnswerNullOutsideTheirRange)
{
    EXPECT_FALSE(mView->GetDelay(2));
    EXPECT_FALSE(mView->GetKitInstrument(24));
    // Not in this skin: the effects, the MIDI settings, the pad settings.
    EXPECT_FALSE(mView->GetDelay(0));
    EXPECT_FALSE(mView->GetReverb());
    EXPECT_FALSE(mView->GetKitMidiSettings());
    EXPECT_FALSE(mPanel->GetLayer(2));
    EXPECT_FALSE(mPanel->GetInstrumentSettings());
    EXPECT_TRUE(mPanel->GetLayer(0));
}

// The kit name follows a new or opened kit only when the engine applied it.
TEST_F(KitEditorTest, TheKitNameFollowsOnlyAnAppliedKit)
{
    NBTest::TempFolder folder(L"kits");
    const std::wstring longName = folder.Path() + L"\\My Very Long Kit Name Number 1.kkt";
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(longName.c_str()));
    ASSERT_EQ(S_OK, mEngine->SaveKitFile(L"Short.kkt"));

    ASSERT_EQ(S_OK, mView->OpenKitFile(longName.c_str()));
    EXPECT_EQ(mView->GetKitName(), NB::String(L"My Very Long Kit Name Numb"));
    ASSERT_EQ(0, mView->NewKit());
    EXPECT_EQ(mView->GetKitName(), NB::String(L"UNTITLED"));
    ASSERT_EQ(S_OK, mView->OpenKitFile(L"Short.kkt"));
    EXPECT_EQ(mView->GetKitName(), NB::String(L"Short.kkt"));
    DeleteFileW(L"Short.kkt");

    // A missing file changes nothing.
    EXPECT_TRUE(FAILED(mView->OpenKitFile((folder.Path() + L"\\None.kkt").c_str())));
    EXPECT_EQ(mView->GetKitName(), NB::String(L"Short.kkt"));

    // Without the module neither a new kit nor an opened one is applied: the name stays.
    mSimulator.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !mEngine->GetConnection().IsConnected(); }));
    EXPECT_EQ(0, mView->NewKit());
    EXPECT_EQ(mView->GetKitName(), NB::String(L"Short.kkt"));
    EXPECT_TRUE(FAILED(mView->OpenKitFile(longName.c_str())));
    EXPECT_EQ(mView->GetKitName(), NB::String(L"Short.kkt"));
}

// Only a file dropper over a pad button is taken; anywhere else nothing is loaded.
TEST_F(KitEditorTest, RefusesWhatIsNoInstrumentOverAPad)
{
    const NB::RCPtr<NB::LKitEditorTabControl> tabs = mView->GetTabControl();
    NB::RCPtr<LControl> plain(new LControl(nullptr, L"plain"));
    EXPECT_FALSE(tabs->CanAcceptDrop(plain.Get()));
    EXPECT_EQ(E_FAIL, tabs->AcceptDrop(plain.Get()));

    NB::RCPtr<NB::LFileDropper> dropper(new NB::LFileDropper(nullptr, L"dropper"));
    dropper->SetFilePath(L":User\\None.kin");
    const int32_t name = KitFirstID() + ParamLayout::GetPadLayerFirstID(1, 0);
    const Variant before = ModuleValue(name);
    MoveTo(5, 380); // below the pads
    EXPECT_FALSE(tabs->CanAcceptDrop(dropper.Get()));
    EXPECT_EQ(0, tabs->AcceptDrop(dropper.Get()));
    EXPECT_TRUE(ModuleValue(name) == before);
}

// --- Loading instruments: the module's drives are folders of the test ----------------------------

using KitEditorLoadTest = KitEditorDriveTest;

// Dropped on "snareRim", the instrument goes into pad 1's layer A; the pad shown stays.
TEST_F(KitEditorLoadTest, AnInstrumentDroppedOnAPadLoadsItsLayerA)
{
    const NB::RCPtr<NB::LKitEditorTabControl> tabs = mView->GetTabControl();
    NB::RCPtr<NB::LFileDropper> dropper(new NB::LFileDropper(nullptr, L"dropper"));
    dropper->SetFilePath(L":User\\Snare.kin");
    const NB::PointT<long> origin = Origin(*tabs->GetTabButton(1));
    MoveTo(origin.x + 5, origin.y + 5);
    EXPECT_TRUE(tabs->CanAcceptDrop(dropper.Get()));
    EXPECT_EQ(0, tabs->AcceptDrop(dropper.Get()));
    EXPECT_TRUE(WaitForModule(KitFirstID() + LayerLevelID(1, 0), Variant(static_cast<uint8_t>(55))));
    EXPECT_EQ(mView->GetSelectedPad(), 22);
}

// The pad page loads into its own pad: with pad 13 shown, layer B of pad 13.
TEST_F(KitEditorLoadTest, ThePageLoadsIntoTheLayerOfItsPad)
{
    ClickPad(13);
    ASSERT_EQ(S_OK, mPanel->LoadInstrumentIntoLayer(L":User\\Snare.kin", 1));
    EXPECT_TRUE(WaitForModule(KitFirstID() + LayerLevelID(13, 1), Variant(static_cast<uint8_t>(55))));
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(1) == 55; })) << ShownLevel(1);
    // An empty path empties the layer again: the default level.
    ASSERT_EQ(S_OK, mPanel->LoadInstrumentIntoLayer(NB::String(), 1));
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(1) != 55; })) << ShownLevel(1);
}

// The load panels' requests: each into its own layer of the page's pad; an empty path empties it.
TEST_F(KitEditorLoadTest, ALoadPanelsRequestLoadsItsLayerOfThePad)
{
    struct LRequest : LLoadInstrumentFileReqNotification
    {
        explicit LRequest(const NB::String& path) : LLoadInstrumentFileReqNotification(path) {}
    };
    ClickPad(13);
    const int32_t levelB = KitFirstID() + LayerLevelID(13, 1);
    const auto loadPanel = [&](uint32_t layer)
    { return mPanel->GetLayerControl(layer)->GetSubControl(LKitInstrumentPanel::kLoadPanelName); };
    loadPanel(1)->Send(NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ,
                       NB::RCPtr<LRequest>(new LRequest(L":User\\Snare.kin")));
    EXPECT_TRUE(WaitForModule(levelB, Variant(static_cast<uint8_t>(55))));
    EXPECT_TRUE(WaitUntil([&] { return ShownLevel(1) == 55; })) << ShownLevel(1);
    // A request without a path, or from elsewhere, loads nothing.
    loadPanel(1)->Send(NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ);
    mPanel->Send(NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ, NB::RCPtr<LRequest>(new LRequest(NB::String())));
    EXPECT_TRUE(ModuleValue(levelB) == Variant(static_cast<uint8_t>(55)));
    // Deleting from layer B's panel empties layer B.
    loadPanel(1)->Send(NID_LOAD_INSTRUMENT_FILE_INTO_LAYER_REQ,
                       NB::RCPtr<LRequest>(new LRequest(NB::String())));
    EXPECT_TRUE(WaitUntil([&] { return !(ModuleValue(levelB) == Variant(static_cast<uint8_t>(55))); }));
}

// --- Previewing layer A on a pad change ----------------------------------------------------------

namespace
{

// A layer panel that counts the previews asked of it.
class LCountingLayerPanel : public LLayerPanel
{
public:
    using LLayerPanel::LLayerPanel;
    void PlayLayer() override { ++mPreviews; }

    int mPreviews = 0;
};

// The pad page with the editor's layer panels.
class KitEditorPreviewTest : public KitEditorEngineTest
{
protected:
    KitEditorPreviewTest()
        : KitEditorEngineTest(LayerTest::LayerFragment("layerASettings", 0, 0) +
                              LayerTest::LayerFragment("layerBSettings", 430, 0))
    {
        LayerTest::RegisterLayerPanelTypes(*mFactory, &NB::CreateControl<LCountingLayerPanel>);
    }

    std::string Strings() const override { return KitStrings() + LayerTest::LayerStrings(); }

    int Previews(uint32_t layer) const
    {
        const auto panel = NB::RCPtr<LCountingLayerPanel>::CastFrom(mPanel->GetLayerControl(layer));
        return panel ? panel->mPreviews : -1;
    }
};

} // namespace

// Each pad chosen previews its layer A once; layer B is left alone.
TEST_F(KitEditorPreviewTest, ChoosingAPadPreviewsItsLayerA)
{
    const int before = Previews(0);
    ASSERT_GE(before, 0);
    for (int pad : {5, 13, 22})
        ClickPad(pad);
    EXPECT_EQ(Previews(0), before + 3);
    EXPECT_EQ(Previews(1), 0);
}
