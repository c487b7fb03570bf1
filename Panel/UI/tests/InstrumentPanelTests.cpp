// The instrument page with the real engine against the simulated module: the view picked by
// NUMBER_OF_MSAMPLES, new instruments, the size label, the round-robin renumbering, the cymbal
// view's ranges and count reaching every zone, and instrument files opened or refused.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "NBFramework/MidiAndAudio/tests/WaveFixtures.h"

#include <algorithm>
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/DeviceLink/DiskMonitor.h"
#include "NBFramework/ControlBase/MenuDescriptor.h"
#include "NBFramework/Controls/TextBox.h"
#include "Panel/Engine/tests/FileTestModel.h"
#include "Panel/UI/tests/InstrumentPageSkin.h"

using namespace EditorTest;
using NB::LControl;
using NB::LPedalRangesPanel;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

// A zone's parameters the page works with.
constexpr int32_t kPath = 0;
constexpr int32_t kVelocity = 2;
constexpr int32_t kGroup = 5;
constexpr int32_t kPedalStart = 7;
constexpr int32_t kPedalEnd = 8;
constexpr int32_t kZonesInUse = 2; // of a multi-sample

class InstrumentPanelTest : public EditorEngineTest
{
protected:
    // pageExtra: children the page holds beyond the views, labels and browser.
    explicit InstrumentPanelTest(const std::string& pageExtra = std::string(),
                                 const std::string& browserClass = "Framework.Panel")
        : EditorEngineTest(
              EditorSkin(ContainerFragment(
                             "Tessery.MainControl", "host",
                             ContainerFragment("Test.DeviceView", "viewDevice",
                                               InstrumentPageFragment("instrument", pageExtra, browserClass)),
                             Placement(0, 0, 873, 650)) +
                         // The same page outside any main control.
                         ContainerFragment("Framework.Panel", "bare", InstrumentPageFragment("instrument"))))
    {
        RegisterInstrumentPageTypes(*mFactory);
    }

    void SetUp() override
    {
        EditorEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadApplicationStrings(InstrumentPageStrings());
        ShowTop(L"host");
        mPanel = Find<LInstrumentPanel>(L"viewDevice/instrument");
        ASSERT_TRUE(mPanel);
        ASSERT_EQ(mPanel->GetFirstParamID(),
                  mEngine->GetFirstParamID() + int32_t(ParamLayout::kInstrumentFirstID));
    }

    int32_t CountID() const { return mPanel->GetFirstParamID() + LInstrumentPanel::kNumberOfMSamplesOffset; }
    int32_t ZoneID(uint32_t m, uint32_t z) const
    {
        return mEngine->GetFirstParamID() + static_cast<int32_t>(ParamLayout::GetZoneFirstID(m, z));
    }
    Variant Read(int32_t id)
    {
        Variant value;
        mEngine->GetParamValue(ParamDescriptor(id), value);
        return value;
    }
    void Set(int32_t id, const Variant& value)
    {
        ASSERT_LE(0, mEngine->SetParamValue(ParamDescriptor(id), value)) << id;
    }
    void SetDeclared(int32_t id, int64_t number)
    {
        Set(id, MakeDeclaredScalar(static_cast<uint32_t>(id - mEngine->GetFirstParamID()), number));
    }
    // A used zone: its file, velocity range, group and pedal range.
    void SetZone(uint32_t m, uint32_t z, const wchar_t* file, int low, int high, int group, int start = 0,
                 int end = 127)
    {
        const int32_t zone = ZoneID(m, z);
        Set(zone + kVelocity, MakeInt8Array({low, high}));
        SetDeclared(zone + kGroup, group);
        SetDeclared(zone + kPedalStart, start);
        SetDeclared(zone + kPedalEnd, end);
        Set(zone + kPath, MakeTextValue(NB::String(file)));
    }
    // Waits until the module holds the number for the engine's id (whatever width it took).
    bool WaitForModuleNumber(int32_t id, int32_t number)
    {
        const int32_t rootID = id - mEngine->GetFirstParamID();
        return NBTest::WaitUntil([&] { return mSimulator.Peek(rootID).ToInt32() == number; },
                                 NBTest::kWaitMs);
    }
    int Group(uint32_t m, uint32_t z) { return Read(ZoneID(m, z) + kGroup).ToUInt8(); }
    std::pair<int, int> Pedal(uint32_t m, uint32_t z)
    {
        return {Read(ZoneID(m, z) + kPedalStart).ToUInt8(), Read(ZoneID(m, z) + kPedalEnd).ToUInt8()};
    }
    NB::String LabelText(const wchar_t* name) const
    {
        return Find(std::wstring(L"viewDevice/instrument/") + name)->GetText();
    }
    RCPtr<LControl> Child(const wchar_t* name) const
    {
        return Find(std::wstring(L"viewDevice/instrument/") + name);
    }
    // Where the browser ends, in the page.
    double BrowserBottom() const
    {
        const NB::RectT<double> frame = Child(LInstrumentPanel::kBrowserTreeName)->GetFrame();
        return frame.y + frame.height;
    }
    double CymbalTop() const { return Child(LInstrumentPanel::kCymbalViewName)->GetFrame().y; }
    double CymbalBottom() const
    {
        const NB::RectT<double> frame = Child(LInstrumentPanel::kCymbalViewName)->GetFrame();
        return frame.y + frame.height;
    }

