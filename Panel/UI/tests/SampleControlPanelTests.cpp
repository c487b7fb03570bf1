// The sample control panel with the real engine against the simulated module: stored path forms,
// row texts, adding, removing and moving zones and ranges, automatic mapping of a folder of hits by
// their loudness, and the data-safety rules (a reused zone starts from its defaults, a refused move
// loses nothing, a full multi-sample reports failure, a cymbal zone always gets a pedal range).

#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "Panel/UI/tests/SampleControlBench.h"

#include <algorithm>

using namespace SampleControlTesting;

TEST_F(SampleControlTest, StoresSamplePathsInTheirThreeForms)
{
    struct Case
    {
        std::wstring path; // relative paths are below the test's folder
        std::wstring stored;
        bool underFolder;
    };
    const Case cases[] = {
        {L"driveB\\SAMPLES\\kick\\hard.wav", L":kick\\hard.wav", true},
        {L"driveA\\SAMPLES\\snare.wav", L"snare.wav", true},
        // The same roots' kits and instruments folders are no samples folders: the full path.
        {L"driveB\\KITS\\loop.wav", L"", true},
        {L"driveA\\INSTRUMENTS\\tom.wav", L"", true},
        {L"elsewhere\\ride.wav", L"", true},
        // The browser's rows begin with their root's display text.
        {L"USER SAMPLES\\clap.wav", L":clap.wav", false},
        {L"PRESET SAMPLES\\hat\\open.wav", L"hat\\open.wav", false},
    };
    for (const Case& c : cases)
    {
        const std::wstring path = c.underFolder ? mWaves.PathOf(c.path.c_str()).GetData() : c.path;
        const std::wstring expected = c.stored.empty() ? path : c.stored;
        EXPECT_EQ(std::wstring(mPanel->MakeStoredSamplePath(String(path.c_str())).GetData()), expected)
            << c.path;
        if (c.underFolder)
        {
            EXPECT_EQ(std::wstring(mPanel->MakeFullSamplePath(String(expected.c_str())).GetData()), path)
                << c.path;
        }
    }
    // End to end: the zone's name reaches the module in the stored form, as UTF-8 text.
    ASSERT_EQ(Add(mWaves.PathOf(L"driveB\\SAMPLES\\kick\\hard.wav").GetData(), 1, 42, 1), 0);
    EXPECT_TRUE(WaitForModule(Zone(0) + kZonePath, MakeTextValue(L":kick\\hard.wav")));
}

TEST_F(SampleControlTest, VelocityRangeRowsAreZeroPaddedAndSorted)
{
    EXPECT_EQ(std::wstring(LVelocityRangeItemData::FormatRange(1, 42).GetData()), L"001 - 042");
    EXPECT_EQ(mPanel->AddVelocityRange(64, 127), 1);
    EXPECT_EQ(mPanel->AddVelocityRange(1, 63), 1);
    EXPECT_EQ(mPanel->AddVelocityRange(1, 63), 0);
    EXPECT_EQ(mPanel->AddVelocityRange(0, 128), E_INVALIDARG);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"001 - 063", L"064 - 127"}));
}

TEST_F(SampleControlTest, AddedZonesBuildTheRowsAndCount)
{
    ASSERT_EQ(Add(L"C:\\s\\c.wav", 1, 42, 3), 0);
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    EXPECT_EQ(Number(kZoneCountID), 3);
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"001 - 042"});
    EXPECT_EQ(SampleRows(), (std::vector<std::wstring>{L"C:\\s\\a.wav", L"C:\\s\\b.wav", L"C:\\s\\c.wav"}));
    EXPECT_EQ(mPanel->CountZonesInVelocityRange(1, 42), 3u);
    EXPECT_EQ(mPanel->GetFreeZoneCount(), 252);
    // A zone of the default range (0, 0) makes no row.
    ASSERT_EQ(Add(L"C:\\s\\none.wav", 0, 0, 1), 0);
    EXPECT_EQ(RangeRows().size(), 1u);
}

TEST_F(SampleControlTest, RemovingAZoneRenumbersItsRangeAndKeepsTheRow)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\c.wav", 1, 42, 3), 0);
    ASSERT_EQ(mPanel->RemoveZone(Zone(1)), 0);
    Drain();
    EXPECT_EQ(Name(Zone(1)), L"");
    EXPECT_EQ(Number(Zone(2) + kZoneRoundRobinGroup), 2);
    EXPECT_EQ(Number(kZoneCountID), 2);
    EXPECT_EQ(SampleRows(), (std::vector<std::wstring>{L"C:\\s\\a.wav", L"C:\\s\\c.wav"}));
    mPanel->RemoveZonesInVelocityRange(1, 42);
    Drain();
    EXPECT_EQ(Number(kZoneCountID), 0);
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"001 - 042"}) << "the empty row stays";
    mPanel->RemoveVelocityRangeRow(1, 42);
    EXPECT_TRUE(RangeRows().empty());
}

