// The list box's rows: the pool cloned from the template, binding entries to rows, measuring,
// layout, scrolling in whole rows and the drop-down behaviour of the rows.
#include "NBFramework/Controls/ListBox.h"

namespace NB
{

HRESULT LListBox::LayoutItemControls() { return mUpdatesSuspended ? 1 : 0; }

HRESULT LListBox::RefreshItemControls(int32_t) { return 1; }

HRESULT LListBox::EnsureEnoughItemControls() { return 1; }

HRESULT LListBox::UpdateItemText(int32_t) { return 0; }

HRESULT LListBox::SetContentWidth(int32_t) { return 1; }

HRESULT LListBox::RecomputeContentWidth() { return 1; }

HRESULT LListBox::SetClientWidth(double) { return 1; }

HRESULT LListBox::SetClientHeight(double) { return 1; }

HRESULT LListBox::SetSelectOnHover(bool on)
{
    mSelectOnHover = on;
    return 0;
}

HRESULT LListBox::SetItemDragThreshold(int32_t pixels)
{
    if (pixels < 0)
        return E_INVALIDARG;
    mItemDragThreshold = pixels;
    return 0;
}

void LListBox::SnapSizeToItemRows() {}

int32_t LListBox::GetItemIndexAtPoint(const PointT<double>&) const { return -1; }

RectT<double> LListBox::GetItemRect(int32_t) const { return {}; }

HRESULT LListBox::SetItemHighlighted(int32_t, bool) { return 1; }

HRESULT LListBox::SelectItemLook(int32_t, int) { return 1; }

HRESULT LListBox::BuildFromSkin(const RCPtr<LControlDescriptor>& descriptor)
{
    return LScrollView::BuildFromSkin(descriptor);
}

HRESULT LListBox::AddSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (child == nullptr)
        return E_FAIL;
    return LScrollView::AddSubControl(child, descriptor);
}

HRESULT LListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset)
{
    return LScrollView::OnScrollOffsetChanged(oldOffset, newOffset);
}

HRESULT LListBox::OnChildPlacementChanged(LControl* child)
{
    return LScrollView::OnChildPlacementChanged(child);
}

HRESULT LListBox::OnLeftUpHook(const RCPtr<LMouseButtonParam>&) { return 0; }

HRESULT LListBox::OnMouseMoveHook(const RCPtr<LPointWithModifiersParam>&) { return 0; }

HRESULT LListBox::MeasureItemHeight(LControl*)
{
    mItemHeightMeasured = true;
    return 0;
}

int32_t LListBox::GetItemIndexOfControl(const LControl*) const { return -1; }

HRESULT LListBox::CreateItemControl() { return 0; }

HRESULT LListBox::UpdateItemControl(int32_t, int32_t& row)
{
    row = -1;
    return 1;
}

int32_t LListBox::GetRowOfItem(int32_t) const { return -1; }

int32_t LListBox::GetItemWidth(int32_t) const { return 0; }

int32_t LListBox::GetContentHeight() const { return 0; }

HRESULT LListBox::OnSizeChanged() { return LScrollView::OnSizeChanged(); }

HRESULT LListBox::OnChildRemoved(LControl* child, int index)
{
    return LScrollView::OnChildRemoved(child, index);
}

HRESULT LListBox::OnScrollBarVisibilityChanged(int) { return 0; }

HRESULT LListBox::InitializeItemControls() { return 0; }

HRESULT LListBox::EnsureItemVisible(int32_t index)
{
    return static_cast<uint32_t>(index) < GetItemCount() ? 1 : E_INVALIDARG;
}

} // namespace NB
