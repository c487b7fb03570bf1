#pragma once
// LSamplesListBox: the samples list of the sample control panel (skin type "Tessery.SamplesListBox",
// child "samplesListBox" of "samplesListPanel" in the panel). Its rows are the zones of the selected
// velocity range in round-robin order (LStringableZoneParam rows, written by the panel). The list
// itself only turns gestures into requests, sent at once through its own distributor so the panel
// has carried each out when the send returns:
//   - a drop of sample files (from the sample browser) or of zones (dragged out of a samples list):
//     NID_ADD_NEW_ZONE_REQ per file, at the row under the pointer; zones are first freed
//     (NID_REMOVE_ZONE_REQ) and come back with their own gain;
//   - removing rows after the user agreed: NID_REMOVE_ZONE_REQ per zone;
//   - two key flags: Down pressed on the last row, Up pressed on the first row (or with no current
//     row). A selection change clears both, so a flag says the key could not move the selection,
//     and the panel steps to the next or previous velocity range.
//
// Threads: UI thread only.

#include "NBFramework/Controls/ListBox.h"
#include "Panel/UI/OwnHandlerMap.h"

#include <cstdint>
#include <vector>

class LSamplesListBox : public LOwnHandlerMap<NB::LListBox, LSamplesListBox>
{
public:
    LSamplesListBox(NB::LControl* parent, const NB::String& name) : LOwnHandlerMap(parent, name) {}

    // --- LControl ------------------------------------------------------------------------------
    // True for a multi-file dropper, wherever it is over the list.
    bool CanAcceptDrop(NB::LControl* dragged) override;
    // The dropper's files or zones become zones of the selected range at the row under the pointer
    // (behind the last row when there is none): the last request's result; 1 when the multi-sample
    // has too few free zones for the files (the message box, nothing added); E_FAIL for no dropper,
    // an empty one or a refused request (what was done before stays done); E_INVALIDARG for a
    // dropper carrying files and zones at once.
    HRESULT AcceptDrop(NB::LControl* dragged) override;
    // Sets the key flags, then the list's own handling.
    HRESULT OnKeyDown(const NB::RCPtr<NB::LKeyParam>& key) override;
    // The list's result; the failed-result error when the handler map or its subscription fails.
    HRESULT Initialize() override;

    // --- Requests --------------------------------------------------------------------------------
    // Asks whether to remove the zones of rows and, on Yes, requests each removal. Nothing is asked
    // for no rows. 1 when removed, 0 when not.
    HRESULT RemoveItems(const std::vector<uint32_t>& rows);

    bool IsDownAtLastRow() const { return mDownAtLastRow; }
    bool IsUpAtFirstRow() const { return mUpAtFirstRow; }

private:
    HRESULT OnSelectionChange(const NB::RCPtr<NB::LNotificationDistributor>& source,
                              const NB::ConstRCPtr<NB::LNotification>& notification);

    bool mDownAtLastRow = false;
    bool mUpAtFirstRow = false;
};
