// The checked combo box: the check box mirrors the selected entry, the second set of looks while any
// entry is checked, the list's check changes passed on, and a click on the check box opening the list.

#include "NBFramework/Controls/CheckedComboBox.h"

#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"

#include "ListWindowTestSupport.h"

using namespace NB;
using namespace NBTest;

namespace
{

// A checked combo box of the class and name at (x, y), 100 x 20, with a check box at its left and a
// list of listClass below it whose rows have check boxes.
std::string CheckedComboTemplate(const char* comboClass, const char* name, int x, const char* listClass,
                                 const char* listLooks = "lwSolidLooks")
{
    return std::string(R"(<SubControl Class=")") + comboClass + R"(" Name=")" + name + R"(" XPositionAbs=")" +
           std::to_string(x) +
           R"(" YPositionAbs="20" XSizeAbs="100" YSizeAbs="20" TabStop="1"><Skin Name="lwCombo" LookList="lwRows"/>
<SubControl Class="Framework.Button" Name="checkBox" XPositionAbs="2" YPositionAbs="2" XSizeAbs="16" YSizeAbs="16" TabStop="1">
  <Skin Name="lwCheck" LookList="lwRows"/>
  <CreateParamList><CreateParam ID="AUTO_VALUE_SET" Type="String">true</CreateParam></CreateParamList>
</SubControl>
<SubControl Class=")" +
           listClass +
           R"(" Name="listBox" YPositionRel="1" XSizeAbs="100" YSizeAbs="60" ClipToParent="False" TabStop="1">
<Skin Name="lwList" LookList=")" +
           listLooks + R"("/>)" +
           RowTemplate(
               100, "Framework.CheckedListBoxItem",
               R"(<SubControl Class="Framework.Button" Name="checkBox" XSizeAbs="16" YSizeAbs="16"><Skin Name="lwRowCheck" LookList="lwRows"/></SubControl>)") +
           "</SubControl></SubControl>";
}

using InitRecordingCheckedCombo = InitRecording<LCheckedComboBox>;

// The colours of the three 16 x 16 icons side by side in the icon strip.
constexpr uint32_t kIconStrip[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
constexpr int kIconSize = 16;

// A 24-bit BMP of the icon strip (48 x 16), written field by field: file header, info header, rows
// bottom up (144 bytes each, already a multiple of four).
std::string IconStripBmp()
{
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    constexpr uint32_t kWidth = kIconSize * 3;
    constexpr uint32_t kHeaders = 14 + 40;
    constexpr uint32_t kPixels = kWidth * kIconSize * 3;
    bytes += "BM";
    put(kHeaders + kPixels, 4);
    put(0, 4);
    put(kHeaders, 4);
    put(40, 4);
    put(kWidth, 4);
    put(kIconSize, 4);
    put(1, 2);  // planes
    put(24, 2); // bits per pixel
    put(0, 4);  // no compression
    put(kPixels, 4);
    put(2835, 4); // 72 dots per inch, both ways
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < kIconSize; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            put(kIconStrip[x / kIconSize] & 0xFFFFFF, 3); // blue, green, red
    return bytes;
}

// Parts cutting the three icons out of the strip file, and the look list of a list with icons: its
// look 3 shows them (one client part, two more around it).
std::string IconResources(const std::string& stripFile)
{
    std::string parts = "<Parts>";
    for (int i = 0; i < 3; ++i)
        parts += R"(<Part Name="lwIcon)" + std::to_string(i) +
                 R"(" Width="0x10" Height="0x10" ResizeType="Stretch" ImageFile=")" + stripFile +
                 R"(" ImageLocX=")" + std::to_string(i * kIconSize) + R"(" ImageLocY="0"/>)";
    return parts + R"(</Parts>
<Looks><Look Name="lwIcons"><ClientPart Name="lwIcon0" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>
  <NonClientParts><NonClientPart Name="lwIcon1" Width="0x10" Height="0x10"/><NonClientPart Name="lwIcon2" Width="0x10" Height="0x10"/></NonClientParts></Look></Looks>
