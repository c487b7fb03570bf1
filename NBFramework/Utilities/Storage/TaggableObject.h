#pragma once
// NB::LTaggableObject: a counted object that can carry one optional counted tag object (the
// base of controls, menu descriptors and list-item data). The tag is released with the object.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

class LTaggableObject : public virtual LRefCountedObject
{
public:
    // Null until set.
    const ConstRCPtr<LRefCountedObject>& GetTag() const { return mTag; }
    void SetTag(const ConstRCPtr<LRefCountedObject>& tag) { mTag = tag; }

private:
    ConstRCPtr<LRefCountedObject> mTag;
};

} // namespace NB
