#include "NBFramework/Controls/FrameworkControls.h"

#include "NBFramework/Controls/Button.h"
#include "NBFramework/Controls/LevelMeter.h"
#include "NBFramework/Controls/ProgressBar.h"
#include "NBFramework/Controls/Scrollbar.h"
#include "NBFramework/Controls/Slider.h"
#include "NBFramework/Controls/StatusBar.h"
#include "NBFramework/Controls/ToolTip.h"

#include "ControlsTestSupport.h"

#include <cwchar>

using namespace NB;
using namespace NBTest;

namespace
{

using FrameworkControlsTest = ControlsTest;

ControlCreateFunction CreatorOf(const wchar_t* typeName)
{
    for (const ControlTypeRegistration& row : FrameworkControlTypes)
        if (std::wcscmp(row.typeName, typeName) == 0)
            return row.creator;
    return nullptr;
}

} // namespace

TEST_F(FrameworkControlsTest, FillsTheCreatorsOfTheControlsItHas)
{
    ASSERT_EQ(RegisterFrameworkControls(), 0);
    const ControlCreateFunction label = &CreateControl<LLabel>;
    const ControlCreateFunction toolTip = &CreateControl<LToolTip>;
    const ControlCreateFunction statusBar = &CreateControl<LStatusBar>;
    const ControlCreateFunction progressBar = &CreateControl<LProgressBar>;
    EXPECT_EQ(CreatorOf(L"Framework.Label"), label);
    EXPECT_EQ(CreatorOf(L"Framework.ToolTip"), toolTip);
    EXPECT_EQ(CreatorOf(L"Framework.StatusBar"), statusBar);
    EXPECT_EQ(CreatorOf(L"Framework.ProgressBar"), progressBar);
    const ControlCreateFunction button = &CreateControl<LButton>;
    const ControlCreateFunction levelMeter = &CreateControl<LLevelMeter>;
    EXPECT_EQ(CreatorOf(L"Framework.Button"), button);
    EXPECT_EQ(CreatorOf(L"Framework.LevelMeter"), levelMeter);
    const ControlCreateFunction scrollBar = &CreateControl<LScrollbar>;
    EXPECT_EQ(CreatorOf(L"Framework.ScrollBar"), scrollBar);
    const ControlCreateFunction slider = &CreateControl<LSlider>;
    EXPECT_EQ(CreatorOf(L"Framework.Slider"), slider);
}

TEST_F(FrameworkControlsTest, TheTableRefusesNamesItDoesNotHaveAndNullCreators)
{
    const ControlCreateFunction label = &CreateControl<LLabel>;
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Unknown", label), E_INVALIDARG);
    EXPECT_EQ(SetFrameworkControlCreator(nullptr, label), E_INVALIDARG);
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Label", nullptr), E_INVALIDARG);
    EXPECT_EQ(CreatorOf(L"Framework.Label"), label) << "a refused call changes nothing";
}

TEST_F(FrameworkControlsTest, TheStartUpPathCreatesEachControlFromTheSkin)
{
    // The fixture's application ran its start-up after RegisterFrameworkControls.
    struct Case
    {
        const wchar_t* name;
        bool (*isRightClass)(LControl*);
    };
    const Case cases[] = {
        {L"statusBar", [](LControl* c) { return dynamic_cast<LStatusBar*>(c) != nullptr; }},
        {L"toolTip", [](LControl* c) { return dynamic_cast<LToolTip*>(c) != nullptr; }},
        {L"progressBar", [](LControl* c) { return dynamic_cast<LProgressBar*>(c) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        RCPtr<LControl> control = Child<LControl>(c.name);
        if (!control)
            mFactory->CreateControlByName(control, c.name, mWindow.Get());
        ASSERT_TRUE(control) << Narrow(c.name);
        EXPECT_TRUE(c.isRightClass(control.Get())) << Narrow(c.name);
        EXPECT_TRUE(control->IsCreated()) << Narrow(c.name);
    }
}
