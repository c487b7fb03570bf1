#pragma once
// NB::LTreeNode<V>: a node of a counted tree (file trees of the disk monitors and browsers). A
// node holds a value (a counted V, typically a wrapped string), its children, and a counted link
// to its parent. The children's links count as internal references of the parent, so when the
// last outside reference to a node goes, the node first detaches its children; a tree whose
// root loses its last outside reference is therefore freed as a whole.
//
// No lock: owners that share a tree between threads lock around it.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

namespace NB
{

template <class V>
class LTreeNode : public virtual LRefCountedObject
{
public:
    using NodePtr = RCPtr<LTreeNode>;

    LTreeNode() = default;
    explicit LTreeNode(const RCPtr<V>& value) : mValue(value) {}
    LTreeNode(const LTreeNode&) = delete;
    LTreeNode& operator=(const LTreeNode&) = delete;

    static NodePtr Create(const RCPtr<V>& value = RCPtr<V>()) { return NodePtr(new LTreeNode(value)); }

    const RCPtr<V>& GetValue() const { return mValue; }
    void SetValue(const RCPtr<V>& value) { mValue = value; }

    int GetChildCount() const { return mChildren.GetCount(); }
    // A bad index throws the out-of-range error.
    const NodePtr& GetChild(int index) const { return mChildren.ElementAt(index); }
    const RCPtrArray<LTreeNode>& GetChildren() const { return mChildren; }
    // Null for a root.
    const NodePtr& GetParent() const { return mParent; }

    // Appends child (taking it from its previous parent, if any); the new child count.
    // E_INVALIDARG for a null child, this node or one of its ancestors (a cycle would never be
    // freed).
    int AddChild(const NodePtr& child)
    {
        if (!child)
            return E_INVALIDARG;
        for (const LTreeNode* node = this; node != nullptr; node = node->mParent.Get())
        {
            if (node == child.Get())
                return E_INVALIDARG;
        }
        const NodePtr held(child);
        if (held->mParent)
            held->mParent->DetachChild(held.Get());
        held->mParent = NodePtr(this);
        this->AddInternalRefs(1);
        return mChildren.Append(held);
    }

    // Removes the child at index and clears its parent link; the new child count. A bad index
    // throws the out-of-range error.
    int RemoveChild(int index)
    {
        NodePtr child;
        mChildren.RemoveItem(index, child);
        ClearParentLink(child);
        return mChildren.GetCount();
    }

    // Detaches every child whose parent link is this node, last first.
    HRESULT ReleaseInternalReferences() override
    {
        for (int index = mChildren.GetCount() - 1; index >= 0; --index)
        {
            if (mChildren.ElementAt(index)->mParent.Get() != this)
                continue;
            NodePtr child;
            mChildren.RemoveItem(index, child);
            ClearParentLink(child);
        }
        return LRefCountedObject::ReleaseInternalReferences();
    }

private:
    void DetachChild(const LTreeNode* child)
    {
        for (int index = mChildren.GetCount() - 1; index >= 0; --index)
        {
            if (mChildren.ElementAt(index).Get() == child)
            {
                RemoveChild(index);
                return;
            }
        }
    }

    void ClearParentLink(const NodePtr& child)
    {
        if (!child || child->mParent.Get() != this)
            return;
        // The internal count goes down before the reference it describes.
        this->AddInternalRefs(-1);
        child->mParent.Reset();
    }

    RCPtr<V> mValue;
    RCPtrArray<LTreeNode> mChildren;
    NodePtr mParent;
};

} // namespace NB
