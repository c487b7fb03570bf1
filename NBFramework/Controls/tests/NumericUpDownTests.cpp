// The numeric field driven as a person does: characters and keys into its focused text box, Enter
// or the focus leaving to validate, its buttons pressed and held while the window's idle passes run
// on a clock the test sets. An owner listens to the field itself.

#include "NBFramework/Controls/NumericUpDown.h"

#include "NBFramework/Controls/Button.h"
#include "TextBoxTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

using namespace NB;
using namespace NBTest;

namespace
{

class NumericUpDownTest : public PanelInWindowTest
{
protected:
    NumericUpDownTest() : PanelInWindowTest(L"numericPanel") {}

    void SetUp() override
    {
        PanelInWindowTest::SetUp();
        mField = InPanel<LNumericUpDown>(L"numeric");
        ASSERT_TRUE(mField);
        mBox = mField->GetTextBox();
        ASSERT_TRUE(mBox);
        ASSERT_TRUE(mField->GetUpButton());
        ASSERT_TRUE(mField->GetDownButton());
        mOwner.ListenTo(*mField, {NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED, NID_VALUE_CHANGE});
    }

    void TearDown() override
    {
        mBox.Reset();
        mField.Reset();
        PanelInWindowTest::TearDown();
    }

    // The field over the range at value (in units), the box focused with all its text selected, so
    // that what is typed next replaces it.
    void Prepare(double minimum, double maximum, double value, int32_t decimals = 0)
    {
        mField->SetDecimalPlaces(decimals);
        ASSERT_EQ(mField->SetValueRange(minimum, maximum, LControl::kLinearRange), 0);
        mField->SetValue(mField->ValueToNormalized(value));
        ASSERT_EQ(mBox->SetFocus(true), 0);
        mBox->SelectRange(0, -1);
        mBox->SetCaret(mBox->GetText().GetLength(), true);
        mOwner.mSeen.clear();
    }
    HRESULT Key(uint32_t code) { return PressKey(*mBox, code); }
    void Type(const wchar_t* text)
    {
        for (const wchar_t* c = text; *c != 0; ++c)
            TypeCharacter(*mBox, *c);
    }
    // The value in units, to a millionth: the mapping through the normalized value is not exact.
    double Value() const { return std::round(mField->NormalizedToValue(mField->GetValue()) * 1e6) / 1e6; }

    RCPtr<LNumericUpDown> mField;
    RCPtr<LTextBox> mBox;
    // The field's owner.
    ValidationRecorder mOwner;
};

} // namespace

TEST_F(NumericUpDownTest, ATypedNumberIsHeldToTheRangeAndWhatIsNoNumberFallsBack)
{
    struct Case
    {
        double minimum, maximum, value;
        int32_t decimals;
        const wchar_t* typed;
        const wchar_t* shown;
        double expected;
    };
    const Case cases[] = {
        {1, 127, 64, 0, L"200", L"127", 127},
        {1, 127, 64, 0, L"0", L"1", 1},
        {1, 127, 64, 0, L"100", L"100", 100},
        {1, 127, 64, 0, L"64", L"64", 64},
        {1, 127, 64, 0, L"064", L"064", 64},    // the same value typed otherwise stays as typed
        {1, 127, 127, 0, L"0127", L"127", 127}, // but at a bound it is written again
        {1, 127, 64, 0, L"-5", L"5", 5},        // the minus is not typed: the range has no negatives
        {1, 127, 64, 0, L"", L"64", 64},        // an emptied box
        {-12, 12, 5, 0, L"-", L"5", 5},
        {-12, 12, 5, 0, L"1-2", L"5", 5},
        {-12, 12, 5, 0, L"-7", L"-7", -7},
        {-12, 12, 5, 0, L"-20", L"-12", -12},
        {0, 10, 2.5, 2, L"3.14159", L"3.14", 3.14}, // the value is what the box shows
        {0, 10, 2.5, 2, L"1.2.3", L"2.50", 2.5},
        {0, 10, 2.5, 2, L".", L"2.50", 2.5},
        {-10, 10, 2.5, 1, L"-.", L"2.5", 2.5}, // no digit: no number, never 0
        {-10, 10, 2.5, 1, L".5", L"0.5", 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value << " typing '"
                                        << Narrow(c.typed) << "'");
        Prepare(c.minimum, c.maximum, c.value, c.decimals);
        if (*c.typed == 0)
            Key(Vk(VK_BACK));
        Type(c.typed);
        EXPECT_EQ(Key(Vk(VK_RETURN)), 1) << "a typed text is never refused";
        EXPECT_EQ(TextOf(mBox), c.shown);
        EXPECT_EQ(Value(), c.expected);
        EXPECT_EQ(mOwner.Count(NID_VALUE_CHANGE) > 0, Value() != c.value);
    }
}

