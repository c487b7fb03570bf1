#include "NBFramework/ObjectBase/RefCountedObject.h"

#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

String LRefCountedObject::ToString() const { return String(TypeNameOf(typeid(*this)).c_str()); }

void LRefCountedObject::Undo() { NB_THROW_LOGIC("Undo() not implemented for RefCountedObject"); }

int32_t LRefCountedObject::AddRef() const { return ++mRefCount; }

int32_t LRefCountedObject::Release() const
{
    // The hook is for the release that leaves only the members' own references: those members
    // would otherwise keep the object alive for ever. Releases made from inside the hook see
    // mHookDepth above 0 and only count down.
    const int32_t count = mRefCount.load();
    const int32_t internal = mInternalRefCount.load();
    if (internal > 0 && count == internal + 1 && mHookDepth.load() == 0)
    {
        ++mHookDepth;
        try
        {
            const_cast<LRefCountedObject*>(this)->ReleaseInternalReferences();
        }
        catch (...)
        {
            // Release runs in destructors of pointers, where an exception would end the process;
            // the object is released below whatever its hook managed to drop.
        }
        --mHookDepth;
    }
    const int32_t remaining = --mRefCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT LRefCountedObject::ReleaseInternalReferences()
{
    return (mInternalRefCount.load() == 0 && mRefCount.load() == 1) ? S_OK : E_FAIL;
}

ConstRCPtr<LRefCountedObject> LRefCountedObject::CreateCopy() const
{
    NB_THROW_LOGIC("CreateCopy() not implemented for RefCountedObject");
}

void LRefCountedObject::SetUnshareable(bool unshareable) const
{
    if (unshareable && mRefCount.load() > 1)
        NB_THROW_RUNTIME();
    mShareable = !unshareable;
}

void LRefCountedObject::AddInternalRefs(int32_t delta) const { mInternalRefCount += delta; }

} // namespace NB
