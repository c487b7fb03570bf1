// The composite value controls, built from skin fragments in a real root window and worked as a
// person works them: typing into the numeric field, turning the knob with the mouse, choosing an
// item; and set from outside as a mirror panel sets them.

#include "Panel/UI/tests/EditorHarness.h"

#include "NBFramework/Controls/ComboBox.h"
#include "NBFramework/Controls/Slider.h"

using namespace EditorTest;
using NB::LControl;

namespace
{

// A control's notifications of one name (NID_VALUE_CHANGE unless given), with their mapped values,
// while the log lives.
class ValueLog
{
public:
    // By the time the body registers the receiver, the members below are already initialised, so a
    // notification raised at once would find mEntries ready.
    explicit ValueLog(LControl& control, const wchar_t* name = NB::NID_VALUE_CHANGE)
        : mControl(&control), mName(name)
    {
        control.RegisterClient(mReceiver, mName, 0);
    }
    // Unregisters with the same receiver and name as the constructor. The receiver's lambda holds
    // a bare this, so it must not be called once the log is gone.
    ~ValueLog() { mControl->UnregisterClient(mReceiver.Get(), mName); }
    // A copy would share a receiver whose lambda still writes to the first log's mEntries, and
    // both would unregister it.
    ValueLog(const ValueLog&) = delete;
    ValueLog& operator=(const ValueLog&) = delete;

    std::vector<std::wstring> mEntries;

private:
    // Holds a reference so that the control is still there for the destructor to unregister from.
    RCPtr<LControl> mControl;
    // Only the pointer is kept, so the name must outlive the log; the NID constants do.
    const wchar_t* mName;
    const RCPtr<NB::LNotificationReceiver> mReceiver{new NBTest::LambdaReceiver(
        [this](const ConstRCPtr<NB::LNotification>& notification)
        {
            // A parameter of another type, or none, is logged as "?" rather than dropped, so an
            // unexpected notification still shows in the count.
            const auto value = ConstRCPtr<NB::LValueParam>::CastFrom(notification->GetParam());
            mEntries.push_back(std::wstring(notification->mID) +
                               (value ? L" " + std::to_wstring(std::lround(value->mMappedValue)) : L" ?"));
        })};
};

// Must build the same text as ValueLog does, name, space, rounded number, since the tests compare
// whole entries.
std::wstring Change(long value) { return std::wstring(NB::NID_VALUE_CHANGE) + L" " + std::to_wstring(value); }

// GetValue is the normalized position, so it is mapped back through the control's own range: on a
// linear 0 to 99 a position of 1/3 reads as 33.
double ShownValue(const LControl& control) { return control.NormalizedToValue(control.GetValue()); }

// Builds two top-level hosts: "host" with a knob form, a slider form and one holding both, and
// "comboHost" for the derived combo box tests. Only "knobbed" gets its range here; tests using the
// other composites set one themselves.
class CompositeTest : public EditorWindowTest
{
protected:
    CompositeTest()
        : EditorWindowTest(
              EditorSkin(ContainerFragment("Test.Panel", "host",
                                           KnobCompositeFragment("knobbed", 0, 0) +
                                               SliderCompositeFragment("slid", 70, 0) +
                                               SliderCompositeFragment("both", 70, 50, true),
                                           Placement(0, 0, 300, 200)) +
                         ContainerFragment("Test.Panel", "comboHost", ComboCompositeFragment("choice", 0, 0),
                                           Placement(0, 0, 300, 200))))
    {
    }

    void SetUp() override
    {
        EditorWindowTest::SetUp();
        mKnobbed = Find<LNumUpDownWithKnobOrSliderPanel>(L"knobbed");
        ASSERT_TRUE(mKnobbed);
        ASSERT_EQ(mKnobbed->SetValueRange(0, 99, LControl::kLinearRange), 0);
    }

    RCPtr<LNumUpDownWithKnobOrSliderPanel> mKnobbed;
};

} // namespace

