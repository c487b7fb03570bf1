/*
 * Turns gestures on velocity rows into requests that name a range rather than a row index.
 * GetRange is the common gate: editing, removing and dropping read the row's low and high velocity
 * through it and stop when the row holds none. The code here does not rewrite the rows; it sends a
 * request and leaves the change to the receiver. Drops also pass CheckDroppedEntries before
 * anything goes out.
 */
#include "Panel/UI/InstrumentPage/VelocityRangeListBox.h"

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/Controls/FileDropper.h"
#include "NBFramework/Notification/AutoWaitCursor.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/EngineHost.h"
#include "Panel/Engine/InstrumentFileFormat.h"
#include "Panel/Engine/RootModuleEngine.h"
#include "Panel/UI/InstrumentPage/EditVelocityRangeDialog.h"
#include "Panel/UI/InstrumentPage/SampleControlPanel.h"
#include "Panel/UI/InstrumentPage/SampleControlRows.h"
#include "Panel/UI/InstrumentPage/SampleListDrops.h"
#include "Panel/UI/InstrumentPage/SampleListKeys.h"

using namespace NB;
using namespace InstrumentFile;

namespace
{
constexpr wchar_t kEditDialog[] = L"dialogEditVelocityRange";
// Win32 message-box flags and answers.
constexpr UINT kRetryCancelBox = 0x5;
constexpr int kOK = 1;
constexpr int kRetry = 4;
constexpr int8_t kLowestVelocity = 1;
constexpr int8_t kHighestVelocity = 127;
} // namespace

HRESULT LVelocityRangeListBox::Initialize()
{
    const HRESULT result = LListBox::Initialize();
    if (FAILED(result))
        return result;
    // The handler map is created before Bind adds a subscription to it. The list subscribes to its
    // own double-click, so it is both source and handler.
    CreateNotificationHandler();
    Bind(&LVelocityRangeListBox::OnItemDoubleClicked, RCPtr<LNotificationDistributor>(this),
         NID_ITEM_DOUBLE_CLICKED);
    return result;
}

bool LVelocityRangeListBox::GetRange(int32_t row, VelocityPair& range) const
{
    // Valid rows run from 0 to GetItemCount() - 1, so an empty list has none, and a negative row
    // is refused before the unsigned comparison.
    if (row < 0 || static_cast<uint32_t>(row) >= GetItemCount())
        return false;
    const auto* item =
        dynamic_cast<const LVelocityRangeItemData*>(GetItem(static_cast<uint32_t>(row)).mTag.Get());
    // The range lives in the row's tag. An absent tag or one of another type means no range, and
    // the caller's variable stays unchanged.
    if (item == nullptr)
        return false;
    range = {item->GetLow(), item->GetHigh()};
    return true;
}

// --- Dropping ------------------------------------------------------------------------------------

bool LVelocityRangeListBox::CanAcceptDrop(LControl* dragged)
{
    auto* dropper = dynamic_cast<LMultiFileDropper*>(dragged);
    return dropper != nullptr && GetListBoxRowUnderPointer(*this, dropper) >= 0;
}

HRESULT LVelocityRangeListBox::AcceptDrop(LControl* dragged)
{
    CAutoWaitCursor wait(GetLocalizedString(L"ADD_NEW_SAMPLE_STATUS_BAR_TEXT").GetData());
    auto* dropper = dynamic_cast<LMultiFileDropper*>(dragged);
    if (dropper == nullptr)
        return E_FAIL;
    VelocityPair range;
    // The range is copied out before the first request, so later ones depend neither on the row
    // still being there nor on where the pointer is by then.
    if (!GetRange(GetListBoxRowUnderPointer(*this, dropper), range))
        return 1;
    LSampleControlPanel* panel = FindSampleControlPanel(*this);
    const HRESULT checked = CheckDroppedEntries(*dropper, panel);
    // Any nonzero answer, not just a failure code, ends the drop before a zone or file is touched.
    if (checked != 0)
        return checked;
    // File paths are tested first and return from here, so the zone loop below runs only for a
    // dropper without paths.
    if (dropper->GetFilePaths().GetCount() != 0)
        return SendFileRequests(*this, NID_VELOCITY_RANGE_LIST_BOX_DROPPED, dropper->GetFilePaths(),
                                [range](const String& file)
                                { return LVelocityRangeListBoxDroppedNotification::Create(file, range); });

    const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::GetInstance();
    if (!engine)
        return E_FAIL;
    const Array<uint32_t> zones = dropper->GetValues();
    HRESULT result = 0;
    for (int i = 0; i < zones.GetCount(); ++i)
    {
        // The dropped value is the zone's base ID; adding kZonePath gives the parameter that holds
        // its sample path.
        const ParamDescriptor pathID(static_cast<int32_t>(zones[i]) + kZonePath);
        Variant stored;
        // The path has to be read first, because the next call overwrites it and the new request
        // is built from it.
        engine->GetParamValue(pathID, stored);
        engine->SetParamValue(pathID, MakeTextValue(String()));
        // The panel hears the freed zone before the sample comes back.
        if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
            center->ProcessQueue(false);
        const String path = MakeFullSamplePath(panel, GetTextOfValue(stored));
        result = SendListRequest(*this, NID_VELOCITY_RANGE_LIST_BOX_DROPPED,
                                 LVelocityRangeListBoxDroppedNotification::Create(path, range));
        if (FAILED(result))
            return E_FAIL;
    }
    return result;
}

