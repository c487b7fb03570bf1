#pragma once
// The bench of the browser tests: content folders written on a temporary folder and read into
// snapshots by the folder monitors' own tree builder, the browsers' skin templates (rows 20 high
// with a 16 x 16 expand box; sample rows with a 10 x 10 play button at the right), and readings of
// what a browser shows.

#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "Panel/UI/Browsers/FileSystemTreeView.h"
#include "Panel/UI/Browsers/InstrumentFileSystemTreeView.h"
#include "Panel/UI/Browsers/SampleBrowserTreeView.h"
#include "Panel/UI/tests/EditorHarness.h"

#include "NBFramework/Application/tests/ApplicationTestSupport.h"

#include "NBFramework/TestSupport/TempFolder.h"

#include <string>
#include <vector>

namespace BrowserTest
{

// A content folder on disk: files (with their bytes) and folders, paths relative to it with "\".
class LContentFolder
{
public:
    explicit LContentFolder(const wchar_t* tag) : mFolder(tag) {}

    // Writes each entry; one ending in "\" is a folder. Parent folders are made on the way.
    void Write(std::initializer_list<const wchar_t*> entries, const std::string& bytes = "data")
    {
        for (const wchar_t* entry : entries)
        {
            const std::wstring path = entry;
            for (size_t slash = path.find(L'\\'); slash != std::wstring::npos;
                 slash = path.find(L'\\', slash + 1))
                mFolder.MakeFolder(path.substr(0, slash));
            if (path.back() != L'\\')
            {
                EXPECT_TRUE(mFolder.WriteFile(path, bytes)) << NBTest::Narrow(NB::String(entry));
            }
        }
    }
    // The folder as the engine names a content folder: ending with "\".
    NB::String Folder() const { return NB::String((mFolder.Path() + L"\\").c_str()); }
    std::wstring PathOf(const std::wstring& relative) const { return mFolder.PathOf(relative); }
    // The tree a folder monitor would make of it now.
    NB::FileTreeNodePtr Snapshot(const wchar_t* pattern) const
    {
        return NB::FileSystemTreeNodeUtils::BuildFileTree(NB::String(mFolder.Path().c_str()),
                                                          NB::String(pattern));
    }
    const NBTest::TempFolder& Temp() const { return mFolder; }

private:
    NBTest::TempFolder mFolder;
};

// A tree row template: the expand box at the left; with play, the play button at the right.
inline std::string BrowserRowFragment(const std::string& rowClass, bool play)
{
    std::string row =
        "<SubControl Class=\"" + rowClass +
        "\" Name=\"templateItem\" XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" "
        "YSizeAbs=\"20\"><Skin Name=\"rowSkin\" LookList=\"fourteen\"/>"
        "<SubControl Class=\"Framework.Button\" Name=\"checkBox\" XSizeAbs=\"16\" YSizeAbs=\"16\">"
        "<Skin Name=\"boxSkin\" LookList=\"fourteen\"/><CreateParamList><CreateParam "
        "ID=\"AUTO_VALUE_SET\">True</CreateParam></CreateParamList></SubControl>\n";
    if (play)
        row += "<SubControl Class=\"Framework.Button\" Name=\"playButton\" XPositionToControl=\"Client\" "
               "XPositionRel=\"1\" "
               "XPlacementAnchor=\"1\" XPositionAbs=\"-4\" "
               "YPositionAbs=\"5\" XSizeAbs=\"10\" YSizeAbs=\"10\" IsVisible=\"False\">"
               "<Skin Name=\"playSkin\" LookList=\"fourteen\"/><CreateParamList><CreateParam "
               "ID=\"AUTO_VALUE_SET\">True</CreateParam></CreateParamList></SubControl>\n";
    return row + "</SubControl>\n";
}

// A browser of the class, 240 x 200 (ten rows) at (0, 0).
inline std::string BrowserFragment(const std::string& browserClass, const std::string& name,
                                   const std::string& rowClass, bool play)
{
    return "<SubControl Class=\"" + browserClass + "\" Name=\"" + name + "\" " +
           EditorTest::Placement(0, 0, 240, 200) + ">" + EditorTest::Looks(name) +
           BrowserRowFragment(rowClass, play) + "</SubControl>\n";
}

// The window the browsers sit in side by side (the bench's window answers this client size once the
// fixture sets it).
constexpr long kWindowWidth = 760;
constexpr long kWindowHeight = 220;

// The skin: "host" holds the plain file tree "tree", the instrument browser "instruments" and the
// sample browser "samples", side by side.
inline std::string BrowserSkin()
{
    std::string fourteen = "<LookList Name=\"fourteen\" NumLooks=\"14\">";
    for (int i = 0; i < 14; ++i)
        fourteen += "<Look Name=\"solid\" Index=\"" + std::to_string(i) + "\"/>";
    fourteen += "</LookList>\n";
    // A control without a look lets the pointer through, children included: each cell has one.
    const std::string browsers =
        EditorTest::ContainerFragment(
            "Test.Panel", "treeCell",
            BrowserFragment("Tessery.FileSystemTreeView", "tree", "Framework.TreeViewItem", false),
            EditorTest::Placement(0, 0, 240, 200)) +
        EditorTest::ContainerFragment("Test.Panel", "instrumentsCell",
                                      BrowserFragment("Tessery.InstrumentBrowserFileSystemTreeView",
                                                      "instruments", "Framework.TreeViewItem", false),
                                      EditorTest::Placement(250, 0, 240, 200)) +
        EditorTest::ContainerFragment(
            "Test.Panel", "samplesCell",
            BrowserFragment("Tessery.SampleBrowser", "samples", "Tessery.SampleBrowser.TemplateItem", true),
            EditorTest::Placement(500, 0, 240, 200));
    return NBTest::SolidSkin(
        fourteen, EditorTest::ContainerFragment("Test.Panel", "host", browsers,
                                                EditorTest::Placement(0, 0, kWindowWidth, kWindowHeight)));
}

// Registers the browsers' classes as the editor's table does.
inline void RegisterBrowserTypes(NB::LControlFactory& factory)
{
    factory.RegisterControlCreateFunction(L"Tessery.FileSystemTreeView",
                                          &NB::CreateControl<LFileSystemTreeView>);
    factory.RegisterControlCreateFunction(L"Tessery.InstrumentBrowserFileSystemTreeView",
                                          &NB::CreateControl<LInstrumentFileSystemTreeView>);
    factory.RegisterControlCreateFunction(L"Tessery.SampleBrowser",
                                          &NB::CreateControl<LSampleBrowserTreeView>);
    factory.RegisterControlCreateFunction(L"Tessery.SampleBrowser.TemplateItem",
                                          &NB::CreateControl<NB::LTreeViewItem>);
}

// The bench (EditorTest::EditorWindowTest or EditorTest::EditorEngineTest) with the browsers' skin
// and classes, in a window as large as the skin.
template <class TBench>
class BrowserBench : public TBench
{
protected:
    BrowserBench() : TBench(BrowserSkin())
    {
        RegisterBrowserTypes(*this->mFactory);
        this->mServices.mClientSize = {kWindowWidth, kWindowHeight};
    }
};

using NBTest::Text;

// The texts of the rows the browser shows (hidden rows left out), each indented by two spaces a level.
inline std::vector<std::wstring> ShownRows(const LFileSystemTreeView& tree)
{
    std::vector<std::wstring> rows;
    for (uint32_t row = 0; row < tree.GetItemCount(); ++row)
    {
        if (!tree.GetItem(row).mHidden)
            rows.push_back(std::wstring(2 * tree.GetItemDepth(row), L' ') + Text(tree.GetItemText(row)));
    }
    return rows;
}

// Every row, hidden ones too, indented as above.
inline std::vector<std::wstring> AllRows(const LFileSystemTreeView& tree)
{
    std::vector<std::wstring> rows;
    for (uint32_t row = 0; row < tree.GetItemCount(); ++row)
        rows.push_back(std::wstring(2 * tree.GetItemDepth(row), L' ') + Text(tree.GetItemText(row)));
    return rows;
}

// The last row whose text is text; -1 for none.
inline int32_t RowOf(const LFileSystemTreeView& tree, const wchar_t* text)
{
    return tree.FindItemByText(NB::String(text), true);
}

// Opens a folder row as its expand box does.
inline void Open(LFileSystemTreeView& tree, const wchar_t* text)
{
    const int32_t row = RowOf(tree, text);
    ASSERT_GE(row, 0) << NBTest::Narrow(NB::String(text));
    tree.SetItemChecked(static_cast<uint32_t>(row), true);
    tree.UpdateDescendantVisibility(static_cast<uint32_t>(row));
    tree.RefreshItemControls(0);
    tree.LayoutItemControls();
}

} // namespace BrowserTest
