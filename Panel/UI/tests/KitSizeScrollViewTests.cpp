// The kit size view: each pad's two layers with their instruments' sample sizes, the kit's total and
// what is left of the module's memory, each instrument file counted once, the second kick counted
// though it has no row, and sizes beyond 32 bits.

#include "Panel/UI/tests/LayerPanelsTestSupport.h"

using namespace LayerTest;
using NB::String;

namespace
{

// The skin's rows, in pad order; the second kick has none.
const char* const kSizeRows[][2] = {
    {"snareCenter", "SNARE CENTER"}, {"snareRim", "SNARE RIM"},      {"tom1Center", "TOM 1 CENTER"},
    {"tom1Rim", "TOM 1 RIM"},        {"tom2Center", "TOM 2 CENTER"}, {"tom2Rim", "TOM 2 RIM"},
    {"tom3Center", "TOM 3 CENTER"},  {"tom3Rim", "TOM 3 RIM"},       {"tom4Center", "TOM 4 CENTER"},
    {"tom4Rim", "TOM 4 RIM"},        {"rideBell", "RIDE BELL"},      {"rideBow", "RIDE BOW"},
    {"rideEdge", "RIDE EDGE"},       {"crash1Bow", "CRASH 1 BOW"},   {"crash1Edge", "CRASH 1 EDGE"},
    {"crash2Bow", "CRASH 2 BOW"},    {"crash2Edge", "CRASH 2 EDGE"}, {"crash3Bow", "CRASH 3 BOW"},
    {"crash3Edge", "CRASH 3 EDGE"},  {"hiHatBow", "HI HAT BOW"},     {"hiHatEdge", "HI HAT EDGE"},
    {"hiHatPedal", "HI HAT PEDAL"},  {"kickDrum", "KICK DRUM"},
};
// Also the index of the last entry of kSizeRows, which has 23 rows numbered from 0.
constexpr uint32_t kKickPad = 22;
// One past the end of kSizeRows: Load may use this pad, but LayerText must not, as it would read
// outside the array.
constexpr uint32_t kSecondKickPad = 23;

// A wide text as the module stores a path (UTF-8), and back.
std::string Utf8(const std::wstring& text) { return NBTest::Narrow(String(text.c_str())); }
String FromUtf8(const char* text)
{
    String wide;
    wide.AssignUtf8(text);
    return wide;
}

// Builds the two total labels beside the scroll view and not inside it. That is why Total and
// Available search from the top control, while LayerText starts from mView.
std::string KitSizeFragment()
{
    const auto label = [](const std::string& name, int x, int y)
    {
        return "<SubControl Class=\"Framework.Label\" Name=\"" + name + "\" " + Placement(x, y, 100, 14) +
               "/>\n";
    };
    std::string rows;
    int y = 0;
    for (const auto& row : kSizeRows)
    {
        rows += Template("Tessery.KitEditor.KitSizeView.InstrumentScrollView.KitInstrumentSizePanel", row[0],
                         Placement(0, y, 400, 30),
                         label("kitInstrumentNameLabel", 0, 0) + label("layerALabel", 100, 0) +
                             label("layerASizeLabel", 200, 0) + label("layerBLabel", 100, 14) +
                             label("layerBSizeLabel", 200, 14) + label("lineBreakLabel", 300, 0));
        // Rows are 30 high and stacked without gaps, so the 23 rows take 690 units in a view that
        // is 300 high.
        y += 30;
    }
    return ContainerFragment("Test.Panel", "view",
                             label("totalSizeAmountLabel", 0, 0) + label("availableSizeAmountLabel", 0, 14) +
                                 Template("Tessery.KitEditor.KitSizeView.InstrumentScrollView", "kitSizeView",
                                          Placement(0, 30, 420, 300), rows),
                             Placement(0, 0, 420, 340));
}

// A test writes instrument files with Instrument, assigns them to pad layers with Load, calls
// UpdateSizes and then reads the labels. The labels are read only after that call, since it is
// what brings them up to date.
class KitSizeTest : public LayerEngineTest
{
protected:
    KitSizeTest() : LayerEngineTest(KitSizeFragment(), L"view") {}

    // One table per row, its ID made of the scroll view's class and the row's control name. The
    // names in kSizeRows must match the skin's, or a row would find no text.
    std::string Strings() const override
    {
        std::string tables;
        for (const auto& row : kSizeRows)
            tables += LayerTest::StringTable(std::string("Tessery.KitEditor.KitSizeView.InstrumentScrollView|") + row[0],
                                  {{"LABEL", row[1]}});
        return tables;
    }