// --- Editing and removing --------------------------------------------------------------------------

void LVelocityRangeListBox::EditRange(int32_t row)
{
    VelocityPair range;
    if (!GetRange(row, range))
        return;
    const RCPtr<LControlFactory> factory = ApplicationControlFactory();
    if (!factory)
        return;
    // Each pass creates a new dialog filled with the row's original range, so Retry starts from
    // that range and not from the refused entry.
    for (;;)
    {
        const String title = NB::GetLocalizedString(L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_TITLE");
        String message =
            NB::GetLocalizedString(L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_START_LESS_THAN_END_TEXT");
        RCPtr<LControl> control;
        factory->CreateControlByName(control, kEditDialog, nullptr);
        const RCPtr<LEditVelocityRangeDialog> dialog = RCPtr<LEditVelocityRangeDialog>::CastFrom(control);
        if (!dialog)
            return;
        dialog->SetRange(static_cast<int8_t>(range.mLow), static_cast<int8_t>(range.mHigh));
        const int32_t answer = dialog->RunModal();
        if (answer != kOK)
            return;
        int8_t start = 0;
        int8_t end = 0;
        dialog->GetRange(start, end);
        // 100 to 90 fails the last test and keeps the message chosen above; 64 to 64 passes, so a
        // range of a single velocity is allowed.
        if (start >= kLowestVelocity && end <= kHighestVelocity && end >= start)
        {
            const VelocityPair edited{static_cast<uint8_t>(start), static_cast<uint8_t>(end)};
            // Duplicates are found by row text, so FormatRange must give exactly what the rows
            // show: 1 and 64 are looked up as "001 - 064". An unchanged range matches its own row
            // too.
            if (FindItemByText(LVelocityRangeItemData::FormatRange(edited.mLow, edited.mHigh), true) < 0)
            {
                // The request carries the old range as well, since that is what tells the receiver
                // which one to change.
                SendListRequest(*this, NID_CHANGE_VELOCITY_RANGE_REQ,
                                LChangeVelocityRangeReqNotification::Create(range, edited));
                return;
            }
            message =
                NB::GetLocalizedString(L"EDIT_VELOCITY_INVALID_RANGE_MESSAGE_BOX_RANGE_ALREADY_EXISTS_TEXT");
        }
        if (NB::ShowMessageBox(message, title, kRetryCancelBox) != kRetry)
            return;
    }
}

void LVelocityRangeListBox::RemoveRange(int32_t row)
{
    // The range is taken before the question appears. Notifications are still handled while the
    // box is open, and the request then names the range the user was asked about.
    VelocityPair range;
    if (!GetRange(row, range))
        return;
    if (!AskYesNo(GetLocalizedString(L"REMOVE_ITEM_TEXT"), GetLocalizedString(L"REMOVE_ITEM_CAPTION")))
        return;
    SendListRequest(*this, NID_REMOVE_VELOCITY_RANGE_REQ, LRemoveVelocityRangeReqNotification::Create(range));
}

HRESULT LVelocityRangeListBox::OnItemDoubleClicked(const RCPtr<LNotificationDistributor>&,
                                                   const ConstRCPtr<LNotification>&)
{
    // The row comes from the list's end index, not from the notification, and is checked in case
    // the list has no such row.
    const int32_t row = GetEndIndex();
    if (row >= 0 && static_cast<uint32_t>(row) < GetItemCount())
        EditRange(row);
    return 1;
}

HRESULT LVelocityRangeListBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    // The list handles the key first. For a key that PassesKeyOn accepts, 1 then replaces the
    // list's own result so that the panel gets it too; a null key keeps the list's result.
    const HRESULT handled = LListBox::OnKeyDown(key);
    return key && PassesKeyOn(key->mKey.mCode) ? 1 : handled;
}