    RCPtr<LInstrumentPanel> mPanel;
};

} // namespace

// NUMBER_OF_MSAMPLES from the engine: the view shown, where the browser ends, and the result.
TEST_F(InstrumentPanelTest, ViewFollowsTheNumberOfMultiSamples)
{
    struct Case
    {
        uint8_t count;
        int32_t result;
        bool pedal;
        bool cymbal;
    };
    const Case cases[] = {
        {1, 0, false, false}, {2, 0, true, false},      {3, 0, false, true},
        {6, 0, false, true},  {7, E_FAIL, false, true}, {2, 0, true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(CountID()), Variant(c.count), true), c.result)
            << int(c.count);
        EXPECT_EQ(Child(LInstrumentPanel::kPedalViewName)->IsVisible(), c.pedal) << int(c.count);
        EXPECT_EQ(Child(LInstrumentPanel::kCymbalViewName)->IsVisible(), c.cymbal) << int(c.count);
        // With a view the browser ends where the views begin; without, it runs over them.
        EXPECT_EQ(BrowserBottom(), c.count == 1 ? CymbalBottom() : CymbalTop()) << int(c.count);
        if (c.count >= 3 && c.count <= 6)
            EXPECT_EQ(mPanel->GetCymbalView()->GetPedalRangeCount(), c.count);
    }
    // Outside 1 to 7: refused, nothing changes.
    for (uint8_t count : {0, 8, 255})
    {
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(CountID()), Variant(count), true), E_FAIL);
        EXPECT_TRUE(Child(LInstrumentPanel::kPedalViewName)->IsVisible());
        EXPECT_FALSE(Child(LInstrumentPanel::kCymbalViewName)->IsVisible());
    }
    // The instrument's other values choose nothing.
    for (int32_t offset : {0, 2})
        EXPECT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(mPanel->GetFirstParamID() + offset),
                                             Variant(uint8_t(9)), true),
                  0);
    EXPECT_TRUE(Child(LInstrumentPanel::kPedalViewName)->IsVisible());
}

// A cymbal count shown from the engine comes back as the instrument's NUMBER_OF_MSAMPLES, and
// the enable buttons' count reaches the module the same way.
TEST_F(InstrumentPanelTest, CymbalCountIsWrittenAsTheNumberOfMultiSamples)
{
    ASSERT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(CountID()), Variant(uint8_t(5)), true), 0);
    EXPECT_EQ(Read(CountID()).ToUInt8(), 5);
    ASSERT_EQ(mPanel->GetCymbalView()->SetPedalRangeCount(4), 0);
    EXPECT_EQ(Read(CountID()).ToUInt8(), 4);
    EXPECT_TRUE(WaitForModuleNumber(CountID(), 4));
}

// Whenever the cymbal view shows, it shows the instrument's pedal ranges as the engine holds them, not
// what its fields last held: a multi-sample's first used zone, else its first zone (where the view's
// own edits land, and the engine's reset leaves 0 to 127). Showing them writes nothing back.
TEST_F(InstrumentPanelTest, CymbalViewShowsTheEnginesPedalRanges)
{
    LPedalRangesPanel& cymbal = *mPanel->GetCymbalView();
    const auto shown = [&](int32_t row)
    {
        uint8_t start = 0;
        uint8_t end = 0;
        cymbal.GetPedalRangeValues(row, start, end);
        return std::make_pair(int(start), int(end));
    };
    // Other values in the fields first (written to the module as edits), then the engine's own.
    for (int32_t row = 0; row < 4; ++row)
        ASSERT_EQ(cymbal.SetPedalRangeValues(row, 100, 110), 0);
    Drain();
    SetZone(0, 3, L"Hat Open.wav", 0, 127, 1, 10, 50);
    SetDeclared(ZoneID(1, 0) + kPedalStart, 20);
    SetDeclared(ZoneID(1, 0) + kPedalEnd, 60);
    for (uint32_t m : {2u, 3u})
        for (int32_t offset : {kPedalStart, kPedalEnd})
            SetDeclared(ZoneID(m, 0) + offset, offset == kPedalStart ? 0 : 127);
    const std::pair<int, int> before = Pedal(0, 0);

    SetDeclared(CountID(), 4);
    ASSERT_TRUE(WaitUntil([&] { return cymbal.GetPedalRangeCount() == 4u; }));
    ASSERT_EQ(mPanel->SetParamValueLocal(ParamDescriptor(CountID()), Variant(uint8_t(4)), true), 0);
    EXPECT_EQ(shown(0), std::make_pair(10, 50));
    EXPECT_EQ(shown(1), std::make_pair(20, 60));
    EXPECT_EQ(shown(2), std::make_pair(0, 127));
    EXPECT_EQ(shown(3), std::make_pair(0, 127));
    Drain();
    EXPECT_EQ(Pedal(0, 0), before);
    EXPECT_EQ(Pedal(1, 0), std::make_pair(20, 60));

    // A new hi-hat cymbal instrument: the engine's reset ranges, 0 to 127 on every row.
    ASSERT_EQ(cymbal.SetPedalRangeValues(0, 30, 40), 0);
    ASSERT_EQ(mPanel->NewInstrument(LInstrumentPanel::kSingle), 0);
    ASSERT_TRUE(WaitUntil([&] { return !Child(LInstrumentPanel::kCymbalViewName)->IsVisible(); }));
    ASSERT_EQ(mPanel->NewInstrument(LInstrumentPanel::kHiHatCymbal), 0);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            return Child(LInstrumentPanel::kCymbalViewName)->IsVisible() && shown(0) == std::make_pair(0, 127) &&
                   shown(1) == std::make_pair(0, 127) && shown(2) == std::make_pair(0, 127);
        }))
        << shown(0).first << "-" << shown(0).second;
}

