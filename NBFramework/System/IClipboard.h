#pragma once
// NB::IClipboard: the clipboard service as the application object holds it from construction to
// shut-down and starts at start-up.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"

namespace NB
{

class IClipboard : public virtual LRefCountedObject
{
public:
    // Starts the service (its private format, its owner window); a failure leaves it unusable
    // without stopping the program.
    virtual HRESULT Initialize() = 0;
};

} // namespace NB
