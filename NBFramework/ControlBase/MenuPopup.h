#pragma once
// NB::IMenuPopup: what a control asks of the popup menu it opens from the skin's "contextMenu"
// template. The popup menu lives with the framework's controls, above this layer.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NB
{

class LMenuDescriptor;

class IMenuPopup
{
public:
    virtual ~IMenuPopup() = default;
    // The menu the popup shows.
    virtual HRESULT SetDescriptor(const RCPtr<LMenuDescriptor>& menu) = 0;
    // Places the popup at the pointer, shows it and gives it the focus.
    virtual HRESULT CalculatePosition() = 0;
};

} // namespace NB
