/*
 * Checks that a radio selector keeps one chosen button among its children and reports the choice
 * by child index. The fixture collects the three sample buttons and listens for the selector's
 * change notification; tests then click or set values and compare the logged events. The first
 * sample is chosen at the start.
 */
#include "NBFramework/Controls/RadioSelector.h"

#include "ButtonsTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

using Events = std::vector<std::wstring>;

class RadioSelectorTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        mSelector = Find<LRadioSelector>(L"selector");
        ASSERT_TRUE(mSelector);
        for (const wchar_t* name : {L"selector/sample1", L"selector/sample2", L"selector/sample3"})
        {
            mSamples.push_back(Find<LButton>(name));
            ASSERT_TRUE(mSamples.back());
        }
        Listen(*mSelector, {NID_SELECTION_CHANGE});
    }

    RCPtr<LRadioSelector> mSelector;
    std::vector<RCPtr<LButton>> mSamples;
};

} // namespace

TEST_F(RadioSelectorTest, TheIndexCountsEveryChildUpToTheChosenButton)
{
    // The caption shifts the buttons by one, so the samples have the indexes 1 to 3.
    EXPECT_EQ(mSelector->GetSelectedIndex(), 1u) << "the caption before the buttons is child 0";
}

TEST_F(RadioSelectorTest, AClickSwitchesTheOldChoiceOffThenTellsTheNewIndexOnce)
{
    Listen(*mSamples[0], {L"NID_VALUE_CHANGE"});
    Click(*mSamples[2]);
    // The order matters: the old button is already off when listeners hear of the new index.
    EXPECT_EQ(mEvents, (Events{L"sample1 NID_VALUE_CHANGE 0.00", L"selector NID_SELECTION_CHANGE 3"}));
    EXPECT_EQ(mSelector->GetSelectedIndex(), 3u);
    mEvents.clear();
    Click(*mSamples[2]);
    EXPECT_TRUE(mEvents.empty()) << "the chosen button clicked again changes nothing";
}

TEST_F(RadioSelectorTest, AValueSetFromCodeChoosesTooAndSwitchingTheChoiceOffLeavesNone)
{
    mSamples[1]->SetValue(1.0);
    EXPECT_EQ(mEvents, (Events{L"selector NID_SELECTION_CHANGE 2"}));
    mEvents.clear();
    mSamples[1]->SetValue(0.0);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(mSelector->GetSelectedIndex(), LRadioSelector::kNoSelection);
}

TEST_F(RadioSelectorTest, AButtonThatIsOnButNotAtOneIsNotTheChoice)
{
    // Any value that counts as on switches the others off, but only 1.0 makes a choice.
    mSamples[2]->SetValue(0.75);
    EXPECT_EQ(mSamples[2]->GetShownLookIndex(), 7) << "on for its own look";
    EXPECT_EQ(mSamples[0]->GetValue(), 0.0) << "and for its group";
    EXPECT_EQ(mSelector->GetSelectedIndex(), LRadioSelector::kNoSelection);
    EXPECT_TRUE(mEvents.empty());
}