TEST_F(NumericUpDownTest, TheFilterFollowsTheRangeAndTheDecimalPlaces)
{
    struct Case
    {
        double minimum, maximum;
        int32_t decimals;
        const wchar_t* filter;
    };
    const Case cases[] = {
        {1, 127, 0, L"0123456789"},
        {-12, 12, 0, L"0123456789-"},
        {0, 1, 2, L"0123456789."},
        {-1, 1, 1, L"0123456789.-"},
    };
    for (const Case& c : cases)
    {
        Prepare(c.minimum, c.maximum, c.minimum, c.decimals);
        EXPECT_EQ(Text(mBox->GetCharacterFilter()), c.filter);
        EXPECT_TRUE(mBox->GetFilterAccepts());
    }
}

TEST_F(NumericUpDownTest, SetTextTakesNumbersOnly)
{
    struct Case
    {
        const wchar_t* text;
        HRESULT result;
        double expected;
    };
    const Case cases[] = {
        {L"42", 0, 42},
        {L" 17 ", 0, 17},
        {L"500", 0, 100},
        {L"-3", 0, 0},
        {L"abc", E_INVALIDARG, 50},
        {L"", E_INVALIDARG, 50},
        {L"12abc", E_INVALIDARG, 50},
        {L"-", E_INVALIDARG, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text));
        Prepare(0, 100, 50);
        mBox->SetText(L"typed");
        EXPECT_EQ(mField->SetText(c.text), c.result);
        EXPECT_EQ(Value(), c.expected);
        if (FAILED(c.result))
        {
            EXPECT_EQ(TextOf(mBox), L"50") << "the box shows the value it kept";
        }
    }
}

TEST_F(NumericUpDownTest, ANewRangeKeepsThePositionAndShowsItInTheNewUnits)
{
    Prepare(0, 10, 5);
    EXPECT_EQ(mField->SetValueRange(0, 100, LControl::kLogarithmicRange), E_INVALIDARG);
    EXPECT_EQ(mField->GetMaxValue(), 10) << "a refused range changes nothing";
    EXPECT_EQ(TextOf(mBox), L"5");
    EXPECT_EQ(mField->SetValueRange(1, 100, LControl::kLogarithmicRange), 0);
    EXPECT_EQ(TextOf(mBox), L"10") << "halfway between 1 and 100 on a logarithmic scale";
    EXPECT_EQ(mField->SetValueRange(-20, 0, LControl::kLinearRange), 0);
    EXPECT_EQ(TextOf(mBox), L"-10");
    EXPECT_EQ(Text(mBox->GetCharacterFilter()), L"0123456789-");
}