TEST_F(CompositeTest, FindsItsInnerControlsByClass)
{
    ASSERT_TRUE(mKnobbed->GetKnob() && mKnobbed->GetNumericUpDown());
    // The missing slider is reported as null and is no error, because the knob alone is enough to
    // drive the composite.
    EXPECT_FALSE(mKnobbed->GetSlider());
    EXPECT_EQ(mKnobbed->GetKnob()->GetName(), NB::String(L"knob"));
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> both = Find<LNumUpDownWithKnobOrSliderPanel>(L"both");
    ASSERT_TRUE(both && both->GetSlider() && both->GetKnob());
}

TEST_F(CompositeTest, TypedNumberMovesTheKnobAndReportsOnce)
{
    ValueLog log(*mKnobbed);
    mKnobbed->SetRangeValue(10);
    // Setting 10 may itself be reported; clearing the log leaves only what the typing causes.
    // Starting from 10 also makes 42 a real change.
    log.mEntries.clear();

    TypeInto(*mKnobbed->GetNumericUpDown()->GetTextBox(), L"42");
    EXPECT_EQ(ShownValue(*mKnobbed->GetKnob()), 42);
    // Exactly one entry: moving the knob to follow the field must not come back as a second
    // report.
    EXPECT_EQ(log.mEntries, std::vector<std::wstring>{Change(42)});

    TypeInto(*mKnobbed->GetNumericUpDown()->GetTextBox(), L"42");
    EXPECT_EQ(log.mEntries.size(), 1u) << "the same number again changes nothing";
}

// The numeric field lets only numbers through; a validated text that still has no leading digits
// reads as 0, which the range then limits.
TEST_F(CompositeTest, ValidatedTextWithoutDigitsGivesZeroWithinTheRange)
{
    // A minimum of 5 separates the two steps: the text reads as 0, and the range then lifts it to
    // 5.
    ASSERT_EQ(mKnobbed->SetValueRange(5, 99, LControl::kLinearRange), 0);
    for (const wchar_t* text : {L"x7", L""})
    {
        // Done on each pass and before the log exists. Left at 5 by the first text, the composite
        // would have no change to report for the second.
        mKnobbed->SetRangeValue(40);
        ValueLog log(*mKnobbed);
        // Sent straight to the field as if validation had passed, because typing could not leave
        // "x7" there.
        mKnobbed->GetNumericUpDown()->Send(NB::NID_TEXTBOX_VALIDATED,
                                           NB::LTextValidationParams::Create(text));
        EXPECT_EQ(ShownValue(*mKnobbed), 5) << NBTest::Narrow(text);
        EXPECT_EQ(ShownValue(*mKnobbed->GetKnob()), 5);
        EXPECT_EQ(log.mEntries, std::vector<std::wstring>{Change(5)});
    }
}

TEST_F(CompositeTest, TurnedKnobLandsOnWholeNumbers)
{
    ValueLog log(*mKnobbed);
    TurnKnob(*mKnobbed->GetKnob(), 27);
    const double reported = ShownValue(*mKnobbed);
    // Mapping through the normalized position can leave a tiny floating-point remainder, hence the
    // tolerance instead of equality.
    EXPECT_NEAR(reported, std::round(reported), 1e-9);
    // The mouse only brings the knob close to 27, so a neighbouring whole number is accepted and
    // later checks use the number actually reached.
    EXPECT_NEAR(reported, 27, 1);
    EXPECT_EQ(ShownValue(*mKnobbed->GetNumericUpDown()), reported);
    EXPECT_EQ(NB::String(mKnobbed->GetNumericUpDown()->GetTextBox()->GetText()),
              NB::String(std::to_wstring(std::lround(reported)).c_str()));
    ASSERT_FALSE(log.mEntries.empty());
    // Turning may report numbers on the way, so only the last entry has to match.
    EXPECT_EQ(log.mEntries.back(), Change(std::lround(reported)));
}

