// The kit's multi-effect panels against the real engine and the simulated module: the page and the
// delay range of every effect type, values that follow only the shown page (fetched afresh when a
// page shows), the widths each control writes and reads, and the two units side by side.

#include "Panel/UI/tests/GlobalFXHarness.h"

using namespace EditorTest;
using NB::ParamDescriptor;
using NB::Variant;

namespace
{

class MultiFXTest : public GlobalFXTest
{
protected:
    void SetUp() override
    {
        GlobalFXTest::SetUp();
        if (HasFatalFailure())
            return;
        mPanel = Find<LMultiFXPanel>(kMultiFX1Path);
        ASSERT_TRUE(mPanel);
    }

    // Chooses the type as the user does and waits until the module holds it.
    void Choose(int32_t item, int32_t firstID = kMultiFX1ID, RCPtr<LMultiFXPanel> panel = nullptr)
    {
        panel = panel ? panel : mPanel;
        panel->GetTypeComboBox()->SetSelectedIndex(item);
        ASSERT_TRUE(WaitForModule(firstID, Variant(static_cast<int8_t>(item - 1)))) << item;
    }

    // Which pages show.
    std::vector<bool> ShownPages() const
    {
        std::vector<bool> shown;
        for (int32_t page = 0; page < LMultiFXPanel::kPageCount; ++page)
            shown.push_back(mPanel->GetPage(page)->IsVisible());
        return shown;
    }
    static std::vector<bool> Only(int32_t page)
    {
        std::vector<bool> shown(LMultiFXPanel::kPageCount, false);
        if (page >= 0)
            shown[page] = true;
        return shown;
    }

    int32_t Apply(int32_t offset, const Variant& value)
    {
        return mPanel->SetParamValueLocal(ParamDescriptor(kMultiFX1ID + offset), value, true);
    }

    RCPtr<LMultiFXPanel> mPanel;
};

constexpr int32_t kNone = LMultiFXPanel::kNoPage;
constexpr int32_t kDoubler = LMultiFXPanel::kDoublerSlapbackPage;
constexpr int32_t kFlanger = LMultiFXPanel::kFlangerChorusPage;
constexpr int32_t kMono = LMultiFXPanel::kMonoPingPongDelayPage;
constexpr int32_t kStereo = LMultiFXPanel::kStereoDelayPage;
constexpr int32_t kVibrato = LMultiFXPanel::kVibratoPage;
constexpr int32_t kXOver = LMultiFXPanel::kXOverDelayPage;

} // namespace

TEST_F(MultiFXTest, StartsWithEveryPageHiddenAndItsControlsSetUp)
{
    EXPECT_EQ(mPanel->GetCurrentPage(), kNone);
    EXPECT_EQ(ShownPages(), Only(kNone));
    struct Case
    {
        int32_t page;
        const wchar_t* name;
        int minimum;
        int maximum;
        const char* caption;
    };
    const Case cases[] = {
        {kDoubler, L"delay", 0, 99, "DELAY"},
        {kDoubler, L"level", 0, 99, "LEVEL"},
        {kFlanger, L"rate", 0, 99, "RATE"},
        {kFlanger, L"depth", 0, 99, "DEPTH"},
        {kMono, L"damp", -99, 99, "DAMP"},
        {kMono, L"feedback", 0, 99, "FEEDBACK"},
        {kStereo, L"leftDelay", 0, 99, "DELAY (L)"},
        {kStereo, L"rightDelay", 0, 99, "DELAY (R)"},
        {kStereo, L"leftFeedback", 0, 99, "FEEDBACK (L)"},
        {kStereo, L"rightFeedback", 0, 99, "FEEDBACK (R)"},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = mPanel->GetPageControl(c.page, c.name);
        ASSERT_TRUE(control) << NBTest::Narrow(c.name);
        EXPECT_EQ(control->GetMinValue(), c.minimum) << NBTest::Narrow(c.name);
        EXPECT_EQ(control->GetMaxValue(), c.maximum) << NBTest::Narrow(c.name);
        EXPECT_EQ(NBTest::Narrow(control->GetText()), c.caption);
    }
}

