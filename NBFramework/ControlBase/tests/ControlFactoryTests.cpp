/*
 * Checks a control factory through its public calls, from a small skin held in memory to finished
 * controls. Loading the skin yields templates; a template's class name leads to a registered
 * create function, and that function makes the control, which then shares its template with others
 * made from it. The fixture loads the skin before it registers functions, and the tests work on
 * that state or on a second, unloaded factory. Google Test builds a new fixture per test, so a
 * changed skin index or a hidden template does not carry over.
 */
#include "NBFramework/ControlBase/ControlFactory.h"

#include "NBFramework/Application/ControlCreator.h"
#include "NBFramework/Application/tests/ApplicationTestSupport.h"
#include "NBFramework/ControlBase/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace NB;
using NBTest::Narrow;
using NBTest::ScratchFolder;

namespace
{

// A control that records what the factory asks of it; built by the framework's creator template.
class TestControl : public LControl
{
public:
    using LControl::LControl;

    // Counts the call and reports mBuildResult in place of the base's result, so a test can tell
    // whether ReapplySkin hands back what the control returned. The base still has to run, since
    // it attaches the descriptor that tests read afterwards.
    HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) override
    {
        ++mBuilds;
        LControl::BuildFromSkin(descriptor);
        return mBuildResult;
    }

    // Still 0 after a failed reapply, which shows that the factory gave up before it touched the
    // control.
    int mBuilds = 0;
    HRESULT mBuildResult = 0;
};

// Another creator, told apart from the first by the controls it makes.
class OtherControl : public TestControl
{
public:
    using TestControl::TestControl;
};

// Both instances have the same signature, so the factory accepts either, and comparing the stored
// pointer shows which registration was kept.
const ControlCreateFunction kCreateTest = &CreateControl<TestControl>;
const ControlCreateFunction kCreateOther = &CreateControl<OtherControl>;

// Gives null for a control of another type, so one assertion checks both that something was made
// and that a test creator made it. An OtherControl passes too, because it derives from
// TestControl.
TestControl* AsTest(const RCPtr<LControl>& control) { return dynamic_cast<TestControl*>(control.Get()); }

// Two templates share the name toolTip and differ in width, 100 and 200; tempo is nested inside
// mainControl; orphan has a class without a create function. The skin names a font face but gives
// neither size nor style.
const char* const kSkin = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions>
<Application Name="Tessery">
<Skins>
  <Skin Name="Default" FontName="DejaVu Sans">
    <SubControl Class="Framework.ToolTip" Name="toolTip" XSizeAbs="100"/>
    <SubControl Class="Tessery.MainControl" Name="mainControl">
      <SubControl Class="Framework.NumericUpDown" Name="tempo"/>
    </SubControl>
    <SubControl Class="Framework.ToolTip" Name="toolTip" XSizeAbs="200"/>
    <SubControl Class="Tessery.Unregistered" Name="orphan"/>
  </Skin>
</Skins>
</Application>
</Nimbrel_Skin_Definitions>
)";

class ControlFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes Google Test skip the test body, so no test runs on a
        // half-loaded factory.
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(kSkin, 0), 0) << Narrow(mFactory->GetLastErrorText());
        // Tessery.Unregistered gets no function, which the test of the thrown error depends on.
        mFactory->RegisterControlCreateFunction(L"Framework.ToolTip", kCreateTest);
        mFactory->RegisterControlCreateFunction(L"Tessery.MainControl", kCreateTest);
        mFactory->RegisterControlCreateFunction(L"Framework.NumericUpDown", kCreateTest);
    }

    RCPtr<LControlFactory> mFactory = LControlFactory::Create(L"Tessery");
};

} // namespace

TEST_F(ControlFactoryTest, RegisteringANameTwiceKeepsTheFirstFunction)
{
    // The second call also returns 0, so the result does not tell a caller that its function was
    // ignored.
    EXPECT_EQ(mFactory->RegisterControlCreateFunction(L"Framework.ToolTip", kCreateOther), 0);
    EXPECT_EQ(mFactory->GetControlCreateFunction(L"Framework.ToolTip"), kCreateTest);
}

TEST_F(ControlFactoryTest, AnUnregisteredClassThrowsTheRuntimeError)
{
    // A null function leaves the name as good as unregistered: looking it up throws just like a
    // name never seen.
    mFactory->RegisterControlCreateFunction(L"Framework.Knob", nullptr);
    for (const wchar_t* name : {L"Tessery.Unregistered", L"Framework.Knob"})
    {
        // Caught by hand because the message is checked as well as the type.
        try
        {
            mFactory->GetControlCreateFunction(name);
            ADD_FAILURE() << Narrow(name) << " did not throw";
        }
        catch (const std::runtime_error& error)
        {
            // The source file is named as in the sources, never by a folder of the build machine.
            const std::string text = error.what();
            const std::string start =
                "Runtime Error : NB::LControlFactory::GetControlCreateFunction : ControlBase\\ControlFactory : Line ";
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test that does not scan the text.
            EXPECT_EQ(text.rfind(start, 0), 0u) << text;
            // The size check keeps substr from throwing on a message shorter than the prefix; the
            // empty string then fails the digit check below.
            const std::string line = text.size() > start.size() ? text.substr(start.size()) : std::string();
            EXPECT_TRUE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) << text;
        }
    }
    RCPtr<LControl> control;
    // The template named orphan exists, so the error comes from its class. A name without any
    // template behaves differently: it leaves the control empty and throws nothing.
    EXPECT_THROW(mFactory->CreateControlByName(control, L"orphan", nullptr), std::runtime_error);
    EXPECT_FALSE(control);
}