// Every integer of the range set from outside shows in the field and is what the composite
// reports, for a knob and a slider form and a signed range.
TEST_F(CompositeTest, EveryIntegerSetFromOutsideIsShownAndReported)
{
    struct Case
    {
        const wchar_t* name;
        int minimum;
        int maximum;
    };
    // "knobbed" and "slid" each come twice, so the same control is also checked after its range
    // has been replaced.
    const Case cases[] = {{L"knobbed", 0, 99}, {L"slid", 0, 99}, {L"knobbed", -50, 50}, {L"slid", 0, 127}};
    for (const Case& c : cases)
    {
        const RCPtr<LNumUpDownWithKnobOrSliderPanel> composite =
            Find<LNumUpDownWithKnobOrSliderPanel>(c.name);
        ASSERT_TRUE(composite);
        ASSERT_EQ(composite->SetValueRange(c.minimum, c.maximum, LControl::kLinearRange), 0);
        for (int value = c.minimum; value <= c.maximum; ++value)
        {
            // For -20 on -50 to 50 the position is 30/100 = 0.3, which must map back to -20.
            composite->SetValue(composite->ValueToNormalized(value));
            EXPECT_EQ(std::lround(ShownValue(*composite)), value) << NBTest::Narrow(c.name) << " " << value;
            // The text is compared exactly, so a position that maps to 28.999999 has to appear as
            // "29", not be cut to "28".
            EXPECT_EQ(composite->GetNumericUpDown()->GetTextBox()->GetText(),
                      NB::String(std::to_wstring(value).c_str()));
        }
    }
}

TEST_F(CompositeTest, WithSliderAndKnobFollowsOnlyTheSlider)
{
    const RCPtr<LNumUpDownWithKnobOrSliderPanel> both = Find<LNumUpDownWithKnobOrSliderPanel>(L"both");
    ASSERT_EQ(both->SetValueRange(0, 99, LControl::kLinearRange), 0);
    ValueLog log(*both);
    // Uses the knob's own mapping, so 30 is right only because the composite has passed its range
    // on to the knob.
    both->GetKnob()->SetValue(both->GetKnob()->ValueToNormalized(30));
    EXPECT_TRUE(log.mEntries.empty()) << "the knob is not followed";
    both->GetSlider()->SetValue(both->GetSlider()->ValueToNormalized(61));
    // The log was not cleared after the knob moved, so this single entry also shows that 30 was
    // never reported.
    EXPECT_EQ(log.mEntries, std::vector<std::wstring>{Change(61)});
    EXPECT_EQ(ShownValue(*both->GetNumericUpDown()), 61);
}

TEST_F(CompositeTest, LogarithmicRangeNeedsPositiveBoundsButReachesTheInnerControls)
{
    // Zero has no logarithm, so the range is refused as a whole and neither the composite nor its
    // knob changes.
    EXPECT_EQ(mKnobbed->SetValueRange(0, 10, LControl::kLogarithmicRange), E_INVALIDARG);
    EXPECT_EQ(mKnobbed->GetMaxValue(), 99) << "the old range stays";
    EXPECT_EQ(mKnobbed->GetKnob()->GetMaxValue(), 99) << "the knob refuses it too";
    EXPECT_EQ(mKnobbed->SetValueRange(1, 1000, LControl::kLogarithmicRange), 0);
    EXPECT_EQ(mKnobbed->GetKnob()->GetValueRangeType(), LControl::kLogarithmicRange);
    EXPECT_EQ(mKnobbed->GetNumericUpDown()->GetMaxValue(), 1000);
}

TEST_F(CompositeTest, TextGoesToTheNameLabelAndLengthToTheField)
{
    EXPECT_EQ(mKnobbed->SetText(L"LEVEL"), 0);
    EXPECT_EQ(Find(L"knobbed/controlNameLabel")->GetText(), NB::String(L"LEVEL"));
    EXPECT_EQ(mKnobbed->GetText(), NB::String(L"LEVEL"));
    mKnobbed->SetTextMaxLength(2);
    TypeInto(*mKnobbed->GetNumericUpDown()->GetTextBox(), L"987");
    // The third digit is cut off, giving 98. Had 987 come through, the maximum would have made it
    // 99, so the result tells the two apart.
    EXPECT_EQ(ShownValue(*mKnobbed), 98);
}