// Every item, in list order: the type reaches the module, its page alone shows, and the delay range
// is the type's own or stays what the last delay type made it.
TEST_F(MultiFXTest, EveryTypeShowsItsPageWithItsDelayRange)
{
    struct Case
    {
        int32_t page;
        int delayMinimum;
        int delayMaximum;
    };
    // By item; the range carried on where the type sets none.
    const Case cases[] = {
        {kNone, 0, 99},     {kFlanger, 0, 99},  {kFlanger, 0, 99},   {kFlanger, 0, 99},   {kFlanger, 0, 99},
        {kFlanger, 0, 99},  {kFlanger, 0, 99},  {kFlanger, 0, 99},   {kVibrato, 0, 99},   {kVibrato, 0, 99},
        {kDoubler, 35, 80}, {kDoubler, 35, 80}, {kDoubler, 75, 250}, {kDoubler, 75, 250}, {kMono, 0, 999},
        {kStereo, 0, 999},  {kXOver, 0, 999},   {kMono, 0, 999},
    };
    ASSERT_EQ(std::size(cases), MultiFXTypes().size());
    // The list starts on "OFF" without having been chosen: "OFF" is chosen last.
    for (int32_t item = 1; item < static_cast<int32_t>(std::size(cases)); ++item)
    {
        const Case& c = cases[item];
        Choose(item);
        EXPECT_EQ(mPanel->GetCurrentPage(), c.page) << MultiFXTypes()[item];
        EXPECT_EQ(ShownPages(), Only(c.page)) << MultiFXTypes()[item];
        // Every delay control of every page, hidden ones too, has the range.
        for (int32_t page = 0; page < LMultiFXPanel::kPageCount; ++page)
        {
            for (const wchar_t* name : {L"delay", L"leftDelay", L"rightDelay"})
            {
                if (const RCPtr<LNumUpDownWithKnobOrSliderPanel> delay = mPanel->GetPageControl(page, name))
                {
                    EXPECT_EQ(delay->GetMinValue(), c.delayMinimum) << MultiFXTypes()[item];
                    EXPECT_EQ(delay->GetMaxValue(), c.delayMaximum) << MultiFXTypes()[item];
                }
            }
        }
    }
    Choose(0);
    EXPECT_EQ(ShownPages(), Only(kNone)) << "OFF hides every page";
}

// A value that came while no page showed is fetched again when one shows, and shows within the new
// delay range; the module keeps its own value.
TEST_F(MultiFXTest, ShowingAPageFetchesTheUnitsValues)
{
    ASSERT_EQ(mPanel->GetCurrentPage(), kNone);
    ASSERT_EQ(mSimulator.Turn(kMultiFX1ID + 2, Variant(static_cast<uint16_t>(300))), 0);
    ASSERT_EQ(mSimulator.Turn(kMultiFX1ID + 1, Variant(static_cast<uint8_t>(42))), 0);
    Drain();
    Choose(12); // "Mono Slapback"
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> delay = mPanel->GetPageControl(kDoubler, L"delay");
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = mPanel->GetPageControl(kDoubler, L"level");
    EXPECT_TRUE(WaitUntil([&] { return Shown(*delay) == 250 && Shown(*level) == 42; }));
    EXPECT_EQ(ModuleValue(kMultiFX1ID + 2), Variant(static_cast<uint16_t>(300)))
        << "shown clamped, not written";
}

TEST_F(MultiFXTest, ValuesGoToTheShownPageOnly)
{
    for (int32_t offset = 1; offset <= 10; ++offset)
        EXPECT_EQ(Apply(offset, Variant(static_cast<uint8_t>(5))), 0) << "no page shows: " << offset;

    Choose(15); // "Delay": the stereo page
    EXPECT_EQ(Apply(2, Variant(static_cast<uint16_t>(500))), 0);
    EXPECT_EQ(Shown(*mPanel->GetPageControl(kStereo, L"leftDelay")), 500);
    EXPECT_EQ(Apply(4, Variant(static_cast<uint8_t>(33))), 0);
    EXPECT_EQ(Shown(*mPanel->GetPageControl(kStereo, L"leftFeedback")), 33);
    EXPECT_EQ(Apply(9, Variant(static_cast<uint8_t>(1))), 0);
    EXPECT_EQ(Apply(10, Variant(static_cast<uint8_t>(1))), E_FAIL);
    EXPECT_EQ(Apply(-1, Variant(static_cast<uint8_t>(1))), E_FAIL);

    Choose(14); // "Mono Delay"
    EXPECT_EQ(Apply(2, Variant(static_cast<uint16_t>(640))), 0);
    EXPECT_EQ(Shown(*mPanel->GetPageControl(kMono, L"delay")), 640);
    EXPECT_EQ(Apply(4, Variant(static_cast<uint8_t>(21))), 0);
    EXPECT_EQ(Shown(*mPanel->GetPageControl(kMono, L"feedback")), 21);
    EXPECT_EQ(Shown(*mPanel->GetPageControl(kStereo, L"leftDelay")), 500)
        << "the hidden page keeps its value";
}

