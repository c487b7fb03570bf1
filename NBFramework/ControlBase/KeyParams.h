#pragma once
// The payloads of key events as they travel through the control tree: NB::LKeyParam, made by the
// operating-system window for each key message and handed from the focus control up through its
// parents, and NB::LSiblingKeyParam, the payload of "NID_SIBLING_KEY" with which a control offers an
// unhandled key to its siblings' shortcuts.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/System/KeyCode.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LControl;

// Sent with an LSiblingKeyParam: to a control's own sourceless handlers by its OnKey, and by a parent
// to the children that listen to it, for their local shortcuts.
constexpr wchar_t NID_SIBLING_KEY[] = L"NID_SIBLING_KEY";

class LKeyParam : public virtual LRefCountedObject
{
public:
    // wrap: 1 for keys from the operating-system window, 0 for the Tab that Ctrl+Tab becomes.
    static RCPtr<LKeyParam> Create(const KeyCode& key, uint32_t wrap = 1);

    KeyCode mKey;
    uint32_t mWrap = 1;
    // The controls that handed the key on, in order; the last is the child it came from.
    std::vector<RCPtr<LControl>> mRoute;

    // The last control on the route; null when the route is empty.
    LControl* GetRouteEnd() const;

protected:
    LKeyParam() = default;
};

class LSiblingKeyParam : public virtual LRefCountedObject
{
public:
    static RCPtr<LSiblingKeyParam> Create(const KeyCode& key, const RCPtr<LControl>& source);

    KeyCode mKey;
    RCPtr<LControl> mSource;
    // -1 when made; the control that takes the key sets it to 0, through the notification's const
    // payload.
    mutable int32_t mUnhandled = -1;

protected:
    LSiblingKeyParam() = default;
};

} // namespace NB