TEST_F(ControlFactoryTest, CreatesFromATemplateAndCachesItsFunction)
{
    const RCPtr<LControlDescriptor> main = mFactory->FindSkinSubControl(L"mainControl");
    ASSERT_TRUE(main);
    RCPtr<LControl> first, second;
    // Creation stores the function it found in the template, so the second factory below can do
    // without a registration.
    mFactory->CreateControl(first, main, nullptr);
    ASSERT_TRUE(AsTest(first));
    EXPECT_TRUE(first->GetName() == L"mainControl");
    EXPECT_EQ(first->GetDescriptor().Get(), main.Get());
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(main->GetCreateFunction(), kCreateTest);

    // A factory that knows no types still creates from the template: the function is not looked up again.
    const RCPtr<LControlFactory> empty = LControlFactory::Create(L"Tessery");
    empty->CreateControl(second, main, first.Get());
    ASSERT_TRUE(AsTest(second));
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(second->GetDescriptor().Get(), first->GetDescriptor().Get()) << "controls share their template";
    EXPECT_EQ(second->GetParent(), first.Get());
}

TEST_F(ControlFactoryTest, TheLastTopLevelTemplateOfANameWins)
{
    const RCPtr<LControlDescriptor>& toolTip = mFactory->FindSkinSubControl(L"toolTip");
    ASSERT_TRUE(toolTip);
    // Axis 0 is the width; 200 comes from the second toolTip entry, 100 would mean the first had
    // won.
    EXPECT_EQ(toolTip->GetLayout()->GetSize(0).absolute, 200.0);
    EXPECT_FALSE(mFactory->FindSkinSubControl(L"tempo")) << "only top-level templates are found by name";
    EXPECT_FALSE(mFactory->FindSkinSubControl(L"nothing"));
}

TEST_F(ControlFactoryTest, CreatesTopLevelControlsVisibleAndAttachedToTheirWindow)
{
    NBTest::CallLog log;
    // The control holds its window counted, so the window lives on the heap.
    const RCPtr<NBTest::FakeRootWindow> window(new NBTest::FakeRootWindow(&log, L"main"));
    const RCPtr<LControlDescriptor>& toolTip = mFactory->FindSkinSubControl(L"toolTip");
    // Hides the shared template itself. Creating by name turns it visible again in place, so the
    // check below reads the template's layout and not a copy.
    toolTip->GetLayout()->SetVisible(false);
    RCPtr<LControl> control;
    mFactory->CreateControlByName(control, L"toolTip", window.Get());
    ASSERT_TRUE(AsTest(control));
    EXPECT_TRUE(toolTip->GetLayout()->IsVisible());
    EXPECT_EQ(control->GetRootWindow(), window.Get());

    RCPtr<LControl> none;
    mFactory->CreateControlByName(none, L"nothing", window.Get());
    EXPECT_FALSE(none);
}

TEST_F(ControlFactoryTest, SkinLookupsFindNothingOutsideTheLoadedSkins)
{
    const RCPtr<LControlFactory> unloaded = LControlFactory::Create(L"Tessery");
    // Named like an existing template, so the failures below come from the skin index and not from
    // the name.
    TestControl control(nullptr, L"mainControl");
    String font = L"kept";
    float size = 3;
    int32_t style = 7;
    // One factory has no skins and the other has a single one at index 0, so -1, 1 and 1000 miss
    // in both.
    for (const RCPtr<LControlFactory>& factory : {unloaded, mFactory})
    {
        for (int index : {-1, 1, 1000})
        {
            // An index out of range is accepted here without complaint and shows up later as
            // lookups that find nothing.
            factory->SetCurrentSkinIndex(index);
            SCOPED_TRACE(index);
            EXPECT_FALSE(factory->FindSkinSubControl(L"mainControl"));
            EXPECT_EQ(factory->ReapplySkin(&control), E_FAIL);
            EXPECT_EQ(factory->GetSkinFont(font, size, style), 1);
            RCPtr<LControl> created;
            factory->CreateControlByName(created, L"mainControl", nullptr);
            EXPECT_FALSE(created);
        }
    }
    EXPECT_EQ(Narrow(font), "kept");
    EXPECT_EQ(control.mBuilds, 0);
}