<LookLists><LookList Name="lwIconList" NumLooks="0x4"><Look Name="lwSolid" Index="0"/><Look Name="lwSolid" Index="1"/><Look Name="lwSolid" Index="2"/><Look Name="lwIcons" Index="3"/></LookList></LookLists>)";
}

class CheckedComboBoxTest : public ListWindowTest
{
protected:
    void SetUp() override
    {
        mFactory->RegisterControlCreateFunction(L"Test.CheckedCombo",
                                                &CreateControl<InitRecordingCheckedCombo>);
        mFolder.WriteBytes(L"icons.bmp", IconStripBmp());
        ListWindowTest::SetUp();
        mCombo = RCPtr<LCheckedComboBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"checked"));
        ASSERT_TRUE(mCombo);
        mList = mCombo->GetCheckedList();
        ASSERT_TRUE(mList);
        mCheckBox = mCombo->GetSubControl(L"checkBox");
        ASSERT_TRUE(mCheckBox);
        Fill(*mList, {L"One", L"Two", L"Three", L"Four", L"Five"});
        mCombo->UpdateLook();
    }
    // "checked" at (20, 20); "plainList", whose list is a plain list box that a checked combo box
    // cannot use; "withIcons" at (140, 20), whose list takes its three icons from the skin.
    std::string GetListSkin() const override
    {
        return ListWindowSkin(
            CheckedComboTemplate("Framework.CheckedComboBox", "checked", 20, "Framework.CheckedListBox") +
                CheckedComboTemplate("Test.CheckedCombo", "plainList", 250, "Framework.ListBox") +
                CheckedComboTemplate("Framework.ComboBoxWithIcons", "withIcons", 140,
                                     "Framework.ListBoxWithIcons", "lwIconList"),
            IconResources(Narrow(mFolder.File(L"icons.bmp"))));
    }

    // The user ticks an entry's box in the open list.
    void Check(int index, bool checked)
    {
        mCombo->ShowDropDown(true);
        const RCPtr<LListBoxItem> row = mList->GetItemControl(index);
        ASSERT_TRUE(row);
        const RCPtr<LControl> box = row->GetSubControl(L"checkBox");
        ASSERT_TRUE(box);
        box->SetValue(checked ? 1.0 : 0.0);
        mCombo->ShowDropDown(false);
    }

    RCPtr<LCheckedComboBox> mCombo;
    RCPtr<LCheckedListBox> mList;
    RCPtr<LControl> mCheckBox;
};

TEST_F(CheckedComboBoxTest, TheBoxSwitchesLookSetsWithTheFirstCheckAndTheLastUncheck)
{
    Listen(*mCombo, {L"NID_ITEM_CHECK_CHANGE"});
    // 0 for the first seven looks, 1 for the second seven.
    const auto lookSet = [this] { return mCombo->GetShownLookIndex() / LComboBox::kLookCount; };
    EXPECT_EQ(lookSet(), 0);

    Check(0, true);
    EXPECT_EQ(lookSet(), 1);
    Check(3, true);
    EXPECT_EQ(lookSet(), 1) << "still the second set with two checked";
    Check(0, false);
    EXPECT_EQ(lookSet(), 1);
    Check(3, false);
    EXPECT_EQ(lookSet(), 0);
    EXPECT_EQ(Notifications().size(), 4u) << "every check change reaches the box's subscribers";

    Check(1, true);
    mCombo->ShowDropDown(true);
    EXPECT_EQ(mCombo->GetShownLookIndex(), 11) << "open, with an entry checked";
}

TEST_F(CheckedComboBoxTest, TheCheckBoxMirrorsTheSelectedEntry)
{
    mList->SetItemChecked(2, true);
    EXPECT_EQ(mCombo->SetSelectedIndex(2), 2);
    EXPECT_EQ(mCheckBox->GetValue(), 1.0);
    EXPECT_EQ(mCombo->SetSelectedIndex(1), 1);
    EXPECT_EQ(mCheckBox->GetValue(), 0.0);

    mList->SetItemChecked(2, true);
    mCheckBox->SetValue(1.0);
    EXPECT_EQ(mCombo->SetSelectedIndex(-1), -1);
    EXPECT_EQ(mCheckBox->GetValue(), 1.0) << "no entry: the value stays";
}

