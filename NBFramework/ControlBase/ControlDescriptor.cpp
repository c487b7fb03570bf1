/*
 * Builds the template tree node by node and copies nodes shallowly. A node counts its children but
 * only points at its parent, so parent and child never keep each other alive.
 */
#include "NBFramework/ControlBase/ControlDescriptor.h"

#include "NBFramework/Utilities/Storage/ArrayUtils.h"

namespace NB
{

RCPtr<LControlDescriptor> LControlDescriptor::Create(const String& className, const String& name,
                                                     LControlDescriptor* parent)
{
    RCPtr<LControlDescriptor> descriptor(new LControlDescriptor);
    descriptor->mClass = className;
    descriptor->mName = name;
    descriptor->mParent = parent;
    return descriptor;
}

RCPtr<LControlDescriptor> LControlDescriptor::CloneWithName(const String& newName) const
{
    RCPtr<LControlDescriptor> clone = Create(mClass, newName.IsEmpty() ? mName : newName, mParent);
    // Only the array is new. The children are the same objects and are not re-parented, so their
    // GetParent does not lead to the clone.
    clone->mSubControls.AppendItems(mSubControls);
    clone->mSkin = mSkin;
    clone->mLayout = mLayout;
    clone->mCreateParams = mCreateParams;
    clone->mCreateFunction = mCreateFunction;
    return clone;
}

HRESULT LControlDescriptor::AddSubControl(const RCPtr<LControlDescriptor>& child)
{
    // Adds at the end without touching the child's parent, which was fixed in Create.
    return mSubControls.Append(child);
}

void LControlDescriptor::SortSubControlsByLayoutOrder()
{
    // Each child needs a layout by now, as the comparison reads it unchecked. Orders 2, 0, 1
    // become 0, 1, 2.
    ArrayUtils::Sort(mSubControls, 0, mSubControls.GetCount(),
                     [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b)
                     { return a->GetLayout()->GetLayoutOrder() < b->GetLayout()->GetLayoutOrder(); });
}

HRESULT LControlDescriptor::SetSkin(const RCPtr<LSkinDescriptor>& skin)
{
    mSkin = skin;
    return 0;
}

HRESULT LControlDescriptor::SetLayout(const RCPtr<LLayoutDescriptor>& layout)
{
    mLayout = layout;
    return 0;
}

HRESULT LControlDescriptor::SetCreateParams(const ConstRCPtr<LStringTable>& table)
{
    mCreateParams = table;
    return 0;
}

} // namespace NB
