#pragma once

#include "NBFramework/ObjectBase/RefCountedObject.h"

#include <windows.h>

namespace NB
{

// A job for a background thread (NB::RetriggerableThreader, NB::LEventGatedThreader, NB::LThreadPool).
// Run is called on the worker thread; a worker with something to report posts notifications, it never
// calls into the UI.
class LThreadWorker : public virtual LRefCountedObject
{
public:
    // params is null when the job has none. 0 for success, an HRESULT failure otherwise; the threaders
    // ignore the result. Exceptions thrown here are not caught by the threaders.
    virtual HRESULT Run(const ConstRCPtr<LRefCountedObject>& params) = 0;
};

} // namespace NB
