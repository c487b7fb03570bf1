#pragma once
// NB::CreateControl<T>: the one shape of every control-type creator, the function the control factory
// calls to build a control of class T from a skin SubControl descriptor.
//
// The creator is a template over the control and descriptor classes as well, deduced from the
// arguments or from the function-pointer type it is assigned to, so "&CreateControl<LButton>" fits
// ControlCreateFunction without this header needing the control classes.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NB
{

class LControl;
class LControlDescriptor;

// (out control, parent or null, descriptor) -> out.
using ControlCreateFunction = RCPtr<LControl>& (*)(RCPtr<LControl>& out, LControl* parent,
                                                   const RCPtr<LControlDescriptor>& descriptor);

// Builds a T named after the descriptor under the parent, then its look and children from the skin
// (depth first, each child through its own creator), then initialises it and marks it created. The
// out pointer is set only when every step succeeded; an exception from any step goes on to the
// caller with the new control released and out unchanged.
template <class T, class Control, class Descriptor>
RCPtr<Control>& CreateControl(RCPtr<Control>& out, Control* parent, const RCPtr<Descriptor>& descriptor)
{
    // From here the control lives by this reference; a throw below releases it.
    RCPtr<T> control(new T(parent, descriptor->GetName()));
    control->BuildFromSkin(descriptor);
    control->CreateSubControls(descriptor);
    control->Initialize();
    control->OnInitialized();
    control->mCreated = true;
    out = control;
    return out;
}

} // namespace NB
