// The cymbal view: the range count from its enable buttons and back onto rows and selector buttons,
// the rows' values both ways, the selection, and the notifications each change sends its clients,
// in a window with input as a person gives it.

#include "Panel/UI/tests/InstrumentPageSkin.h"

using namespace EditorTest;
using NB::LButton;
using NB::LControl;
using NB::LHolder;
using NB::LPedalRangesPanel;
using NB::LPedalRangeValuesNotificationData;

namespace
{

// One reported row of the cymbal view. The sample counts from 0 while the skin's names count from
// 1, so {1, 10, 40} is the row mSample2 with start 10 and end 40.
struct Range
{
    int32_t sample;
    int start;
    int end;
    bool operator==(const Range& other) const
    {
        return sample == other.sample && start == other.start && end == other.end;
    }
};

// Lets a failed EXPECT_EQ print a range as "(1, 10, 40)" instead of raw bytes. It has to stay in
// the namespace of Range, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Range& range)
{
    return out << "(" << range.sample << ", " << range.start << ", " << range.end << ")";
}

// Puts the cymbal view in a window and logs its three notifications. The helpers take row numbers
// from 1, as the control names do, whereas the panel's own methods take indexes from 0. Tests
// clear the log after their preparation, so that only the step under test is judged.
class PedalRangesPanelTest : public EditorWindowTest
{
protected:
    PedalRangesPanelTest()
        : EditorWindowTest(EditorSkin(ContainerFragment("Framework.Panel", "host", CymbalViewFragment(0))))
    {
        // The fixture's constructor runs before SetUp, so the page's types are already in the
        // factory when the base class sets up.
        RegisterInstrumentPageTypes(*mFactory);
    }

    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lookup below would still run.
        if (HasFatalFailure())
            return;
        mPanel = Find<LPedalRangesPanel>(L"cymbalView");
        ASSERT_TRUE(mPanel);
        mLog.ListenTo(*mPanel, {NID_PEDAL_RANGE_VALUES_CHANGED, NID_PEDAL_RANGES_COUNT_CHANGED,
                                NB::NID_SELECTION_CHANGE});
    }

    RCPtr<LControl> Control(const std::wstring& path) const { return Find(L"cymbalView/" + path); }
    RCPtr<LControl> EnableButton(int n) const
    {
        return Control(L"sampleEnableView/mSample" + std::to_wstring(n) + L"Button");
    }
    RCPtr<LControl> SelectorButton(int n) const
    {
        return Control(L"sampleSelector/mSample" + std::to_wstring(n) + L"Button");
    }
    RCPtr<LControl> Row(int n) const { return Control(L"rangesView/mSample" + std::to_wstring(n)); }
    RCPtr<NB::LTextBox> FieldText(int n, const wchar_t* field) const
    {
        return Find<NB::LTextBox>(L"cymbalView/rangesView/mSample" + std::to_wstring(n) + L"/" + field +
                                  L"/textBox");
    }

    std::vector<Range> SentRanges() const
    {
        std::vector<Range> ranges;
        for (const auto& entry : mLog.mEntries)
        {
            // The name is checked before the payload. An entry with this name but another payload
            // type is left out, and shows up as a missing range in the comparison.
            if (entry.mName != NID_PEDAL_RANGE_VALUES_CHANGED)
                continue;
            const auto* data = dynamic_cast<const LPedalRangeValuesNotificationData*>(entry.mPayload.Get());
            if (data != nullptr)
                ranges.push_back({data->GetSampleIndex(), data->GetRangeStart(), data->GetRangeEnd()});
        }
        return ranges;
    }

    std::vector<unsigned> SentHolders(const wchar_t* name) const
    {
        std::vector<unsigned> values;
        for (const auto& entry : mLog.mEntries)
        {
            const auto* holder = dynamic_cast<const LHolder<unsigned>*>(entry.mPayload.Get());
            // Count and selection reports both carry an unsigned holder, so the name alone tells a
            // count of 4 from a selected index of 4.
            if (entry.mName == name && holder != nullptr)
                values.push_back(holder->GetValue());
        }
        return values;
    }

