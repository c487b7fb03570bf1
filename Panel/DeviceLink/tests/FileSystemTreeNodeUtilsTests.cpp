/*
 * Checks how a folder on disk becomes a tree of nodes, and how such trees are ordered, assembled
 * by hand and compared. The disk tests fill a temporary folder, build a tree from it through a
 * name filter and compare the children's texts with a literal list, so a wrong order fails as well
 * as a wrong name. Trees made with CreateNode and AddChild cover the rules that can be shown from
 * names alone.
 */
#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "NBFramework/TestSupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NB;
namespace FileTree = NB::FileSystemTreeNodeUtils;

namespace
{

// Reads direct children only, in the order the node holds them; a deeper level needs its own call.
std::vector<std::wstring> ChildTexts(const FileTreeNodePtr& node)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < node->GetChildCount(); ++i)
        texts.push_back(FileTree::GetNodeText(*node->GetChild(i)).GetData());
    return texts;
}

// Counts the levels below the node, so a node without children gives 0 and a root holding d, which
// holds another d, gives 2.
int Depth(const FileTreeNodePtr& node)
{
    int deepest = 0;
    for (int i = 0; i < node->GetChildCount(); ++i)
        deepest = std::max(deepest, 1 + Depth(node->GetChild(i)));
    return deepest;
}

} // namespace

TEST(FileSystemTreeNodeUtils, PutsFilesBeforeFoldersEachInOrdinalOrder)
{
    NBTest::TempFolder folder(L"order");
    folder.MakeFolder(L"a");
    folder.WriteFile(L"b.wav");
    folder.WriteFile(L"A.wav");
    folder.WriteFile(L"c.wav");
    folder.MakeFolder(L"x");
    folder.MakeFolder(L"B");
    folder.MakeFolder(L"old.bak"); // a three-character extension: placed among the files
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.*");
    // Ordinal order goes by character code: B (66) comes before a (97), where an order that
    // ignores case would give a, B, x.
    EXPECT_EQ((std::vector<std::wstring>{L"A.wav", L"b.wav", L"c.wav", L"old.bak", L"B", L"a", L"x"}),
              ChildTexts(tree));
}

TEST(FileSystemTreeNodeUtils, AFileNamedBAndAFolderNamedAGiveTheFileFirst)
{
    NBTest::TempFolder folder(L"pair");
    folder.WriteFile(L"b.wav");
    folder.MakeFolder(L"a");
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    // By name alone a would come first; the split into files and folders has to be applied before
    // names are compared.
    EXPECT_EQ((std::vector<std::wstring>{L"b.wav", L"a"}), ChildTexts(tree));
}

TEST(FileSystemTreeNodeUtils, LeavesOutHiddenNamesAndFilesTheFilterRejects)
{
    NBTest::TempFolder folder(L"filter");
    folder.WriteFile(L"kick.wav");
    // Matches *.wav, so only its leading dot can keep it out.
    folder.WriteFile(L".snare.wav");
    folder.WriteFile(L"kit.kkt");
    folder.MakeFolder(L".cache");
    folder.MakeFolder(L"toms");
    folder.WriteFile(L"toms\\floor.wav");
    folder.WriteFile(L"toms\\notes.txt");
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    // The folder toms stays although its name does not match *.wav: the filter applies to files.
    EXPECT_EQ((std::vector<std::wstring>{L"kick.wav", L"toms"}), ChildTexts(tree));
    EXPECT_EQ((std::vector<std::wstring>{L"floor.wav"}), ChildTexts(tree->GetChild(1)));
    EXPECT_TRUE(FileTree::GetNodePath(*tree->GetChild(1)->GetChild(0)) ==
                String((folder.Path() + L"\\toms\\floor.wav").c_str()));
}

TEST(FileSystemTreeNodeUtils, TheRootHoldsTheFolderWithoutItsTrailingBackslash)
{
    NBTest::TempFolder folder(L"root");
    FileTreeNodePtr tree = FileTree::BuildFileTree((folder.Path() + L"\\").c_str(), L"*.wav");
    EXPECT_TRUE(FileTree::GetNodeText(*tree) == folder.Path().c_str());
    // A folder that does not exist still gives a node that can be dereferenced, not a null
    // pointer.
    FileTreeNodePtr missing = FileTree::BuildFileTree((folder.Path() + L"\\absent").c_str(), L"*.wav");
    EXPECT_EQ(0, missing->GetChildCount());
}

TEST(FileSystemTreeNodeUtils, StopsAtTheDepthLimit)
{
    NBTest::TempFolder folder(L"deep");
    std::wstring nested;
    for (int level = 0; level < 6; ++level)
    {
        // Grows d, d\d, d\d\d and so on, so each parent exists before its child is made.
        nested += (level == 0 ? L"" : L"\\") + std::wstring(L"d");
        folder.MakeFolder(nested.c_str());
    }
    EXPECT_EQ(6, Depth(FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));
    EXPECT_EQ(3, Depth(FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav", 3)));
}

TEST(FileSystemTreeNodeUtils, AddChildKeepsTheOrderAndRefusesNodesWithAParent)
{
    FileTreeNodePtr root = FileTree::CreateNode(L"C:\\content");
    // Added out of order on purpose, so the sorted result must come from AddChild.
    for (const wchar_t* name : {L"z", L"b.wav", L"m", L"a.wav"})
        ASSERT_EQ(S_OK, FileTree::AddChild(root, FileTree::CreateNode(name)));
    EXPECT_EQ((std::vector<std::wstring>{L"a.wav", L"b.wav", L"m", L"z"}), ChildTexts(root));

    EXPECT_EQ(E_INVALIDARG, FileTree::AddChild(root, FileTreeNodePtr()));
    EXPECT_EQ(E_INVALIDARG, FileTree::AddChild(root, root->GetChild(0)));
    // Neither refused call may leave a trace: the four children remain, with m at index 2.
    EXPECT_EQ(4, root->GetChildCount());
    EXPECT_TRUE(FileTree::GetNodePath(*root->GetChild(2)) == L"C:\\content\\m");
}

TEST(FileSystemTreeNodeUtils, TreesDifferByNamesNotByContents)
{
    NBTest::TempFolder folder(L"equal");
    folder.WriteFile(L"kick.wav", "one");
    FileTreeNodePtr first = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    EXPECT_TRUE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));

    folder.WriteFile(L"kick.wav", "rewritten with other bytes");
    EXPECT_TRUE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));

    folder.Rename(L"kick.wav", L"snare.wav");
    EXPECT_FALSE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));
    EXPECT_FALSE(FileTree::AreTreesEqual(first, FileTree::CreateNode(L"")));
}

TEST(FileSystemTreeNodeUtils, TreesCompareNamesCaseSensitively)
{
    // Builds new nodes on each call, so two equal trees share none and equality must come from
    // their texts.
    auto tree = [](const wchar_t* name)
    {
        FileTreeNodePtr root = FileTree::CreateNode(L"K:\\SAMPLES");
        FileTree::AddChild(root, FileTree::CreateNode(name));
        return root;
    };
    EXPECT_TRUE(FileTree::AreTreesEqual(tree(L"kick.wav"), tree(L"kick.wav")));
    EXPECT_FALSE(FileTree::AreTreesEqual(tree(L"kick.wav"), tree(L"Kick.wav")));
}