TEST_F(InstrumentPanelTest, NewInstrumentWritesItsTypeAndResetsTheLabels)
{
    const uint8_t expected[] = {1, 2, 3};
    // Each type in turn differs from the one before, so each write comes back as a change.
    for (uint32_t type :
         {LInstrumentPanel::kHiHatPedal, LInstrumentPanel::kHiHatCymbal, LInstrumentPanel::kSingle})
    {
        SetZone(0, 0, L"Kick.wav", 0, 127, 1);
        Child(LInstrumentPanel::kNameLabelName)->SetText(L"Old.kin");
        ASSERT_EQ(mPanel->NewInstrument(type), 0);
        EXPECT_EQ(Read(CountID()).ToUInt8(), expected[type]) << type;
        EXPECT_TRUE(GetTextOfValue(Read(ZoneID(0, 0) + kPath)).IsEmpty()) << type;
        EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Untitled"));
        EXPECT_EQ(LabelText(LInstrumentPanel::kSizeLabelName), NB::String(L"0 MB"));
        EXPECT_EQ(mPanel->GetInstrumentType(), type);
        // The written value comes back from the engine and picks the view.
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                return Child(LInstrumentPanel::kPedalViewName)->IsVisible() == (type == 1) &&
                       Child(LInstrumentPanel::kCymbalViewName)->IsVisible() == (type == 2);
            }))
            << type;
    }
}