    RCPtr<LPedalRangesPanel> mPanel;
    LNotificationLog mLog;
};

} // namespace

TEST_F(PedalRangesPanelTest, StartsAsTheSkinGivesIt)
{
    EXPECT_EQ(mPanel->GetSelectedSample(), 0);
    EXPECT_EQ(mPanel->GetPedalRangeCount(), 3u);
    // Until a count is set the rows show as the skin has them: rows 4 and 5 are visible although
    // the count is 3.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(Row(n)->IsVisible()) << n;
    EXPECT_FALSE(Row(6)->IsVisible());
    EXPECT_EQ(Control(L"rangesView/mSample1/startRange")->GetMaxValue(), 127);
    EXPECT_EQ(Control(L"rangesView/mSample6/endRange")->GetMinValue(), 0);
}

// Each count: the enable buttons, the rows and the selector buttons of rows 4 to 6, and the report.
TEST_F(PedalRangesPanelTest, CountSetsButtonsRowsAndSelectorAndReportsIt)
{
    // The panel already stands at 3, so the first pass also proves that setting the same count
    // again is reported.
    for (uint32_t count = 3; count <= 6; ++count)
    {
        mLog.mEntries.clear();
        ASSERT_EQ(mPanel->SetPedalRangeCount(count), 0) << count;
        for (int n = 4; n <= 6; ++n)
        {
            const bool inUse = static_cast<int>(count) >= n;
            EXPECT_EQ(EnableButton(n)->GetValue(), inUse ? 1.0 : 0.0) << count << " " << n;
            EXPECT_EQ(Row(n)->IsVisible(), inUse) << count << " " << n;
            EXPECT_EQ(SelectorButton(n)->IsEnabled(false), inUse) << count << " " << n;
        }
        EXPECT_EQ(mPanel->GetPedalRangeCount(), count);
        EXPECT_EQ(SentHolders(NID_PEDAL_RANGES_COUNT_CHANGED), std::vector<unsigned>{count});
    }
}

TEST_F(PedalRangesPanelTest, RefusesACountOutsideThreeToSix)
{
    // Starting from 5 exposes a count that is clamped instead of refused: 2 would become 3, and 7
    // would become 6.
    ASSERT_EQ(mPanel->SetPedalRangeCount(5), 0);
    mLog.mEntries.clear();
    for (uint32_t count : {0u, 2u, 7u})
    {
        EXPECT_EQ(mPanel->SetPedalRangeCount(count), E_FAIL) << count;
        EXPECT_EQ(mPanel->GetPedalRangeCount(), 5u);
        EXPECT_TRUE(Row(5)->IsVisible());
    }
    EXPECT_TRUE(mLog.mEntries.empty());
}

// A person clicks one enable button: the rows in use count upward from row 4 without a gap.
TEST_F(PedalRangesPanelTest, EnableButtonsCountUpwardWithoutAGap)
{
    struct Case
    {
        uint32_t before;
        int clicked;
        uint32_t after;
    };
    const Case cases[] = {
        {3, 4, 4},                       // row 4 comes into use
        {3, 5, 3},                       // above a gap: turned off again
        {4, 5, 5}, {5, 5, 4}, {6, 4, 3}, // rows 5 and 6 go with row 4
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(mPanel->SetPedalRangeCount(c.before), 0);
        mLog.mEntries.clear();
        Click(*EnableButton(c.clicked));
        EXPECT_EQ(mPanel->GetPedalRangeCount(), c.after) << c.before << " " << c.clicked;
        for (int n = 4; n <= 6; ++n)
            EXPECT_EQ(EnableButton(n)->GetValue() >= 0.5, static_cast<int>(c.after) >= n)
                << c.before << " " << c.clicked << " " << n;
        // One report goes out per click even when the count ends where it began, as in {3, 5, 3}.
        EXPECT_EQ(SentHolders(NID_PEDAL_RANGES_COUNT_CHANGED), std::vector<unsigned>{c.after});
    }
}

