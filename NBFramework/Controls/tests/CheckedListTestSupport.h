#pragma once
// The bench of the checked list box and tree view tests: the buttons' bench (a real root window the
// test presses, moves and releases in) with a skin of its own, made the current one. Rows are 20
// pixels high and their expand or check box, "checkBox", is a 16 x 16 toggling button at the row's
// left. Three small images, written as PNG files for the test, make the icon look.
//
//   "checked"  Framework.CheckedListBox, 120 x 60 (three rows), one look: clickable check boxes.
//   "icons"    Framework.ListBoxWithIcons, 120 x 60, four looks whose look 3 holds the images.
//   "tree"     Framework.TreeView, 140 x 100 (five rows), the same four looks; tree rows as wide
//              as its client area.

#include "ButtonsTestSupport.h"

#include "NBFramework/Controls/CheckedListBox.h"
#include "NBFramework/Controls/TreeView.h"
#include "NBFramework/Utilities/Graphics/Bitmap.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NBTest
{

// The colours of the icon images, in the order look 3 lists them.
constexpr uint32_t kIconColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
constexpr int kIconCount = 3;
// Pixels of a row, and of its expand or check box across.
constexpr int kRowHeight = 20;
constexpr int kCheckBoxWidth = 16;

// A row template of type rowType and X size, with a toggling "checkBox".
inline std::string RowTemplate(const std::string& rowType, const std::string& width)
{
    return "<SubControl Class=\"" + rowType + "\" Name=\"templateItem\" " + width +
           " YSizeAbs=\"20\"><Skin Name=\"rowSkin\" LookList=\"rowLooks\"/>"
           "<SubControl Class=\"Framework.Button\" Name=\"checkBox\" XSizeAbs=\"16\" YSizeAbs=\"16\">"
           "<Skin Name=\"boxSkin\" LookList=\"rowLooks\"/><CreateParamList>"
           "<CreateParam "
           "ID=\"AUTO_VALUE_SET\">True</CreateParam></CreateParamList></SubControl></SubControl>\n";
}

// Tree rows span the client area, so that their indent is theirs: rows of a fixed width are
// centred by the list as wide as the widest entry.
constexpr char kClientWide[] = "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\"";

// imagePaths: the three icon files.
inline std::string CheckedListSkin(const std::vector<std::wstring>& imagePaths)
{
    std::string parts =
        R"(<Part Name="rowPart" Width="0x8" Height="0x8" ResizeType="Stretch" ColorizerName="rowInk"/>
)";
    std::string iconParts;
    for (size_t i = 0; i < imagePaths.size(); ++i)
    {
        const std::string name = "icon" + std::to_string(i);
        parts += "<Part Name=\"" + name +
                 "\" Width=\"0x4\" Height=\"0x4\" ResizeType=\"Stretch\" ImageFile=\"" +
                 Narrow(NB::String(imagePaths[i].c_str())) + "\" ImageLocX=\"0x0\" ImageLocY=\"0x0\"/>\n";
        iconParts += "<NonClientPart Name=\"" + name + "\" OffsetLeft=\"0x0\" OffsetTop=\"0x0\"/>";
    }
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Nimbrel_Skin_Definitions><Application Name="Tessery">
<Colorizers><Colorizer Name="rowInk" ColorType="SolidFill" Color="0xFF808080"/></Colorizers>
<Parts>)") +
           parts + R"(</Parts>
<Looks>
  <Look Name="rowLook"><ClientPart Name="rowPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/></Look>
  <Look Name="iconLook"><ClientPart Name="rowPart" OffsetLeft="0x0" OffsetTop="0x0" OffsetRight="0x0" OffsetBottom="0x0"/>)" +
           iconParts + R"(</Look>
</Looks>
<LookLists>
)" +
           []
    {
        std::string rows = "<LookList Name=\"rowLooks\" NumLooks=\"14\">";
        for (int i = 0; i < 14; ++i)
            rows += "<Look Name=\"rowLook\" Index=\"" + std::to_string(i) + "\"/>";
        return rows + "</LookList>\n";
    }() +
           R"(<LookList Name="listLooks" NumLooks="0x1"><Look Name="rowLook" Index="0"/></LookList>
<LookList Name="iconListLooks" NumLooks="0x4"><Look Name="rowLook" Index="0"/><Look Name="rowLook" Index="1"/>
  <Look Name="rowLook" Index="2"/><Look Name="iconLook" Index="3"/></LookList>
</LookLists>
<Skins><Skin Name="Default" FontName="DejaVu Sans" FontSize="9.0">
<SubControl Class="Test.Panel" Name="lists" XSizeAbs="300" YSizeAbs="200"><Skin Name="listsSkin" LookList="listLooks"/>
<SubControl Class="Framework.CheckedListBox" Name="checked" XPositionAbs="10" YPositionAbs="10" XSizeAbs="120" YSizeAbs="60">
  <Skin Name="checkedSkin" LookList="listLooks"/>
)" + RowTemplate("Framework.CheckedListBoxItem", "XSizeAbs=\"100\"") +
           R"(</SubControl>