    void SetUp() override
    {
        LayerEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        mView = Find<LKitSizeScrollView>(L"kitSizeView");
        ASSERT_TRUE(mView);
        // Needs the engine, so it comes after the base SetUp and its failure check.
        mDrives.reset(new ContentDrives(*mEngine));
    }

    // An instrument file on drive A of one sample of that many bytes.
    void Instrument(const std::wstring& name, int64_t bytes)
    {
        const std::wstring sample = name + L".wav";
        // A failure here ends only this helper; the test itself goes on and then fails on the
        // sizes it expects.
        ASSERT_TRUE(WriteSizedFile(mDrives->PathOf(L"A\\SAMPLES\\" + sample), bytes));
        // The instrument refers to its sample by bare file name, without drive or folder.
        ASSERT_TRUE(mDrives->WriteInstrument(L"A\\INSTRUMENTS\\" + name + L".kin", {sample.c_str()}));
    }

    // The text goes to the first id of the layer's block, in whichever form the test wants stored:
    // a bare name, a name with a leading colon or a full path.
    void Load(uint32_t pad, uint32_t layer, const std::string& stored)
    {
        Store(static_cast<int32_t>(ParamLayout::GetPadLayerFirstID(pad, layer)), TextValue(stored.c_str()));
    }

    // The pad must be below 23, because it indexes kSizeRows directly. Layer 0 reads the A label
    // and any other layer the B label.
    String LayerText(uint32_t pad, uint32_t layer) const
    {
        const RCPtr<NB::LControl> row = mView->GetSubControl(kSizeRows[pad][0]);
        return row->GetSubControl(layer == 0 ? L"layerASizeLabel" : L"layerBSizeLabel")->GetText();
    }
    String Total() const { return Find(L"totalSizeAmountLabel")->GetText(); }
    String Available() const { return Find(L"availableSizeAmountLabel")->GetText(); }

    RCPtr<LKitSizeScrollView> mView;
    std::unique_ptr<ContentDrives> mDrives;
};

} // namespace