TEST_F(SampleControlTest, ChangingARangeMovesItsZonesBehindTheNewRangesOwn)
{
    ASSERT_EQ(Add(L"C:\\s\\x.wav", 43, 127, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\y.wav", 43, 127, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\c.wav", 1, 42, 3), 0);
    // A setting of its own goes with the zone.
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(Zone(3) + kZoneLevel), Variant(static_cast<int8_t>(50))),
              0);
    ASSERT_EQ(mPanel->ChangeVelocityRange(1, 42, 43, 127), 0);
    Drain();
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"043 - 127"});
    for (uint32_t z = 2; z <= 4; ++z)
    {
        EXPECT_EQ(Range(Zone(z)), std::make_pair(43, 127)) << z;
        EXPECT_EQ(Number(Zone(z) + kZoneRoundRobinGroup), static_cast<int>(z + 1)) << z;
    }
    EXPECT_EQ(Number(Zone(3) + kZoneLevel), 50);
    EXPECT_EQ(Number(kZoneCountID), 5);
    EXPECT_EQ(SampleRows(), (std::vector<std::wstring>{L"C:\\s\\x.wav", L"C:\\s\\y.wav", L"C:\\s\\a.wav",
                                                       L"C:\\s\\b.wav", L"C:\\s\\c.wav"}));
    EXPECT_TRUE(WaitForModule(Zone(4) + kZoneRoundRobinGroup, Variant(static_cast<int8_t>(5))));
}

// Before: a move emptied every zone and filled it again, so a refused write lost the samples.
TEST_F(SampleControlTest, ARefusedMoveLosesNoZoneAndReportsTheFailure)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    ASSERT_GE(mEngine->DisconnectFromDevice(), 0);
    mEngine->UpdateDeviceConnectionState();
    ASSERT_FALSE(mEngine->GetConnection().IsConnected());
    EXPECT_LT(mPanel->ChangeVelocityRange(1, 42, 43, 127), 0);
    Drain();
    EXPECT_EQ(Name(Zone(0)), L"C:\\s\\a.wav");
    EXPECT_EQ(Name(Zone(1)), L"C:\\s\\b.wav");
    EXPECT_EQ(Range(Zone(0)), std::make_pair(1, 42));
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"001 - 042"});
    EXPECT_EQ(SampleRows().size(), 2u);
}

// Before: a removal emptied only the name, and the next sample in that zone kept the old level,
// tuning and pedal range.
TEST_F(SampleControlTest, AReusedZoneStartsFromItsDefaults)
{
    ASSERT_EQ(Add(L"C:\\s\\old.wav", 1, 42, 1), 0);
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(Zone(0) + kZoneLevel), Variant(static_cast<int8_t>(10))),
              0);
    ASSERT_GE(
        mEngine->SetParamValue(ParamDescriptor(Zone(0) + kZoneHiHatStart), Variant(static_cast<int8_t>(30))),
        0);
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(Zone(0) + 6), Variant(static_cast<uint16_t>(300))), 0);
    ASSERT_EQ(mPanel->RemoveZone(Zone(0)), 0);
    ASSERT_EQ(Add(L"C:\\s\\new.wav", 1, 42, 1), 0);
    EXPECT_EQ(Name(Zone(0)), L"C:\\s\\new.wav");
    EXPECT_EQ(Number(Zone(0) + kZoneLevel), 99);
    EXPECT_EQ(Number(Zone(0) + kZoneHiHatStart), 0);
    EXPECT_EQ(Number(Zone(0) + 6), 0) << "TUNE_CENTS";
    EXPECT_TRUE(WaitForModule(Zone(0) + kZoneLevel, Variant(static_cast<int8_t>(99))));
}

// Before: with every slot named but the count low, AddZone answered success and wrote nothing.
TEST_F(SampleControlTest, AddZoneWithoutAFreeZoneFails)
{
    for (uint32_t z = 0; z < LSampleControlPanel::kZoneSlots; ++z)
        ASSERT_GE(
            mEngine->SetParamValue(ParamDescriptor(Zone(z) + kZonePath), MakeTextValue(L"C:\\s\\f.wav")), 0);
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(kZoneCountID), MakeDeclaredScalar(kZoneCountID, 3)), 0);
    Drain();
    EXPECT_EQ(Add(L"C:\\s\\one-more.wav", 1, 42, 1), E_FAIL);
    EXPECT_EQ(Number(kZoneCountID), 3);
    // The count at its limit answers the limit's own result.
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(kZoneCountID), MakeDeclaredScalar(kZoneCountID, 255)),
              0);
    EXPECT_EQ(Add(L"C:\\s\\one-more.wav", 1, 42, 1), LSampleControlPanel::kZoneCountFull);
    EXPECT_EQ(mPanel->GetFreeZoneCount(), 0);
}