// Decimal megabytes, half a megabyte counting up; less than that but not nothing is "< 1MB".
TEST_F(InstrumentPanelTest, SizeLabelThresholds)
{
    using SizeText = LInstrumentPanel::SizeText;
    struct Case
    {
        HRESULT counted;
        uint32_t total;
        SizeText text;
        uint32_t megabytes;
    };
    const Case cases[] = {
        {0, 0, SizeText::Megabytes, 0},
        {0, 1, SizeText::LessThan1MB, 0},
        {0, 499999, SizeText::LessThan1MB, 0},
        {0, 500000, SizeText::Megabytes, 1},
        {0, 1499999, SizeText::Megabytes, 1},
        {0, 1500000, SizeText::Megabytes, 2},
        {0, 0xFFFFFFFF, SizeText::Megabytes, 4295},
        {E_FAIL, 500000, SizeText::Unknown, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t megabytes = 99;
        EXPECT_EQ(LInstrumentPanel::ClassifySamplesSize(c.counted, c.total, megabytes), c.text) << c.total;
        EXPECT_EQ(megabytes, c.megabytes) << c.total;
    }
}

TEST_F(InstrumentPanelTest, SizeLabelShowsUnknownForAMissingFile)
{
    mPanel->UpdateSampleSizeControl();
    EXPECT_EQ(LabelText(LInstrumentPanel::kSizeLabelName), NB::String(L"0 MB"));
    SetZone(3, 9, L"Nowhere\\Gone.wav", 0, 127, 1);
    mPanel->UpdateSampleSizeControl();
    EXPECT_EQ(LabelText(LInstrumentPanel::kSizeLabelName), NB::String(L"-- MB"));
}

// Zones of one velocity range that share a group end with distinct groups; other ranges keep theirs.
TEST_F(InstrumentPanelTest, RenumberingGivesZonesOfARangeDistinctGroups)
{
    SetDeclared(CountID(), 2);
    struct Case
    {
        uint32_t m;
        uint32_t z;
        int low;
        int high;
        int group;
        int expected;
    };
    const Case zones[] = {
        {0, 0, 0, 63, 0, 1},   {0, 1, 0, 63, 1, 2},   {0, 2, 0, 63, 2, 3},  // 0, 1, 2 -> 1, 2, 3
        {0, 3, 64, 127, 0, 1}, {0, 4, 64, 127, 0, 2},                       // 0, 0 -> 1, 2
        {1, 0, 0, 127, 1, 3},  {1, 1, 0, 127, 0, 1},  {1, 2, 0, 127, 0, 2}, // 1, 0, 0 -> 3, 1, 2
        {1, 3, 10, 20, 4, 4},                                               // no group 0: kept
    };
    for (const Case& zone : zones)
        SetZone(zone.m, zone.z, L"Snare.wav", zone.low, zone.high, zone.group);
    // A free zone with group 0 is no zone of the range.
    SetDeclared(ZoneID(0, 9) + kGroup, 0);

    mPanel->RenumberRoundRobinGroups();
    for (const Case& zone : zones)
        EXPECT_EQ(Group(zone.m, zone.z), zone.expected) << zone.m << " " << zone.z;
    EXPECT_EQ(Group(0, 9), 0);
}

// A NUMBER_OF_MSAMPLES beyond the seven multi-samples (as a file may hold) is taken as seven.
TEST_F(InstrumentPanelTest, RenumberingStopsAtTheLastMultiSample)
{
    SetDeclared(CountID(), 100);
    SetZone(6, 0, L"Crash.wav", 0, 127, 0);
    SetZone(6, 1, L"Crash.wav", 0, 127, 0);
    mPanel->RenumberRoundRobinGroups();
    EXPECT_EQ(Group(6, 0), 1);
    EXPECT_EQ(Group(6, 1), 2);
}

// A row of the cymbal view goes into all 256 zones of its multi-sample, free ones too, and no other.
TEST_F(InstrumentPanelTest, PedalRangeReachesEveryZoneOfItsMultiSample)
{
    SetZone(2, 5, L"Hat.wav", 0, 127, 1, 1, 2);
    ASSERT_EQ(mPanel->GetCymbalView()->SetPedalRangeValues(2, 20, 90), 0);
    int written = 0;
    for (uint32_t z = 0; z < ParamLayout::kZoneCount; ++z)
        written += Pedal(2, z) == std::make_pair(20, 90) ? 1 : 0;
    EXPECT_EQ(written, 256);
    for (uint32_t m : {1u, 3u})
        for (uint32_t z : {0u, 5u, 255u})
            EXPECT_EQ(Pedal(m, z), std::make_pair(0, 127)) << m << " " << z;
    EXPECT_TRUE(WaitForModuleNumber(ZoneID(2, 255) + kPedalEnd, 90));
}

// Without a main control there is nowhere to write: the commands refuse and nothing changes.
TEST_F(InstrumentPanelTest, WithoutAMainControlNothingIsWritten)
{
    ShowTop(L"bare");
    const RCPtr<LInstrumentPanel> bare = Find<LInstrumentPanel>(L"instrument");
    ASSERT_TRUE(bare);
    bare->SetFirstParamID(nullptr, mPanel->GetFirstParamID(), 0);
    SetDeclared(CountID(), 2);
    SetZone(0, 0, L"Kick.wav", 0, 127, 1, 5, 6);

    EXPECT_EQ(bare->NewInstrument(LInstrumentPanel::kHiHatCymbal), E_FAIL);
    EXPECT_EQ(Read(CountID()).ToUInt8(), 2);
    EXPECT_FALSE(GetTextOfValue(Read(ZoneID(0, 0) + kPath)).IsEmpty());
    ASSERT_EQ(bare->GetCymbalView()->SetPedalRangeValues(0, 30, 40), 0);
    ASSERT_EQ(bare->GetCymbalView()->SetPedalRangeCount(5), 0);
    EXPECT_EQ(Pedal(0, 0), std::make_pair(5, 6));
    EXPECT_EQ(Read(CountID()).ToUInt8(), 2);
}

// A file the engine refuses leaves the instrument, its labels and the cymbal view as they were.
TEST_F(InstrumentPanelTest, ARefusedFileLeavesTheInstrumentAsItWas)
{
    SetDeclared(CountID(), 3);
    SetZone(0, 0, L"Kick.wav", 0, 127, 1, 5, 6);
    const NB::String name = LabelText(LInstrumentPanel::kNameLabelName);
    mFolder.WriteBytes(L"Broken.kin", "not an instrument");
    for (const NB::String& path : {mFolder.File(L"Broken.kin"), mFolder.File(L"Missing.kin")})
    {
        EXPECT_LT(mPanel->OpenInstrumentEditorFile(path), 0);
        EXPECT_FALSE(GetTextOfValue(Read(ZoneID(0, 0) + kPath)).IsEmpty());
        EXPECT_EQ(Pedal(0, 0), std::make_pair(5, 6));
        EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), name);
    }
}

