#include "Panel/DeviceLink/FileSystemTreeNodeUtils.h"

#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/PathUtils.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace NB
{
namespace FileSystemTreeNodeUtils
{
namespace
{

constexpr wchar_t kSeparator = L'\\';
constexpr wchar_t kHiddenPrefix = L'.';
// The position, from the end of a node path, of the dot of a three-character extension.
constexpr int kExtensionDotFromEnd = 4;

bool IsHiddenName(const String& name) { return !name.IsEmpty() && name[0] == kHiddenPrefix; }

// A folder reached through a link or junction is not walked: it may lead back up the tree or out
// of the watched folder.
bool IsLinkedFolder(const String& path)
{
    DWORD attributes = GetFileAttributesW(path.GetData());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolderLike(const FileTreeNode& node, const String& path)
{
    if (node.GetChildCount() > 0)
        return true;
    int length = path.GetLength();
    return length < kExtensionDotFromEnd || path[length - kExtensionDotFromEnd] != L'.';
}

// A child of a folder before it is attached: its place needs its path.
struct PendingChild
{
    FileTreeNodePtr node;
    String path;
    // The sub-folder to fill the node from; empty for a file.
    String folderToFill;
};

// Judged while the nodes have no children yet, as when they are inserted.
bool PendingLess(const PendingChild& a, const PendingChild& b)
{
    return FileTreeLessFunctor::Less(*a.node, a.path, *b.node, b.path);
}

PendingChild MakePendingChild(const String& folderPath, const String& name, const String& folderToFill)
{
    return {CreateNode(name), folderPath + String(L"\\") + name, folderToFill};
}

void FillFolder(const FileTreeNodePtr& node, const String& folderPath, const String& filter, int depthLeft)
{
    std::vector<PendingChild> children;

    Array<String> subfolders;
    if (depthLeft > 0 && ListSubfolders(folderPath, subfolders) > 0)
    {
        for (int i = 0; i < subfolders.GetCount(); ++i)
        {
            if (!IsLinkedFolder(subfolders[i]))
                children.push_back(MakePendingChild(folderPath, GetFileName(subfolders[i]), subfolders[i]));
        }
    }
    Array<String> files;
    if (FolderExists(folderPath) && ListFiles(folderPath, filter, files) > 0)
    {
        for (int i = 0; i < files.GetCount(); ++i)
        {
            String name = GetFileName(files[i]);
            if (!IsHiddenName(name))
                children.push_back(MakePendingChild(folderPath, name, String()));
        }
    }

    // Sorted first, so that each insertion in file-tree order lands at the end.
    std::stable_sort(children.begin(), children.end(), PendingLess);
    for (const PendingChild& child : children)
        AddChild(node, child.node);
    for (const PendingChild& child : children)
    {
        if (!child.folderToFill.IsEmpty())
            FillFolder(child.node, child.folderToFill, filter, depthLeft - 1);
    }
}

bool AreSubtreesEqual(const FileTreeNode& a, const FileTreeNode& b)
{
    // Called for nodes whose parents' paths are equal, so equal texts mean equal paths.
    if (!(GetNodeText(a) == GetNodeText(b)) || a.GetChildCount() != b.GetChildCount())
        return false;
    for (int i = 0; i < a.GetChildCount(); ++i)
    {
        if (!AreSubtreesEqual(*a.GetChild(i), *b.GetChild(i)))
            return false;
    }
    return true;
}

} // namespace

bool FileTreeLessFunctor::operator()(const FileTreeNode& a, const FileTreeNode& b) const
{
    return Less(a, GetNodePath(a), b, GetNodePath(b));
}

bool FileTreeLessFunctor::Less(const FileTreeNode& a, const String& pathA, const FileTreeNode& b,
                               const String& pathB)
{
    bool folderA = IsFolderLike(a, pathA);
    bool folderB = IsFolderLike(b, pathB);
    if (folderA != folderB)
        return !folderA;
    return pathA < pathB;
}

FileTreeNodePtr CreateNode(const String& text) { return FileTreeNode::Create(FileTreeValue::Create(text)); }

String GetNodeText(const FileTreeNode& node)
{
    const RCPtr<FileTreeValue>& value = node.GetValue();
    return value ? value->GetString() : String();
}

FileTreeNodePtr BuildFileTree(const String& folder, const String& filter, int maxDepth)
{
    String path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] == kSeparator)
        path = path.Left(path.GetLength() - 1);
    FileTreeNodePtr root = CreateNode(path);
    FillFolder(root, path, filter, maxDepth);
    return root;
}

HRESULT AddChild(const FileTreeNodePtr& parent, const FileTreeNodePtr& child)
{
    if (!parent || !child || child->GetParent())
        return E_INVALIDARG;
    // The first child c for which less(c, child) is false, by bisection. The child is judged as the
    // parent's child: by the path it has below the parent.
    const String childPath = GetNodePath(*parent) + String(L"\\") + GetNodeText(*child);
    int low = 0;
    int high = parent->GetChildCount();
    while (low < high)
    {
        int middle = low + (high - low) / 2;
        const FileTreeNode& existing = *parent->GetChild(middle);
        if (FileTreeLessFunctor::Less(existing, GetNodePath(existing), *child, childPath))
            low = middle + 1;
        else
            high = middle;
    }
    // The node keeps its children in an array it only appends to: the ones from the insertion point
    // on are taken off and put back behind the new child.
    std::vector<FileTreeNodePtr> moved;
    while (parent->GetChildCount() > low)
    {
        moved.push_back(parent->GetChild(low));
        parent->RemoveChild(low);
    }
    if (parent->AddChild(child) < 0)
        return E_INVALIDARG;
    for (const FileTreeNodePtr& node : moved)
        parent->AddChild(node);
    return S_OK;
}

String GetNodePath(const FileTreeNode& node)
{
    std::vector<const FileTreeNode*> chain;
    for (const FileTreeNode* current = &node; current != nullptr; current = current->GetParent().Get())
        chain.push_back(current);
    String path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (it != chain.rbegin())
            path.AppendWChar(kSeparator);
        path.Append(GetNodeText(**it));
    }
    return path;
}

bool AreTreesEqual(const FileTreeNodePtr& a, const FileTreeNodePtr& b)
{
    if (!a || !b)
        return a.Get() == b.Get();
    if (!(GetNodePath(*a) == GetNodePath(*b)) || a->GetChildCount() != b->GetChildCount())
        return false;
    for (int i = 0; i < a->GetChildCount(); ++i)
    {
        if (!AreSubtreesEqual(*a->GetChild(i), *b->GetChild(i)))
            return false;
    }
    return true;
}

} // namespace FileSystemTreeNodeUtils
} // namespace NB