TEST_F(SampleControlTest, HiHatZonesGetThePedalRangeOfTheView)
{
    struct Case
    {
        ISampleSlotHost::SampleView view;
        bool splash;
        bool selected; // a cymbal row, with the range 20 - 90
        int start;
        int end;
        int splashValue;
    };
    using View = ISampleSlotHost::SampleView;
    const Case cases[] = {
        {View::Single, false, false, 0, 127, 0},
        {View::HiHatPedal, false, false, 0, 127, 0},
        {View::HiHatPedal, true, false, 7, 127, 1},
        {View::Cymbal, false, true, 20, 90, 0},
        // Before: no selected row left the range to whatever the look-up's outputs held.
        {View::Cymbal, false, false, 0, 127, 0},
    };
    for (const Case& c : cases)
    {
        // The zone last held a cymbal range of its own, which the new sample must not inherit.
        ASSERT_EQ(Add(L"C:\\s\\before.wav", 1, 42, 1), 0);
        ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(Zone(0) + kZoneHiHatStart),
                                         Variant(static_cast<int8_t>(50))),
                  0);
        ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(Zone(0) + kZoneHiHatEnd),
                                         Variant(static_cast<int8_t>(60))),
                  0);
        ASSERT_EQ(mPanel->RemoveZone(Zone(0)), 0);
        mPage->mView = c.view;
        mPage->mSplash = c.splash;
        mPage->mSelected = c.selected;
        mPage->mStart = 20;
        mPage->mEnd = 90;
        ASSERT_EQ(Add(L"C:\\s\\hat.wav", 1, 42, 1), 0);
        EXPECT_EQ(Number(Zone(0) + kZoneHiHatStart), c.start) << static_cast<int>(c.view);
        EXPECT_EQ(Number(Zone(0) + kZoneHiHatEnd), c.end) << static_cast<int>(c.view);
        EXPECT_EQ(Number(Zone(0) + kZoneSplash), c.splashValue) << static_cast<int>(c.view);
        ASSERT_EQ(mPanel->RemoveZone(Zone(0)), 0);
    }
}

