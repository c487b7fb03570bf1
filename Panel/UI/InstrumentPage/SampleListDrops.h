#pragma once
// What the sample control panel's two list boxes share as drop targets and senders of requests:
//   - the row under the mouse pointer: the row whose item control the window's hit test finds
//     there. A control that is being dragged lies under the pointer itself, so it is kept out of
//     the hit test for the look-up;
//   - the check of what a dropper carries before anything is done;
//   - the panel above a list, the requests sent to it and the question asked before a removal.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringArray.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace NB
{
class LControl;
class LListBox;
class LMultiFileDropper;
} // namespace NB

class LSampleControlPanel;

// The row index, or -1 when the list is in no window, no row's control is under the pointer, or
// the pointer is below the last row. excluded (may be null): left out of the hit test.
int32_t GetListBoxRowUnderPointer(const NB::LListBox& list, NB::LControl* excluded);

// The sample control panel a list of it reaches as its parent's parent; null outside one.
LSampleControlPanel* FindSampleControlPanel(const NB::LControl& list);
// Sends a request at once through the list's own distributor: the receivers' result.
HRESULT SendListRequest(NB::LControl& list, const wchar_t* id,
                        const NB::ConstRCPtr<NB::LRefCountedObject>& payload);
// One request per file, each sent as SendListRequest does with the payload made for it, stopping at
// the first one refused: the last result, or E_FAIL after a refusal (the files before it stay
// added).
HRESULT
SendFileRequests(NB::LControl& list, const wchar_t* id, const NB::StringArray& files,
                 const std::function<NB::ConstRCPtr<NB::LRefCountedObject>(const NB::String&)>& payloadOf);
// 0 when the dropper's entries may be taken: files alone or zones alone. E_FAIL when it carries
// nothing, E_INVALIDARG for files and zones at once; 1 when the files outnumber the panel's free
// zones (its message box is shown).
HRESULT CheckDroppedEntries(const NB::LMultiFileDropper& dropper, LSampleControlPanel* panel);
// The full path of a zone's stored sample path, through the panel when there is one (it knows
// full paths outside the samples folders), else through the engine.
NB::String MakeFullSamplePath(const LSampleControlPanel* panel, const NB::String& stored);
// Asks the question with Yes and No buttons: true for Yes.
bool AskYesNo(const NB::String& text, const NB::String& caption);