// Opening shows the loaded pedal ranges without writing them back: every zone keeps what the file
// gave it, where writing the shown rows back would have passed (new start, old end) and then the
// first zone's pair into every zone.
TEST_F(InstrumentPanelTest, OpeningAFileKeepsItsPedalRanges)
{
    SetDeclared(CountID(), 3);
    const int32_t msample =
        mEngine->GetFirstParamID() + static_cast<int32_t>(ParamLayout::GetMSampleFirstID(0));
    SetZone(0, 0, L"Hat Open.wav", 0, 63, 1, 10, 50);
    SetZone(0, 1, L"Hat Open 2.wav", 64, 127, 1, 10, 50);
    SetDeclared(msample + kZonesInUse, 2);
    const std::wstring file = std::wstring(mFolder.Path()) + L"\\A Very Long Instrument Name.kin";
    ASSERT_EQ(mEngine->SaveInstrumentFile(file.c_str()), S_OK);

    // What the engine's load alone gives, zone by zone.
    ASSERT_EQ(mEngine->LoadInstrumentFile(file.c_str()), S_OK);
    std::vector<std::pair<int, int>> loaded;
    for (uint32_t m = 0; m < ParamLayout::kMSampleCount; ++m)
        for (uint32_t z = 0; z < ParamLayout::kZoneCount; ++z)
            loaded.push_back(Pedal(m, z));

    // The cymbal view shows other values before the open.
    mEngine->ResetInstrument();
    ASSERT_EQ(mPanel->GetCymbalView()->SetPedalRangeValues(0, 100, 110), 0);
    Drain();

    ASSERT_EQ(mPanel->OpenInstrumentEditorFile(file.c_str()), S_OK);
    size_t changed = 0;
    size_t i = 0;
    for (uint32_t m = 0; m < ParamLayout::kMSampleCount; ++m)
        for (uint32_t z = 0; z < ParamLayout::kZoneCount; ++z)
            changed += Pedal(m, z) != loaded[i++] ? 1 : 0;
    EXPECT_EQ(changed, 0u);
    uint8_t start = 0;
    uint8_t end = 0;
    ASSERT_EQ(mPanel->GetCymbalView()->GetPedalRangeValues(0, start, end), 0);
    EXPECT_EQ(std::make_pair(int(start), int(end)), Pedal(0, 0));
    // The file's name, extension included, cut to 26 characters.
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"A Very Long Instrument Nam"));
}

namespace
{

// The page with its sample control panel: multi-samples shown there, zones filled from files.
class InstrumentSamplesTest : public InstrumentPanelTest
{
protected:
    InstrumentSamplesTest() : InstrumentPanelTest(SamplePanelFragment()) {}

    void SetUp() override
    {
        InstrumentPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        mEngine->GetFolders().SetRoots(mWaves.PathOf(L"driveA\\"), mWaves.PathOf(L"driveB\\"));
        NB::CreateFolderPath(mWaves.PathOf(L"driveB\\SAMPLES"));
        mSamples = Find<LSampleControlPanel>(L"viewDevice/instrument/samplePanel/sampleControl");
        ASSERT_TRUE(mSamples);
    }

    std::vector<std::wstring> RangeRows() const
    {
        std::vector<std::wstring> rows;
        const RCPtr<NB::LListBox> list = mSamples->GetVelocityRangeListBox();
        for (uint32_t i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).GetData());
        return rows;
    }
    std::wstring ZoneName(uint32_t m, uint32_t z)
    {
        return GetTextOfValue(Read(ZoneID(m, z) + kPath)).GetData();
    }
    std::pair<int, int> Velocity(uint32_t m, uint32_t z)
    {
        Variant low;
        Variant high;
        const Variant range = Read(ZoneID(m, z) + kVelocity);
        range.GetArrayElement(0, low);
        range.GetArrayElement(1, high);
        return {low.ToUInt8(), high.ToUInt8()};
    }
    // A mono 16-bit hit whose peak is half of full scale (-6 dB) in the user samples folder.
    NB::String WriteHalfScaleHit(const wchar_t* name)
    {
        std::vector<int32_t> samples(4410);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 2 == 0 ? 16384 : -16384;
        return mWaves.Write((std::wstring(L"driveB\\SAMPLES\\") + name).c_str(),
                            WaveFixtures::Wave(1, 44100, 2, samples));
    }

    WaveFixtures::TempFolder mWaves;
    RCPtr<LSampleControlPanel> mSamples;
};

} // namespace

TEST_F(InstrumentSamplesTest, ShowMSampleShowsTheRowsOfThatMultiSample)
{
    SetZone(0, 0, L"c.wav", 10, 20, 1);
    SetZone(1, 0, L"a.wav", 61, 127, 1);
    SetZone(1, 1, L"b.wav", 1, 60, 1);
    Drain();

    ASSERT_EQ(mPanel->ShowMSample(1), 0);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"001 - 060", L"061 - 127"}));
    // The mirror tree follows: the panel is multi-sample 1 now, and no other.
    EXPECT_EQ(mPanel->GetMSample(1).Get(), static_cast<IMSample*>(mSamples.Get()));
    EXPECT_FALSE(mPanel->GetMSample(0));
    EXPECT_EQ(mPanel->ShowMSample(1), 1) << "shown already: rows kept";
    EXPECT_EQ(RangeRows().size(), 2u);

    ASSERT_EQ(mPanel->ShowMSample(0), 0);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"010 - 020"}));
    EXPECT_EQ(mPanel->ShowMSample(7), E_INVALIDARG);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"010 - 020"}));
}

