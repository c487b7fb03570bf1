// The about dialog: the version it shows is the ProductVersion without its last part, and both
// texts come from the program's version block (this test program's, PanelTests.rc).

#include "Panel/AboutDlg.h"

#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"
#include "NBFramework/Controls/Label.h"

#include <gtest/gtest.h>

using namespace NB;

namespace
{

// The about dialog as the editor's skin has it, its labels empty.
const char* const kSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Skins>
  <Skin Name="Default">
    <SubControl Class="Tessery.DialogAbout" Name="dialogAbout" XSizeAbs="550" YSizeAbs="267">
      <SubControl Class="Framework.Label" Name="labelProduct" YPositionAbs="213" XSizeAbs="20" YSizeAbs="18"/>
      <SubControl Class="Framework.Label" Name="labelCopyright" YPositionAbs="236" XSizeAbs="20" YSizeAbs="16"/>
    </SubControl>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

// gtest builds a new fixture for each test, so the factory, its loaded skin and the registered
// creators are not shared between tests.
class AboutDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so a skin that does not load is
        // reported here with the factory's own error text.
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kSkin, 0), 0) << NBTest::Narrow(mFactory->GetLastErrorText());
        mFactory->RegisterControlCreateFunction(L"Tessery.DialogAbout", &CreateControl<LAboutDlg>);
        mFactory->RegisterControlCreateFunction(L"Framework.Label", &CreateControl<LLabel>);
    }

    // The factory's result code is dropped. A caller has to check the returned control before
    // using it.
    RCPtr<LControl> Create(const wchar_t* name)
    {
        RCPtr<LControl> control;
        mFactory->CreateControlByName(control, name, nullptr);
        return control;
    }

    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
};

} // namespace

TEST(AboutDlgVersion, CutsTheVersionBeforeItsLastDot)
{
    struct Case
    {
        const wchar_t* productVersion;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"1.1.2", L"1.1"}, {L"2", L"2"}, {L"1.2.3.4", L"1.2.3"}, {L"", L""}, {L"3.", L"3"}, {L".5", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LAboutDlg::ShortVersion(c.productVersion), String(c.shown))
            << NBTest::Narrow(c.productVersion);
}

TEST_F(AboutDlgTest, ShowsTheProgramsVersionAndCopyright)
{
    const RCPtr<LControl> dialog = Create(L"dialogAbout");
    // The cast shows that the skin's class name reached the creator registered in SetUp. It is an
    // ASSERT because the label checks below use the dialog.
    ASSERT_NE(dynamic_cast<LAboutDlg*>(dialog.Get()), nullptr);
    EXPECT_EQ(dialog->GetSubControl(L"labelProduct")->GetText(), String(L"1.2.3"));
    EXPECT_EQ(dialog->GetSubControl(L"labelCopyright")->GetText(), String(L"Copyright (C) Quorel Test"));
}

TEST(AboutDlg, SkipsAMissingLabel)
{
    const RCPtr<LAboutDlg> dialog(new LAboutDlg(nullptr, L"about"));
    const RCPtr<LLabel> copyright(new LLabel(dialog.Get(), L"labelCopyright"));
    EXPECT_GE(dialog->Initialize(), 0);
    EXPECT_EQ(copyright->GetText(), String(L"Copyright (C) Quorel Test"));
}
