/*
 * Checks two rules a label keeps against its skin template: it stays out of the focus order, and
 * its tool tip depends on whether its text fits.
 */
#include "NBFramework/Controls/Label.h"

#include "ControlsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

using LabelTest = ControlsTest;

} // namespace

TEST_F(LabelTest, NeverTakesTheFocusWhateverItsTemplateSays)
{
    const RCPtr<LLabel> label = Child<LLabel>(L"label");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->IsNotFocusable()) << "the template has a tab stop and NOT_FOCUSABLE False";
    EXPECT_FALSE(label->IsFocusable());
}

TEST_F(LabelTest, ShowsItsOwnTextAsToolTipOnlyWhileTheTextIsClipped)
{
    const RCPtr<LLabel> label = Child<LLabel>(L"label");
    ASSERT_TRUE(label);
    // The label is 70 wide; every character measures 7.
    struct Case
    {
        const wchar_t* text;
        const wchar_t* toolTip;
    };
    // Ten characters take 70 and just fit, so the skin's tool tip remains; the eleventh makes 77,
    // and the text itself takes over.
    const Case cases[] = {
        {L"Fits", L"From the skin"},
        {L"0123456789", L"From the skin"},
        {L"0123456789A", L"0123456789A"},
        {L"A text far wider than the label", L"A text far wider than the label"},
    };
    for (const Case& c : cases)
    {
        label->SetText(c.text);
        EXPECT_EQ(Text(label->GetToolTipText()), c.toolTip) << Narrow(c.text);
    }
}
