/*
 * Exercises a single list row: which look it shows for its entry and the pointer, when a press
 * becomes a drag, and how it shares tool tip, capture and check box with its surroundings. One
 * table feeds condition bits straight into the static ChooseLook; the fixture tests drive rows,
 * found by name in a test skin, through simulated pointer moves. Pointer position, capture and row
 * state carry over from step to step within a test, so the order of moves matters.
 */
#include "NBFramework/Controls/ListBoxItem.h"

#include "ListRowsTestSupport.h"

#include "NBFramework/Controls/Button.h"

using namespace NB;
using namespace NBTest;

namespace
{

constexpr uint32_t kOn = LControl::kEnabled;
// A pointer over a row sets both bits. The table also uses kHoverOrHighlighted alone, for a row
// that is lit without a pointer.
constexpr uint32_t kOver = LControl::kHover | LControl::kHoverOrHighlighted;
// Capture with the button down but no drag yet; kDragged swaps kLeftDown for kLeftDrag, and only
// that makes the pressed look possible.
constexpr uint32_t kHeld = LControl::kCapture | LControl::kLeftDown;
constexpr uint32_t kDragged = LControl::kCapture | LControl::kLeftDrag;

// Records the look a control shows after each change of its conditions.
class LookRecorder : public LNotificationReceiver
{
public:
    explicit LookRecorder(std::vector<int>* looks) : mLooks(looks) {}
    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>&) override
    {
        // The source is cast to LControl, so this receiver belongs on controls only.
        mLooks->push_back(RCPtr<LControl>::CastFrom(source)->GetShownLookIndex());
        return 0;
    }
    HRESULT Unsubscribe(const RCPtr<LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

private:
    // Not owned: points at the fixture's vector, which has to outlive the registration.
    std::vector<int>* mLooks;
};

class ListBoxItemTest : public ListRowsTest
{
protected:
    void SetUp() override
    {
        ListRowsTest::SetUp();
        mRow = Find<LListBoxItem>(L"row");
        mChecked = Find<LCheckedListBoxItem>(L"checkedRow");
        ASSERT_TRUE(mRow && mChecked);
    }

    // Every look the control shows from now on, until StopRecording.
    void RecordLooks(LControl& control) { control.RegisterClient(mRecorder, L"NID_CONDITION_CHANGE", 0); }
    void StopRecording(LControl& control)
    {
        control.UnregisterClient(mRecorder.Get(), L"NID_CONDITION_CHANGE");
    }

    // True if a dragged-over look occurs: 2 plain, 5 alternate, 9 selected, 12 selected alternate.
    // A press and release can be over before an assertion could read the look, hence the recorded
    // history.
    static bool ShowedPressedLook(const std::vector<int>& looks)
    {
        for (const int look : looks)
            if (look == 2 || look == 5 || look == 9 || look == 12)
                return true;
        return false;
    }

    RCPtr<LListBoxItem> mRow;
    RCPtr<LCheckedListBoxItem> mChecked;
    std::vector<int> mLooks;
    // Declared after mLooks, so the fixture lets go of the recorder before the vector it writes to
    // is destroyed.
    RCPtr<LNotificationReceiver> mRecorder{new LookRecorder(&mLooks)};
};

} // namespace

TEST(ListBoxItemLooks, ChoosesTheLookFromTheEntryAndThePointer)
{
    struct Case
    {
        uint32_t conditions;
        bool separator;
        int looks[4]; // plain, selected, alternate, selected alternate
    };
    // The numbers add up: 0 at rest, 1 hot, 2 dragged over, plus 3 for an alternate entry and 7
    // for a selected one, so a hot selected alternate row is 1 + 3 + 7 = 11. Disabled is 6, or 6 +
    // 7 = 13 when selected, and ignores alternation. A separator gives 13 whatever the conditions.
    const Case cases[] = {
        {kOn, false, {0, 7, 3, 10}},
        {kOn | kOver, false, {1, 8, 4, 11}},
        {kOn | LControl::kHoverOrHighlighted, false, {1, 8, 4, 11}}, // highlighted, no pointer
        {kOn | kOver | kHeld, false, {0, 7, 3, 10}},                 // pressed, not yet dragged
        {kOn | kOver | kDragged, false, {2, 9, 5, 12}},
        {kOn | kDragged, false, {1, 8, 4, 11}}, // dragged off the row
        {kOn | kHeld, false, {0, 7, 3, 10}},
        {kOver | kDragged, false, {6, 13, 6, 13}}, // disabled: nothing else counts
        {0, false, {6, 13, 6, 13}},
        {kOn | kOver | kDragged, true, {13, 13, 13, 13}},
        {0, true, {13, 13, 13, 13}},
    };
    // Bit 0 of entry means selected and bit 1 alternate, which matches the order of looks: entry 2
    // is alternate only and reads looks[2].
    for (const Case& c : cases)
        for (int entry = 0; entry < 4; ++entry)
            EXPECT_EQ(LListBoxItem::ChooseLook(c.conditions, (entry & 1) != 0, (entry & 2) != 0, c.separator),
                      c.looks[entry])
                << std::hex << c.conditions << " separator " << c.separator << " entry " << entry;
}

