#pragma once
// NB::RCPtrArray<T, G, S>: the array of counted pointers seen with non-const access to the
// objects; it behaves as NB::ConstRCPtrArray (see there). NB::LRCPtrArray<T> is such an array
// that is itself a counted (and taggable) object.
//
// RCPtrArray is a sibling of ConstRCPtrArray over the same storage, not a subclass: each
// presents IArray of its own pointer kind, and C++ cannot override one set of by-value iterator
// operations for both interfaces at once.

#include "NBFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "NBFramework/Utilities/Storage/TaggableObject.h"

namespace NB
{

template <class T, int G = 1, int S = 0>
class RCPtrArray : public CountedPointerArray<RCPtr<T>, G, S>
{
public:
    // Moves the element at index into out (out's old object is released). A bad index throws
    // the out-of-range error naming this instance's RemoveItem. Returns the new count.
    int RemoveItem(int index, RCPtr<T>& out) override
    {
        if (!this->IsValidIndex(index))
            NB_THROW_OUT_OF_RANGE();
        this->TakeSlot(index, out);
        return this->GetCount();
    }
};

template <class T>
class LRCPtrArray : public RCPtrArray<T, 1, 0>, public virtual LTaggableObject
{
public:
    static RCPtr<LRCPtrArray> Create() { return RCPtr<LRCPtrArray>(new LRCPtrArray); }
};

} // namespace NB
