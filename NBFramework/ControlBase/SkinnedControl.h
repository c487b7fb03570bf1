#pragma once
// NB::ISkinnedControl: what the control factory needs of a control: the template it was built
// from, re-applying a template when the skin changes, and attaching a top-level control to its
// root window. The control base implements it; the factory's create functions return it.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NB
{

class LControlDescriptor;
class LRootWindow;

class ISkinnedControl : public virtual LRefCountedObject
{
public:
    // The template the control was built from; null for a control made without one.
    virtual ConstRCPtr<LControlDescriptor> GetDescriptor() const = 0;
    // Takes looks, label text, font and a private copy of the layout record from the template.
    virtual HRESULT BuildFromSkin(const ConstRCPtr<LControlDescriptor>& descriptor) = 0;
    // Attaches a top-level control to the root window of its operating-system window.
    virtual void SetRootWindow(LRootWindow* rootWindow) = 0;
};

} // namespace NB