TEST_F(InstrumentSamplesTest, AddZoneFromFileAddsAZoneWithTheFilesPathAndGain)
{
    const NB::String hit = WriteHalfScaleHit(L"kick.wav");
    ASSERT_EQ(mPanel->CreateQuickInstrument(hit), 0);
    Drain();
    EXPECT_EQ(ZoneName(0, 0), L":kick.wav");
    EXPECT_EQ(Velocity(0, 0), std::make_pair(0, 127));
    EXPECT_EQ(Group(0, 0), 1);
    // Half of full scale is -6 dB: twice unity gain.
    EXPECT_EQ(Read(ZoneID(0, 0) + InstrumentFile::kZoneNormalizationGain).ToInt32(), 128);
    EXPECT_EQ(RangeRows(), (std::vector<std::wstring>{L"000 - 127"}));
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Untitled"));

    // A second file into a range of its own: low byte low, high byte high.
    ASSERT_EQ(mPanel->AddZoneFromFile(WriteHalfScaleHit(L"snare.wav"), 10 | 50 << 8, 2), 0);
    Drain();
    EXPECT_EQ(ZoneName(0, 1), L":snare.wav");
    EXPECT_EQ(Velocity(0, 1), std::make_pair(10, 50));
    EXPECT_EQ(Group(0, 1), 2);

    // A file that is no WAV file is refused with a message and fills no zone.
    const NB::String text = mWaves.Write(L"notes.wav", WaveFixtures::Bytes{'n', 'o', 't', 'e', 's'});
    mEngineHost.mBoxes.clear();
    EXPECT_EQ(mPanel->AddZoneFromFile(text, 127 << 8, 1), E_INVALIDARG);
    EXPECT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_EQ(ZoneName(0, 2), L"");

    // A page without a sample control panel has nowhere to put the zone.
    ShowTop(L"bare");
    const RCPtr<LInstrumentPanel> bare = Find<LInstrumentPanel>(L"instrument");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->AddZoneFromFile(hit, 127 << 8, 1), E_NOINTERFACE);
    EXPECT_EQ(bare->ShowMSample(1), 0);
}

// A new zone of a hi-hat instrument plays where the page's views point: the pedal view's splash
// position, the cymbal view's selected range.
TEST_F(InstrumentSamplesTest, NewZonesTakeThePedalPositionTheViewsShow)
{
    const NB::String hit = WriteHalfScaleHit(L"hat.wav");
    ASSERT_EQ(mPanel->NewInstrument(LInstrumentPanel::kHiHatPedal), 0);
    ASSERT_TRUE(
        WaitUntil([&] { return mPanel->GetSampleView() == ISampleSlotHost::SampleView::HiHatPedal; }));
    Child(LInstrumentPanel::kPedalViewName)
        ->GetSubControl(LInstrumentPanel::kSplashButtonName)
        ->SetValue(1.0);
    EXPECT_TRUE(mPanel->IsSplashShown());
    ASSERT_EQ(mPanel->AddZoneFromFile(hit, 127 << 8, 1), 0);
    EXPECT_EQ(Read(ZoneID(0, 0) + InstrumentFile::kZoneSplash).ToInt32(), 1);
    EXPECT_EQ(Pedal(0, 0), std::make_pair(7, 127));

    ASSERT_EQ(mPanel->NewInstrument(LInstrumentPanel::kHiHatCymbal), 0);
    ASSERT_TRUE(WaitUntil([&] { return mPanel->GetSampleView() == ISampleSlotHost::SampleView::Cymbal; }));
    ASSERT_EQ(mPanel->GetCymbalView()->SetPedalRangeValues(0, 30, 80), 0);
    Drain();
    uint8_t start = 0;
    uint8_t end = 0;
    ASSERT_TRUE(mPanel->GetSelectedPedalRange(start, end));
    EXPECT_EQ(std::make_pair(int(start), int(end)), std::make_pair(30, 80));
    ASSERT_EQ(mPanel->AddZoneFromFile(hit, 127 << 8, 1), 0);
    EXPECT_EQ(Pedal(0, 0), std::make_pair(30, 80));
}

namespace
{

// The sample panel with a real sample browser over two sample folders of temporary roots, whose
// monitors the test runs itself.
class InstrumentSampleBrowserTest : public InstrumentPanelTest
{
protected:
    InstrumentSampleBrowserTest() : InstrumentPanelTest(SamplePanelFragment(true))
    {
        mEngineHost.mTexts[L"SAMPLE_BROWSER_USER_FILES_STRING"] = L"USER SAMPLES";
        mEngineHost.mTexts[L"SAMPLE_BROWSER_FACTORY_FILES_STRING"] = L"PRESET SAMPLES";
    }

