/*
 * Fills the records that describe a look, which LLook later reads to build and place its parts.
 * The setters store what they are given without checking it and return 0.
 */
#include "NBFramework/ControlBase/LookDescriptor.h"

#include <new>

namespace NB
{

RCPtr<LDockedPart> LDockedPart::Create(const ConstRCPtr<LVisualPartDescriptor>& part, const Docking& docking)
{
    RCPtr<LDockedPart> docked(new LDockedPart);
    docked->mPart = part;
    docked->mDocking = docking;
    return docked;
}

RCPtr<LLookDescriptor> LLookDescriptor::Create(const String& name)
{
    // The non-throwing new gives null when memory runs out, so the name is set only on a look that
    // exists.
    RCPtr<LLookDescriptor> look(new (std::nothrow) LLookDescriptor);
    if (look)
        look->mName = name;
    return look;
}

HRESULT LLookDescriptor::SetClientPart(const ConstRCPtr<LDockedPart>& part)
{
    mClientPart = part;
    return 0;
}

HRESULT LLookDescriptor::AddNonClientPart(const RCPtr<LDockedPart>& part)
{
    mNonClientParts.Append(part);
    return 0;
}

HRESULT LLookDescriptor::SetTextProperties(const TextProperties& text,
                                           const ConstRCPtr<LVisualPartDescriptor>& foreground)
{
    mText = text;
    mTextForegroundPart = foreground;
    mHasTextProperties = true;
    return 0;
}

RCPtr<LLookList> CreateLookList(int count)
{
    RCPtr<LLookList> list = LLookList::Create();
    // A negative count gives an empty list.
    list->SetCount(count < 0 ? 0 : count);
    return list;
}

} // namespace NB