TEST(KitSizeFormat, MegabytesAreDecimalAndRoundedHalfUp)
{
    struct Case
    {
        int64_t bytes;
        const wchar_t* text;
    };
    // The pairs sit on both sides of each rounding step: 1,499,999 bytes still give 1 MB and
    // 1,500,000 give 2 MB. Only exactly zero reads "0 MB"; smaller amounts than half a megabyte,
    // and negative ones, read "< 1MB". The last case lies near the top of int64_t, so added
    // rounding must not overflow.
    const Case cases[] = {
        {0, L"0 MB"},
        {1, L"< 1MB"},
        {499999, L"< 1MB"},
        {500000, L"1 MB"},
        {1499999, L"1 MB"},
        {1500000, L"2 MB"},
        {200000000, L"200 MB"},
        {-1, L"< 1MB"},
        {-200000000, L"< 1MB"},
        {5000000000LL, L"5000 MB"}, // beyond 32 bits
        {9000000000000000000LL, L"9000000000000 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LKitSizeScrollView::FormatSize(c.bytes), String(c.text)) << c.bytes;
}

TEST_F(KitSizeTest, RowsAreNamedFromTheirOwnTables)
{
    for (const auto& row : kSizeRows)
    {
        const RCPtr<NB::LControl> name =
            mView->GetSubControl(row[0])->GetSubControl(L"kitInstrumentNameLabel");
        EXPECT_EQ(name->GetText(), FromUtf8(row[1])) << row[0];
    }
}

TEST_F(KitSizeTest, AnEmptyKitUsesNothing)
{
    mView->UpdateSizes();
    EXPECT_EQ(Total(), String(L"0 MB"));
    EXPECT_EQ(Available(), String(L"200 MB"));
    // The two spaces are the separator between instrument name and size, as in "Snare  1 MB"; with
    // no instrument both sides of it are empty.
    EXPECT_EQ(LayerText(0, 0), String(L"  "));
    EXPECT_EQ(LayerText(kKickPad, 1), String(L"  "));
}

// Each instrument file counts once, however many layers use it and however its path is stored.
TEST_F(KitSizeTest, EachInstrumentCountsOnce)
{
    Instrument(L"Snare", 1499999);
    Instrument(L"Tom", 1500000);
    Instrument(L"Tick", 499999);
    ASSERT_TRUE(WriteSizedFile(mDrives->PathOf(L"B\\SAMPLES\\user.wav"), 3000000));
    // The leading colon marks a sample on drive B, while the bare names used by Instrument belong
    // to drive A.
    ASSERT_TRUE(mDrives->WriteInstrument(L"B\\INSTRUMENTS\\User.kin", {L":user.wav"}));
    Load(0, 0, "Snare.kin");
    Load(0, 1, "Snare.kin");
    Load(2, 0, "Tom.kin");
    Load(5, 1, "Tick.kin");
    Load(7, 0, ":User.kin");
    // The full path names the same file as ":User.kin" in the layer before, so the two spellings
    // must be recognised as one instrument. The next line does the same for Tom.
    Load(7, 1, Utf8(mDrives->PathOf(L"B\\INSTRUMENTS\\User.kin")));
    Load(9, 0, Utf8(mDrives->PathOf(L"A\\INSTRUMENTS\\Tom.kin")));

    mView->UpdateSizes();
    EXPECT_EQ(LayerText(0, 0), String(L"Snare  1 MB"));
    EXPECT_EQ(LayerText(0, 1), String(L"Snare  1 MB"));
    EXPECT_EQ(LayerText(2, 0), String(L"Tom  2 MB"));
    EXPECT_EQ(LayerText(2, 1), String(L"  "));
    EXPECT_EQ(LayerText(5, 1), String(L"Tick  < 1MB"));
    EXPECT_EQ(LayerText(7, 0), String(L"User  3 MB"));
    EXPECT_EQ(LayerText(7, 1), String(L"User  3 MB"));
    EXPECT_EQ(LayerText(9, 0), String(L"Tom  2 MB"));
    // 1,499,999 + 1,500,000 + 499,999 + 3,000,000 bytes.
    EXPECT_EQ(Total(), String(L"6 MB"));
    // 200,000,000 less 6,499,998 leaves 193,500,002 bytes, which rounds to 194 MB. Had the
    // repeated layers been counted, the total would be 12,499,997 bytes and read 12 MB.
    EXPECT_EQ(Available(), String(L"194 MB"));
}

// Both kicks count, the second though it has no row; at the capacity nothing is left, beyond it
// less than a megabyte reads as available.
TEST_F(KitSizeTest, BothKicksCountAtAndOverTheLimit)
{
    struct Case
    {
        int64_t kick;
        int64_t secondKick;
        const wchar_t* total;
        const wchar_t* available;
    };
    // In the second case 210,000,000 bytes leave -10,000,000, and a negative rest is shown as "<
    // 1MB". The third sum does not fit in 32 bits. In the last one the first kick has no bytes, so
    // the whole total comes from the pad without a row.
    const Case cases[] = {
        {150000000, 50000000, L"200 MB", L"0 MB"},
        {150000000, 60000000, L"210 MB", L"< 1MB"},
        {3000000000LL, 2000000000LL, L"5000 MB", L"< 1MB"},
        {0, 120000000, L"120 MB", L"80 MB"},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        const std::wstring kick = L"Kick" + std::to_wstring(round);
        // The counter moves on only here, after the kick has used it, so both files of a case
        // share a number. New names in each case keep sizes of an earlier file from being taken
        // for the current ones.
        const std::wstring second = L"Second" + std::to_wstring(round++);
        Instrument(kick, c.kick);
        Instrument(second, c.secondKick);
        Load(kKickPad, 0, Utf8(kick) + ".kin");
        Load(kSecondKickPad, 1, Utf8(second) + ".kin");
        mView->UpdateSizes();
        EXPECT_EQ(Total(), String(c.total)) << c.kick << " + " << c.secondKick;
        EXPECT_EQ(Available(), String(c.available)) << c.kick << " + " << c.secondKick;
    }
    // The last case ran with round 3, so its instrument must have replaced the earlier ones on the
    // layer. Only the name is compared, not the size.
    EXPECT_EQ(LayerText(kKickPad, 0).Left(5), String(L"Kick3"));
}

TEST_F(KitSizeTest, MissingSamplesMakeTheTotalsUnknown)
{
    Instrument(L"Snare", 2000000);
    // The instrument file exists but its sample is never written, so the name can be shown while
    // the size cannot be found.
    ASSERT_TRUE(mDrives->WriteInstrument(L"A\\INSTRUMENTS\\Gone.kin", {L"gone.wav"}));
    Load(0, 0, "Snare.kin");
    Load(1, 1, "Gone.kin");
    mView->UpdateSizes();
    EXPECT_EQ(LayerText(0, 0), String(L"Snare  2 MB"));
    EXPECT_EQ(LayerText(1, 1), String(L"Gone  UNKNOWN"));
    // One unknown size makes both totals unknown; the 2 MB of Snare are not offered as a partial
    // sum, though its own row still shows them.
    EXPECT_EQ(Total(), String(L"UNKNOWN"));
    EXPECT_EQ(Available(), String(L"UNKNOWN"));
}
