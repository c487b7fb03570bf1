#pragma once
// NB::IStatusBar: what the application object asks of the status bar control that shows one line
// of text at the foot of the main window.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

namespace NB
{

// Posted to a status bar's own queue with the text as payload.
constexpr wchar_t NID_SET_STATUS_TEXT[] = L"NID_SET_STATUS_TEXT";

class IStatusBar : public virtual LRefCountedObject
{
public:
    // Delivers the texts still waiting in the bar's own queue first, so an older posted text never
    // replaces this one; then shows the text and repaints at once. 0.
    virtual HRESULT SetText(const String& text) = 0;
    // Posts NID_SET_STATUS_TEXT with the text to the bar's own queue, shown when that is drained.
    virtual HRESULT PostText(const String& text) = 0;
    // The text the bar shows when nothing else is to be said.
    virtual String GetDefaultText() const = 0;
};

} // namespace NB
