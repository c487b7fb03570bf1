#pragma once
// NB::IClipboard: the clipboard service as the application object holds it from construction to
// shut-down and starts at start-up. Controls that edit put their selection there and read it back;
// the edit commands reach the focused control through it.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"

namespace NB
{

// The edit commands the service hands to a control (LControl::CanPerformEdit, PerformEdit).
enum EditCommand : int
{
    kEditDelete = 0,
    kEditCut = 1,
    kEditCopy = 2,
    kEditPaste = 3
};

// The commands the application's shortcuts raise ("GHK." entries of its string table), each posted
// to the application centre.
constexpr wchar_t NID_EDIT_CUT_REQ[] = L"NID_EDIT_CUT_REQ";
constexpr wchar_t NID_EDIT_COPY_REQ[] = L"NID_EDIT_COPY_REQ";
constexpr wchar_t NID_EDIT_PASTE_REQ[] = L"NID_EDIT_PASTE_REQ";
constexpr wchar_t NID_EDIT_DELETE_REQ[] = L"NID_EDIT_DELETE_REQ";

// Text as it comes from and goes to the clipboard.
using ClipboardText = LWrapperStringable<String>;

class IClipboard : public virtual LRefCountedObject
{
public:
    // Starts the service (its edit commands); a failure leaves it unusable without stopping the
    // program.
    virtual HRESULT Initialize() = 0;
    // What the clipboard holds: a ClipboardText for text, the object this process put there while
    // it is still there, else null.
    virtual ConstRCPtr<LRefCountedObject> GetData() = 0;
    // Puts the object on the clipboard: a ClipboardText as text other programs read, any other
    // object for this process only; null forgets what this process put there (the system emptied
    // it). 0; 1 while another SetData runs; E_FAIL when the clipboard can't be opened or written.
    virtual HRESULT SetData(const ConstRCPtr<LRefCountedObject>& object) = 0;
    // Whether the focused control of the active window can carry out the command now.
    virtual bool IsEditCommandEnabled(int command) = 0;
};

} // namespace NB
