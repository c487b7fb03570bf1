#include "NBFramework/Controls/FrameworkControls.h"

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
    EXPECT_EQ(CreatorOf(L"Framework.Label"), label);
}

TEST_F(FrameworkControlsTest, TheTableRefusesNamesItDoesNotHaveAndNullCreators)
{
    const ControlCreateFunction label = &CreateControl<LLabel>;
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Unknown", label), E_INVALIDARG);
    EXPECT_EQ(SetFrameworkControlCreator(nullptr, label), E_INVALIDARG);
    EXPECT_EQ(SetFrameworkControlCreator(L"Framework.Label", nullptr), E_INVALIDARG);
    EXPECT_EQ(CreatorOf(L"Framework.Label"), label) << "a refused call changes nothing";
}