TEST_F(PedalRangesPanelTest, TypedValueSendsBothValuesOfItsRow)
{
    // Index 1 is row 2, the row typed into below. Setting the values sends reports of its own,
    // hence the clear that follows.
    ASSERT_EQ(mPanel->SetPedalRangeValues(1, 10, 20), 0);
    mLog.mEntries.clear();
    TypeInto(*FieldText(2, L"endRange"), L"40");
    EXPECT_EQ(SentRanges(), (std::vector<Range>{{1, 10, 40}}));

    mLog.mEntries.clear();
    // The field limits 200 to its maximum, and the report carries the limited 127.
    TypeInto(*FieldText(2, L"endRange"), L"200");
    EXPECT_EQ(SentRanges(), (std::vector<Range>{{1, 10, 127}}));

    // No rule between the values: start above end goes out as it is.
    mLog.mEntries.clear();
    // The end is still 127 from the step before, so the first report pairs it with the new start.
    TypeInto(*FieldText(2, L"startRange"), L"90");
    TypeInto(*FieldText(2, L"endRange"), L"20");
    EXPECT_EQ(SentRanges(), (std::vector<Range>{{1, 90, 127}, {1, 90, 20}}));
}

TEST_F(PedalRangesPanelTest, ShownValuesReportEachChangedField)
{
    ASSERT_EQ(mPanel->SetPedalRangeValues(2, 10, 40), 0);
    mLog.mEntries.clear();
    // The start is set before the end and each change reports the whole row, so clients briefly
    // see the new start 30 with the old end 40.
    ASSERT_EQ(mPanel->SetPedalRangeValues(2, 30, 60), 0);
    EXPECT_EQ(SentRanges(), (std::vector<Range>{{2, 30, 40}, {2, 30, 60}}));

    mLog.mEntries.clear();
    // Neither field changes, so nothing is sent.
    ASSERT_EQ(mPanel->SetPedalRangeValues(2, 30, 60), 0);
    EXPECT_TRUE(mLog.mEntries.empty());

    // The start is limited to 127 and the call still succeeds, although the start now lies above
    // the end.
    ASSERT_EQ(mPanel->SetPedalRangeValues(2, 200, 60), 0);
    uint8_t start = 0;
    uint8_t end = 0;
    ASSERT_EQ(mPanel->GetPedalRangeValues(2, start, end), 0);
    EXPECT_EQ(start, 127);
    EXPECT_EQ(end, 60);
}

TEST_F(PedalRangesPanelTest, ARowTheSkinLacksIsLeftAlone)
{
    // Index 6 would be a seventh row. The odd starting values show that the outputs stay unwritten
    // while the call returns 0, so a caller must initialise them itself.
    uint8_t start = 7;
    uint8_t end = 9;
    EXPECT_EQ(mPanel->GetPedalRangeValues(6, start, end), 0);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(mPanel->SetPedalRangeValues(6, 1, 2), 0);
    EXPECT_TRUE(mLog.mEntries.empty());
}

TEST_F(PedalRangesPanelTest, SelectionFollowsTheSelectorAndStaysWhenTheCountDrops)
{
    // Selector button 5 is enabled only from a count of 5 upward.
    ASSERT_EQ(mPanel->SetPedalRangeCount(5), 0);
    mLog.mEntries.clear();
    Click(*SelectorButton(3));
    EXPECT_EQ(mPanel->GetSelectedSample(), 2);
    Click(*SelectorButton(5));
    EXPECT_EQ(mPanel->GetSelectedSample(), 4);
    EXPECT_EQ(SentHolders(NB::NID_SELECTION_CHANGE), (std::vector<unsigned>{2, 4}));

    ASSERT_EQ(mPanel->SetPedalRangeCount(3), 0);
    // The selected index may lie beyond the count: 4 still names row 5, which is no longer in use.
    // Code that reads the selection must not assume that it is below the count.
    EXPECT_EQ(mPanel->GetSelectedSample(), 4);
    EXPECT_FALSE(SelectorButton(5)->IsEnabled(false));
}
