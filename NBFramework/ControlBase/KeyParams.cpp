/*
 * Makes the key event payloads; their constructors are protected, so outside code gets them from
 * Create.
 */
#include "NBFramework/ControlBase/KeyParams.h"

#include "NBFramework/ControlBase/Control.h"

namespace NB
{

RCPtr<LKeyParam> LKeyParam::Create(const KeyCode& key, uint32_t wrap)
{
    RCPtr<LKeyParam> param(new LKeyParam());
    param->mKey = key;
    param->mWrap = wrap;
    return param;
}

// The pointer carries no reference; it relies on mRoute or another owner keeping the control.
LControl* LKeyParam::GetRouteEnd() const { return mRoute.empty() ? nullptr : mRoute.back().Get(); }

RCPtr<LSiblingKeyParam> LSiblingKeyParam::Create(const KeyCode& key, const RCPtr<LControl>& source)
{
    RCPtr<LSiblingKeyParam> param(new LSiblingKeyParam());
    param->mKey = key;
    param->mSource = source;
    return param;
}

} // namespace NB
