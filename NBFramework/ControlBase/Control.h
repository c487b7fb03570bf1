#pragma once
// NB::LControl, as far as the control factory uses it: a control's name, the template it was built
// from, re-applying a template when the skin changes, and attaching a top-level control to its
// window. The control base fills this class in; every control derives from it.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

class IRootWindow;
class LControlDescriptor;

class LControl : public virtual LRefCountedObject
{
public:
    // The skin name the control was created under.
    virtual String GetName() const = 0;
    // The template the control was built from; null for a control made without one.
    virtual RCPtr<LControlDescriptor> GetDescriptor() const = 0;
    // Takes looks, label text, font and a private copy of the layout record from the template.
    virtual HRESULT BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor) = 0;
    // E_FAIL for a control with a parent; otherwise keeps the window of the control's tree.
    virtual HRESULT SetRootWindow(IRootWindow* rootWindow) = 0;
};

} // namespace NB