TEST_F(ListBoxItemTest, TheSkinTypesBuildRowsThatNeverTakeTheFocus)
{
    EXPECT_TRUE(Find<LListBoxItem>(L"overlay"));
    EXPECT_TRUE(Find<LCheckedListBoxItem>(L"boxlessRow"));
    EXPECT_TRUE(mRow->IsNotFocusable());
    EXPECT_TRUE(mChecked->IsNotFocusable());
    // The flag alone would not show that a real click leaves the focus where it was.
    Click(*mRow);
    EXPECT_FALSE(mRow->HasFocus());
}

TEST_F(ListBoxItemTest, ASelectedAlternateRowFollowsThePointerThroughItsLooks)
{
    mRow->SetValue(1.0);
    mRow->SetAlternate(true);
    mRow->RefreshLook();
    EXPECT_EQ(mRow->GetShownLookIndex(), 10);
    MoveTo(*mRow);
    EXPECT_EQ(mRow->GetShownLookIndex(), 11) << "hovered";
    Press();
    EXPECT_EQ(mRow->GetShownLookIndex(), 10) << "captured, not yet dragged";
    const PointT<long> centre = CentreOf(*mRow);
    // Three pixels are enough to turn the press into a drag while the pointer is still on the row,
    // so 10 becomes 12.
    MoveTo(centre.x + 3, centre.y);
    EXPECT_EQ(mRow->GetShownLookIndex(), 12) << "dragged over the row";
    // Leaves the row with the button still held: the drag goes on, but the row falls back to its
    // hot look.
    MoveTo(centre.x, centre.y + 40);
    EXPECT_EQ(mRow->GetShownLookIndex(), 11) << "dragged off the row";
    Release();
    mRow->SetEnabled(false);
    EXPECT_EQ(mRow->GetShownLookIndex(), 13) << "disabled and selected";
    // The row is still alternate, yet 13 drops to 6 and not to 9, as alternation does not count
    // while disabled.
    mRow->SetValue(0.0);
    EXPECT_EQ(mRow->GetShownLookIndex(), 6) << "disabled";
}

TEST_F(ListBoxItemTest, ShowsThePressedLookOnlyOnceThePressBecomesADrag)
{
    struct Case
    {
        int threshold;
        bool pressedLook;
    };
    // With threshold 1 a press without movement never becomes a drag; with threshold 0 the press
    // itself already is one.
    for (const Case c : {Case{1, false}, Case{0, true}})
    {
        mLooks.clear();
        ASSERT_EQ(mRow->SetDragThreshold(c.threshold), 0);
        MoveTo(*mRow);
        RecordLooks(*mRow);
        Press();
        Release();
        EXPECT_EQ(ShowedPressedLook(mLooks), c.pressedLook) << "threshold " << c.threshold;
        StopRecording(*mRow);
        // Takes the pointer off the row so that the next threshold starts with a fresh entry.
        MoveTo(290, 190);
    }
}

TEST_F(ListBoxItemTest, ASeparatorDropsItsTextAndKeepsItEmptyWhenCleared)
{
    mRow->SetText(L"Entry");
    mRow->SetSeparator(true);
    EXPECT_TRUE(mRow->GetText().IsEmpty());
    EXPECT_EQ(mRow->GetShownLookIndex(), 13);
    MoveTo(*mRow);
    EXPECT_EQ(mRow->GetShownLookIndex(), 13) << "hovered";
    mRow->SetSeparator(false);
    EXPECT_TRUE(mRow->GetText().IsEmpty()) << "until the list box binds a text again";
    // Clearing the flag brings the look back at once, here 1 because the pointer is still on the
    // row, but not the text.
    EXPECT_EQ(mRow->GetShownLookIndex(), 1);
}

TEST_F(ListBoxItemTest, ShowsItsTextAsToolTipOnlyWhileItIsClipped)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* toolTip;
    };
    // The row is 100 pixels wide: 14 characters fit.
    const Case cases[] = {
        {L"Short", L""},
        {L"Fourteen chars", L""},
        {L"Fifteen chars!!", L"Fifteen chars!!"},
        {L"A much longer entry text", L"A much longer entry text"},
    };
    for (const Case& c : cases)
    {
        mRow->SetText(c.text);
        EXPECT_EQ(Text(mRow->GetToolTipText()), c.toolTip) << Narrow(c.text);
    }
}