<SubControl Class="Framework.ListBoxWithIcons" Name="icons" XPositionAbs="10" YPositionAbs="100" XSizeAbs="120" YSizeAbs="60">
  <Skin Name="iconsSkin" LookList="iconListLooks"/>
)" + RowTemplate("Framework.CheckedListBoxItem", "XSizeAbs=\"100\"") +
           R"(</SubControl>
<SubControl Class="Framework.TreeView" Name="tree" XPositionAbs="150" YPositionAbs="10" XSizeAbs="140" YSizeAbs="100">
  <Skin Name="treeSkin" LookList="iconListLooks"/>
)" + RowTemplate("Framework.TreeViewItem", kClientWide) +
           R"(</SubControl>
</SubControl>
</Skin></Skins>
</Application></Nimbrel_Skin_Definitions>
)";
}

// Writes "<notification> <index> <value>" (two decimals) for each item notification it gets, and
// the bare name for the others.
class ItemEventRecorder : public NB::LNotificationReceiver
{
public:
    explicit ItemEventRecorder(std::vector<std::wstring>* events) : mEvents(events) {}
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>&,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        std::wstring entry = notification->mID;
        if (const auto item =
                NB::ConstRCPtr<NB::LIndexedDataWithValueParam>::CastFrom(notification->GetParam()))
        {
            wchar_t text[48] = {};
            swprintf(text, 48, L" %d %.2f", item->mIndex, item->mValue);
            entry += text;
        }
        mEvents->push_back(entry);
        return 0;
    }
    HRESULT Unsubscribe(const NB::RCPtr<NB::LNotificationDistributor>& source, const wchar_t* name) override
    {
        return source != nullptr ? source->UnregisterClient(this, name) : E_INVALIDARG;
    }

private:
    std::vector<std::wstring>* mEvents;
};

class CheckedListTest : public ButtonsTest
{
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        std::vector<std::wstring> paths;
        for (int i = 0; i < kIconCount; ++i)
        {
            paths.push_back(Text(mFolder.File((L"icon" + std::to_wstring(i) + L".png").c_str())));
            ASSERT_TRUE(WritePng(paths.back(), kIconColours[i]));
        }
        ASSERT_EQ(mFactory->LoadSkinsFromMemory(CheckedListSkin(paths).c_str(), 0), 0)
            << Narrow(mFactory->GetLastErrorText());
        mFactory->SetCurrentSkinIndex(mFactory->GetSkinCount() - 1);
        ShowTop(L"lists");
        mChecked = Find<NB::LCheckedListBox>(L"checked");
        mIcons = Find<NB::LCheckedListBox>(L"icons");
        mTree = Find<NB::LTreeView>(L"tree");
        ASSERT_TRUE(mChecked && mIcons && mTree);
    }

    // A 4 x 4 PNG of one colour.
    static bool WritePng(const std::wstring& path, uint32_t argb)
    {
        // The PNG encoder of GDI+.
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        NB::Color colour;
        colour.SetARGB(argb);
        const NB::ConstRCPtr<NB::LBitmap> image = NB::LBitmap::CreateFilledBitmap({4, 4}, colour);
        return image && NB::Gdip::GdipSaveImageToFile(image->GetRootImage(), path.c_str(), &png, nullptr) ==
                            Gdiplus::Ok;
    }

    // Appends entries with the texts.
    static void Fill(NB::LListBox& list, std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* text : texts)
            list.InsertItem(list.GetItemCount(), NB::MakeStringTag(NB::String(text)));
    }

    // Logs the list's item notifications in mEvents.
    void ListenToItems(NB::LControl& list)
    {
        const NB::RCPtr<NB::LNotificationReceiver> receiver(new ItemEventRecorder(&mEvents));
        for (const wchar_t* name : {NB::NID_ITEM_CHECK_CHANGE, NB::NID_ITEM_CHECKBOX_CLICKED})
            list.RegisterClient(receiver, name, 0);
    }

    // The check box of the row (top row 0).
    static NB::RCPtr<NB::LButton> CheckBoxOf(const NB::LListBox& list, int32_t row)
    {
        return NB::FindCheckBoxChild(list.GetItemControl(row).Get());
    }

    static std::vector<uint32_t> Selection(NB::LListBox& list) { return list.GetSelectedIndices(); }

    NB::RCPtr<NB::LCheckedListBox> mChecked;
    NB::RCPtr<NB::LCheckedListBox> mIcons;
    NB::RCPtr<NB::LTreeView> mTree;
};

} // namespace NBTest
