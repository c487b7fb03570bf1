/*
 * Turns drops, key presses and removals on the samples list into requests to the panel, leaving
 * the zone changes to the receivers. AcceptDrop sends add requests for files, and a remove
 * followed by an add for each moved zone. OnKeyDown sets edge flags before the base list handles
 * the key, and OnSelectionChange clears them if the selection moved, so a flag still set
 * afterwards means the key hit the end of the list. RemoveItems asks the user first and then sends
 * one removal per zone.
 */
#include "Panel/UI/InstrumentPage/SamplesListBox.h"

#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/InstrumentPage/SampleControlRequests.h"
#include "Panel/UI/InstrumentPage/SampleControlRows.h"
#include "Panel/UI/InstrumentPage/SampleListDrops.h"
#include "Panel/UI/InstrumentPage/SampleListKeys.h"

using namespace NB;
using namespace InstrumentFile;

HRESULT LSamplesListBox::Initialize()
{
    const HRESULT result = LListBox::Initialize();
    if (FAILED(result))
        return result;
    CreateNotificationHandler();
    // The list listens to its own selection changes. Without this subscription the key flags would
    // stay set once raised, and OnKeyDown would pass on every later key.
    Bind(&LSamplesListBox::OnSelectionChange, RCPtr<LNotificationDistributor>(this), NID_SELECTION_CHANGE);
    return result;
}

bool LSamplesListBox::CanAcceptDrop(LControl* dragged)
{
    // Only the type is tested while dragging; the contents are checked on the drop by
    // CheckDroppedEntries.
    return dynamic_cast<LMultiFileDropper*>(dragged) != nullptr;
}

HRESULT LSamplesListBox::AcceptDrop(LControl* dragged)
{
    auto* dropper = dynamic_cast<LMultiFileDropper*>(dragged);
    if (dropper == nullptr)
        return E_FAIL;
    CAutoWaitCursor wait(GetLocalizedString(L"ADD_NEW_SAMPLE_STATUS_BAR_TEXT").GetData());
    // Looked up once, before any request can change the rows, so all entries of this drop carry
    // the same row.
    const int32_t dropRow = GetListBoxRowUnderPointer(*this, dropper);
    LSampleControlPanel* panel = FindSampleControlPanel(*this);
    const HRESULT checked = CheckDroppedEntries(*dropper, panel);
    // Compared with 0 rather than tested with FAILED, because too few free zones gives 1, which
    // FAILED would let through.
    if (checked != 0)
        return checked;
    if (dropper->GetFilePaths().GetCount() != 0)
        return SendFileRequests(*this, NID_ADD_NEW_ZONE_REQ, dropper->GetFilePaths(),
                                [dropRow](const String& file)
                                { return LAddNewZoneReqNotification::Create(file, dropRow, 0, false); });

    // A move: each zone is freed before its sample comes back, so a full multi-sample still has room.
    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return E_FAIL;
    const Array<uint32_t> zones = dropper->GetValues();
    HRESULT result = 0;
    for (int i = 0; i < zones.GetCount(); ++i)
    {
        const int32_t zone = static_cast<int32_t>(zones[i]);
        Variant path;
        Variant gain;
        // Path and gain have to be read before the remove request, which frees the zone that holds
        // them.
        engine->GetParamValue(ParamDescriptor(zone + kZonePath), path);
        engine->GetParamValue(ParamDescriptor(zone + kZoneNormalizationGain), gain);
        SendListRequest(*this, NID_REMOVE_ZONE_REQ, LRemoveZoneReqNotification::Create(zone));
        const String fullPath = MakeFullSamplePath(panel, GetTextOfValue(path));
        result =
            SendListRequest(*this, NID_ADD_NEW_ZONE_REQ,
                            LAddNewZoneReqNotification::Create(fullPath, dropRow, gain.ToUInt16(), true));
        // Stops at the first refused add, so the zones after it are not removed and stay where
        // they are.
        if (FAILED(result))
            return E_FAIL;
    }
    return result;
}

HRESULT LSamplesListBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    const uint32_t code = key ? key->mKey.mCode : 0;
    const uint32_t virtualKey = PressedVirtualKey(code);
    if (virtualKey != 0)
    {
        const int32_t count = static_cast<int32_t>(GetItemCount());
        int32_t current = GetEndIndex();
        // An index past the end counts as no current row.
        if (current >= count)
            current = -1;
        // With 4 rows, Down sets the flag at index 3. In an empty list current and count - 1 are
        // both -1, so Down sets it there too, just as Up does below.
        if (virtualKey == kVirtualKeyDown && current == count - 1)
            mDownAtLastRow = true;
        if (virtualKey == kVirtualKeyUp && current <= 0)
            mUpAtFirstRow = true;
    }
    // Must run after the flags are set: a move of the selection reaches OnSelectionChange, which
    // clears them. Setting them afterwards would report a key that did move the selection, such as
    // Down from the second last row.
    const HRESULT handled = LListBox::OnKeyDown(key);
    // A flag that outlived the list's own move says the selection could not move: the key goes on
    // to the panel, which steps to the next or previous velocity range.
    if (mDownAtLastRow || mUpAtFirstRow)
        return 1;
    return PassesKeyOn(code) ? 1 : handled;
}

HRESULT LSamplesListBox::OnSelectionChange(const RCPtr<LNotificationDistributor>&,
                                           const ConstRCPtr<LNotification>&)
{
    mDownAtLastRow = false;
    mUpAtFirstRow = false;
    // The panel follows the selection too.
    return 0;
}

HRESULT LSamplesListBox::RemoveItems(const std::vector<uint32_t>& rows)
{
    if (rows.empty())
        return 0;
    String names;
    std::vector<int32_t> zones;
    for (uint32_t row : rows)
    {
        // Row numbers past the end and rows without a zone tag are skipped, so the question counts
        // only zones that can be removed.
        if (row >= GetItemCount())
            continue;
        const auto* zone = dynamic_cast<const LStringableZoneParam*>(GetItem(row).mTag.Get());
        if (zone == nullptr)
            continue;
        names += zone->ToString() + L"\n";
        // Ids are collected before anything is removed, because row numbers shift: once row 1 is
        // gone, the old row 2 is row 1. The ids do not depend on the rows.
        zones.push_back(zone->GetZoneFirstParamID());
    }
    if (zones.empty())
        return 0;
    // A single zone is named in the question; for several, only their number is shown and names
    // goes unused.
    const String text =
        zones.size() == 1
            ? String::Format(GetLocalizedString(L"REMOVE_SINGLE_ITEM_TEXT").GetData(), names.GetData())
            : String::Format(GetLocalizedString(L"REMOVE_ITEM_TEXT").GetData(),
                             static_cast<int>(zones.size()));
    if (!AskYesNo(text, GetLocalizedString(L"REMOVE_ITEM_CAPTION")))
        return 0;
    CAutoWaitCursor wait(L"Removing Samples...");
    // Works on the ids alone, so the panel may rewrite the rows between two requests.
    for (int32_t zone : zones)
        SendListRequest(*this, NID_REMOVE_ZONE_REQ, LRemoveZoneReqNotification::Create(zone));
    return 1;
}
