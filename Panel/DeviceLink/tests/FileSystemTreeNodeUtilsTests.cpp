#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"
#include "Panel/DeviceLink/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NB;
namespace FileTree = NB::FileSystemTreeNodeUtils;

namespace
{

std::vector<std::wstring> ChildTexts(const FileTreeNodePtr& node)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < node->GetChildCount(); ++i)
        texts.push_back(FileTree::GetNodeText(*node->GetChild(i)).GetData());
    return texts;
}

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
    TempFolder folder(L"order");
    folder.AddFolder(L"a");
    folder.AddFile(L"b.wav");
    folder.AddFile(L"A.wav");
    folder.AddFile(L"c.wav");
    folder.AddFolder(L"x");
    folder.AddFolder(L"B");
    folder.AddFolder(L"old.bak"); // a three-character extension: placed among the files
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.*");
    EXPECT_EQ((std::vector<std::wstring>{L"A.wav", L"b.wav", L"c.wav", L"old.bak", L"B", L"a", L"x"}), ChildTexts(tree));
}

TEST(FileSystemTreeNodeUtils, AFileNamedBAndAFolderNamedAGiveTheFileFirst)
{
    TempFolder folder(L"pair");
    folder.AddFile(L"b.wav");
    folder.AddFolder(L"a");
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    EXPECT_EQ((std::vector<std::wstring>{L"b.wav", L"a"}), ChildTexts(tree));
}

TEST(FileSystemTreeNodeUtils, LeavesOutHiddenNamesAndFilesTheFilterRejects)
{
    TempFolder folder(L"filter");
    folder.AddFile(L"kick.wav");
    folder.AddFile(L".snare.wav");
    folder.AddFile(L"kit.kkt");
    folder.AddFolder(L".cache");
    folder.AddFolder(L"toms");
    folder.AddFile(L"toms\\floor.wav");
    folder.AddFile(L"toms\\notes.txt");
    FileTreeNodePtr tree = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    EXPECT_EQ((std::vector<std::wstring>{L"kick.wav", L"toms"}), ChildTexts(tree));
    EXPECT_EQ((std::vector<std::wstring>{L"floor.wav"}), ChildTexts(tree->GetChild(1)));
    EXPECT_TRUE(FileTree::GetNodePath(*tree->GetChild(1)->GetChild(0)) ==
                String((folder.Path() + L"\\toms\\floor.wav").c_str()));
}

TEST(FileSystemTreeNodeUtils, TheRootHoldsTheFolderWithoutItsTrailingBackslash)
{
    TempFolder folder(L"root");
    FileTreeNodePtr tree = FileTree::BuildFileTree((folder.Path() + L"\\").c_str(), L"*.wav");
    EXPECT_TRUE(FileTree::GetNodeText(*tree) == folder.Path().c_str());
    FileTreeNodePtr missing = FileTree::BuildFileTree((folder.Path() + L"\\absent").c_str(), L"*.wav");
    EXPECT_EQ(0, missing->GetChildCount());
}

TEST(FileSystemTreeNodeUtils, StopsAtTheDepthLimit)
{
    TempFolder folder(L"deep");
    std::wstring nested;
    for (int level = 0; level < 6; ++level) {
        nested += (level == 0 ? L"" : L"\\") + std::wstring(L"d");
        folder.AddFolder(nested.c_str());
    }
    EXPECT_EQ(6, Depth(FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));
    EXPECT_EQ(3, Depth(FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav", 3)));
}

TEST(FileSystemTreeNodeUtils, AddChildKeepsTheOrderAndRefusesNodesWithAParent)
{
    FileTreeNodePtr root = FileTree::CreateNode(L"C:\\content");
    for (const wchar_t* name : {L"z", L"b.wav", L"m", L"a.wav"})
        ASSERT_EQ(S_OK, FileTree::AddChild(root, FileTree::CreateNode(name)));
    EXPECT_EQ((std::vector<std::wstring>{L"a.wav", L"b.wav", L"m", L"z"}), ChildTexts(root));

    EXPECT_EQ(E_INVALIDARG, FileTree::AddChild(root, FileTreeNodePtr()));
    EXPECT_EQ(E_INVALIDARG, FileTree::AddChild(root, root->GetChild(0)));
    EXPECT_EQ(4, root->GetChildCount());
    EXPECT_TRUE(FileTree::GetNodePath(*root->GetChild(2)) == L"C:\\content\\m");
}

TEST(FileSystemTreeNodeUtils, TreesDifferByNamesNotByContents)
{
    TempFolder folder(L"equal");
    folder.AddFile(L"kick.wav", "one");
    FileTreeNodePtr first = FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav");
    EXPECT_TRUE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));

    folder.AddFile(L"kick.wav", "rewritten with other bytes");
    EXPECT_TRUE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));

    folder.Rename(L"kick.wav", L"snare.wav");
    EXPECT_FALSE(FileTree::AreTreesEqual(first, FileTree::BuildFileTree(folder.Path().c_str(), L"*.wav")));
    EXPECT_FALSE(FileTree::AreTreesEqual(first, FileTree::CreateNode(L"")));
}

TEST(FileSystemTreeNodeUtils, TreesCompareNamesCaseSensitively)
{
    auto tree = [](const wchar_t* name) {
        FileTreeNodePtr root = FileTree::CreateNode(L"K:\\SAMPLES");
        FileTree::AddChild(root, FileTree::CreateNode(name));
        return root;
    };
    EXPECT_TRUE(FileTree::AreTreesEqual(tree(L"kick.wav"), tree(L"kick.wav")));
    EXPECT_FALSE(FileTree::AreTreesEqual(tree(L"kick.wav"), tree(L"Kick.wav")));
}