TEST_F(ListBoxItemTest, InADropDownListThePressCapturesTheParentAtTheSamePoint)
{
    const RCPtr<LControl> parent(mRow->GetParent());
    // In this mode the row passes its capture to the parent, so the drag runs there and the row
    // never reaches a pressed look.
    mRow->SetSelectOnHover(true);
    RecordLooks(*mRow);
    MoveTo(*mRow);
    Press();
    EXPECT_EQ(mRoot->GetCaptureControl(), parent.Get());
    EXPECT_FALSE(mRow->IsCaptured());
    EXPECT_TRUE(parent->IsCaptured());
    const PointT<long> centre = CentreOf(*mRow);
    // Far enough to start a drag if the row itself held the capture.
    MoveTo(centre.x + 5, centre.y);
    EXPECT_FALSE(ShowedPressedLook(mLooks));
    Release();
    EXPECT_EQ(mRoot->GetCaptureControl(), nullptr);

    mRow->SetSelectOnHover(false);
    MoveTo(*mRow);
    Press();
    EXPECT_EQ(mRoot->GetCaptureControl(), mRow.Get()) << "a plain row captures itself";
    Release();
}

TEST_F(ListBoxItemTest, TheCheckBoxTakesNoFocusAndShowsTheRowsToolTip)
{
    const RCPtr<LButton> checkBox = mChecked->GetCheckBox();
    ASSERT_TRUE(checkBox);
    EXPECT_EQ(FindCheckBoxChild(mChecked.Get()), checkBox);
    EXPECT_TRUE(checkBox->IsNotFocusable());
    EXPECT_TRUE(checkBox->UsesParentToolTip());
    EXPECT_FALSE(Find<LCheckedListBoxItem>(L"boxlessRow")->GetCheckBox());
    EXPECT_FALSE(FindCheckBoxChild(mRow.Get()));
    // A null parent is accepted and yields no check box.
    EXPECT_FALSE(FindCheckBoxChild(nullptr));
}

TEST_F(ListBoxItemTest, TheCheckedRowStaysHotWhileThePointerIsOverItsCheckBox)
{
    const RCPtr<LButton> checkBox = mChecked->GetCheckBox();
    MoveTo(mChecked->GetRectInRoot().x + 10, CentreOf(*mChecked).y);
    EXPECT_EQ(mChecked->GetShownLookIndex(), 1);
    MoveTo(*checkBox);
    ASSERT_EQ(mRoot->GetHoverControl(), checkBox.Get());
    // The two hover bits part here: kHover goes to the check box, while the row keeps
    // kHoverOrHighlighted, and that bit is what gives look 1.
    EXPECT_FALSE(mChecked->IsHovered());
    EXPECT_NE(mChecked->GetConditions() & LControl::kHoverOrHighlighted, 0u);
    EXPECT_EQ(mChecked->GetShownLookIndex(), 1);
    MoveTo(290, 190);
    EXPECT_EQ(mChecked->GetConditions() & LControl::kHoverOrHighlighted, 0u);
    EXPECT_EQ(mChecked->GetShownLookIndex(), 0);
}

TEST_F(ListBoxItemTest, CheckingSetsTheCheckBoxValue)
{
    mChecked->SetChecked(true);
    EXPECT_DOUBLE_EQ(mChecked->GetCheckBox()->GetValue(), 1.0);
    mChecked->SetChecked(false);
    EXPECT_DOUBLE_EQ(mChecked->GetCheckBox()->GetValue(), 0.0);
    Find<LCheckedListBoxItem>(L"boxlessRow")->SetChecked(true); // nothing to check, nothing fails
}

TEST_F(ListBoxItemTest, TheCheckBoxFollowsTheRowsLookOnlyWhenAskedTo)
{
    const RCPtr<LButton> checkBox = mChecked->GetCheckBox();
    // Remembered first, because without the follow flag the check box has to keep exactly this
    // look.
    const int checkBoxLook = checkBox->GetShownLookIndex();
    // The result tells whether the check box took the look as well: false here, although the row
    // itself changes to 9.
    EXPECT_FALSE(mChecked->SelectLookWithCheckBox(9, true));
    EXPECT_EQ(mChecked->GetShownLookIndex(), 9);
    EXPECT_EQ(checkBox->GetShownLookIndex(), checkBoxLook);

    mChecked->SetCheckBoxFollowsLook(true);
    EXPECT_TRUE(mChecked->SelectLookWithCheckBox(4, true));
    EXPECT_EQ(mChecked->GetShownLookIndex(), 4);
    EXPECT_EQ(checkBox->GetShownLookIndex(), 4);
    // Looks run from 0 to 13, so 14 is the first index refused.
    EXPECT_FALSE(mChecked->SelectLookWithCheckBox(14, true)) << "no such look";

    // Changes the check box alone; the result is 0 on success and 1 when the row has no check box.
    EXPECT_EQ(mChecked->SelectCheckBoxLook(7, true), 0);
    EXPECT_EQ(checkBox->GetShownLookIndex(), 7);
    EXPECT_EQ(Find<LCheckedListBoxItem>(L"boxlessRow")->SelectCheckBoxLook(7, true), 1);
}