// A composite without its numeric field, or without both a knob and a slider, is refused when it
// is created; so is a knob composite without its combo box.
class CompositeCreationTest : public EditorWindowTest
{
protected:
    // The incomplete composites are separate top-level templates, not children of "host", so they
    // are built only when the test asks for them by name and not along with the window.
    CompositeCreationTest()
        : EditorWindowTest(
              EditorSkin(ContainerFragment("Test.Panel", "host", "", Placement(0, 0, 300, 200)) +
                         Template("Tessery.Control.KnobNumericUpDownLabelPanel", "noField",
                                  Placement(0, 0, 60, 60), KnobFragment("knob", Placement(0, 0, 40, 40))) +
                         Template("Tessery.Control.KnobNumericUpDownLabelPanel", "noKnob",
                                  Placement(0, 0, 60, 60), NumericFragment(Placement(0, 0, 40, 16))) +
                         Template("Tessery.Control.KnobComboBoxLabelPanel", "noCombo",
                                  Placement(0, 0, 60, 60), KnobFragment("knob", Placement(0, 0, 40, 40)))))
    {
    }
};

TEST_F(CompositeCreationTest, RefusesMissingInnerControls)
{
    for (const wchar_t* name : {L"noField", L"noKnob", L"noCombo"})
    {
        RCPtr<LControl> made;
        std::string error;
        try
        {
            // If nothing is thrown, error stays empty and the search below fails the test.
            mFactory->CreateControlByName(made, name, mRoot.Get());
        }
        catch (const std::runtime_error& thrown)
        {
            error = thrown.what();
        }
        EXPECT_NE(error.find("Required Child Controls Not Found!"), std::string::npos)
            << NBTest::Narrow(name);
        // The output pointer must stay empty after a refusal, so that no caller receives a
        // half-built control.
        EXPECT_FALSE(made);
    }
}

class ComboCompositeTest : public CompositeTest
{
protected:
    void SetUp() override
    {
        CompositeTest::SetUp();
        // The strings come before ShowTop because the combo box takes its items from them. Seven
        // items give the indexes 0 to 6.
        LoadApplicationStrings(ComboItemsTable({"OFF", "A", "B", "C", "D", "E", "F"}));
        ShowTop(L"comboHost");
        mChoice = Find<LKnobWithComboBox>(L"choice");
        ASSERT_TRUE(mChoice);
    }

    RCPtr<LKnobWithComboBox> mChoice;
};

TEST_F(ComboCompositeTest, RangeIsTheItemIndexes)
{
    EXPECT_EQ(mChoice->GetMinValue(), 0);
    EXPECT_EQ(mChoice->GetMaxValue(), 6);
    EXPECT_EQ(mChoice->GetKnob()->GetMaxValue(), 6);
}

TEST_F(ComboCompositeTest, ChosenItemTurnsTheKnobAndReportsTheIndex)
{
    ValueLog log(*mChoice);
    // Listens on the composite, not on its combo box, to catch a selection change passed on from
    // inside.
    ValueLog selections(*mChoice, NB::NID_SELECTION_CHANGE);
    mChoice->GetComboBox()->SetSelectedIndex(3);
    EXPECT_EQ(ShownValue(*mChoice->GetKnob()), 3);
    EXPECT_EQ(log.mEntries, std::vector<std::wstring>{Change(3)});
    EXPECT_TRUE(selections.mEntries.empty()) << "the composite raises only value changes";
}

TEST_F(ComboCompositeTest, TurnedKnobSelectsTheNearestItem)
{
    ValueLog log(*mChoice);
    TurnKnob(*mChoice->GetKnob(), 2);
    // The knob may stop one item away from 2, so the list and the last report are compared with
    // the index reached.
    const long index = std::lround(ShownValue(*mChoice));
    EXPECT_NEAR(index, 2, 1);
    EXPECT_EQ(mChoice->GetComboBox()->GetSelectedIndex(), index);
    ASSERT_FALSE(log.mEntries.empty());
    EXPECT_EQ(log.mEntries.back(), Change(index));
}

TEST_F(ComboCompositeTest, EveryIndexSetFromOutsideIsSelectedAndReported)
{
    for (int index = 0; index <= 6; ++index)
    {
        mChoice->SetValue(mChoice->ValueToNormalized(index));
        EXPECT_EQ(mChoice->GetComboBox()->GetSelectedIndex(), index);
        EXPECT_EQ(std::lround(ShownValue(*mChoice)), index);
        // Sixths such as 1/6 are not exact in binary, so values are rounded before comparing;
        // index 3, at exactly one half, needs no rounding in the earlier test.
        EXPECT_EQ(std::lround(ShownValue(*mChoice->GetKnob())), index);
    }
}