    void SetUp() override
    {
        InstrumentPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        mEngine->GetFolders().SetRoots(mDisk.PathOf(L"A\\"), mDisk.PathOf(L"B\\"));
        for (const KestroFolderPath kind : {KestroFolderPath::RootASamples, KestroFolderPath::RootBSamples})
            mEngine->GetFolderMonitor(kind)->Stop();
        ASSERT_GE(NB::CreateFolderPath(mDisk.PathOf(L"A\\SAMPLES")), 0);
        ASSERT_GE(NB::CreateFolderPath(mDisk.PathOf(L"B\\SAMPLES")), 0);
        mBrowser = Find<LSampleBrowserTreeView>(
                       L"viewDevice/instrument/samplePanel/sampleControl/sampleBrowserPanel/sampleBrowser")
                       .Get();
        ASSERT_NE(mBrowser, nullptr);
    }

    std::vector<std::wstring> AllRows() const
    {
        std::vector<std::wstring> rows;
        for (uint32_t row = 0; row < mBrowser->GetItemCount(); ++row)
            rows.push_back(mBrowser->GetItemText(row).GetData());
        return rows;
    }
    bool HasRow(const wchar_t* text) const
    {
        const std::vector<std::wstring> rows = AllRows();
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
    WaveFixtures::TempFolder mDisk;
    LSampleBrowserTreeView* mBrowser = nullptr;
};

} // namespace

// Unlike the instrument browser, each sample folder's report shows at once: a sample just copied
// into the user folder appears without waiting for the preset folder.
TEST_F(InstrumentSampleBrowserTest, TheSampleBrowserFollowsEachSampleFolder)
{
    EXPECT_EQ(AllRows(), (std::vector<std::wstring>{L"USER SAMPLES", L"PRESET SAMPLES"}));
    mDisk.Write(L"B\\SAMPLES\\Snare.wav", WaveFixtures::Bytes{'R', 'I', 'F', 'F'});
    mEngine->GetFolderMonitor(KestroFolderPath::RootBSamples)->Run(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return HasRow(L"Snare.wav"); }));

    mDisk.Write(L"A\\SAMPLES\\Ride.wav", WaveFixtures::Bytes{'R', 'I', 'F', 'F'});
    mDisk.Write(L"A\\SAMPLES\\notes.txt", WaveFixtures::Bytes{'n'});
    mEngine->GetFolderMonitor(KestroFolderPath::RootASamples)->Run(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return HasRow(L"Ride.wav"); }));
    EXPECT_TRUE(HasRow(L"Snare.wav"));
    EXPECT_FALSE(HasRow(L"notes.txt"));
}

namespace
{

// The page with a real browser tree and its filter box over two instrument folders of temporary
// roots, whose monitors the test runs itself so that each report is one it made.
class InstrumentBrowserTest : public InstrumentPanelTest
{
protected:
    InstrumentBrowserTest()
        : InstrumentPanelTest(Template("Framework.Panel", "browserFilterPanel", Placement(0, 0, 260, 30),
                                       Template("Framework.TextBox", "textBox", Placement(0, 0, 200, 22))),
                              "Tessery.FileSystemTreeView")
    {
        mFactory->RegisterControlCreateFunction(L"Tessery.FileSystemTreeView",
                                                &NB::CreateControl<LFileSystemTreeView>);
        mEngineHost.mTexts[L"INSTRURMENT_BROWSER_USER_FILES_STRING"] = L"USER INSTRUMENTS";
        mEngineHost.mTexts[L"INSTRURMENT_BROWSER_FACTORY_FILES_STRING"] = L"PRESET INSTRUMENTS";
    }

    void SetUp() override
    {
        InstrumentPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        mEngine->GetFolders().SetRoots(mDisk.PathOf(L"A\\"), mDisk.PathOf(L"B\\"));
        for (const KestroFolderPath kind :
             {KestroFolderPath::RootAInstruments, KestroFolderPath::RootBInstruments})
            mEngine->GetFolderMonitor(kind)->Stop();
        ASSERT_GE(NB::CreateFolderPath(mDisk.PathOf(L"A\\INSTRUMENTS")), 0);
        ASSERT_GE(NB::CreateFolderPath(mDisk.PathOf(L"B\\INSTRUMENTS\\Toms")), 0);
        ASSERT_EQ(mEngine->SaveInstrumentFile(mDisk.PathOf(L"B\\INSTRUMENTS\\Kick.kin")), S_OK);
        ASSERT_EQ(mEngine->SaveInstrumentFile(mDisk.PathOf(L"B\\INSTRUMENTS\\Toms\\Floor.kin")), S_OK);
        mDisk.Write(L"B\\INSTRUMENTS\\Broken.kin", WaveFixtures::Bytes{'n', 'o', 'p', 'e'});
        mBrowser = mPanel->GetBrowser();
        ASSERT_NE(mBrowser, nullptr);
    }

