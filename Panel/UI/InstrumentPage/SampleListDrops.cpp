/*
 * Finds the row and panel a drop is meant for, checks what the dropper carries and sends the
 * resulting requests through the list. A drop handler looks up the row and the panel, calls
 * CheckDroppedEntries, and sends requests only if that returns 0. The functions keep no state of
 * their own; the one thing changed for a moment is the hit-test flag of the dragged control, which
 * a scope guard resets.
 */
#include "Panel/UI/InstrumentPage/SampleListDrops.h"

#include "NBFramework/Application/IRootWindow.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Controls/ListBox.h"
#include "NBFramework/Controls/ListBoxItem.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"

using namespace NB;

namespace
{
// Keeps a control out of hit tests for the guard's lifetime; a null control is allowed and does
// nothing. The destructor clears the flag rather than restoring an earlier value, so use it on a
// control that was not excluded before.
class CHitTestExclusion
{
public:
    explicit CHitTestExclusion(LControl* control) : mControl(control)
    {
        if (mControl != nullptr)
            mControl->SetHitTestExcluded(true);
    }
    ~CHitTestExclusion()
    {
        if (mControl != nullptr)
            mControl->SetHitTestExcluded(false);
    }
    // A copy would clear the flag when it is destroyed, while the first guard still needs it set.
    CHitTestExclusion(const CHitTestExclusion&) = delete;
    CHitTestExclusion& operator=(const CHitTestExclusion&) = delete;

private:
    LControl* mControl;
};
} // namespace

int32_t GetListBoxRowUnderPointer(const LListBox& list, LControl* excluded)
{
    IRootWindow* window = list.GetRootWindow();
    if (window == nullptr)
        return -1;
    const LControl* under = nullptr;
    {
        // The inner block ends the exclusion right after the hit test, before the list is asked
        // anything.
        CHitTestExclusion exclusion(excluded);
        under = window->HitTest(window->GetCursorPosition(), false, nullptr);
    }
    if (dynamic_cast<const LListBoxItem*>(under) == nullptr)
        return -1;
    // The row controls are reused as the list scrolls: ask the list which entry this one shows.
    const int32_t row = list.GetItemIndexOfControl(under);
    // The sign is tested before the cast, since -1 as an unsigned number would be 4294967295.
    return row >= 0 && static_cast<uint32_t>(row) < list.GetItemCount() ? row : -1;
}

LSampleControlPanel* FindSampleControlPanel(const LControl& list)
{
    LControl* parent = list.GetParent();
    // A missing grandparent gives null as well, because dynamic_cast of a null pointer yields
    // null.
    return parent != nullptr ? dynamic_cast<LSampleControlPanel*>(parent->GetParent()) : nullptr;
}

HRESULT SendListRequest(LControl& list, const wchar_t* id, const ConstRCPtr<LRefCountedObject>& payload)
{
    return list.Notify(LNotification::Create(id, payload));
}

HRESULT SendFileRequests(LControl& list, const wchar_t* id, const StringArray& files,
                         const std::function<ConstRCPtr<LRefCountedObject>(const String&)>& payloadOf)
{
    // This is also the result for an empty file list, where nothing is sent.
    HRESULT result = 0;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        result = SendListRequest(list, id, payloadOf(files[i]));
        if (FAILED(result))
            return E_FAIL;
    }
    return result;
}

HRESULT CheckDroppedEntries(const LMultiFileDropper& dropper, LSampleControlPanel* panel)
{
    const int files = dropper.GetFilePaths().GetCount();
    const int zones = dropper.GetValues().GetCount();
    if (files == 0 && zones == 0)
        return E_FAIL;
    if (files != 0 && zones != 0)
        return E_INVALIDARG;
    // Moved zones free their places before they take new ones: only files need free zones.
    if (panel != nullptr && panel->GetFreeZoneCount() < files)
    {
        // Five files with three free zones end here, three files with three free zones pass.
        // Without a panel the limit is not checked.
        panel->ShowMaxZoneError();
        // 1 is a success code to FAILED, so callers must compare the result with 0 to notice that
        // nothing may be added.
        return 1;
    }
    return 0;
}

String MakeFullSamplePath(const LSampleControlPanel* panel, const String& stored)
{
    if (panel != nullptr)
        return panel->MakeFullSamplePath(stored);
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    // Without an engine the stored text is returned unchanged, so the result may not be a full
    // path.
    return engine ? engine->ResolveSamplePath(stored) : stored;
}

bool AskYesNo(const String& text, const String& caption)
{
    // Win32 MB_YESNO and IDYES.
    return NB::ShowMessageBox(text, caption, 0x4) == 6;
}