TEST_F(SampleControlTest, AddZoneFromFileMeasuresTheGainAndRefusesOtherFiles)
{
    const String hit = WriteHit(L"half.wav", 16384);
    ASSERT_EQ(mPanel->AddZoneFromFile(hit, 1, 127, Variant(static_cast<int8_t>(1))), 0);
    // Half of full scale is -6 dB: twice unity gain.
    EXPECT_EQ(Number(Zone(0) + kZoneNormalizationGain), 128);
    const String text =
        mWaves.Write(L"text.wav", WaveFixtures::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    EXPECT_EQ(mPanel->AddZoneFromFile(text, 1, 127, Variant(static_cast<int8_t>(2))), E_INVALIDARG);
    EXPECT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_EQ(Number(kZoneCountID), 1);
}

// A folder of hits of different loudness, imported in a shuffled order, lands in the velocity ranges
// in the order of their loudness: the softest answers the softest strokes.
TEST_F(SampleControlTest, AutoMapPlacesHitsInRangesByLoudness)
{
    struct Hit
    {
        const wchar_t* name;
        int32_t peak;
    };
    // 6 dB apart, so each takes a range of its own.
    const Hit hits[] = {{L"c.wav", 8000}, {L"a.wav", 2000}, {L"d.wav", 16000}, {L"b.wav", 4000}};
    NB::Array<String> paths;
    for (const Hit& hit : hits)
        paths.Append(WriteHit(hit.name, hit.peak));
    ASSERT_EQ(Add(L"C:\\s\\stale.wav", 5, 6, 1), 0);
    ASSERT_GE(mPanel->AutoMapSamples(paths, 4), 0);
    Drain();
    EXPECT_EQ(Number(kZoneCountID), 4);
    std::vector<std::pair<int32_t, std::pair<int, int>>> byPeak;
    for (uint32_t z = 0; z < 4; ++z)
    {
        const std::wstring name = Name(Zone(z));
        const auto hit = std::find_if(std::begin(hits), std::end(hits),
                                      [&](const Hit& h)
                                      { return name.size() >= 5 && name.substr(name.size() - 5) == h.name; });
        ASSERT_NE(hit, std::end(hits)) << z;
        byPeak.push_back({hit->peak, Range(Zone(z))});
    }
    std::sort(byPeak.begin(), byPeak.end());
    EXPECT_EQ(byPeak.front().second.first, 1);
    EXPECT_EQ(byPeak.back().second.second, 127);
    for (size_t i = 1; i < byPeak.size(); ++i)
        EXPECT_GT(byPeak[i].second.first, byPeak[i - 1].second.second) << "louder hits answer harder strokes";
    EXPECT_EQ(RangeRows().size(), 4u);
    EXPECT_EQ(mPanel->CountZonesInVelocityRange(5, 6), 0u) << "the old zones are gone";

    // A file that is no wave: the message box, and the mapping stays as it was.
    paths.Append(mWaves.Write(L"bad.wav", WaveFixtures::Bytes{'x'}));
    EXPECT_LT(mPanel->AutoMapSamples(paths, 4), 0);
    EXPECT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_EQ(Number(kZoneCountID), 4);
}

TEST_F(SampleControlTest, LoadMSampleShowsAnotherSlot)
{
    ASSERT_EQ(Add(L"C:\\s\\slot0.wav", 1, 42, 1), 0);
    EXPECT_EQ(mPanel->LoadMSample(0), 1);
    EXPECT_EQ(RangeRows().size(), 1u) << "the shown slot keeps its lists";
    EXPECT_EQ(mPanel->LoadMSample(7), E_INVALIDARG);
    const int32_t slot2Zone = ParamLayout::GetZoneFirstID(2, 5);
    ASSERT_GE(mEngine->SetParamValue(ParamDescriptor(slot2Zone + kZoneVelocityRange),
                                     []
                                     {
                                         const Variant items[2] = {Variant(int8_t(10)), Variant(int8_t(20))};
                                         Variant range;
                                         range.SetArray(items, 2);
                                         return range;
                                     }()),
              0);
    ASSERT_GE(
        mEngine->SetParamValue(ParamDescriptor(slot2Zone + kZonePath), MakeTextValue(L"C:\\s\\slot2.wav")),
        0);
    ASSERT_EQ(mPanel->LoadMSample(2), 0);
    EXPECT_TRUE(WaitUntil([&] { return RangeRows() == std::vector<std::wstring>{L"010 - 020"}; }));
    EXPECT_EQ(SampleRows(), std::vector<std::wstring>{L"C:\\s\\slot2.wav"});
}

TEST_F(SampleControlTest, RoundRobinModeFollowsTheEngine)
{
    ASSERT_EQ(mSimulator.Turn(kSlot0 + kIsRandom, Variant(static_cast<int8_t>(1))), 0);
    EXPECT_TRUE(WaitUntil([&] { return mPanel->GetRoundRobinModeButton()->GetValue() == 1.0; }));
    ASSERT_EQ(mSimulator.Turn(kSlot0 + kIsRandom, Variant(static_cast<int8_t>(0))), 0);
    EXPECT_TRUE(WaitUntil([&] { return mPanel->GetRoundRobinModeButton()->GetValue() == 0.0; }));
}

// The menus open only over a selection: "Remove" for samples; "Remove", then "Edit" for a range.
TEST_F(SampleControlTest, ContextMenusNeedASelection)
{
    EXPECT_FALSE(mPanel->BuildSamplesContextMenu());
    EXPECT_FALSE(mPanel->BuildVelocityRangeContextMenu());
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    EXPECT_FALSE(mPanel->BuildSamplesContextMenu()) << "no sample row selected";
    const RCPtr<NB::LMenuDescriptor> ranges = mPanel->BuildVelocityRangeContextMenu();
    ASSERT_TRUE(ranges);
    ASSERT_EQ(ranges->GetItemCount(), 2);
    EXPECT_EQ(ranges->GetItemAt(0)->mNotificationID, NB::String(NID_REMOVE_VELOCITY_RANGE_REQ));
    EXPECT_EQ(ranges->GetItemAt(1)->mNotificationID, NB::String(NID_CHANGE_VELOCITY_RANGE_REQ));
    ASSERT_GE(mPanel->GetSamplesListBox()->SelectRange(0, -1, true), 0);
    const RCPtr<NB::LMenuDescriptor> samples = mPanel->BuildSamplesContextMenu();
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->GetItemCount(), 1);
    EXPECT_EQ(samples->GetItemAt(0)->mNotificationID, NB::String(NID_REMOVE_ZONE_REQ));
    EXPECT_TRUE(samples->GetItemAt(0)->mEnabled);
}

