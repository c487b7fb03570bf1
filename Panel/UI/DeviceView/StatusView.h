#pragma once
// LStatusView: the device view's status view, an empty counted object that the view makes at
// start-up and hands out (LDeviceView::GetStatusView). It carries no state and no behaviour; the
// status texts themselves go to the application's status bar.
//
// Threads: any.

#include "NBFramework/ObjectBase/RefCountedObject.h"

class LStatusView : public virtual NB::LRefCountedObject
{
public:
    static NB::RCPtr<LStatusView> Create();

protected:
    LStatusView() = default;
};