TEST_F(ControlFactoryTest, ReappliesTheCurrentSkinsTemplate)
{
    TestControl control(nullptr, L"mainControl");
    // 1 differs from both 0 and E_FAIL, so seeing it again proves that ReapplySkin passes the
    // control's own result through.
    control.mBuildResult = 1;
    EXPECT_EQ(mFactory->ReapplySkin(&control), 1);
    EXPECT_EQ(control.GetDescriptor().Get(), mFactory->FindSkinSubControl(L"mainControl").Get());
    EXPECT_EQ(mFactory->ReapplySkin(nullptr), E_FAIL);
    // No template has this name, so the call fails before BuildFromSkin.
    TestControl stranger(nullptr, L"stranger");
    EXPECT_EQ(mFactory->ReapplySkin(&stranger), E_FAIL);
    EXPECT_EQ(stranger.mBuilds, 0);
}

TEST_F(ControlFactoryTest, TheSkinFontWritesOnlyWhatTheSkinGives)
{
    String name = L"Tahoma";
    float size = 8;
    int32_t style = 2;
    // A face alone is enough for success; size and style keep the values the caller put in.
    EXPECT_EQ(mFactory->GetSkinFont(name, size, style), 0);
    EXPECT_EQ(Narrow(name), "DejaVu Sans");
    EXPECT_EQ(size, 8.0f);
    EXPECT_EQ(style, 2);

    FontDescription font;
    font.size = 8.25f;
    mFactory->GetSkinFont(font);
    EXPECT_EQ(Narrow(font.face), "DejaVu Sans");
    EXPECT_EQ(font.size, 8.25f) << "a fractional size the skin does not replace stays as it is";

    const RCPtr<LControlFactory> bare = LControlFactory::Create(L"Tessery");
    // This skin has no face, and its size of 0.5 is too small to count, so nothing is left to
    // write and the result is 1.
    ASSERT_EQ(bare->LoadSkinsFromMemory(
                  "<r><Application Name=\"Tessery\"><Skins><Skin Name=\"s\" FontSize=\"0.5\"/>"
                  "</Skins></Application></r>",
                  0),
              0);
    EXPECT_EQ(bare->GetSkinFont(name, size, style), 1) << "a size below 1 counts as not given";
    EXPECT_EQ(size, 8.0f);
}

TEST_F(ControlFactoryTest, ControlStringTablesAreNamedAfterTheParentsClass)
{
    ScratchFolder folder;
    // A table ID is the parent's class, a bar and the control's own name. Without a parent the
    // application name takes the place of the class.
    folder.WriteUtf16(
        L"Strings.xml",
        "<r><Application Name=\"Tessery\">"
        "<StringTable ID=\"Tessery|mainControl\"><String ID=\"LABEL\"><Locale LCID=\"9\">Main</Locale>"
        "</String></StringTable>"
        "<StringTable ID=\"Framework.NumericUpDown|textBox\"><String ID=\"LABEL\"><Locale LCID=\"9\">"
        "Value</Locale></String></StringTable></Application></r>");
    ASSERT_EQ(mFactory->LoadStringTables(folder.File(L"Strings.xml"), folder.File(L"Strings.xml"), 9), 0);

    String text;
    const RCPtr<LStringTable> top = mFactory->GetControlStringTable(nullptr, L"mainControl");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->Lookup(L"LABEL", text));
    EXPECT_EQ(Narrow(text), "Main");

    RCPtr<LControl> upDown;
    // This is the nested tempo template. The lookup below uses its class, Framework.NumericUpDown,
    // so the name tempo appears in no table ID.
    mFactory->CreateControl(upDown, mFactory->FindSkinSubControl(L"mainControl")->GetSubControls()[0],
                            nullptr);
    ASSERT_TRUE(upDown);
    const RCPtr<LStringTable> child = mFactory->GetControlStringTable(upDown.Get(), L"textBox");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->Lookup(L"LABEL", text));
    EXPECT_EQ(Narrow(text), "Value");
    EXPECT_FALSE(mFactory->GetControlStringTable(upDown.Get(), L"other"));
}

TEST_F(ControlFactoryTest, ClonesATemplateUnderANewNameAndLayout)
{
    const RCPtr<LControlDescriptor> main = mFactory->FindSkinSubControl(L"mainControl");
    const RCPtr<LLayoutDescriptor> layout = main->GetLayout()->Clone();
    // The clone takes over the given layout object itself, hence the layout copy made first.
    // Sub-control templates are shared, so changing one through the clone would change the
    // original too.
    const RCPtr<LControlDescriptor> clone = mFactory->CloneControlDescriptor(main, layout, L"ItemControl2");
    EXPECT_TRUE(clone->GetName() == L"ItemControl2");
    EXPECT_EQ(clone->GetLayout().Get(), layout.Get());
    EXPECT_NE(main->GetLayout().Get(), layout.Get());
    EXPECT_EQ(clone->GetSubControls()[0].Get(), main->GetSubControls()[0].Get());
}
