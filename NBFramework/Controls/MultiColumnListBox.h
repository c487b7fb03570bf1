#pragma once
// NB::LMultiColumnListBox: a table. A panel holds one list box per column side by side (the children
// "listboxNoScroll1", "listboxNoScroll2", ... up to the first missing number, list boxes without bars
// of their own) and optionally a header button above each ("buttonColumnHeader1", ...). Row n of
// every column belongs to the same record; the owner fills every column with the same number of
// rows.
//
// The panel keeps the columns in step: a selection made in any column is made in all of them, the
// row under the pointer is highlighted in every column, and the panel's one vertical scroll position
// moves all columns (scrolling inside the first column moves the panel). A click on a header sorts
// every column by that column's texts, ascending and descending by turns; only the rows' objects
// move, and a selected record stays selected at its new row. The keyboard works in the first column:
// the others never take the focus.
//
// The columns and headers are docked vertically, so they keep their place when the panel scrolls
// vertically and move together horizontally. The panel scrolls vertically in whole rows.
//
// Notifications sent at once through the panel's own distributor, without payload:
// "NID_SELECTION_CHANGE" (read the selection from any column), "NID_ITEM_ACTIVATED",
// "NID_ITEM_DOUBLE_CLICKED".
//
// Threads: UI thread only.

#include "NBFramework/Controls/Panel.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LButton;
class LListBox;

class LMultiColumnListBox : public LPanel
{
public:
    // Initialize's answer for a table whose header buttons do not match its columns one to one: a
    // header click would sort by a column that is not there, or a column would have no header.
    static constexpr HRESULT kHeaderCountMismatch = static_cast<HRESULT>(0x8007000DL);

    LMultiColumnListBox(LControl* parent, const String& name) : LPanel(parent, name) {}

    // --- Table ---
    int GetColumnCount() const { return static_cast<int>(mColumns.size()); }
    // The column's list box; null out of range.
    RCPtr<LListBox> GetColumn(int index) const;
    int GetHeaderCount() const { return static_cast<int>(mHeaders.size()); }
    // Sorts every column by the texts of column (ignoring case; equal texts keep their order),
    // ascending when that column's last sort was descending or it was never sorted. Sends no "NID_SELECTION_CHANGE". 0; throws the
    // failed-result error when the selection subscriptions cannot be lifted or restored.
    HRESULT PerformSort(int column);
    // Whether the next sort of column is ascending; false out of range.
    bool IsNextSortAscending(int column) const;

    // --- LControl and LScrollView ---
    // Finds the columns and headers, listens to them and docks them vertically; switches the panel
    // to scrolling in rows. The panel's failure; kHeaderCountMismatch when the table has headers and
    // their number differs from the columns' (the columns still work; headers past the last column
    // do nothing); else the panel's result.
    HRESULT Initialize() override;
    // Only the first column takes the focus; sets the scroll step, the columns' size limits and the
    // extent.
    HRESULT OnInitialized() override;
    // Moves every column to the panel's vertical offset, each keeping its own horizontal offset.
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset) override;
    // The last column moved or resized: the extent follows.
    HRESULT OnChildPlacementChanged(LControl* child) override;
    // From the first column's position: the panel's client width less its bars, the first column's
    // client height. Empty without columns.
    RectT<double> GetViewportRect() const override;
    // Lets go of the columns and headers, then as the panel.
    HRESULT ReleaseInternalReferences() override;

private:
    // Handlers of the columns' and headers' notifications.
    HRESULT OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& source,
                                    const ConstRCPtr<LNotification>& notification);
    HRESULT OnColumnHoverChange(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification);
    HRESULT OnColumnItemActivated(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);
    HRESULT OnColumnItemDoubleClicked(const RCPtr<LNotificationDistributor>& source,
                                      const ConstRCPtr<LNotification>& notification);
    HRESULT OnFirstColumnScrolled(const RCPtr<LNotificationDistributor>& source,
                                  const ConstRCPtr<LNotification>& notification);
    HRESULT OnFirstColumnExtentChange(const RCPtr<LNotificationDistributor>& source,
                                      const ConstRCPtr<LNotification>& notification);
    HRESULT OnHeaderClick(const RCPtr<LNotificationDistributor>& source,
                          const ConstRCPtr<LNotification>& notification);

    // The column or header that sent a notification; -1 for another source.
    int FindColumn(const RCPtr<LNotificationDistributor>& source) const;
    int FindHeader(const RCPtr<LNotificationDistributor>& source) const;
    // (right edge of the last column, the first column's extent height).
    void UpdateClientExtent();
    // The step follows the first column's row height; the bars are recomputed.
    void UpdateScrollStep();
    // Keeps a control at its vertical place while the panel scrolls.
    static void DockVertically(LControl& control);
    // No skin maximum width: no maximum; no skin height limits: at least one row, no maximum.
    void SetColumnSizeLimits(LListBox& column);

    std::vector<RCPtr<LListBox>> mColumns;
    std::vector<RCPtr<LButton>> mHeaders;
    // One per column: true when the column's next sort is ascending.
    std::vector<bool> mSortAscending;
};

} // namespace NB
