#pragma once
// File trees of a content folder: the root holds the folder's path (without a trailing backslash),
// every other node a file or folder name. In each folder the file nodes come first, then the folder
// nodes, each group in ordinal order of their paths.
//
// Trees are built on a disk monitor's thread and never changed after they are published, so any
// thread may walk them.

#include "NBFramework/Utilities/Storage/StringT.h"
#include "NBFramework/Utilities/Storage/TreeNode.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

namespace NB
{

using FileTreeValue = LWrapperStringable<String>;
using FileTreeNode = LTreeNode<FileTreeValue>;
using FileTreeNodePtr = RCPtr<FileTreeNode>;

namespace FileSystemTreeNodeUtils
{

// How deep below the watched folder a tree goes: deeper folders are left out, so a folder that
// (through a link the check below missed) contains itself still gives a finite tree.
constexpr int kMaxFolderDepth = 32;

// The order of the children of a folder node. A node is folder-like when it has children or the
// fourth-last character of its node path is not "." (a name without a three-character extension);
// otherwise file-like. File-like nodes come before folder-like ones; nodes of one kind compare their
// node paths ordinally (UTF-16 code units).
struct FileTreeLessFunctor
{
    bool operator()(const FileTreeNode& a, const FileTreeNode& b) const;
    // The same order for nodes whose paths are given (a node about to be added has none yet).
    static bool Less(const FileTreeNode& a, const String& pathA, const FileTreeNode& b, const String& pathB);
};

// A node holding text (no parent, no children).
FileTreeNodePtr CreateNode(const String& text);
// The node's text (empty for a node without a value).
String GetNodeText(const FileTreeNode& node);

// The tree of folder: its sub-folders (names beginning with "." left out, links and junctions not
// followed, at most maxDepth levels deep) and the files matching filter (a wildcard pattern; names
// beginning with "." left out). A missing folder gives a root without children.
FileTreeNodePtr BuildFileTree(const String& folder, const String& filter, int maxDepth = kMaxFolderDepth);
// Adds child to parent in file-tree order (before the first child c for which less(c, child) is
// false). E_INVALIDARG when either is null or child already has a parent; else 0.
HRESULT AddChild(const FileTreeNodePtr& parent, const FileTreeNodePtr& child);
// The texts from the root down to node joined with "\": the node's full path.
String GetNodePath(const FileTreeNode& node);
// True when both trees have equal node paths (case-sensitive) and equal children, recursively.
bool AreTreesEqual(const FileTreeNodePtr& a, const FileTreeNodePtr& b);

} // namespace FileSystemTreeNodeUtils
} // namespace NB
