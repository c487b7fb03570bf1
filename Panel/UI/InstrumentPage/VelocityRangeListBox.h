#pragma once
// LVelocityRangeListBox: the velocity-range list of the sample control panel (skin type
// "Tessery.VelocityRangeListBox", child "velocityRangeListBox" of "velocityRangePanel" in the
// panel). Its rows are the ranges of the selected multi-sample (LVelocityRangeItemData rows,
// "%03d - %03d", written by the panel). The list turns gestures into requests, sent at once
// through its own distributor so the panel has carried each out when the send returns:
//   - editing a row's range in the dialog "dialogEditVelocityRange" (double-click or the panel's
//     request): an invalid range (start below 1, end above 127, end below start) or one that is
//     already a row is refused with a Retry/Cancel message; an accepted one is
//     NID_CHANGE_VELOCITY_RANGE_REQ;
//   - removing a row's range after the user agreed: NID_REMOVE_VELOCITY_RANGE_REQ;
//   - a drop over a row (never elsewhere) of sample files, or of zones dragged out of the samples
//     list: NID_VELOCITY_RANGE_LIST_BOX_DROPPED per file. A zone is freed first and its sample
//     comes back from its file into the row's range.
//
// Threads: UI thread only. The dialog and message boxes run the application's modal loop, during
// which notifications keep being handled.

#include "NBFramework/Controls/ListBox.h"
#include "Panel/UI/OwnHandlerMap.h"
#include "Panel/UI/InstrumentPage/SampleControlRequests.h"

#include <cstdint>

class LVelocityRangeListBox : public LOwnHandlerMap<NB::LListBox, LVelocityRangeListBox>
{
public:
    LVelocityRangeListBox(NB::LControl* parent, const NB::String& name) : LOwnHandlerMap(parent, name) {}

    // --- LControl ------------------------------------------------------------------------------
    // True for a multi-file dropper over a row.
    bool CanAcceptDrop(NB::LControl* dragged) override;
    // The dropper's files or zones become zones of the row under the pointer: the last request's
    // result; 1 when there is no row there or the multi-sample has too few free zones for the files
    // (the message box, nothing added); E_FAIL for no dropper, an empty one or a refused request
    // (what was done before stays done); E_INVALIDARG for files and zones at once.
    HRESULT AcceptDrop(NB::LControl* dragged) override;
    // The list's own keys; Left, Right and Delete go on to the panel.
    HRESULT OnKeyDown(const NB::RCPtr<NB::LKeyParam>& key) override;
    // The list's result; the failed-result error when the handler map or its subscription fails.
    HRESULT Initialize() override;

    // --- Requests --------------------------------------------------------------------------------
    // Runs the edit dialog for the row until the user gives a new valid range or gives up.
    void EditRange(int32_t row);
    // Asks whether to remove the row's range with its zones and, on Yes, requests it.
    void RemoveRange(int32_t row);
    // The range of the row; false for a row that holds none.
    bool GetRange(int32_t row, VelocityPair& range) const;

private:
    HRESULT OnItemDoubleClicked(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification);
};
