// When a drop-down's popup opens and closes: presses on the control, focus leaving it, and a
// disabled control. The combo view stands for every drop-down; its popup is its view.

#include "NBFramework/Controls/DropDownControl.h"

#include "DropDownTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

enum Step
{
    kClickCombo,
    kClickOther,
    kClickInsideView, // a button of the open view
    kFocusOther,      // as a tab away does
    kOpenByCall,
    kDisable,
};

class DropDownControlTest : public DropDownTest
{
protected:
    void Run(Step step)
    {
        const RCPtr<LComboView> combo = Find<LComboView>(L"combo");
        switch (step)
        {
        case kClickCombo:
            Click(*combo);
            break;
        case kClickOther:
            Click(*Find(L"other"));
            break;
        case kClickInsideView:
            Click(*Find(L"combo/view/item"));
            break;
        case kFocusOther:
            EXPECT_EQ(Find(L"other")->SetFocus(true), 0);
            break;
        case kOpenByCall:
            EXPECT_EQ(combo->ShowDropDown(true), 0);
            break;
        case kDisable:
            combo->SetEnabled(false);
            break;
        }
    }
};

} // namespace

TEST_F(DropDownControlTest, PressesAndFocusChangesOpenAndCloseThePopup)
{
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool open;
        const wchar_t* focus; // null: anywhere outside the control
    };
    const Case cases[] = {
        // The view passes the focus on to its first control.
        {"a press opens, the view takes the focus", {kClickCombo}, true, L"item"},
        {"a press on the open control closes it and does not reopen it",
         {kClickCombo, kClickCombo},
         false,
         L"combo"},
        {"the press after that opens again", {kClickCombo, kClickCombo, kClickCombo}, true, L"item"},
        {"a press inside the open view keeps it open", {kClickCombo, kClickInsideView}, true, L"item"},
        // A press elsewhere only closes the open popup, as the system's menus do; the next one
        // reaches the control under the pointer.
        {"a press on another control only closes it", {kClickCombo, kClickOther}, false, L"combo"},
        {"the press after that reaches the other control", {kClickCombo, kClickOther, kClickOther}, false,
         L"other"},
        {"a press after a close from elsewhere opens at once",
         {kClickCombo, kClickOther, kClickCombo},
         true,
         L"item"},
        {"the focus moved away by a caller closes it", {kClickCombo, kFocusOther}, false, L"other"},
        {"opened by a caller, a press closes it", {kOpenByCall, kClickCombo}, false, L"combo"},
        // Where the focus goes then is the window's business, as long as it leaves the control.
        {"a disabled control does not open", {kDisable, kClickCombo}, false, nullptr},
        {"disabling the open control closes it", {kClickCombo, kDisable}, false, nullptr},
    };
    for (const Case& c : cases)
    {
        ShowTop(L"dropDowns");
        for (Step step : c.steps)
            Run(step);
        const RCPtr<LComboView> combo = Find<LComboView>(L"combo");
        EXPECT_EQ(combo->IsDropDownShown(), c.open) << c.what;
        EXPECT_EQ(combo->GetView()->IsVisible(), c.open) << c.what;
        if (c.focus != nullptr)
            EXPECT_EQ(Focused(), c.focus) << c.what;
        else
            EXPECT_FALSE(combo->HasFocus() || combo->ContainsFocus()) << c.what;
    }
}

namespace
{

// Counts the combo views that were destroyed.
class CountedComboView : public LComboView
{
public:
    using LComboView::LComboView;
    ~CountedComboView() override { ++sDestroyed; }
    static int sDestroyed;
};
int CountedComboView::sDestroyed = 0;

class CountedDropDownTest : public DropDownTest
{
protected:
    void SetUp() override
    {
        // The first registration of a name is the one kept.
        mFactory->RegisterControlCreateFunction(L"Test.ComboView", &CreateControl<CountedComboView>);
        DropDownTest::SetUp();
    }
};

} // namespace

TEST_F(CountedDropDownTest, ADropDownListeningToItsOwnPressesIsFreedWithItsWindowsTree)
{
    Click(*Find(L"combo"));
    ASSERT_TRUE(Find<LComboView>(L"combo")->IsDropDownShown());
    CountedComboView::sDestroyed = 0;
    mRoot->SetRootControl(RCPtr<LControl>());
    // "combo", "wide", "bare" and "odd".
    EXPECT_EQ(CountedComboView::sDestroyed, 4);
}