TEST_F(CheckedComboBoxTest, TheCheckBoxShowsTheSelectedEntrysIconInEveryLook)
{
    constexpr uint32_t kPaint = 0xFF446688u; // the skin's own colour
    constexpr uint32_t kIconColors[] = {0xFFFF0000u, 0xFF00FF00u};
    for (uint32_t i = 0; i < 2; ++i)
    {
        Color color;
        color.SetARGB(kIconColors[i]);
        mList->GetCheckedEntry(i).mIcon = LBitmap::CreateFilledBitmap({16, 16}, color);
    }
    // Every look of the check box, first and last included.
    const auto colorsOfLooks = [this] {
        return std::vector<uint32_t>{mCheckBox->GetColorAt({4, 4}, 0), mCheckBox->GetColorAt({4, 4}, 13)};
    };

    mCombo->SetSelectedIndex(1);
    EXPECT_EQ(colorsOfLooks(), (std::vector<uint32_t>{kIconColors[1], kIconColors[1]}));
    mCombo->SetSelectedIndex(0);
    EXPECT_EQ(colorsOfLooks(), (std::vector<uint32_t>{kIconColors[0], kIconColors[0]}));
    mCombo->SetSelectedIndex(2);
    EXPECT_EQ(colorsOfLooks(), (std::vector<uint32_t>{kPaint, kPaint})) << "an entry without an icon";
    mCombo->SetSelectedIndex(0);
    mCombo->SetSelectedIndex(-1);
    EXPECT_EQ(colorsOfLooks(), (std::vector<uint32_t>{kPaint, kPaint})) << "no entry clears the icon";
}

TEST_F(CheckedComboBoxTest, WithIconsTheCheckBoxShowsTheBoxsLookAndTheIconsGoRound)
{
    const RCPtr<LCheckedComboBox> combo =
        RCPtr<LCheckedComboBox>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"withIcons"));
    ASSERT_TRUE(combo);
    const RCPtr<LCheckedListBox> list = combo->GetCheckedList();
    ASSERT_EQ(list->GetIcons().size(), 3u);
    EXPECT_TRUE(combo->CheckBoxFollowsLook());
    const RCPtr<LControl> checkBox = combo->GetSubControl(L"checkBox");
    Fill(*list, {L"One", L"Two", L"Three", L"Four", L"Five"});

    combo->SetSelectedIndex(4);
    EXPECT_EQ(checkBox->GetColorAt({4, 4}, 0), kIconStrip[1]) << "entry 4 of three icons shows icon 1";

    list->SetItemChecked(0, true);
    combo->ShowDropDown(true);
    EXPECT_EQ(combo->GetShownLookIndex(), 11) << "open, with an entry checked";
    EXPECT_EQ(checkBox->GetShownLookIndex(), 11);
    combo->ShowDropDown(false);
    EXPECT_EQ(checkBox->GetShownLookIndex(), combo->GetShownLookIndex());
}

TEST_F(CheckedComboBoxTest, AClickOnTheCheckBoxOpensTheListAndNeverToggles)
{
    mCombo->SetSelectedIndex(0);
    ClickAt(30, 30);
    EXPECT_TRUE(mCombo->IsDropDownShown());
    EXPECT_EQ(mCheckBox->GetValue(), 0.0);
}

TEST_F(CheckedComboBoxTest, AListThatIsNoCheckedListFailsInitialize)
{
    const RCPtr<InitRecordingCheckedCombo> plain =
        RCPtr<InitRecordingCheckedCombo>::CastFrom(mRoot->GetTopControl()->GetSubControl(L"plainList"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mInitializeResult, E_FAIL);
    EXPECT_FALSE(plain->GetCheckedList());
}

} // namespace

TEST_F(CheckedComboBoxTest, ReleasingTheOpeningPressOutsideTheBoxAndItsListClosesTheList)
{
    Press(100, 30);
    ASSERT_TRUE(mCombo->IsDropDownShown());
    Move(300, 250);
    Release();
    EXPECT_FALSE(mCombo->IsDropDownShown()) << "a checked combo box is a combo box";
}