    // The monitor of the kind scans its folder now, and the page gets its report.
    void Report(KestroFolderPath kind)
    {
        const RCPtr<LDiskMonitor> monitor = mEngine->GetFolderMonitor(kind);
        const NB::FileTreeNodePtr before = monitor->GetFileTree();
        monitor->Run(nullptr);
        const NB::ConstRCPtr<NB::LRefCountedObject> data(
            new LDiskMonitorStateChangeData(monitor, monitor->GetFileTree(), before));
        mPanel->OnDiskMonitorStateChange(nullptr,
                                         NB::LNotification::Create(NID_DISK_MONITOR_STATE_CHANGE, data));
    }
    void ReportBoth()
    {
        Report(KestroFolderPath::RootBInstruments);
        Report(KestroFolderPath::RootAInstruments);
    }
    // Every row, those inside closed folders too.
    std::vector<std::wstring> AllRows() const
    {
        std::vector<std::wstring> rows;
        for (uint32_t row = 0; row < mBrowser->GetItemCount(); ++row)
            rows.push_back(mBrowser->GetItemText(row).GetData());
        return rows;
    }
    void SelectRow(const wchar_t* text)
    {
        const int32_t row = mBrowser->FindItemByText(text, true);
        ASSERT_GE(row, 0);
        mBrowser->SelectRange(row, -1, true);
    }
    WaveFixtures::TempFolder mDisk;
    LFileSystemTreeView* mBrowser = nullptr;
};

} // namespace

TEST_F(InstrumentBrowserTest, TheBrowserFillsOnceBothInstrumentFoldersHaveReported)
{
    using Rows = std::vector<std::wstring>;
    EXPECT_EQ(AllRows(), (Rows{L"USER INSTRUMENTS", L"PRESET INSTRUMENTS"}));
    Report(KestroFolderPath::RootBInstruments);
    EXPECT_EQ(AllRows(), (Rows{L"USER INSTRUMENTS", L"PRESET INSTRUMENTS"}));
    Report(KestroFolderPath::RootAInstruments);
    Rows rows = AllRows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{L"Broken.kin", L"Floor.kin", L"Kick.kin", L"PRESET INSTRUMENTS", L"Toms",
                          L"USER INSTRUMENTS"}));
    // The filter box keeps only the files whose names hold its text.
    TypeInto(*Find<NB::LTextBox>(L"viewDevice/instrument/browserFilterPanel/textBox"), L"kick");
    EXPECT_EQ(mBrowser->GetFilterText(), NB::String(L"KICK"));
    EXPECT_FALSE(mBrowser->IsFilteredOut(mBrowser->FindItemByText(L"Kick.kin", true)));
    EXPECT_TRUE(mBrowser->IsFilteredOut(mBrowser->FindItemByText(L"Broken.kin", true)));
    EXPECT_TRUE(mBrowser->IsFilteredOut(mBrowser->FindItemByText(L"Floor.kin", true)));
}

TEST_F(InstrumentBrowserTest, ADoubleClickOpensAFileRowAndReportsAFileTheEngineRefuses)
{
    ReportBoth();
    SelectRow(L"Kick.kin");
    mPanel->OnBrowserItemDoubleClicked(nullptr, nullptr);
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Kick.kin"));

    // A folder with content only opens and closes.
    SelectRow(L"Toms");
    mPanel->OnBrowserItemDoubleClicked(nullptr, nullptr);
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Kick.kin"));
    EXPECT_TRUE(mEngineHost.mBoxes.empty());

    SelectRow(L"Broken.kin");
    mPanel->OnBrowserItemDoubleClicked(nullptr, nullptr);
    ASSERT_EQ(mEngineHost.mBoxes.size(), 1u);
    EXPECT_NE(mEngineHost.mBoxes[0].text.find(L"Broken.kin"), std::wstring::npos);
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Kick.kin"));
}

TEST_F(InstrumentBrowserTest, TheContextMenuOpensTheCurrentFile)
{
    ReportBoth();
    // A root row names no file: no menu.
    SelectRow(L"USER INSTRUMENTS");
    EXPECT_FALSE(mPanel->BuildBrowserContextMenu());

    SelectRow(L"Kick.kin");
    const RCPtr<NB::LMenuDescriptor> menu = mPanel->BuildBrowserContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetItemCount(), 2);
    EXPECT_EQ(menu->GetItemAt(0)->mNotificationID, NB::String(LInstrumentPanel::NID_OPEN_FILE_REQ));
    EXPECT_EQ(menu->GetItemAt(1)->mNotificationID, NB::String(NID_EXPORT_INSTRUMENT_FILE_REQ));

    // The chosen item reaches the page without a source.
    mPanel->ProcessNotification(nullptr, NB::LNotification::Create(LInstrumentPanel::NID_OPEN_FILE_REQ));
    EXPECT_EQ(LabelText(LInstrumentPanel::kNameLabelName), NB::String(L"Kick.kin"));
}