TEST_F(NumericUpDownTest, EveryValueChangeReachesTheOwnerThroughAValidationPass)
{
    Prepare(0, 100, 10);
    mField->SetValue(mField->ValueToNormalized(20));
    EXPECT_EQ(mOwner.mSeen,
              (std::vector<std::wstring>{NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED, NID_VALUE_CHANGE}));
    EXPECT_EQ(TextOf(mBox), L"20");

    // An owner that refuses the pass keeps the typed text and the focus; nothing changes.
    mOwner.mCheck = [](const LTextValidationParams& pass) { pass.mValid = false; };
    Prepare(0, 100, 10);
    Type(L"55");
    EXPECT_EQ(Key(Vk(VK_RETURN)), 0) << "an invalid text keeps Enter";
    EXPECT_EQ(TextOf(mBox), L"55");
    EXPECT_EQ(Value(), 10);
    EXPECT_EQ(mOwner.mSeen, (std::vector<std::wstring>{NID_TEXTBOX_VALIDATING}));
    const RCPtr<LControl> other = mPanel->GetSubControl(L"otherBox");
    EXPECT_EQ(other->SetFocus(true), E_FAIL);
    EXPECT_TRUE(mBox->HasFocus());

    mOwner.mCheck = nullptr;
    EXPECT_EQ(other->SetFocus(true), 0) << "leaving validates";
    EXPECT_EQ(Value(), 55);
}

TEST_F(NumericUpDownTest, AHeldButtonStepsUntilTheBound)
{
    struct Case
    {
        const wchar_t* button;
        double step;
        int32_t decimals;
        std::vector<double> values; // at the press, then once the first delay and each period passed
    };
    const Case cases[] = {
        {L"buttonUp", 1, 0, {8, 9, 10, 10}},
        {L"buttonDown", 1, 0, {6, 5, 4, 3}},
        {L"buttonDown", 2.5, 1, {4.5, 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.button));
        mApp->mSeconds = 100;
        Prepare(0, 10, 7, c.decimals);
        mField->SetStep(c.step);
        const RCPtr<LControl> button = mField->GetSubControl(c.button);
        button->OnMouseEnter();
        mWindow->mButtons = kMouseButtonLeft;
        button->OnMouseDown(LMouseButtonParam::Create({5, 5}, 0, kMouseButtonLeft, kMouseButtonLeft));
        std::vector<double> values{Value()};
        // Times a little past each due time: the clock's steps are not exact in binary.
        for (double at : {100.3125, 100.4375, 100.5625})
        {
            Idle(at);
            values.push_back(Value());
        }
        EXPECT_EQ(values, c.values);
        mWindow->mButtons = 0;
        button->OnMouseUp(LMouseButtonParam::Create({5, 5}, 0, kMouseButtonLeft, 0));
        Idle(101);
        EXPECT_EQ(Value(), c.values.back()) << "a released button stops";
        EXPECT_EQ(TextOf(mBox), Text(mField->FormatValue(Value())));
        button->OnMouseLeave();
    }
}

TEST_F(NumericUpDownTest, UpAndDownKeysStepThroughClicksFromCode)
{
    mApp->mSeconds = 50;
    Prepare(0, 100, 40);
    EXPECT_EQ(Key(Vk(VK_UP)), 0);
    EXPECT_TRUE(mField->GetUpButton()->IsSimulatedClickPending()) << "the button shows a press first";
    Idle(50.2);
    EXPECT_EQ(Value(), 41);
    EXPECT_EQ(Key(Vk(VK_DOWN)), 0);
    Idle(50.4);
    EXPECT_EQ(Value(), 40);
    EXPECT_TRUE(mBox->HasFocus()) << "the buttons never take the focus";

    // A typed number is taken before the step.
    Prepare(0, 100, 40);
    Type(L"70");
    EXPECT_EQ(Key(Vk(VK_UP)), 0);
    EXPECT_EQ(Value(), 70);
    Idle(50.6);
    EXPECT_EQ(Value(), 71);
    EXPECT_EQ(TextOf(mBox), L"71");

    EXPECT_EQ(Key(Vk(VK_UP) | KeyCode::ShiftBit), 1) << "other keys go on as in a panel";
}