// Each control's value both ways, in the widths of the panel's table; the module holds every value
// in its parameter's declared width.
TEST_F(MultiFXTest, EachControlWritesAndReadsItsWidth)
{
    struct Case
    {
        int32_t item; // a type whose page has the control
        int32_t page;
        const wchar_t* name;
        int32_t offset;
        int written;
        Variant declared; // what the module holds
        Variant fromEngine;
        int shownFromEngine;
    };
    const Case cases[] = {
        {1, kFlanger, L"level", 1, 46, Variant(uint8_t(46)), Variant(uint8_t(200)), 99},
        {1, kFlanger, L"rate", 7, 12, Variant(uint8_t(12)), Variant(uint8_t(150)), 99},
        {1, kFlanger, L"depth", 6, 99, Variant(uint8_t(99)), Variant(uint8_t(7)), 7},
        {1, kFlanger, L"feedback", 4, 80, Variant(int8_t(80)), Variant(uint8_t(200)), 0},
        {14, kMono, L"damp", 8, -13, Variant(int8_t(-13)), Variant(uint8_t(0xF4)), -12},
        {14, kMono, L"delay", 2, 999, Variant(uint16_t(999)), Variant(uint16_t(700)), 700},
        {15, kStereo, L"rightDelay", 3, 998, Variant(uint16_t(998)), Variant(int16_t(-1)), 999},
        {15, kStereo, L"rightFeedback", 5, 77, Variant(uint8_t(77)), Variant(uint8_t(0xF0)), 0},
        {15, kStereo, L"leftFeedback", 4, 3, Variant(int8_t(3)), Variant(int8_t(50)), 50},
    };
    for (const Case& c : cases)
    {
        Choose(c.item);
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> control = mPanel->GetPageControl(c.page, c.name);
        ASSERT_TRUE(control) << NBTest::Narrow(c.name);
        control->SetRangeValue(c.written);
        EXPECT_TRUE(WaitForModule(kMultiFX1ID + c.offset, c.declared)) << NBTest::Narrow(c.name);
        EXPECT_EQ(Apply(c.offset, c.fromEngine), 0);
        EXPECT_EQ(Shown(*control), c.shownFromEngine) << NBTest::Narrow(c.name);
    }
}

// The second unit is a panel of its own ten ids later.
TEST_F(MultiFXTest, TheSecondUnitWritesItsOwnIds)
{
    const RCPtr<LMultiFXPanel> second = Find<LMultiFXPanel>(kMultiFX2Path);
    ASSERT_TRUE(second);
    Choose(11, kMultiFX2ID, second);
    EXPECT_EQ(second->GetCurrentPage(), kDoubler);
    EXPECT_EQ(mPanel->GetCurrentPage(), kNone);
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> level = second->GetPageControl(kDoubler, L"level");
    level->SetRangeValue(20);
    EXPECT_TRUE(WaitForModule(kMultiFX2ID + 1, Variant(static_cast<uint8_t>(20))));
}

// End to end from the module: a type turned there shows its page.
TEST_F(MultiFXTest, ATypeTurnedOnTheModuleShowsItsPage)
{
    ASSERT_EQ(mSimulator.Turn(kMultiFX1ID, Variant(static_cast<int8_t>(8))), 0); // "Vibrato"
    EXPECT_TRUE(WaitUntil([&] { return mPanel->GetCurrentPage() == kVibrato; }));
    EXPECT_EQ(ShownPages(), Only(kVibrato));
}

namespace
{
class MultiFXSkinTest : public GlobalFXTest
{
protected:
    MultiFXSkinTest()
        : GlobalFXTest(MultiFXFragment("noVibrato", 0, 0, "vibrato") +
                       MultiFXFragment("noRightFeedback", 0, 0, "stereoDelay/rightFeedback") +
                       MultiFXFragment("noDampOnXOver", 0, 0, "xOverDelay/damp") +
                       MultiFXFragment("noLevelOnDoubler", 0, 0, "doublerSlapback/level") +
                       MultiFXFragment("noDepthOnMono", 0, 0, "monoPingPongDelay/depth") +
                       MultiFXFragment("noType", 0, 0, "typeComboBox"))
    {
    }
};
} // namespace

// A page, or a control that its page must have, missing stops the panel; a control only some pages
// have may be missing elsewhere.
TEST_F(MultiFXSkinTest, RefusesASkinWithoutAPageOrAControlItNeeds)
{
    const struct
    {
        const char* name;
        const char* error; // null: created
    } cases[] = {
        {"noVibrato", "Null Pointer : Cannot find child vibrato"},
        {"noRightFeedback", "Null Pointer : Cannot find child Control rightFeedback"},
        {"noDampOnXOver", "Null Pointer : Cannot find child Control damp"},
        {"noLevelOnDoubler", "Null Pointer : Cannot find child Control level"},
        {"noDepthOnMono", nullptr},
        {"noType", "Null Pointer : Cannot find child typeComboBox"},
    };
    for (const auto& c : cases)
    {
        const std::string error = CreationError(c.name);
        if (c.error == nullptr)
            EXPECT_EQ(error, "") << c.name;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}
