// Scrolling, idle processing, kinetic scrolling and tool tips of NB::LControl.
#include "NBFramework/ControlBase/Control.h"

namespace NB
{

HRESULT LControl::StartIdleProcessing()
{
    ++mIdleRequestCount;
    return 0;
}

HRESULT LControl::StopIdleProcessing()
{
    if (mIdleRequestCount > 0)
        --mIdleRequestCount;
    return 0;
}

} // namespace NB