// The list boxes' requests, as they raise them once the user agreed: a zone, then a whole range with
// its row, then a range moved.
TEST_F(SampleControlTest, RequestsFromTheListsRemoveAndMove)
{
    ASSERT_EQ(Add(L"C:\\s\\a.wav", 1, 42, 1), 0);
    ASSERT_EQ(Add(L"C:\\s\\b.wav", 1, 42, 2), 0);
    ASSERT_EQ(Add(L"C:\\s\\c.wav", 43, 127, 1), 0);
    const auto send =
        [](NB::LControl& list, const wchar_t* id, const NB::ConstRCPtr<NB::LRefCountedObject>& payload)
    { return list.Notify(NB::LNotification::Create(id, payload)); };
    send(*mPanel->GetSamplesListBox(), NID_REMOVE_ZONE_REQ, LRemoveZoneReqNotification::Create(Zone(0)));
    EXPECT_EQ(Name(Zone(0)), L"");
    EXPECT_EQ(Number(Zone(1) + kZoneRoundRobinGroup), 1);
    send(*mPanel->GetVelocityRangeListBox(), NID_CHANGE_VELOCITY_RANGE_REQ,
         LChangeVelocityRangeReqNotification::Create({1, 42}, {43, 127}));
    EXPECT_EQ(Range(Zone(1)), std::make_pair(43, 127));
    EXPECT_EQ(Number(Zone(1) + kZoneRoundRobinGroup), 2);
    EXPECT_EQ(RangeRows(), std::vector<std::wstring>{L"043 - 127"});
    send(*mPanel->GetVelocityRangeListBox(), NID_REMOVE_VELOCITY_RANGE_REQ,
         LRemoveVelocityRangeReqNotification::Create({43, 127}));
    Drain();
    EXPECT_EQ(Number(kZoneCountID), 0);
    EXPECT_TRUE(RangeRows().empty());
}

// With auto-preview on, the chosen sample plays and the button says so; its end (on its own or turned
// off) puts the label back and lets go of the row. Turning auto-preview on plays the row already chosen.
TEST_F(SampleControlTest, AutoPreviewPlaysTheChosenSampleUntilItEnds)
{
    // A machine without an audio output cannot preview; the end of this probe is no file of the panel's.
    if (FAILED(mEngine->PlayPreview(WriteHit(L"probe.wav", 100))))
        GTEST_SKIP() << "no audio output on this machine";
    mEngine->StopPreview();
    // Two seconds of quiet noise: still playing when the test stops it.
    const String path =
        mWaves.Write(L"long.wav", WaveFixtures::Wave(1, 44100, 2, WaveFixtures::Noise(88200, 2, false)));
    ASSERT_EQ(Add(path.GetData(), 1, 127, 1), 0);
    mPanel->GetVelocityRangeListBox()->SelectRange(0, -1, true);
    ASSERT_EQ(SampleRows(), std::vector<std::wstring>{path.GetData()});
    const RCPtr<NB::LButton> button =
        Find<NB::LButton>(L"viewDevice/instrument/sampleControl/samplesListPanel/autoPreviewButton");
    ASSERT_TRUE(button);
    const auto label = [&] { return std::wstring(button->GetText().GetData()); };
    EXPECT_EQ(label(), L"AUTO-PREVIEW");

    // Off: choosing a row plays nothing.
    mPanel->GetSamplesListBox()->SelectRange(0, -1, true);
    EXPECT_FALSE(mEngine->IsPreviewPlaying());

    // On with the row chosen: it plays.
    Click(*button);
    ASSERT_EQ(button->GetValue(), 1.0);
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(label(), L"PLAYING");

    // Off again: the preview stops, and its end puts the label back.
    Click(*button);
    EXPECT_TRUE(WaitUntil([&] { return !mEngine->IsPreviewPlaying() && label() == L"AUTO-PREVIEW"; }));
    EXPECT_EQ(mPanel->GetSamplesListBox()->GetSelectedCount(), 0) << "the row of the ended preview is let go";

    // On, and the row chosen anew: it plays until it is stopped, which lets go of the row.
    Click(*button);
    EXPECT_FALSE(mEngine->IsPreviewPlaying()) << "no row chosen";
    mPanel->GetSamplesListBox()->SelectRange(0, -1, true);
    EXPECT_TRUE(mEngine->IsPreviewPlaying());
    EXPECT_EQ(label(), L"PLAYING");
    mEngine->StopPreview();
    EXPECT_TRUE(WaitUntil([&] { return label() == L"AUTO-PREVIEW"; }));
    EXPECT_EQ(mPanel->GetSamplesListBox()->GetSelectedCount(), 0);
}
