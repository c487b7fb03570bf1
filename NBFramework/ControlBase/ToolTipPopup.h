#pragma once
// NB::IToolTipPopup: what a control asks of the tool-tip control it creates from the skin's
// "toolTip" template. The tool-tip control lives with the framework's controls, above this layer.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NB
{

class IToolTipPopup
{
public:
    virtual ~IToolTipPopup() = default;
    // Starts the wait after which the tool tip appears at the pointer.
    virtual HRESULT Show() = 0;
    // Takes the tool tip away (its owner removes it later).
    virtual HRESULT Hide() = 0;
};

} // namespace NB
